/*
 * Tests the map generator from end to end: generation, validation, writing and reading files, and
 * installing a finished world folder. Most tests start from one cached small world that passes
 * every rule. The rule tests copy it, break one thing per case and look for the matching
 * violation, while a second check ties the case table to the validator's own rule list. The folder
 * tests build into a temporary folder and check when an installed world counts as stale and that a
 * failed build leaves it untouched.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/mapgen/generate.h"
#include "tools/mapgen/geometry.h"
#include "tools/mapgen/output.h"
#include "tools/mapgen/validate.h"
#include "tools/mapgen/world_json.h"

namespace {

namespace fs = std::filesystem;
using namespace cf::mapgen;

// The full map's geometry at a coarse resolution: every rule still applies, in a blink.
Settings smallSettings(std::uint64_t seed = kDefaultSeed) {
    Settings s;
    s.seed = seed;
    s.heightResolution = 129;
    s.splatResolution = 128;
    s.pictureSize = 64;
    return s;
}

const World& smallWorld() {
    // Generated on the first call and shared by the tests after that, so a test that wants to
    // change the world must take a copy.
    static const World world = canonical(generateWorld(smallSettings()));
    return world;
}

std::string readAll(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string describe(const std::vector<Violation>& vs) {
    std::string out;
    for (const auto& v : vs) out += "\n  " + v.message();
    return out;
}

double groundAt(const World& w, double x, double z) { return w.terrain.heights.heightAt(static_cast<float>(x), static_cast<float>(z)); }

Vec3 onGround(const World& w, double x, double z) { return {x, groundAt(w, x, z), z}; }

TEST(MapGen, SmallWorldKeepsEveryRule) {
    auto violations = validate(smallWorld());
    EXPECT_TRUE(violations.empty()) << describe(violations);
    const Match& m = smallWorld().match;
    // The rule cases lean on these sizes: they index candidates up to 20 and cut the list to 22,
    // and they cut the online landings to 98, one below the least number accepted here.
    EXPECT_EQ(m.circle.candidates.size(), 23u);
    EXPECT_GE(m.downMovePosOnline.size(), 99u);
    EXPECT_EQ(m.botZones.size(), m.startCentres.size());
    EXPECT_EQ(m.planeRoutes.left.size(), m.planeRoutes.right.size());
}

TEST(MapGen, SameSeedGivesTheSameBytes) {
    cf::test::TempDir a, b;
    // Both worlds are generated afresh instead of reusing smallWorld(), so state carried over from
    // one run to the next would show up as differing bytes.
    writeWorldFiles(canonical(generateWorld(smallSettings())), smallSettings(), a.path());
    writeWorldFiles(canonical(generateWorld(smallSettings())), smallSettings(), b.path());
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(a.path())) names.insert(e.path().filename().string());
    // The whole set is compared, so an extra file fails the test just as a missing one does. A new
    // output file has to be added here.
    EXPECT_EQ(names, (std::set<std::string>{"arenas.json", "generator.json", "heights.r16", "match.json", "objects.json",
                                            "splat0.png", "terrain.json", "trees.bin", "world.png"}));
    for (const auto& n : names) EXPECT_EQ(readAll(a / n), readAll(b / n)) << n;

    cf::test::TempDir c;
    writeWorldFiles(canonical(generateWorld(smallSettings(7))), smallSettings(7), c.path());
    EXPECT_NE(readAll(a / "match.json"), readAll(c / "match.json"));
}

TEST(MapGen, FilesReadBackAsTheCheckedWorld) {
    cf::test::TempDir dir;
    writeWorldFiles(smallWorld(), smallSettings(), dir.path());
    World back = readWorld(dir.path());
    // The structures are compared through their JSON text, which covers every field the writer
    // emits; heights are compared sample by sample.
    EXPECT_EQ(formatJson(matchToJson(back.match)), formatJson(matchToJson(smallWorld().match)));
    EXPECT_EQ(formatJson(objectsToJson(back.objects)), formatJson(objectsToJson(smallWorld().objects)));
    EXPECT_EQ(back.terrain.heights.rawSamples(), smallWorld().terrain.heights.rawSamples());
    EXPECT_TRUE(validate(back).empty());
}

// The rule must equal the violation's id exactly, while where only has to occur in its message. An
// index such as "[18]" pins the entry, and a trailing "[" accepts any index.
struct RuleCase {
    const char* rule;
    const char* where;  // a part of the message that names the broken entry
    std::function<void(World&)> breakIt;
};

// Each case breaks one thing of a valid world; the check must name the rule and the entry.
std::vector<RuleCase> ruleCases() {
    // Edits that move a point to a new place mostly pass it through onGround, so that it breaks
    // the intended rule without also floating above or sinking below the terrain.
    return {
        {"sea-level", "match.seaLevelAltitude", [](World& w) { w.match.seaLevelAltitude = 20; }},
        {"start-centres", "match.startCentres[2]", [](World& w) { w.match.startCentres[2].triggerID = 7; }},
        {"circle-candidates", "match.circle.candidates", [](World& w) { w.match.circle.candidates.resize(22); }},
        {"circle-candidate-ray", "match.circle.candidates[18]",
         [](World& w) {
             Vec3 c = w.match.circle.candidates[18];
             // The block is 10 m wide and its centre is 2 m from the candidate. That is less than
             // the 5 m half width, so it covers the candidate however it is turned.
             w.objects.buildings.push_back({{c.x + 2, c.y - 1, c.z}, {10, 8, 10}, 30, "flat"});
         }},
        {"circle-candidate-ray", "meets trees[",
         [](World& w) {
             Vec3 c = w.match.circle.candidates[3];
             w.terrain.trees.push_back({glm::vec3(c.x + 2, c.y, c.z), 0, 1, 1});  // trunk beside it, crown over it
         }},
        {"circle-candidate-splat", "match.circle.candidates[20]",
         [](World& w) {
             Vec3 c = w.match.circle.candidates[20];
             glm::vec2 uv = w.terrain.heights.uvAt(static_cast<float>(c.x), static_cast<float>(c.z));
             // Black but transparent is not the mark.
             w.terrain.splat.setTexel(w.terrain.splat.texelI(uv.x), w.terrain.splat.texelJ(uv.y), {0, 0, 0, 0});
         }},
        {"circle-start-scale", "match.circle.startScale", [](World& w) { w.match.circle.startScale = 2.5; }},
        {"circle-start-scale", "match.startCentres[", [](World& w) { w.match.circle.startScale = 4; }},
        {"circle-nesting", "match.circle.candidates[0]",
         [](World& w) {
             // 600 m out from the inner candidates: wave 2's zone no longer fits in wave 1's circle.
             Vec3& c = w.match.circle.candidates[0];
             Vec3 f = w.match.circle.candidates[17];
             // The y part is zeroed before normalizing, so the 600 m are measured horizontally;
             // onGround then supplies the height at the new place.
             Vec3 dir = glm::normalize(Vec3(c.x - f.x, 0, c.z - f.z));
             c = onGround(w, f.x + dir.x * 600, f.z + dir.z * 600);
         }},
        {"zone-markers", "match.botZones", [](World& w) { w.match.botZones.pop_back(); }},
        {"zone-markers", "match.botZones[4]", [](World& w) { w.match.botZones[4].triggerID = 2; }},
        {"zone-way-points", "match.botZones[3]", [](World& w) { w.match.botZones[3].wayPoints.clear(); }},
        {"zone1-safe-cover", "match.circle.candidates[19]",
         [](World& w) {
             Vec3 c = w.match.circle.candidates[19];
             auto& pts = w.match.botZones[0].wayPoints;
             // Removes every way point of the first zone closer than 80 m to candidate 19, leaving
             // that candidate without cover nearby while the zone's more distant points stay.
             pts.erase(std::remove_if(pts.begin(), pts.end(), [&](Vec3 p) { return glm::distance(p, c) < 80; }), pts.end());
         }},
        {"zone1-open-sky", "match.botZones[0].wayPoints[0]",
         [](World& w) {
             Vec3 p = w.match.botZones[0].wayPoints[0];
             w.terrain.trees.push_back({glm::vec3(p.x + 2, p.y, p.z), 0, 1, 1});
         }},
        {"offline-zones", "match.offlineZones[1]", [](World& w) { w.match.offlineZones[1].pathPoints.clear(); }},
        {"offline-zones", "match.offlineZones", [](World& w) { w.match.offlineZones.pop_back(); }},
        {"offline-spawn-reach", "match.offlineZones[0].spawnPoints[0]",
         [](World& w) {
             auto& z = w.match.offlineZones[0];
             // Moved 90 m along x from the zone's position and put back on the ground, so distance
             // is what the rule has to object to.
             z.spawnPoints[0] = onGround(w, z.position.x + 90, z.position.z);
         }},
        {"offline-landing-in-zone", "match.downMovePosOffline[5]",
         [](World& w) { w.match.downMovePosOffline[5] = onGround(w, 0, 1400); }},
        {"paratrooper-landings", "match.downMovePosOnline", [](World& w) { w.match.downMovePosOnline.resize(98); }},
        {"land-volume", "match.landVolume.corners",
         [](World& w) {
             // The factor is 1.1875, which takes a corner at 1600 out to 1900.
             for (auto& c : w.match.landVolume.corners) c *= 1900.0 / 1600.0;
         }},
        {"land-volume", "match.landVolume.corners[",
         [](World& w) { std::reverse(w.match.landVolume.corners.begin(), w.match.landVolume.corners.end()); }},
        {"route-pairs", "match.planeRoutes", [](World& w) { w.match.planeRoutes.right.pop_back(); }},
        {"route-crossing", "match.planeRoutes.left[0]", [](World& w) { w.match.planeRoutes.right[0] = {0, 400, 0}; }},
        {"route-crossing", "match.planeRoutes.left[1]",
         [](World& w) {
             // Both ends share z = 2500, so the whole route runs parallel to the x axis and never
             // comes nearer than 2500 m to the map's origin.
             w.match.planeRoutes.left[1] = {-3000, 400, 2500};
             w.match.planeRoutes.right[1] = {3000, 400, 2500};
         }},
        {"route-crossing", "match.planeRoutes.left[2]",
         [](World& w) {
             // Both ends are raised together, so the route stays level and only its altitude is
             // wrong.
             w.match.planeRoutes.left[2].y = 900;
             w.match.planeRoutes.right[2].y = 900;
         }},
        {"route-over-land", "match.planeRoutes.left[", [](World& w) { w.match.planeRoutes.flySpeed = 60; }},
        {"point-height", "match.itemSpawns[0].position", [](World& w) { w.match.itemSpawns[0].position = onGround(w, 1950, 0); }},
        {"point-on-ground", "match.bombPos[0]", [](World& w) { w.match.bombPos[0].y += 3; }},
        {"point-clear", "inside buildings[0]",
         [](World& w) {
             // The landing goes to the middle of the building's footprint. The expected text names
             // the obstacle here, not the point, so the message has to say what is in the way.
             const Building& b = w.objects.buildings[0];
             w.match.downMovePosOnline[0] = onGround(w, b.position.x, b.position.z);
         }},
        {"event-points", "match.paradropPos", [](World& w) { w.match.paradropPos.clear(); }},
        {"event-points", "match.bombPos[1]", [](World& w) { w.match.bombPos[1] = {5000, 30, 0}; }},
        {"vehicle-places", "match.vehiclesOffline.tanks", [](World& w) { w.match.vehiclesOffline.tanks.clear(); }},
        {"item-spawns", "match.itemSpawns[3]", [](World& w) { w.match.itemSpawns[3].pool = "rockets"; }},
        {"arena", "arenas.offline.pathPoints", [](World& w) { w.arenas.offline.pathPoints.clear(); }},
        {"arena", "arenas.online.waitPositions[0]", [](World& w) { w.arenas.online.waitPositions[0].y = 40; }},
    };
}

TEST(MapGenRules, EachBrokenRuleIsNamedWithItsEntry) {
    for (const auto& c : ruleCases()) {
        // Each case gets a fresh copy, so breakages do not pile up from one case to the next.
        World w = smallWorld();
        c.breakIt(w);
        auto vs = validate(w);
        // One edit may upset several rules. Other violations are tolerated as long as one of them
        // has both the expected rule and the expected text.
        bool found = std::any_of(vs.begin(), vs.end(), [&](const Violation& v) {
            return v.rule == c.rule && v.message().find(c.where) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.rule << " / " << c.where << " not reported; got:" << describe(vs);
    }
}

// A rule added to rules() without a case fails here; a case whose rule id the validator never
// reports fails in the test above.
TEST(MapGenRules, EveryRuleHasABrokenCase) {
    std::set<std::string> covered;
    for (const auto& c : ruleCases()) covered.insert(c.rule);
    for (const auto& r : rules()) EXPECT_TRUE(covered.count(r.id)) << r.id << " has no case";
}

TEST(MapGenGeometry, TurnedBoxFootprint) {
    // 10 m along local x, 2 m along local z, turned 90 degrees: local x now runs along world -z.
    Obstacle box = Obstacle::box("b", Layer::Environment, {100, 0, 50}, {10, 3, 2}, 90);
    // After the turn the box reaches 1 m from its centre along world x and 5 m along world z. So x
    // = 101.9 is 1.9 m out: a miss with margin 0, a hit with margin 1. Likewise z = 55.5 is 5.5 m
    // out: beyond 5.4 with margin 0.4, within 5.6 with margin 0.6.
    struct Case {
        double x, z, margin;
        bool touches;
    } cases[] = {
        {100, 54, 0, true}, {104, 50, 0, false}, {101.9, 50, 0, false}, {101.9, 50, 1, true}, {100, 55.5, 0.4, false}, {100, 55.5, 0.6, true},
    };
    for (const auto& c : cases) EXPECT_EQ(box.touches(c.x, c.z, c.margin, false), c.touches) << c.x << ", " << c.z << " margin " << c.margin;
}

// The test framework constructs a new fixture for each test, so every test starts with its own
// empty data folder.
class MapGenFolder : public ::testing::Test {
protected:
    cf::test::TempDir data;
    // Names whatever lies beside the installed "world" folder. An empty result means the build
    // left no working files or folders behind.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(data.path()))
            if (e.path().filename() != "world") out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(MapGenFolder, InstallsTheWorldAndKnowsWhenItIsStale) {
    std::string why;
    // Nothing has been built yet, and a missing world counts as stale.
    EXPECT_TRUE(isStale(data.path(), smallSettings(), why));
    BuildResult r = buildWorldFolder(smallSettings(), data.path());
    // The later steps read and edit the installed files, so the test stops here if the build was
    // refused.
    ASSERT_TRUE(r.violations.empty()) << describe(r.violations);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_FALSE(isStale(data.path(), smallSettings(), why)) << why;

    EXPECT_TRUE(isStale(data.path(), smallSettings(8), why));
    // The reason is checked as well as the result, so being stale for some other cause does not
    // pass.
    EXPECT_NE(why.find("seed"), std::string::npos) << why;

    fs::path stamp = data / "world" / "generator.json";
    std::string text = readAll(stamp);
    std::string older = text;
    // The 12 characters replaced are the quoted key, the colon, a space and one digit, so this
    // fits a single-digit kGeneratorVersion. If the stamp's text were laid out differently, find
    // would return npos and replace would throw.
    older.replace(older.find("\"version\": " + std::to_string(kGeneratorVersion)), 12, "\"version\": 0");
    // The temporary stream closes at the end of the statement, so the new text is in the file
    // before isStale reads it.
    std::ofstream(stamp, std::ios::binary | std::ios::trunc) << older;
    EXPECT_TRUE(isStale(data.path(), smallSettings(), why));
    EXPECT_NE(why.find("version"), std::string::npos) << why;
    // Puts the valid stamp back, so that the missing file is the only cause of staleness in the
    // next check.
    std::ofstream(stamp, std::ios::binary | std::ios::trunc) << text;

    fs::remove(data / "world" / "trees.bin");
    EXPECT_TRUE(isStale(data.path(), smallSettings(), why));
    EXPECT_NE(why.find("trees.bin"), std::string::npos) << why;
}

TEST_F(MapGenFolder, FailingSettingsLeaveTheOldWorldAlone) {
    ASSERT_TRUE(buildWorldFolder(smallSettings(), data.path()).violations.empty());
    // Kept as the reference for both failures below; the installed file must still hold these
    // bytes after each of them.
    std::string before = readAll(data / "world" / "match.json");

    Settings fast = smallSettings(99);
    fast.planeFlySpeed = 60;  // too fast to drop every paratrooper over land
    // Broken rules come back in the result instead of being thrown, and the world already
    // installed must survive that.
    BuildResult r = buildWorldFolder(fast, data.path());
    EXPECT_TRUE(std::any_of(r.violations.begin(), r.violations.end(), [](const Violation& v) { return v.rule == "route-over-land"; }))
        << describe(r.violations);
    EXPECT_EQ(readAll(data / "world" / "match.json"), before);
    EXPECT_TRUE(leftovers().empty());

    Settings coarse = smallSettings();
    // This failure takes the other path: the settings cannot be generated from at all, so the call
    // throws and there is no result to inspect.
    coarse.heightResolution = 10;
    EXPECT_THROW(buildWorldFolder(coarse, data.path()), GenerationError);
    EXPECT_EQ(readAll(data / "world" / "match.json"), before);
}

}  // namespace
