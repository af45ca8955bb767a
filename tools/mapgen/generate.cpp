/*
 * Builds a whole island world from a seed: terrain, splat map, towns, plants, match points and
 * waiting arenas. One generator object runs a fixed list of stages, and each stage reads what
 * earlier ones left in the shared world, the exclusion discs and the obstacle set. Places are
 * found by drawing random spots and rejecting those that break a rule; when the tries run out, a
 * GenerationError ends the run. The layout is planned flat first, then the heights are shaped
 * around it, and only after that can anything ask for the ground height.
 */
#include "tools/mapgen/generate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>

#include "tools/mapgen/geometry.h"
#include "tools/mapgen/random.h"
#include "tools/mapgen/world_json.h"

namespace cf::mapgen {

namespace {

constexpr double kPi = std::numbers::pi;

// World frame and island shape.
constexpr double kMapSize = 4000;
// The coast profile, the river floor and the match's sea level all derive from this height, while
// 32, 33, 34 and 36 m in the code below are plain numbers that do not follow it.
constexpr double kSeaLevel = 27;
constexpr double kHeightMax = 200;
constexpr double kCoastMean = 1750;
constexpr double kCoastMin = 1660;
// Also the outer limit of the random land draws in placeNature, which go out to 1840 - 40 = 1800
// m.
constexpr double kCoastMax = 1840;
constexpr double kBeachWidth = 40;  // from the waterline (27 m) up to 32 m

// Places that the poison circle and the zones need.
constexpr double kFinalPointRange = 150;     // F lies this close to the map centre
// One centre stands near F and the other seven on the ring, which is why the ring code counts
// kStartCentres - 1.
constexpr int kStartCentres = 8;
constexpr double kRingRadiusMin = 650, kRingRadiusMax = 790;
constexpr double kStartPadHeight = 36;       // offline spawns stay within the final circle's reach
constexpr double kInnerCandidateRange = 55;  // candidates 17..22 around F
constexpr double kOuterCandidateRange = 280; // candidates 0..6 around F
// A radius in texels, so its size in metres shrinks as the splat resolution grows: about 16 m at
// 1024 texels over 4000 m.
constexpr int kSplatDiscTexels = 4;

// Counts of the content plan.
constexpr int kTowns = 8;
constexpr int kRocks = 200;
constexpr int kWalls = 100;
constexpr int kSundries = 400;
constexpr int kTrees = 2000;
constexpr int kPlants = 500;
constexpr int kRivers = 2;
constexpr int kSpawnPointsPerMarker = 10;
constexpr int kZoneWayPoints = 30;
constexpr int kLastZoneWayPoints = 80;
constexpr int kOfflineSpawnPoints = 8;
constexpr int kOfflinePathPoints = 12;
constexpr int kDownMoveOnline = 110;
constexpr int kDownMoveOffline = 60;
constexpr int kItemsPerTown = 150;
constexpr int kBombPoints = 40;
constexpr int kParadropPoints = 40;
// The offline counts must not exceed the online ones, because placeVehicles copies the offline
// places from the front of the online lists.
constexpr int kCarsOnline = 12, kTanksOnline = 4, kCarsOffline = 6, kTanksOffline = 2;
constexpr int kRoutes = 8;
constexpr double kRouteHeight = 400;
// Measured from the route's middle. It is well past the largest coast radius of 1840 m, so both
// ends of a route lie over the sea.
constexpr double kRouteEndDistance = 2600;
constexpr double kRouteOffsetMax = 250;
// Less than kCoastMin (1660 m), so the whole polygon lies inside the coast whatever the seed.
constexpr double kLandVolumeRadius = 1600;
constexpr int kLandVolumeSides = 16;

// Ground under placed points stays this much above the checked minimum, so rounding never
// brings a point to the limit.
constexpr double kPointGroundMargin = 1.0;

double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Rounds to one decimal and turns negative zero into plain zero: -0.04 rounds to -0.0, which
// compares equal to 0.0 and comes back as 0.0.
double roundTenth(double v) {
    double r = std::round(v * 10.0) / 10.0;
    return r == 0.0 ? 0.0 : r;
}

// Ground levelled to `target` out to `radius`, then blended back into the terrain over the next
// `falloff` metres.
struct Pad {
    double x, z, radius, falloff, target;
};

// A circle on the map. The generator uses it for ground that objects must leave free and for
// keeping the circle candidates apart.
struct Disc {
    double x, z, r;
};

// Serves one run: the stages append to the member lists and run() moves the world out, so a second
// run would start from leftovers. It keeps references to the settings and the progress callback,
// and both must outlive it.
class Generator {
public:
    Generator(const Settings& s, const Progress& p) : s_(s), progress_(p), noise_(s.seed ^ 0x5EEDull) {}

    // The stage order is a chain of needs. Rivers need the ring and the coast, towns keep clear of
    // centres and rivers, and the heights flatten and carve for all three. Everything from the
    // candidates on reads the finished ground, and the point stages search around the obstacles
    // placed before them.
    World run() {
        if (s_.heightResolution < 65 || s_.heightResolution > 4097)
            throw GenerationError("settings", "height resolution must be 65..4097");
        if (s_.splatResolution < 64 || s_.splatResolution > 4096)
            throw GenerationError("settings", "splat resolution must be 64..4096");
        // Written as !(x > 0) so that NaN fails too, since every comparison with NaN is false; the
        // second test stops infinity.
        if (!(s_.planeFlySpeed > 0) || !std::isfinite(s_.planeFlySpeed))
            throw GenerationError("settings", "plane speed must be positive");

        stage("island shape", [&] { shapeIsland(); });
        stage("circle centres and start centres", [&] { layoutCentres(); });
        stage("river courses", [&] { layoutRivers(); });
        stage("town sites", [&] { layoutTowns(); });
        stage("terrain heights " + std::to_string(s_.heightResolution) + " x " + std::to_string(s_.heightResolution),
              [&] { buildHeights(); });
        stage("circle candidates", [&] { placeCandidates(); });
        stage("splat map " + std::to_string(s_.splatResolution) + " x " + std::to_string(s_.splatResolution),
              [&] { paintSplat(); });
        stage("buildings, walls and sundries", [&] { placeTowns(); });
        stage("rocks, trees and plants", [&] { placeNature(); });
        stage("zones, spawn and way points", [&] { placeZones(); });
        stage("plane routes and jump area", [&] { placeRoutes(); });
        stage("landing, item, airstrike and supply points", [&] { placeEventPoints(); });
        stage("vehicle places", [&] { placeVehicles(); });
        stage("waiting arenas", [&] { placeArenas(); });
        return std::move(world_);
    }

private:
    // Runs one step and reports its name and time once it is done. An empty callback skips the
    // report, and a step that throws passes straight through without a line.
    template <typename F>
    void stage(const std::string& name, F f) {
        auto start = std::chrono::steady_clock::now();
        f();
        if (progress_) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::ostringstream line;
            line.setf(std::ios::fixed);
            line.precision(0);
            line << name << " (" << ms << " ms)";
            progress_(line.str());
        }
    }

    // Each stage asks for its own stream number, so one more draw in a stage does not shift the
    // numbers of the others. Later stages can still change, because they react to what was placed.
    // Give a new stage an unused number.
    Rng rng(std::uint64_t stream) const { return Rng(s_.seed, stream); }

    // ---- island ----

