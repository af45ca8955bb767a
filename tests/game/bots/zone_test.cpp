/*
 * Tests the zone registry that hands bots their path points, the spawn markers tied to the zones,
 * and the ring of way points around a bot. The zone tests load one shared scene into a bot world,
 * step it so that its components set themselves up, and then query the registry through its static
 * instance. Results are compared by object address, so a test can tell exactly which point was
 * chosen. The ring test needs no zones and uses a plain bot world with measured step counts.
 */
#include <gtest/gtest.h>

#include <set>

#include <glm/geometric.hpp>

#include "game/bots/ai_path.h"
#include "game/bots/character_target_list.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// Three zones under the registry: zone 1 across the safe area's edge (radius 50 about the
// origin), zone 2 far out, zone 3 a single point; their markers, in zone order.
constexpr const char* kZones = R"({"objects": [
    {"name": "Safe", "position": [0, 0, 0],
     "components": [{"type": "SafeArea", "centerPoint": {"ref": "Safe/Center"}, "edgePoint": {"ref": "Safe/Edge"}}],
     "children": [{"name": "Center"}, {"name": "Edge", "position": [50, 0, 0]}]},
    {"name": "Marker1", "components": [{"type": "EnemyCreatTrigger", "triggerID": 1}],
     "children": [{"name": "Spawn0"}, {"name": "Spawn1", "active": false}, {"name": "Spawn2"}]},
    {"name": "Marker2", "components": [{"type": "EnemyCreatTrigger", "triggerID": 2}]},
    {"name": "Marker3", "components": [{"type": "EnemyCreatTrigger", "triggerID": 3}]},
    {"name": "AIPath", "components": [{"type": "AIPath"}], "children": [
        {"name": "Zone1", "components": [{"type": "Paths", "enemyCreatTrigger": {"ref": "Marker1"},
            "m_Paths": [{"ref": "AIPath/Zone1/A"}, {"ref": "AIPath/Zone1/B"}, {"ref": "AIPath/Zone1/C"}, {"ref": "AIPath/Zone1/D"}]}],
         "children": [{"name": "A", "position": [10, 0, 0]}, {"name": "B", "position": [80, 0, 0]},
                      {"name": "C", "position": [90, 0, 0]}, {"name": "D", "position": [-20, 0, 0]}]},
        {"name": "Zone2", "components": [{"type": "Paths", "enemyCreatTrigger": {"ref": "Marker2"},
            "m_Paths": [{"ref": "AIPath/Zone2/E"}, {"ref": "AIPath/Zone2/F"}]}],
         "children": [{"name": "E", "position": [200, 0, 0]}, {"name": "F", "position": [210, 0, 0]}]},
        {"name": "Zone3", "components": [{"type": "Paths", "enemyCreatTrigger": {"ref": "Marker3"},
            "m_Paths": [{"ref": "AIPath/Zone3/G"}]}],
         "children": [{"name": "G", "position": [-300, 0, 0]}]},
        {"name": "Zone4", "components": [{"type": "Paths"}]}]}]})";

// A bot world with the zone scene already loaded and stepped. The step has to come before any
// query, since the tests read lists and instances that the components have filled by then.
class ZoneWorld : public BotWorld {
public:
    ZoneWorld() {
        w.Load(kZones);
        Step();
    }
    AIPath& registry() { return *AIPath::_Instance(); }
    // Takes a path relative to the registry object, such as "Zone1/A", and gives the address for
    // comparison with query results.
    cf::GameObject* Point(const char* path) { return &w.Find(std::string("AIPath/") + path); }
};

TEST(AIPath, ZoneOneGivesOnlyPointsInsideTheSafeArea) {
    ZoneWorld zw;
    // Zone 4 is listed although it has no points, hence four zones but 4 + 2 + 1 + 0 = 7 points.
    ASSERT_EQ(zw.registry().zonePaths.size(), 4u);
    ASSERT_EQ(zw.registry().paths.size(), 7u);
    // In zone 1 only A (10 from the origin) and D (20) lie within the radius of 50; B (80) and C
    // (90) must not come up in 200 draws.
    for (int i = 0; i < 200; ++i) {
        cf::GameObject* p = zw.registry().GetRandomPathInCurZone(1);
        ASSERT_TRUE(p);
        EXPECT_LT(glm::length(p->transform().position()), 50.0f) << p->name();
    }
    // Both points of zone 2 lie beyond the safe radius and are still handed out, so the safe-area
    // filter does not apply to this zone.
    std::set<std::string> zone2;
    for (int i = 0; i < 100; ++i) zone2.insert(zw.registry().GetRandomPathInCurZone(2)->name());
    EXPECT_EQ(zone2, (std::set<std::string>{"E", "F"}));
}