    void shapeIsland() {
        Rng r = rng(1);
        for (int k = 0; k < 8; ++k) {
            coastPhase_[k] = r.uniform(0, 2 * kPi);
            // Higher waves get smaller amplitudes, so broad bays dominate: the last one is divided
            // by 1 + 0.35 * 7 = 3.45.
            coastAmp_[k] = r.uniform(0.4, 1.0) / (1.0 + 0.35 * k);
        }
        double sum = 0;
        for (double a : coastAmp_) sum += a;
        // Scales the amplitudes to add up to 95, so the waves move the coast by at most 95 m from
        // its mean: 1655 to 1845 m, which the clamp in coastRadius trims to 1660 to 1840.
        for (double& a : coastAmp_) a *= 95.0 / sum;
    }

    // Coast distance from the map centre in one direction. The waves have whole numbers of
    // periods, 2 to 9 a turn, so the outline closes without a step where the angle wraps. inland()
    // subtracts along the same ray, so it is a radial distance and not the shortest one to the
    // coast.
    double coastRadius(double theta) const {
        double r = kCoastMean;
        for (int k = 0; k < 8; ++k) r += coastAmp_[k] * std::sin((k + 2) * theta + coastPhase_[k]);
        return std::clamp(r, kCoastMin, kCoastMax);
    }

    // Metres from the point to the coast, positive inland.
    double inland(double x, double z) const { return coastRadius(std::atan2(z, x)) - std::hypot(x, z); }

    // Height before pads and rivers, in three bands by distance inland. The bands meet without a
    // step at the inner beach edge: the beach ends at 27 + 5 = 32 m, and there the ramp is 0,
    // which leaves the same 32 m.
    double naturalHeight(double x, double z) const {
        double s = inland(x, z);
        if (s < 0) {
            double shelf = kSeaLevel + s * 0.09;
            double floor = 7 + 3 * noise_.at(x / 310, z / 310);
            // Offshore the bottom falls 9 cm a metre until the noisy floor takes over. The upper
            // limit keeps it at least half a metre under water right up to the waterline: at s =
            // -1 the shelf says 26.91, and 26.5 comes out.
            return std::clamp(std::max(shelf, floor), 1.0, kSeaLevel - 0.5);
        }
        if (s < kBeachWidth) return kSeaLevel + 5 * s / kBeachWidth;
        // The ramp holds the hills back near the coast and lets them reach full height only 520 m
        // inland.
        double ramp = smoothstep(kBeachWidth, 520, s);
        double hills = std::clamp(0.5 + 1.1 * noise_.fractal(x / 1100 + 3.1, z / 1100 - 7.7, 5), 0.0, 1.0);
        double ridge = 1 - std::fabs(noise_.fractal(x / 620 - 11.3, z / 620 + 5.9, 4));
        double detail = noise_.fractal(x / 85, z / 85, 3);
        double h = 32 + ramp * (135 * std::pow(hills, 1.7) + 30 * ridge * ridge * ridge + 2.5 * detail);
        // The detail noise can pull the ground down, and this keeps it from dropping below 31.5 m
        // behind the beach.
        return std::max(h, 31.5);
    }

    // ---- layout of the circle's places ----

    void layoutCentres() {
        Rng r = rng(2);
        double a = r.uniform(0, 2 * kPi), d = r.uniform(0, kFinalPointRange);
        // All heights stay 0 while the layout is planned; placeCandidates fills in the ground
        // height under F.
        final_ = {d * std::cos(a), 0, d * std::sin(a)};
        // Start centre 1 stands near F (its zone is the flee zone); seven more on a ring.
        double a1 = r.uniform(0, 2 * kPi), d1 = r.uniform(60, 120);
        starts_.push_back({final_.x + d1 * std::cos(a1), 0, final_.z + d1 * std::sin(a1)});
        ringBase_ = r.uniform(0, 2 * kPi);
        for (int k = 0; k < kStartCentres - 1; ++k) {
            // The centres sit 360 / 7 = 51.4 degrees apart, each turned by up to 0.1 rad. Even the
            // closest neighbours at 650 m from the middle then keep about 444 m between them.
            double ang = ringBase_ + k * 2 * kPi / (kStartCentres - 1) + r.uniform(-0.1, 0.1);
            double rad = r.uniform(kRingRadiusMin, kRingRadiusMax);
            starts_.push_back({rad * std::cos(ang), 0, rad * std::sin(ang)});
        }
        // The pad of F goes in first on purpose. Start centre 1 lies within it, and buildHeights
        // applies the pads in this order, so where they overlap the later 36 m pad wins over the
        // 38 m one.
        pads_.push_back({final_.x, final_.z, 120, 220, kStartPadHeight + 2});
        for (const auto& c : starts_) pads_.push_back({c.x, c.z, 90, 160, kStartPadHeight});
    }

    void layoutRivers() {
        Rng r = rng(3);
        // Rivers run outwards between two ring centres, so they keep clear of every start
        // centre and of the central field.
        int first = r.below(kStartCentres - 1);
        // Steps 2 to 5 places on around the seven gaps, so the second gap is neither the first nor
        // next to it. Example: first = 5 and a draw of 3 give (5 + 2 + 3) % 7 = 3.
        int second = (first + 2 + r.below(kStartCentres - 4)) % (kStartCentres - 1);
        for (int gap : {first, second}) {
            River river;
            river.width = roundTenth(r.uniform(12, 18));
            river.speed = 1;
            // Half a step past ring centre `gap`, which is the middle of the space before the next
            // one.
            double ang = ringBase_ + (gap + 0.5) * 2 * kPi / (kStartCentres - 1);
            double phase = r.uniform(0, 2 * kPi), wiggle = r.uniform(40, 70), wave = r.uniform(260, 420);
            double start = r.uniform(520, 600);
            // Runs past the coast so that the river ends in the sea and not on the beach.
            double end = coastRadius(ang) + 80;
            for (double t = start; t <= end + 1e-9; t += 20) {
                // Sideways swing, one full wave every `wave` metres. It fades in over the first
                // 150 m, so the river starts on its axis.
                double side = wiggle * std::sin(phase + t / wave * 2 * kPi) * smoothstep(start, start + 150, t);
                double x = t * std::cos(ang) - side * std::sin(ang);
                double z = t * std::sin(ang) + side * std::cos(ang);
                // The height is a placeholder here; buildHeights sets it once the bed is carved.
                river.path.push_back({x, 0, z});
            }
            world_.objects.rivers.push_back(std::move(river));
        }
    }

    // Distance to the nearest centre line, water width not counted. With no rivers it returns the
    // largest double and leaves *halfWidth alone, so callers must set that beforehand.
    double riverDistance(double x, double z, double* halfWidth = nullptr) const {
        double best = std::numeric_limits<double>::max();
        for (const auto& river : world_.objects.rivers) {
            for (std::size_t i = 0; i + 1 < river.path.size(); ++i) {
                Vec2 a(river.path[i].x, river.path[i].z), b(river.path[i + 1].x, river.path[i + 1].z);
                Vec2 ab = b - a, ap = Vec2(x, z) - a;
                // Projects the point onto the segment and clamps to its ends. Path points advance
                // 20 m along the river's axis, so the squared length below the line is never zero.
                double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
                double d = std::hypot(ap.x - t * ab.x, ap.y - t * ab.y);
                if (d < best) {
                    best = d;
                    if (halfWidth) *halfWidth = river.width / 2;
                }
            }
        }
        return best;
    }

    // Within the water and banks of a river, plus a margin.
    bool nearRiver(double x, double z, double margin) const {
        double half = 0;
        double d = riverDistance(x, z, &half);
        return d < half + kRiverBank + margin;
    }

    void layoutTowns() {
        Rng r = rng(4);
        int tries = 0;
        while (static_cast<int>(world_.objects.towns.size()) < kTowns) {
            // The tries are counted over all towns together, not for each one.
            if (++tries > 20000) throw GenerationError("towns", "could not find sites for " + std::to_string(kTowns) + " towns");
            double a = r.uniform(0, 2 * kPi), d = r.uniform(950, 1450);
            double x = d * std::cos(a), z = d * std::sin(a);
            double radius = roundTenth(r.uniform(110, 170));
            // The whole town has to fit on land with 120 m to spare: a radius of 150 needs a
            // centre at least 270 m inland.
            if (inland(x, z) < radius + 120) continue;
            bool ok = true;
            // A town's pad reaches radius + 25 + 130 m in buildHeights. This distance makes it
            // fade out before the flat 90 m around a start centre, so that centre keeps its level.
            for (const auto& c : starts_) ok = ok && std::hypot(x - c.x, z - c.z) > 330 + radius;
            ok = ok && std::hypot(x - final_.x, z - final_.z) > 500;
            for (const auto& t : world_.objects.towns)
                ok = ok && std::hypot(x - t.centre.x, z - t.centre.z) > t.radius + radius + 260;
            // The flat part of the pad ends 25 m outside the town and a river cut reaches at most
            // 17 m from its line, so 60 m keeps the cut off the flat ground.
            ok = ok && riverDistance(x, z) > radius + 60;
            if (!ok) continue;
            Town town;
            town.name = "Town" + std::to_string(world_.objects.towns.size() + 1);
            town.centre = {x, 0, z};
            town.radius = radius;
            world_.objects.towns.push_back(town);
            // Parallel to the town list: entry i belongs to town i, so both must grow together.
            townYaw_.push_back(roundTenth(r.uniform(0, 90)));
        }
    }

    // ---- heights ----

    void buildHeights() {
        // Works on doubles in `h` and copies them to the height field at the end, so pads and cuts
        // do not pile up the field's rounding. The order is natural ground, centre pads, town
        // pads, river beds; carving last keeps a pad from filling a river again.
        const int n = s_.heightResolution;
        cf::HeightField hf(n, n, static_cast<float>(kMapSize), static_cast<float>(kMapSize), static_cast<float>(-kMapSize / 2),
                           static_cast<float>(-kMapSize / 2), 0.0f, static_cast<float>(kHeightMax));
        std::vector<double> h(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
        // Rows run along x, one row for each z. sampleGrid indexes the same array and must keep
        // the same order.
        auto at = [&](int ix, int iz) -> double& { return h[static_cast<std::size_t>(iz) * static_cast<std::size_t>(n) + static_cast<std::size_t>(ix)]; };
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) at(ix, iz) = naturalHeight(hf.sampleX(ix), hf.sampleZ(iz));

        auto applyPad = [&](const Pad& p) {
            double reach = p.radius + p.falloff;
            forSamplesNear(hf, p.x, p.z, reach, [&](int ix, int iz, double d) {
                // Full weight inside the radius, none at the reach. For a start pad (90 + 160) a
                // sample 170 m out has weight 0.5 and lands halfway between old ground and target.
                double w = 1 - smoothstep(p.radius, reach, d);
                at(ix, iz) = at(ix, iz) * (1 - w) + p.target * w;
            });
        };
        for (const auto& p : pads_) applyPad(p);
        // Town pads take the level of the ground they stand on, after the centres are flat.
        for (const auto& t : world_.objects.towns) {
            // Reads the working grid because the height field has no samples yet. The clamp keeps
            // a town off the beach and off the peaks.
            double level = std::clamp(sampleGrid(hf, h, t.centre.x, t.centre.z), 36.0, 110.0);
            applyPad({t.centre.x, t.centre.z, t.radius + 25, 130, level});
        }
        // River beds: a shallow trough that never reaches down to the sea.
        for (const auto& river : world_.objects.rivers) {
            double half = river.width / 2;
            for (std::size_t i = 0; i + 1 < river.path.size(); ++i) {
                Vec3 a = river.path[i], b = river.path[i + 1];
                double reach = half + kRiverBank;
                // A circle around the segment's middle, half its length larger than the reach,
                // covers all samples the segment can touch; the exact distance test inside drops
                // the rest.
                double cx = (a.x + b.x) / 2, cz = (a.z + b.z) / 2, len = std::hypot(b.x - a.x, b.z - a.z);
                forSamplesNear(hf, cx, cz, reach + len / 2, [&](int ix, int iz, double) {
                    double x = hf.sampleX(ix), z = hf.sampleZ(iz);
                    Vec2 ab(b.x - a.x, b.z - a.z), ap(x - a.x, z - a.z);
                    double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
                    double d = std::hypot(ap.x - t * ab.x, ap.y - t * ab.y);
                    if (d >= reach) return;
                    // Full depth over the inner 60 % of the water's half width, then rising to
                    // nothing at the outer edge of the bank.
                    double depth = 2.2 * (1 - smoothstep(half * 0.6, reach, d));
                    double& v = at(ix, iz);
                    double bed = v - depth;
                    // The bed stops at 28 m, and ground already lower stays as it is. Examples at
                    // full depth: 36 m becomes 33.8, 29 m becomes 28 and not 26.8, and a sea floor
                    // of 26.5 stays 26.5.
                    double floor = std::min(v, kSeaLevel + 1.0);
                    v = std::min(v, std::max(bed, floor));
                });
            }
        }
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) hf.setSample(ix, iz, static_cast<float>(at(ix, iz)));

        auto& t = world_.terrain;
        // ground() and slope() read this field, so nothing may call them before this line. `hf` is
        // moved from and must not be used after it.
        t.heights = std::move(hf);
        t.waterLevel = static_cast<float>(kSeaLevel);
        // The order fixes the splat channels: weights() and the direct texel writes in paintSplat
        // give grass, rock, sand and earth in this order.
        t.groundLayers = {"Grass", "Rock", "Sand", "Earth"};
        // Trees store an index into this list, so a changed order gives a tree another kind.
        t.treePrototypes = {{"Pine", 0.35f, 11.0f, 2.6f}, {"Broadleaf", 0.45f, 8.5f, 3.6f}, {"Birch", 0.25f, 9.5f, 2.2f}};
        world_.match.seaLevelAltitude = kSeaLevel;

        // River surfaces follow the carved beds.
        for (auto& river : world_.objects.rivers)
            for (auto& p : river.path) p.y = std::max(ground(p.x, p.z) + 0.6, kSeaLevel);
    }