TEST(AIPath, QueriesEndWhereTheZoneCannotAnswer) {
    ZoneWorld zw;
    // The safe area shrinks to nothing: 30 misses, then the zone's point nearest its centre.
    zw.w.Find("Safe/Edge").transform().SetPosition(glm::vec3(0.001f, 0, 0));
    EXPECT_EQ(zw.registry().GetRandomPathInCurZone(1), zw.Point("Zone1/A"));
    // Zone 4 exists but is empty, and 0 and 9 number no zone here. All three give null, which a
    // caller must be ready for.
    EXPECT_EQ(zw.registry().GetRandomPathInCurZone(4), nullptr);
    EXPECT_EQ(zw.registry().GetRandomPathInCurZone(0), nullptr);
    EXPECT_EQ(zw.registry().GetRandomPathInCurZone(9), nullptr);
    // A zone of one point gives that point; the other query's zones count from 0.
    EXPECT_EQ(zw.registry().GetPathNotRepeat(zw.Point("Zone3/G"), nullptr, 2), zw.Point("Zone3/G"));
    // Index 1 means Zone2 in this query. With E passed in, F is the only other point, and 20
    // rounds make a chance pass unlikely.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(zw.registry().GetPathNotRepeat(zw.Point("Zone2/E"), nullptr, 1), zw.Point("Zone2/F"));
    EXPECT_EQ(zw.registry().GetPathNotRepeat(nullptr, nullptr, 3), nullptr);
}

TEST(AIPath, PruningTakesOutThePointsTheCircleLeftBehind) {
    ZoneWorld zw;
    // The link is given a plain function, so the circle sits in a static member of a local struct,
    // which can capture nothing. It hands back centre and radius through its references.
    struct Circle {
        static bool Read(cf::World&, glm::vec3& c, float& r) {
            c = glm::vec3(0);
            // Chosen to split zone 1: B at 80 stays inside, C at 90 falls outside.
            r = 85;
            return true;
        }
    };
    auto& links = zw.links();
    links.owner = &zw.w.Find("Safe").AddComponent<CharacterTargetList>();
    links.poisonCircle = &Circle::Read;
    // Called for its side effect of pruning; the returned position is not needed.
    zw.registry().GetSafePos();
    // C (90) of zone 1 and both points of zone 2 and 3 lie outside the radius 85.
    EXPECT_FALSE(zw.Point("Zone1/C")->activeSelf());
    EXPECT_TRUE(zw.Point("Zone1/B")->activeSelf());
    // The survivors are A, B and D of zone 1.
    EXPECT_EQ(zw.registry().paths.size(), 3u);
    const auto& zone1 = zw.w.Get<Paths>("AIPath/Zone1").m_Paths;
    EXPECT_EQ(zone1.size(), 3u);
    // Pruned points of other zones stay in their lists, switched off.
    EXPECT_EQ(zw.w.Get<Paths>("AIPath/Zone2").m_Paths.size(), 2u);
    EXPECT_FALSE(zw.Point("Zone2/E")->activeSelf());
}

TEST(AIPath, ZoneIdsAndLinksBetweenZones) {
    ZoneWorld zw;
    cf::GameObject& probe = zw.world().CreateObject("Probe");
    // The probe stands 10 away from G, and every other point is at least 270 away.
    probe.transform().SetPosition(glm::vec3(-290, 0, 0));
    EXPECT_EQ(zw.registry().GetZoneID(&probe), 3);
    // Seen from zone 3, zone 1 is off link, while zone 3 itself and zone 4 are not.
    EXPECT_FALSE(zw.registry().IsPathsOffLink(3, &probe));
    EXPECT_TRUE(zw.registry().IsPathsOffLink(1, &probe));
    EXPECT_FALSE(zw.registry().IsPathsOffLink(4, &probe));
    EXPECT_EQ(zw.registry().GetNearestPath(&probe), zw.Point("Zone3/G"));
}

TEST(EnemyCreatTrigger, SpawnPointsAreTheActiveDescendantsAndTheLastMarkerIsTheBotsZone) {
    ZoneWorld zw;
    auto& first = zw.w.Get<EnemyCreatTrigger>("Marker1");
    // Spawn1 is inactive and is left out, which moves Spawn2 up to index 1.
    ASSERT_EQ(first.enemyCreatPos.size(), 2u);
    EXPECT_EQ(first.enemyCreatPos[1]->name(), "Spawn2");
    EXPECT_EQ(EnemyCreatTrigger::_instance()->triggerID, 3);
    AIMotor& bot = zw.OnlineBot();
    EXPECT_EQ(bot.enemyCreatTrigger.get(), EnemyCreatTrigger::_instance());
    // G is the only point of zone 3, so the bot's first patrol target is certain whatever the
    // random draw.
    EXPECT_EQ(bot.patrolTarget.get(), zw.Point("Zone3/G"));
}

TEST(AIWayPaths, TheRingTurnsEveryTenSecondsOnceStarted) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    AIWayPaths& ring = *bot.wayPaths;
    EXPECT_EQ(ring.Points().size(), 4u);
    const glm::quat before = ring.transform().rotation();
    // Thirty steps make one second. Twenty seconds pass without a turn because the routine has not
    // been started yet.
    bw.Step(20 * 30);
    EXPECT_EQ(ring.transform().rotation(), before);
    ring.StartStep(ring.RotaWayPaths());
    // Nine seconds after the start the ring must still stand; two more carry it past the
    // ten-second mark.
    bw.Step(9 * 30);
    EXPECT_EQ(ring.transform().rotation(), before);
    bw.Step(2 * 30);
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // absolute value treats q and -q as the same rotation, and the cap at 1 keeps rounding from
    // pushing acos into NaN.
    const float turned = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(before, ring.transform().rotation())))));
    EXPECT_GE(turned, 9.5f);
    EXPECT_LE(turned, 44.5f);
}

}  // namespace
}  // namespace game::test