    // Calls f with the indices and distance of each grid sample closer than `reach`. The index
    // window is clamped to the grid; a circle wholly outside leaves an empty window and f is not
    // called.
    template <typename F>
    static void forSamplesNear(const cf::HeightField& hf, double x, double z, double reach, F f) {
        int x0 = std::max(0, static_cast<int>(std::floor((x - reach - hf.minX()) / hf.cellSizeX())));
        int x1 = std::min(hf.resolutionX() - 1, static_cast<int>(std::ceil((x + reach - hf.minX()) / hf.cellSizeX())));
        int z0 = std::max(0, static_cast<int>(std::floor((z - reach - hf.minZ()) / hf.cellSizeZ())));
        int z1 = std::min(hf.resolutionZ() - 1, static_cast<int>(std::ceil((z + reach - hf.minZ()) / hf.cellSizeZ())));
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                double d = std::hypot(hf.sampleX(ix) - x, hf.sampleZ(iz) - z);
                if (d < reach) f(ix, iz, d);
            }
    }

    // Takes the nearest sample without blending, and clamps points outside the grid to its border.
    static double sampleGrid(const cf::HeightField& hf, const std::vector<double>& h, double x, double z) {
        int ix = std::clamp(static_cast<int>(std::lround((x - hf.minX()) / hf.cellSizeX())), 0, hf.resolutionX() - 1);
        int iz = std::clamp(static_cast<int>(std::lround((z - hf.minZ()) / hf.cellSizeZ())), 0, hf.resolutionZ() - 1);
        return h[static_cast<std::size_t>(iz) * static_cast<std::size_t>(hf.resolutionX()) + static_cast<std::size_t>(ix)];
    }

    double ground(double x, double z) const {
        return world_.terrain.heights.heightAt(static_cast<float>(x), static_cast<float>(z));
    }

    // Steepness as rise over run, from the upward part of the unit normal: n.y = 0.8 gives 0.6 /
    // 0.8 = 0.75. The two limits catch a rounded n.y just above 1 and a vertical face, which would
    // otherwise take the root of a negative number or divide by zero.
    double slope(double x, double z) const {
        glm::vec3 n = world_.terrain.heights.normalAt(static_cast<float>(x), static_cast<float>(z));
        return std::sqrt(std::max(0.0, 1.0 - static_cast<double>(n.y) * n.y)) / std::max(1e-6, static_cast<double>(n.y));
    }

    Vec3 onGround(double x, double z) const { return {x, ground(x, z), z}; }

    // ---- circle candidates ----

    void placeCandidates() {
        Rng r = rng(5);
        auto& circle = world_.match.circle;
        circle.position = {0, 0, 0};
        circle.startScale = 7;
        circle.localRadius = kCircleLocalRadius;
        circle.localHalfHeight = kCircleLocalHalfHeight;
        // The picks below write indices 0 to 22, so kMinCandidates must be at least 23.
        circle.candidates.assign(kMinCandidates, Vec3(0.0));
        final_.y = ground(final_.x, final_.z);

        // Draws spots in a ring around `around` until one is on dry, fairly level ground, away
        // from rivers and more than `spacing` from each spot picked before it, whichever group
        // that belongs to.
        auto pick = [&](int index, double rMin, double rMax, double spacing, Vec3 around, const char* what) {
            for (int tries = 0; tries < 4000; ++tries) {
                // The root of an even draw between the squared radii spreads spots evenly over the
                // area; an even draw of the radius would crowd the middle. For 90 to 280 m the
                // middle draw is 43250, which gives 208 m.
                double a = r.uniform(0, 2 * kPi), d = std::sqrt(r.uniform(rMin * rMin, rMax * rMax));
                double x = around.x + d * std::cos(a), z = around.z + d * std::sin(a);
                if (!groundOk(x, z) || nearRiver(x, z, 20) || slope(x, z) > 0.35) continue;
                bool spaced = true;
                for (const auto& c : candidateDiscs_) spaced = spaced && std::hypot(x - c.x, z - c.z) > spacing;
                if (!spaced) continue;
                circle.candidates[static_cast<std::size_t>(index)] = onGround(x, z);
                candidateDiscs_.push_back({x, z, 22});
                return;
            }
            throw GenerationError("circle-candidates", std::string("no place for candidate ") + std::to_string(index) + " " + what);
        };
        for (int i = 17; i < 23; ++i) pick(i, 0, kInnerCandidateRange, 14, final_, "near the final point");
        for (int i = 0; i < 7; ++i) pick(i, 90, kOuterCandidateRange, 60, final_, "around the final point");
        // Entries 7..16 are never drawn; they only need to stand on land.
        std::size_t drawn = candidateDiscs_.size();
        for (int i = 7; i < 17; ++i) pick(i, 300, 1350, 120, Vec3(0.0), "on land");
        // Drops the discs of entries 7 to 16, which only served to space those picks. Without
        // this, objects would be kept away from ten spots that need no free ground.
        candidateDiscs_.resize(drawn);

        // From here on, boxes and trees avoid these discs: 25 m around each start centre, 130 m
        // around F and 22 m around each drawn candidate.
        world_.match.safeArea = {final_, 2.5};
        for (const auto& c : starts_) exclusions_.push_back({c.x, c.z, 25});
        exclusions_.push_back({final_.x, final_.z, 130});
        for (const auto& d : candidateDiscs_) exclusions_.push_back(d);
    }

    // Basic test for a usable point: not within 50 m of the circle that touches the map's edges,
    // and on ground more than a metre above the lowest height allowed for points.
    bool groundOk(double x, double z) const {
        return std::hypot(x, z) < kMapSize / 2 - 50 && ground(x, z) > kMinPointGround + kPointGroundMargin;
    }

    // ---- splat ----

    void paintSplat() {
        // Paints in three passes, each over the last: ground layers by height and slope, river
        // banks, then the candidate discs. The discs must stay last so that nothing covers them.
        const int n = s_.splatResolution;
        auto& t = world_.terrain;
        t.splat = cf::SplatMap(n, n);
        const auto& hf = t.heights;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Samples at texel centres, hence the half: texel 0 of 1000 over 4000 m is read 2
                // m in from the edge.
                double x = hf.minX() + (i + 0.5) / n * hf.sizeX(), z = hf.minZ() + (j + 0.5) / n * hf.sizeZ();
                double h = ground(x, z), sl = slope(x, z);
                // Pure sand below 33 m, fading out by 36 m: 34.5 m gives 0.5.
                double sand = h < 33 ? 1.0 : std::max(0.0, (36 - h) / 3);
                // Two causes add up: steepness counts from 0.45 and is full at 0.8, height from
                // 120 m and full at 160 m. The sum can pass 1, and weights() brings the total back
                // in proportion.
                double rock = std::clamp((sl - 0.45) / 0.35, 0.0, 1.0) + std::clamp((h - 120) / 40, 0.0, 1.0);
                double earth = 0;
                for (const auto& town : world_.objects.towns)
                    if (std::hypot(x - town.centre.x, z - town.centre.z) < town.radius) earth = 0.55;
                // Grass takes what the others leave and drops to 0 when they fill the texel.
                double grass = std::max(0.0, 1.0 - sand - rock - earth);
                t.splat.setTexel(i, j, weights({grass, rock, sand, earth}));
            }
        // Bank texels of rivers: bare earth.
        for (const auto& river : world_.objects.rivers)
            for (const auto& p : river.path) {
                glm::vec2 uv = hf.uvAt(static_cast<float>(p.x), static_cast<float>(p.z));
                int ci = t.splat.texelI(uv.x), cj = t.splat.texelJ(uv.y);
                // Half width plus bank in texels, rounded up and at least one, so a coarse map
                // still shows the river. Example: 16 m wide at 1024 texels gives 16 / 3.9 = 4.1,
                // so 5.
                int reach = std::max(1, static_cast<int>(std::ceil((river.width / 2 + kRiverBank) / (hf.sizeX() / n))));
                for (int dj = -reach; dj <= reach; ++dj)
                    for (int di = -reach; di <= reach; ++di) {
                        int ii = ci + di, jj = cj + dj;
                        if (ii < 0 || jj < 0 || ii >= n || jj >= n || di * di + dj * dj > reach * reach) continue;
                        // Written past weights(), so the four bytes have to add up to 255 by hand:
                        // 60 + 0 + 40 + 155.
                        t.splat.setTexel(ii, jj, {60, 0, 40, 155});
                    }
            }
        // The safe-zone test accepts a candidate only where the first splat map is opaque
        // black under bilinear sampling, so a disc of pure layer 3 is painted under each.
        const auto& cand = world_.match.circle.candidates;
        for (int k = 0; k < kMinCandidates; ++k) {
            // Entries 7 to 16 are not drawn as circle centres, so they get no disc.
            if (k >= 7 && k < 17) continue;
            glm::vec2 uv = hf.uvAt(static_cast<float>(cand[static_cast<std::size_t>(k)].x), static_cast<float>(cand[static_cast<std::size_t>(k)].z));
            int ci = t.splat.texelI(uv.x), cj = t.splat.texelJ(uv.y);
            for (int dj = -kSplatDiscTexels; dj <= kSplatDiscTexels; ++dj)
                for (int di = -kSplatDiscTexels; di <= kSplatDiscTexels; ++di) {
                    int ii = ci + di, jj = cj + dj;
                    if (ii < 0 || jj < 0 || ii >= n || jj >= n || di * di + dj * dj > kSplatDiscTexels * kSplatDiscTexels) continue;
                    t.splat.setTexel(ii, jj, {0, 0, 0, 255});
                }
        }
    }

    // Layer weights as bytes that add up to exactly 255 (largest remainder).
    static cf::Rgba8 weights(std::array<double, 4> w) {
        double sum = w[0] + w[1] + w[2] + w[3];
        // Falls back to pure grass, because a zero sum cannot be scaled.
        if (sum <= 0) return {255, 0, 0, 0};
        std::array<int, 4> out{};
        std::array<double, 4> rest{};
        int total = 0;
        for (int k = 0; k < 4; ++k) {
            double v = w[static_cast<std::size_t>(k)] / sum * 255;
            out[static_cast<std::size_t>(k)] = static_cast<int>(std::floor(v));
            rest[static_cast<std::size_t>(k)] = v - std::floor(v);
            total += out[static_cast<std::size_t>(k)];
        }
        // Hands the units lost by rounding down to the layers with the largest fractions; -1 takes
        // a layer out of the race once served. Example: grass 0.45 and earth 0.55 give 114.75 and
        // 140.25, cut to 114 and 140; the missing unit goes to grass, which makes 115 + 140 = 255.
        while (total < 255) {
            std::size_t best = 0;
            for (std::size_t k = 1; k < 4; ++k)
                if (rest[k] > rest[best]) best = k;
            out[best] += 1;
            rest[best] = -1;
            ++total;
        }
        return {static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1]), static_cast<std::uint8_t>(out[2]),
                static_cast<std::uint8_t>(out[3])};
    }

    // ---- objects ----

    bool excluded(double x, double z, double margin) const {
        // `margin` is the object's own reach, so the test is for the two circles overlapping and
        // not for the centre point alone.
        for (const auto& e : exclusions_)
            if (std::hypot(x - e.x, z - e.z) < e.r + margin) return true;
        return false;
    }

    // Lowest ground under a yawed footprint, so nothing floats.
    double baseHeight(double x, double z, double hx, double hz, double yawDegrees) const {
        double c = std::cos(yawDegrees * kPi / 180), s = std::sin(yawDegrees * kPi / 180);
        double lowest = ground(x, z);
        for (int sx : {-1, 1})
            for (int sz : {-1, 1}) {
                double lx = sx * hx, lz = sz * hz;
                lowest = std::min(lowest, ground(x + c * lx + s * lz, z - s * lx + c * lz));
            }
        return lowest;
    }

    // Rounds first, so the obstacle and the stored block have exactly the same shape. The obstacle
    // is named before the block joins the list, when the list's size is still the block's own
    // index: the first wall is "walls[0]".
    void addBlock(std::vector<Block>& list, const char* listName, Layer layer, Block b) {
        b.position = {roundCm(b.position.x), roundCm(b.position.y), roundCm(b.position.z)};
        b.size = {roundCm(b.size.x), roundCm(b.size.y), roundCm(b.size.z)};
        obstacles_.add(Obstacle::box(std::string(listName) + "[" + std::to_string(list.size()) + "]", layer, b.position, b.size,
                                     b.yawDegrees));
        list.push_back(std::move(b));
    }

    // Treats the box as a disc around its centre, whatever its yaw. That can refuse a long thin
    // wall a place it would fit, but it does not let a corner slip through. The flag passed to
    // touching() counts cover from above, such as tree crowns, as well.
    bool boxFits(double x, double z, double hx, double hz, double yaw, double margin) const {
        Obstacle probe = Obstacle::box("", Layer::Environment, {x, 0, z}, {2 * hx, 1, 2 * hz}, yaw);
        double reach = probe.boundingRadius() + margin;
        if (excluded(x, z, reach)) return false;
        if (nearRiver(x, z, reach)) return false;
        // Conservative: the probe's bounding disc must not touch any footprint.
        return obstacles_.touching(x, z, reach, true) == nullptr;
    }

    void placeTowns() {
        Rng r = rng(6);
        auto& ob = world_.objects;
        for (std::size_t ti = 0; ti < ob.towns.size(); ++ti) {
            Town& town = ob.towns[ti];
            town.centre.y = ground(town.centre.x, town.centre.z);
            double yaw = townYaw_[ti];
            double c = std::cos(yaw * kPi / 180), s = std::sin(yaw * kPi / 180);
            std::vector<Vec2> lots;
            const double spacing = 26;
            // One step more than the radius needs, so the grid covers the town; the distance test
            // cuts the corners. A radius of 110 gives 4 + 1 = 5 steps each way.
            int span = static_cast<int>(town.radius / spacing) + 1;
            for (int gz = -span; gz <= span; ++gz)
                for (int gx = -span; gx <= span; ++gx) {
                    double lx = gx * spacing, lz = gz * spacing;
                    if (std::hypot(lx, lz) > town.radius - 12) continue;
                    // Turns the grid by the town's yaw, so the houses stand in rows along the same
                    // axes as the walls.
                    lots.push_back({town.centre.x + c * lx + s * lz, town.centre.z - s * lx + c * lz});
                }
            // Shuffles the lots. Taken in grid order, the first houses would fill one side of the
            // town and leave the other empty.
            for (std::size_t i = lots.size(); i > 1; --i) std::swap(lots[i - 1], lots[static_cast<std::size_t>(r.below(static_cast<int>(i)))]);
            int wanted = 12 + r.below(14);
            int placed = 0;
            for (const auto& lot : lots) {
                if (placed >= wanted) break;
                double w = roundTenth(r.uniform(8, 16)), d = roundTenth(r.uniform(8, 16));
                int floors = 1 + r.below(3);
                bool gable = r.chance(0.5);
                // Storeys of 3.4 m plus the roof: two floors with a gable make 6.8 + 2.4 = 9.2 m,
                // with a flat roof 7.4 m.
                double h = roundTenth(floors * 3.4 + (gable ? 2.4 : 0.6));
                // The quarter turn swaps the long side, and up to 2 degrees of error keep the rows
                // from looking ruled.
                double byaw = roundTenth(yaw + 90 * r.below(2) + r.uniform(-2, 2));
                double x = lot.x + r.uniform(-3, 3), z = lot.y + r.uniform(-3, 3);
                if (!boxFits(x, z, w / 2, d / 2, byaw, 3)) continue;
                Building b;
                b.position = {roundCm(x), roundCm(baseHeight(x, z, w / 2, d / 2, byaw)), roundCm(z)};
                b.size = {w, h, d};
                b.yawDegrees = byaw;
                b.roof = gable ? "gable" : "flat";
                // Registered at once, so the next lot is tested against this house as well as the
                // earlier ones.
                obstacles_.add(Obstacle::box("buildings[" + std::to_string(ob.buildings.size()) + "]", Layer::Environment, b.position,
                                             b.size, b.yawDegrees));
                ob.buildings.push_back(b);
                townBuildings_.push_back(static_cast<int>(ti));
                ++placed;
            }
            // 12 is also the lowest value `wanted` can take, so a town fails only when its lots
            // run out first.
            if (placed < 12)
                throw GenerationError("towns", town.name + " holds only " + std::to_string(placed) + " buildings (12 needed)");
        }

        // Low walls for cover between the houses.
        int tries = 0;
        while (static_cast<int>(ob.walls.size()) < kWalls) {
            if (++tries > 40000) throw GenerationError("towns", "no room for " + std::to_string(kWalls) + " walls");
            std::size_t ti = static_cast<std::size_t>(r.below(static_cast<int>(ob.towns.size())));
            const Town& town = ob.towns[ti];
            // The root spreads the walls evenly over the town's area, up to 20 m outside it.
            double a = r.uniform(0, 2 * kPi), d = std::sqrt(r.unit()) * (town.radius + 20);
            double x = town.centre.x + d * std::cos(a), z = town.centre.z + d * std::sin(a);
            double len = roundTenth(r.uniform(5, 12)), height = roundTenth(r.uniform(1.2, 2.2));
            double yaw = roundTenth(townYaw_[ti] + 90 * r.below(2));
            if (!groundOk(x, z) || !boxFits(x, z, len / 2, 0.2, yaw, 2)) continue;
            // Sunk 10 cm and made 10 cm taller, so the top stays at the drawn height above the
            // lowest ground and no gap shows underneath.
            addBlock(ob.walls, "walls", Layer::Environment,
                     {"wall", {x, baseHeight(x, z, len / 2, 0.2, yaw) - 0.1, z}, {len, height + 0.1, 0.4}, yaw});
        }

        // Crates and barrels against the house walls.
        tries = 0;
        while (static_cast<int>(ob.sundries.size()) < kSundries) {
            if (++tries > 60000) throw GenerationError("towns", "no room for " + std::to_string(kSundries) + " sundries");
            const Building& b = ob.buildings[static_cast<std::size_t>(r.below(static_cast<int>(ob.buildings.size())))];
            double c = std::cos(b.yawDegrees * kPi / 180), s = std::sin(b.yawDegrees * kPi / 180);
            bool alongX = r.chance(0.5);
            double side = r.chance(0.5) ? 1 : -1;
            double gap = r.uniform(1.2, 3.5);
            // A spot in the house's own axes: anywhere along one wall, and `gap` metres out from
            // it. For a house 10 m deep, alongX with a gap of 2 puts lz at 5 + 2 = 7 or at -7. The
            // line for x and z then turns it into the world.
            double lx = alongX ? r.uniform(-b.size.x / 2, b.size.x / 2) : side * (b.size.x / 2 + gap);
            double lz = alongX ? side * (b.size.z / 2 + gap) : r.uniform(-b.size.z / 2, b.size.z / 2);
            double x = b.position.x + c * lx + s * lz, z = b.position.z - s * lx + c * lz;
            bool crate = r.chance(0.6);
            Vec3 size = crate ? Vec3(1.2, 1.2, 1.2) : Vec3(0.7, 1.1, 0.7);
            double yaw = roundTenth(r.uniform(0, 90));
            // A 1.2 m circle covers the largest item at any yaw, since half the diagonal of a
            // crate is 0.85 m.
            if (!groundOk(x, z) || excluded(x, z, 2) || obstacles_.touching(x, z, 1.2, true)) continue;
            addBlock(ob.sundries, "sundries", Layer::Sundries,
                     {crate ? "crate" : "barrel", {x, baseHeight(x, z, size.x / 2, size.z / 2, yaw), z}, size, yaw});
        }
    }

    bool inTown(double x, double z, double margin) const {
        for (const auto& t : world_.objects.towns)
            if (std::hypot(x - t.centre.x, z - t.centre.z) < t.radius + margin) return true;
        return false;
    }

    void placeNature() {
        Rng r = rng(7);
        auto& ob = world_.objects;
        // An even draw over a disc of 1800 m. It can land in the sea, so each caller tests the
        // distance inland itself.
        auto randomLand = [&](double& x, double& z) {
            double a = r.uniform(0, 2 * kPi), d = std::sqrt(r.unit()) * (kCoastMax - 40);
            x = d * std::cos(a);
            z = d * std::sin(a);
        };

        int tries = 0;
        while (static_cast<int>(ob.rocks.size()) < kRocks) {
            if (++tries > 50000) throw GenerationError("rocks", "no room for " + std::to_string(kRocks) + " rocks");
            double x, z;
            randomLand(x, z);
            if (inland(x, z) < 60 || !groundOk(x, z) || inTown(x, z, 30)) continue;
            Vec3 size(roundTenth(r.uniform(1.5, 5.5)), roundTenth(r.uniform(1.0, 3.5)), roundTenth(r.uniform(1.5, 5.5)));
            double yaw = roundTenth(r.uniform(0, 180));
            if (!boxFits(x, z, size.x / 2, size.z / 2, yaw, 3)) continue;
            // Rocks are bedded 30 cm into the ground, and the height grows by the same amount, so
            // the visible part keeps its drawn size.
            double base = baseHeight(x, z, size.x / 2, size.z / 2, yaw) - 0.3;
            addBlock(ob.rocks, "rocks", Layer::Environment, {"rock", {x, base, z}, {size.x, size.y + 0.3, size.z}, yaw});
        }

        auto& terrain = world_.terrain;
        tries = 0;
        while (static_cast<int>(terrain.trees.size()) < kTrees) {
            if (++tries > 200000) throw GenerationError("trees", "no room for " + std::to_string(kTrees) + " trees");
            double x, z;
            randomLand(x, z);
            if (inland(x, z) < 50 || ground(x, z) < 34 || slope(x, z) > 0.6 || inTown(x, z, 15)) continue;
            std::uint32_t proto = static_cast<std::uint32_t>(r.below(static_cast<int>(terrain.treePrototypes.size())));
            // Rounded before use, so the clearance below is worked out from the scale that gets
            // stored.
            double scale = roundCm(r.uniform(0.8, 1.25));
            const auto& p = terrain.treePrototypes[proto];
            double crown = p.crownRadius * scale;
            // Clearance is measured from the edge of the crown, not from the trunk: a broadleaf at
            // scale 1.25 has a crown of 4.5 m and stays 6.5 m off the kept-free discs.
            if (excluded(x, z, crown + 2) || nearRiver(x, z, crown + 2) || obstacles_.touching(x, z, crown + 1.5, true)) continue;
            cf::TreeInstance tree;
            tree.position = glm::vec3(static_cast<float>(roundCm(x)), 0.0f, static_cast<float>(roundCm(z)));
            // Takes the ground at the rounded position, where the tree really stands, and not at
            // the drawn one.
            tree.position.y = static_cast<float>(roundCm(ground(tree.position.x, tree.position.z)));
            tree.yawDegrees = static_cast<float>(roundTenth(r.uniform(0, 360)));
            tree.scale = static_cast<float>(scale);
            tree.prototype = proto;
            obstacles_.add(Obstacle::tree("trees[" + std::to_string(terrain.trees.size()) + "]", Vec3(tree.position),
                                          p.height * tree.scale, p.trunkRadius * tree.scale, p.crownRadius * tree.scale));
            terrain.trees.push_back(tree);
        }

        static const char* kPlantKinds[] = {"bush", "fern", "flowers"};
        tries = 0;
        while (static_cast<int>(ob.plants.size()) < kPlants) {
            if (++tries > 50000) throw GenerationError("plants", "no room for " + std::to_string(kPlants) + " plants");
            double x, z;
            randomLand(x, z);
            // A plant drops onto the ground from 5 m above; nothing may stand over it.
            if (inland(x, z) < 30 || !groundOk(x, z) || nearRiver(x, z, 2) || obstacles_.touching(x, z, 0.8, true)) continue;
            // Plants do not join the obstacle set, so the point stages that follow may place a
            // point on one.
            ob.plants.push_back({kPlantKinds[r.below(3)], onGround(x, z), roundTenth(r.uniform(0, 360))});
        }
    }

    // ---- points ----

    // A point on open ground near `around`, clear of every solid footprint by `margin` (of the
    // cover from above as well when `openSky`), and `spacing` away from the points in `taken`.
    std::optional<Vec3> findPoint(Rng& r, Vec2 around, double rMin, double rMax, double margin, double spacing,
                                  const std::vector<Vec3>& taken, bool openSky = false, int tries = 3000) const {
        for (int k = 0; k < tries; ++k) {
            // Same even spread over the ring's area as in placeCandidates.
            double a = r.uniform(0, 2 * kPi), d = std::sqrt(r.uniform(rMin * rMin, rMax * rMax));
            double x = around.x + d * std::cos(a), z = around.y + d * std::sin(a);
            if (!groundOk(x, z) || nearRiver(x, z, 4) || slope(x, z) > 0.5) continue;
            if (obstacles_.touching(x, z, margin, openSky)) continue;
            bool spaced = true;
            for (const auto& p : taken)
                if (std::hypot(p.x - x, p.z - z) < spacing) {
                    spaced = false;
                    break;
                }
            if (spaced) return onGround(x, z);
        }
        return std::nullopt;
    }

    // Adds `count` points to `out`. The list is also what new points keep their spacing from, so
    // points already in it count too. `rule` and `what` only shape the error text.
    void fill(Rng& r, std::vector<Vec3>& out, int count, Vec2 around, double rMin, double rMax, double margin, double spacing,
              const std::string& rule, const std::string& what, bool openSky = false) {
        for (int i = 0; i < count; ++i) {
            auto p = findPoint(r, around, rMin, rMax, margin, spacing, out, openSky);
            if (!p) throw GenerationError(rule, "no room for point " + std::to_string(out.size()) + " of " + what);
            out.push_back(*p);
        }
    }

    void placeZones() {
        Rng r = rng(8);
        auto& m = world_.match;
        const auto& cand = m.circle.candidates;
        for (std::size_t k = 0; k < starts_.size(); ++k) {
            StartCentre sc;
            // Trigger numbers start at 1, and each zone built below carries the number of the
            // start centre it belongs to.
            sc.triggerID = static_cast<int>(k) + 1;
            sc.position = onGround(starts_[k].x, starts_[k].z);
            fill(r, sc.spawnPoints, kSpawnPointsPerMarker, {sc.position.x, sc.position.z}, 8, 150, 1.0, 10, "start-centres",
                 "the spawn points of start centre " + std::to_string(sc.triggerID));
            m.startCentres.push_back(std::move(sc));
        }

        // Zone 1 is where bots flee into the safe area: it needs points inside every safe
        // area a wave can choose, so clusters sit on each drawn candidate.
        BotZone z1{"Zone1", 1, {}};
        // Six points at each inner candidate, three at each outer one and ten around F make 36 +
        // 21 + 10 = 67. All go into one list, so clusters that overlap still keep their spacing.
        for (int i = 17; i < 23; ++i)
            for (int k = 0; k < 6; ++k) {
                auto p = findPoint(r, {cand[static_cast<std::size_t>(i)].x, cand[static_cast<std::size_t>(i)].z}, 2, 40, 0.8, 4,
                                   z1.wayPoints, true);
                if (!p) throw GenerationError("zone1-safe-cover", "no open ground near circle.candidates[" + std::to_string(i) + "]");
                z1.wayPoints.push_back(*p);
            }
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < 3; ++k) {
                auto p = findPoint(r, {cand[static_cast<std::size_t>(i)].x, cand[static_cast<std::size_t>(i)].z}, 5, 150, 0.8, 8,
                                   z1.wayPoints, true);
                if (!p) throw GenerationError("zone1-safe-cover", "no open ground near circle.candidates[" + std::to_string(i) + "]");
                z1.wayPoints.push_back(*p);
            }
        for (int k = 0; k < 10; ++k) {
            auto p = findPoint(r, {final_.x, final_.z}, 0, 60, 0.8, 6, z1.wayPoints, true);
            if (!p) throw GenerationError("zone1-safe-cover", "no open ground near the final point");
            z1.wayPoints.push_back(*p);
        }
        m.botZones.push_back(std::move(z1));
        // Starts at index 1 because Zone1 has just been built in its own way.
        for (std::size_t k = 1; k < starts_.size(); ++k) {
            BotZone z{"Zone" + std::to_string(k + 1), static_cast<int>(k) + 1, {}};
            // Every online bot patrols the zone of the last marker, so that zone spans the island.
            if (k + 1 == starts_.size())
                fill(r, z.wayPoints, kLastZoneWayPoints, {0, 0}, 0, 1450, 1.0, 60, "zone-way-points", z.name);
            else
                fill(r, z.wayPoints, kZoneWayPoints, {starts_[k].x, starts_[k].z}, 10, 350, 1.0, 15, "zone-way-points", z.name);
            m.botZones.push_back(std::move(z));
        }

        // Offline zones: cylinders around the start centres, kept apart so one landing point
        // belongs to one zone.
        double minSeparation = std::numeric_limits<double>::max();
        for (std::size_t a = 0; a < starts_.size(); ++a)
            for (std::size_t b = a + 1; b < starts_.size(); ++b)
                minSeparation = std::min(minSeparation, std::hypot(starts_[a].x - starts_[b].x, starts_[a].z - starts_[b].z));
        // Half the smallest gap less 10 m leaves about 20 m between the two closest cylinders.
        // Example: centres 420 m apart give a radius of 200.
        double radius = roundTenth(std::min(500.0, minSeparation / 2 - 10));
        for (const auto& sc : m.startCentres) {
            OfflineZone oz;
            oz.triggerID = sc.triggerID;
            oz.position = {sc.position.x, 0, sc.position.z};
            oz.radius = radius;
            oz.height = 800;
            fill(r, oz.spawnPoints, kOfflineSpawnPoints, {oz.position.x, oz.position.z}, 5, 50, 1.0, 6, "offline-spawn-reach",
                 "offline zone " + std::to_string(oz.triggerID));
            fill(r, oz.pathPoints, kOfflinePathPoints, {oz.position.x, oz.position.z}, 10, 70, 1.0, 8, "offline-zones",
                 "the patrol points of offline zone " + std::to_string(oz.triggerID));
            m.offlineZones.push_back(std::move(oz));
        }
    }

    void placeRoutes() {
        Rng r = rng(9);
        auto& m = world_.match;
        m.planeRoutes.flySpeed = s_.planeFlySpeed;
        double base = r.uniform(0, kPi);
        for (int k = 0; k < kRoutes; ++k) {
            // Routes are spread over half a turn, 22.5 degrees apart, since a line turned by 180
            // degrees is the same line; the coin flip below picks the flight direction.
            double ang = base + k * kPi / kRoutes + r.uniform(-0.08, 0.08);
            if (r.chance(0.5)) ang += kPi;
            double off = r.uniform(-kRouteOffsetMax, kRouteOffsetMax);
            Vec2 dir(std::cos(ang), std::sin(ang)), side(-dir.y, dir.x);
            // The offset runs at right angles to the flight, so each route passes the map centre
            // at no more than 250 m.
            Vec2 mid = side * off;
            Vec2 a = mid - dir * kRouteEndDistance, b = mid + dir * kRouteEndDistance;
            // Left and right are filled in step: entry k of both makes route k.
            m.planeRoutes.left.push_back({a.x, kRouteHeight, a.y});
            m.planeRoutes.right.push_back({b.x, kRouteHeight, b.y});
        }
        for (int k = 0; k < kLandVolumeSides; ++k) {
            double ang = 2 * kPi * k / kLandVolumeSides;
            m.landVolume.corners.push_back({kLandVolumeRadius * std::cos(ang), kLandVolumeRadius * std::sin(ang)});
        }
        m.landVolume.yMin = 0;
        // The volume's height range of 0 to 800 m takes in the route height of 400.
        m.landVolume.yMax = 800;
    }

    void placeEventPoints() {
        Rng r = rng(10);
        auto& m = world_.match;
        // Paratroopers land in list order, so consecutive points are spread over the island.
        fill(r, m.downMovePosOnline, kDownMoveOnline, {0, 0}, 0, 1450, 1.5, 60, "paratrooper-landings", "the online landing points");
        const auto& zones = m.offlineZones;
        std::vector<std::vector<Vec3>> perZone(zones.size());
        for (int k = 0; k < kDownMoveOffline; ++k) {
            // Deals the points to the zones in turn, so the list visits zone after zone. With 60
            // points and 8 zones, the first four get eight and the rest seven.
            std::size_t z = static_cast<std::size_t>(k) % zones.size();
            // Stops 20 m short of the zone's edge, so a landing point lies clearly inside it.
            // Spacing is kept only among points of the same zone.
            auto p = findPoint(r, {zones[z].position.x, zones[z].position.z}, 10, zones[z].radius - 20, 1.5, 12, perZone[z]);
            if (!p) throw GenerationError("offline-landing-in-zone", "no room in offline zone " + std::to_string(zones[z].triggerID));
            perZone[z].push_back(*p);
            m.downMovePosOffline.push_back(*p);
        }

        static const char* kPools[] = {"ammo-medicine", "weapon", "armour-helmet-scope"};
        std::vector<Vec3> taken;
        for (const auto& town : world_.objects.towns) {
            // Towns lie more than 260 m apart edge to edge, so items of different towns need no
            // spacing check, and a short list keeps the search quick.
            taken.clear();
            for (int k = 0; k < kItemsPerTown; ++k) {
                auto p = findPoint(r, {town.centre.x, town.centre.z}, 0, town.radius + 10, 0.6, 3, taken);
                if (!p) throw GenerationError("item-spawns", "no room for item " + std::to_string(k) + " in " + town.name);
                taken.push_back(*p);
                double roll = r.unit();
                // 60 % ammo and medicine, 30 % weapons, 10 % armour, helmets and scopes; a roll of
                // 0.72 picks a weapon.
                int pool = roll < 0.6 ? 0 : (roll < 0.9 ? 1 : 2);
                m.itemSpawns.push_back({*p, roundTenth(r.uniform(0, 360)), kPools[pool]});
            }
        }

        fill(r, m.bombPos, kBombPoints, {0, 0}, 0, 1000, 1.0, 60, "event-points", "the airstrike points");
        m.bombCount = 20;
        // The crate falls from 200 m above: nothing may stand over its spot.
        fill(r, m.paradropPos, kParadropPoints, {0, 0}, 0, 1000, 10.0, 60, "event-points", "the supply-drop points", true);
    }

    void placeVehicles() {
        Rng r = rng(11);
        auto& m = world_.match;
        std::vector<Vec3> taken;
        auto place = [&](Vec2 around, double rMin, double rMax, double margin, const std::string& what) {
            for (int k = 0; k < 4000; ++k) {
                // One try a call, because the slope limit for vehicles is stricter than the 0.5 in
                // findPoint and each spot needs that second test. The loop around it sets the real
                // number of tries.
                auto p = findPoint(r, around, rMin, rMax, margin, 40, taken, true, 1);
                if (!p || slope(p->x, p->z) > kVehicleSlope) continue;
                // One list for cars and tanks, so all vehicles stay 40 m apart.
                taken.push_back(*p);
                return VehiclePlace{*p, roundTenth(r.uniform(0, 360))};
            }
            throw GenerationError("vehicle-places", "no flat open ground for " + what);
        };
        const auto& towns = world_.objects.towns;
        for (int k = 0; k < kCarsOnline; ++k) {
            // Goes round the towns again when there are more cars than towns: with eight towns,
            // car 8 stands at the first one.
            const Town& t = towns[static_cast<std::size_t>(k) % towns.size()];
            m.vehiclesOnline.cars.push_back(place({t.centre.x, t.centre.z}, t.radius + 10, t.radius + 60, 5, "car " + std::to_string(k)));
        }
        for (int k = 0; k < kTanksOnline; ++k)
            m.vehiclesOnline.tanks.push_back(place({0, 0}, 300, 1400, 7, "tank " + std::to_string(k)));
        // The offline match uses the first places of the online set.
        m.vehiclesOffline.cars.assign(m.vehiclesOnline.cars.begin(), m.vehiclesOnline.cars.begin() + kCarsOffline);
        m.vehiclesOffline.tanks.assign(m.vehiclesOnline.tanks.begin(), m.vehiclesOnline.tanks.begin() + kTanksOffline);
    }

    void placeArenas() {
        Rng r = rng(12);
        // Twenty waiting places in four rows of five, 30 m apart. With the 4 m shifts they stay
        // within 64 m in x and 49 m in z, well inside the 200 m square.
        auto makeArena = [&](bool withPaths) {
            Arena a;
            a.ground = {0, 50, 0};
            a.groundSize = {200, 200};
            for (int gz = 0; gz < 4; ++gz)
                for (int gx = 0; gx < 5; ++gx)
                    a.waitPositions.push_back({(gx - 2) * 30 + r.uniform(-4, 4), 50, (gz - 1.5) * 30 + r.uniform(-4, 4)});
            if (withPaths)
                for (int k = 0; k < 8; ++k) {
                    double ang = 2 * kPi * k / 8 + r.uniform(-0.2, 0.2);
                    double rad = r.uniform(45, 70);
                    a.pathPoints.push_back({rad * std::cos(ang), 50, rad * std::sin(ang)});
                }
            return a;
        };
        // Both arenas draw from the same stream, so swapping these two calls would change both
        // layouts.
        world_.arenas.online = makeArena(false);
        world_.arenas.offline = makeArena(true);
    }

    static constexpr double kRiverBank = 8;
    static constexpr double kVehicleSlope = 0.2;

    const Settings& s_;
    const Progress& progress_;
    ValueNoise noise_;
    World world_;
    double coastPhase_[8]{};
    double coastAmp_[8]{};
    Vec3 final_{0.0};
    // Angle of the ring's first step. layoutRivers needs the same value to find the gaps between
    // the centres.
    double ringBase_ = 0;
    // Index 0 is the centre near F, the rest are the ring in order of angle. Their heights stay 0,
    // so take the ground from onGround.
    std::vector<Vec3> starts_;
    std::vector<Pad> pads_;
    std::vector<double> townYaw_;
    std::vector<int> townBuildings_;
    std::vector<Disc> candidateDiscs_;
    std::vector<Disc> exclusions_;
    // Holds houses, walls, sundries, rocks and trees, each added as soon as it is placed.
    ObstacleSet obstacles_;
};

}  // namespace

// Makes a new generator for each call, so calls share no state. The arguments need to live only
// until it returns; a GenerationError reaches the caller and no partial world comes back.
World generateWorld(const Settings& settings, const Progress& progress) {
    return Generator(settings, progress).run();
}

}  // namespace cf::mapgen
