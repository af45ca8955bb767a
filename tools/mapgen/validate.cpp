/*
 * Checks a generated world against the match's rules and returns a violation for each breach
 * found, instead of stopping at the first. validate builds one Checker, which derives the obstacle
 * set from the world once, and calls its rule methods in turn; they append to a shared list
 * through fail. The methods read the world without changing it and guard their own inputs, so
 * their order affects only the order of the messages. rules() holds the readable catalogue of the
 * rule names that fail is given.
 */
#include "tools/mapgen/validate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/geometric.hpp>

#include "tools/mapgen/geometry.h"

namespace cf::mapgen {

namespace {

// In metres, applied up and down alike: a point may float or sink by 5 cm before it counts as off
// the ground.
constexpr double kOnGroundTolerance = 0.05;
constexpr double kClearMargin = 0.3;
// Rise over run, so 0.25 is a climb of 1 m in 4, about 14 degrees.
constexpr double kVehicleMaxSlope = 0.25;
constexpr const char* kItemPools[] = {"ammo-medicine", "weapon", "armour-helmet-scope"};

// Rounds to two decimals for messages only; the tests use the full values. A message can therefore
// show two equal numbers although the test found a difference.
std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string pos(Vec3 p) { return "(" + fmt(p.x) + ", " + fmt(p.y) + ", " + fmt(p.z) + ")"; }

std::string at(const std::string& entry, Vec3 p) { return entry + " at " + pos(p); }

std::string indexed(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// Indices 7..16 and those from 23 on are left out, and candidates() skips its ray and splat tests
// for them. points() still checks their height.
bool isDrawn(std::size_t i) { return i < 7 || (i >= 17 && i < 23); }

// Holds the world by reference, so the world must outlive the checker. The obstacle set is built
// once in the constructor and shared by the ray, open-sky and clearance tests.
struct Checker {
    const World& w;
    const ObstacleSet obstacles;
    std::vector<Violation> out;

    explicit Checker(const World& world) : w(world), obstacles(obstaclesOf(world)) {}

    void fail(const char* rule, std::string where, std::string detail) {
        out.push_back({rule, std::move(where), std::move(detail)});
    }

    // The height field takes float coordinates, so the double position is narrowed here. Going
    // through this one method gives the rules the same ground height for the same point.
    double ground(double x, double z) const {
        return w.terrain.heights.heightAt(static_cast<float>(x), static_cast<float>(z));
    }

    // Circle sizes are stored as scales of one local radius: with a localRadius of 100, scale 2.5
    // means 250 m.
    double radius(double scale) const { return w.match.circle.localRadius * scale; }

    // Every point the match places something on, with its entry name.
    void forEachPoint(const std::function<void(const std::string&, Vec3)>& f) const {
        // points() takes its list from here, so a new kind of placed point must be added for the
        // height, ground and clearance rules to see it. Names follow the data's structure, as in
        // match.startCentres[0].spawnPoints[2]. Circle candidates are left out; points() handles
        // them in a loop of its own.
        const Match& m = w.match;
        auto list = [&](const std::string& name, const std::vector<Vec3>& pts) {
            for (std::size_t i = 0; i < pts.size(); ++i) f(indexed(name, i), pts[i]);
        };
        f("match.safeArea.position", m.safeArea.position);
        for (std::size_t k = 0; k < m.startCentres.size(); ++k) {
            std::string base = indexed("match.startCentres", k);
            f(base + ".position", m.startCentres[k].position);
            list(base + ".spawnPoints", m.startCentres[k].spawnPoints);
        }
        for (std::size_t k = 0; k < m.botZones.size(); ++k) list(indexed("match.botZones", k) + ".wayPoints", m.botZones[k].wayPoints);
        for (std::size_t k = 0; k < m.offlineZones.size(); ++k) {
            std::string base = indexed("match.offlineZones", k);
            list(base + ".spawnPoints", m.offlineZones[k].spawnPoints);
            list(base + ".pathPoints", m.offlineZones[k].pathPoints);
        }
        list("match.downMovePosOnline", m.downMovePosOnline);
        list("match.downMovePosOffline", m.downMovePosOffline);
        for (std::size_t i = 0; i < m.itemSpawns.size(); ++i) f(indexed("match.itemSpawns", i) + ".position", m.itemSpawns[i].position);
        list("match.bombPos", m.bombPos);
        list("match.paradropPos", m.paradropPos);
        auto vehicles = [&](const std::string& name, const std::vector<VehiclePlace>& v) {
            for (std::size_t i = 0; i < v.size(); ++i) f(indexed(name, i) + ".position", v[i].position);
        };
        vehicles("match.vehiclesOnline.cars", m.vehiclesOnline.cars);
        vehicles("match.vehiclesOnline.tanks", m.vehiclesOnline.tanks);
        vehicles("match.vehiclesOffline.cars", m.vehiclesOffline.cars);
        vehicles("match.vehiclesOffline.tanks", m.vehiclesOffline.tanks);
    }

    // ---- the rules ----

    void seaLevel() {
        // A difference of up to a millimetre is let through, so rounding between the two stored
        // values does not count.
        if (std::fabs(w.match.seaLevelAltitude - w.terrain.waterLevel) > 1e-3)
            fail("sea-level", "match.seaLevelAltitude",
                 fmt(w.match.seaLevelAltitude) + " differs from the terrain's water level " + fmt(w.terrain.waterLevel));
    }

    void startCentres() {
        const auto& sc = w.match.startCentres;
        if (sc.empty()) fail("start-centres", "match.startCentres", "no start centre");
        // IDs start at 1 while the list starts at 0, so entry 0 must carry triggerID 1. Gaps,
        // duplicates and swapped entries all fail this test.
        for (std::size_t k = 0; k < sc.size(); ++k)
            if (sc[k].triggerID != static_cast<int>(k) + 1)
                fail("start-centres", indexed("match.startCentres", k),
                     "triggerID " + std::to_string(sc[k].triggerID) + ", expected " + std::to_string(k + 1));
    }

    void candidates() {
        const auto& c = w.match.circle.candidates;
        if (c.size() < static_cast<std::size_t>(kMinCandidates))
            fail("circle-candidates", "match.circle.candidates",
                 std::to_string(c.size()) + " candidates, at least " + std::to_string(kMinCandidates) + " needed");
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (!isDrawn(i)) continue;
            std::string where = at(indexed("match.circle.candidates", i), c[i]);
            // Starts the ray above the candidate's own height. The splat lookup below needs the
            // texture coordinate of a terrain hit, so a miss or an obstacle in the way is reported
            // and ends the work on that candidate.
            DownHit hit = rayDown(w.terrain, obstacles, c[i].x, c[i].z, c[i].y + kCandidateRayLift);
            if (!hit.hit) {
                fail("circle-candidate-ray", where, "the ray from 250 m above meets no ground");
                continue;
            }
            if (!hit.terrainFirst) {
                // Relies on rayDown setting obstacle whenever something other than the terrain is
                // hit first.
                fail("circle-candidate-ray", where, "the ray from 250 m above meets " + hit.obstacle->what + " at y " + fmt(hit.y));
                continue;
            }
            glm::vec4 s = w.terrain.splat.sample(glm::vec2(static_cast<float>(hit.uv.x), static_cast<float>(hit.uv.y)));
            if (!cf::isOpaqueBlack(s))
                fail("circle-candidate-splat", where,
                     "splat at uv (" + fmt(hit.uv.x) + ", " + fmt(hit.uv.y) + ") is (" + fmt(s.r) + ", " + fmt(s.g) + ", " + fmt(s.b) +
                         ", " + fmt(s.a) + "), not opaque black");
        }
    }

    void startScale() {
        const Circle& c = w.match.circle;
        // Written as a negated comparison so that NaN fails too. The coverage test is then
        // skipped, since its radius would come from a rejected scale.
        if (!(c.startScale > 2.5)) {
            fail("circle-start-scale", "match.circle.startScale", fmt(c.startScale) + " is not above 2.5");
            return;
        }
        double r = radius(c.startScale);
        const auto& hf = w.terrain.heights;
        for (std::size_t k = 0; k < w.match.startCentres.size(); ++k) {
            Vec3 s = w.match.startCentres[k].position;
            double worst = 0;
            Vec3 worstAt(0.0);
            // Looks for the land point farthest from the start centre. Samples at or below the
            // water level count as sea. The scan covers the whole height field once per start
            // centre, so its cost grows with both.
            for (int iz = 0; iz < hf.resolutionZ(); ++iz)
                for (int ix = 0; ix < hf.resolutionX(); ++ix) {
                    if (hf.sample(ix, iz) <= w.terrain.waterLevel) continue;
                    double d = std::hypot(hf.sampleX(ix) - s.x, hf.sampleZ(iz) - s.z);
                    if (d > worst) {
                        worst = d;
                        worstAt = {hf.sampleX(ix), hf.sample(ix, iz), hf.sampleZ(iz)};
                    }
                }
            // Corners are tested as well because they can lie between height samples. They have no
            // height of their own, so the message shows y as 0.
            for (const auto& corner : w.match.landVolume.corners) {
                double d = std::hypot(corner.x - s.x, corner.y - s.z);
                if (d > worst) {
                    worst = d;
                    worstAt = {corner.x, 0, corner.y};
                }
            }
            // Land exactly on the circle's edge counts as outside.
            if (worst >= r)
                fail("circle-start-scale", at(indexed("match.startCentres", k), s),
                     "the first circle (radius " + fmt(r) + ") leaves land at " + pos(worstAt) + " outside");
        }
    }

    void nesting() {
        const auto& c = w.match.circle.candidates;
        // The loops below index the candidates by the fixed ranges in kWaveDraws, so a short list
        // must stop here; candidates() already reports it.
        if (c.size() < static_cast<std::size_t>(kMinCandidates)) return;
        std::vector<std::pair<std::string, Vec3>> prev;
        for (std::size_t k = 0; k < w.match.startCentres.size(); ++k)
            prev.push_back({indexed("match.startCentres", k), w.match.startCentres[k].position});
        double prevScale = w.match.circle.startScale;
        for (const auto& draw : kWaveDraws) {
            std::vector<std::pair<std::string, Vec3>> next;
            for (int i = draw.first; i < draw.end; ++i)
                next.push_back({indexed("match.circle.candidates", static_cast<std::size_t>(i)), c[static_cast<std::size_t>(i)]});
            // A circle lies inside a larger one when their centres are no farther apart than the
            // difference of the radii. With 500 m around 300 m, the centres may be up to 200 m
            // apart.
            double limit = radius(prevScale) - radius(draw.scale);
            // Any centre of one wave may be followed by any of the next, so each pair has to fit.
            // The first round starts from the start centres at startScale, and each wave's
            // candidates then become the outer circles of the next.
            for (const auto& [nameA, a] : prev)
                for (const auto& [nameB, b] : next) {
                    double d = horizontalDistance(a, b);
                    // The small allowance keeps rounding from failing a circle that touches the
                    // outer one from inside.
                    if (d > limit + 1e-6)
                        fail("circle-nesting", at(nameB, b),
                             "the zone of radius " + fmt(radius(draw.scale)) + " here does not fit inside the circle of radius " +
                                 fmt(radius(prevScale)) + " at " + nameA + " (" + fmt(d) + " m apart)");
                }
            prev = std::move(next);
            prevScale = draw.scale;
        }
    }

    void zones() {
        const auto& zs = w.match.botZones;
        if (zs.size() != w.match.startCentres.size())
            fail("zone-markers", "match.botZones",
                 std::to_string(zs.size()) + " zones for " + std::to_string(w.match.startCentres.size()) + " start centres");
        for (std::size_t k = 0; k < zs.size(); ++k) {
            if (zs[k].triggerID != static_cast<int>(k) + 1)
                fail("zone-markers", indexed("match.botZones", k),
                     "triggerID " + std::to_string(zs[k].triggerID) + ", expected " + std::to_string(k + 1));
            if (zs[k].wayPoints.empty()) fail("zone-way-points", indexed("match.botZones", k), "no way point");
        }
        // Everything below concerns the first zone's way points, and zs[0] must exist for that.
        if (zs.empty()) return;
        const auto& z1 = zs[0].wayPoints;
        auto covered = [&](Vec3 centre, double r) {
            // The distance is three-dimensional, so a difference in height uses up part of the
            // radius. A way point exactly on the edge does not count.
            return std::any_of(z1.begin(), z1.end(), [&](Vec3 p) { return glm::distance(p, centre) < r; });
        };
        const auto& sa = w.match.safeArea;
        if (!covered(sa.position, radius(sa.scale)))
            fail("zone1-safe-cover", at("match.safeArea.position", sa.position),
                 "no zone-1 way point inside the starting safe area (radius " + fmt(radius(sa.scale)) + ")");
        const auto& c = w.match.circle.candidates;
        // Bounded by the list's size as well as by the draw, so a short candidate list, reported
        // elsewhere, is not read past its end.
        for (const auto& draw : kWaveDraws)
            for (int i = draw.first; i < draw.end && i < static_cast<int>(c.size()); ++i)
                if (!covered(c[static_cast<std::size_t>(i)], radius(draw.scale)))
                    fail("zone1-safe-cover", at(indexed("match.circle.candidates", static_cast<std::size_t>(i)), c[static_cast<std::size_t>(i)]),
                         "no zone-1 way point inside a safe area of radius " + fmt(radius(draw.scale)) + " here");
        for (std::size_t i = 0; i < z1.size(); ++i) {
            // Passing true for cover makes a tree's crown count and not just its trunk, since the
            // question is what hangs over the point.
            const Obstacle* o = obstacles.touching(z1[i].x, z1[i].z, kClearMargin, true);
            if (o && o->layer == Layer::Environment)
                fail("zone1-open-sky", at(indexed("match.botZones[0].wayPoints", i), z1[i]), o->what + " stands over it");
        }
    }

    void offline() {
        const auto& oz = w.match.offlineZones;
        const auto& sc = w.match.startCentres;
        if (oz.size() != sc.size())
            fail("offline-zones", "match.offlineZones", std::to_string(oz.size()) + " zones for " + std::to_string(sc.size()) + " start centres");
        for (std::size_t k = 0; k < oz.size(); ++k) {
            std::string name = indexed("match.offlineZones", k);
            const OfflineZone& z = oz[k];
            // The index test comes first because the lists may differ in length; surplus zones are
            // still checked for their own contents. The centres may lie up to 0.5 m apart
            // horizontally.
            if (k < sc.size() && (z.triggerID != sc[k].triggerID || horizontalDistance(z.position, sc[k].position) > 0.5))
                fail("offline-zones", name, "does not stand on start centre " + std::to_string(k + 1) + " with its triggerID");
            if (!(z.radius > 0) || !(z.height > 0)) fail("offline-zones", name, "needs a positive radius and height");
            if (z.spawnPoints.empty()) fail("offline-zones", name, "no spawn point");
            if (z.pathPoints.empty()) fail("offline-zones", name, "no patrol point");
            // The offline circle sits at (x, 0, z) of its centre and spawns only within its radius.
            Vec3 circleAt(z.position.x, 0, z.position.z);
            double reach = radius(kOfflineFinalScale);
            for (std::size_t i = 0; i < z.spawnPoints.size(); ++i) {
                // Measured from y = 0, so the altitude of a spawn point counts against its reach.
                // With a radius of 100 m, a point at height 60 may lie at most 80 m out
                // horizontally.
                double d = glm::distance(z.spawnPoints[i], circleAt);
                if (d > reach)
                    fail("offline-spawn-reach", at(name + ".spawnPoints[" + std::to_string(i) + "]", z.spawnPoints[i]),
                         fmt(d) + " m from the circle centre, beyond the final radius " + fmt(reach));
            }
        }
        const auto& land = w.match.downMovePosOffline;
        for (std::size_t i = 0; i < land.size(); ++i) {
            // Each zone is an upright cylinder that starts at its position's height and rises by
            // height. A landing point may be in any of them, borders included.
            bool inside = std::any_of(oz.begin(), oz.end(), [&](const OfflineZone& z) {
                return horizontalDistance(land[i], z.position) <= z.radius && land[i].y >= z.position.y &&
                       land[i].y <= z.position.y + z.height;
            });
            if (!inside) fail("offline-landing-in-zone", at(indexed("match.downMovePosOffline", i), land[i]), "inside no offline zone");
        }
    }

    void landings() {
        std::size_t n = w.match.downMovePosOnline.size();
        if (n < static_cast<std::size_t>(kMinDownMovePosOnline))
            fail("paratrooper-landings", "match.downMovePosOnline",
                 std::to_string(n) + " points, at least " + std::to_string(kMinDownMovePosOnline) + " needed");
    }

    void landVolume() {
        const LandVolume& v = w.match.landVolume;
        const auto& c = v.corners;
        if (c.size() < 3) {
            fail("land-volume", "match.landVolume", "needs at least three corners");
            return;
        }
        for (std::size_t i = 0; i < c.size(); ++i) {
            Vec2 a = c[i], b = c[(i + 1) % c.size()], d = c[(i + 2) % c.size()];
            // The cross product of two successive edges is positive for a left turn. Corners
            // (0,0), (10,0), (10,10) give 10 * 10 - 0 * 0 = 100. Zero means three corners in a
            // line, which is rejected as well. The message names the middle corner of the three.
            double cross = (b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x);
            if (cross <= 0) fail("land-volume", indexed("match.landVolume.corners", (i + 1) % c.size()), "the polygon is not convex and counter-clockwise");
        }
        if (!(v.yMax > v.yMin)) fail("land-volume", "match.landVolume", "yMax must be above yMin");
        for (std::size_t i = 0; i < c.size(); ++i) {
            Vec2 a = c[i], b = c[(i + 1) % c.size()];
            // Samples the edge at even steps, ends included. An edge of 50 m gets 2 steps of 25 m;
            // because the division rounds down, the spacing stays below 40 m.
            int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 20));
            for (int s = 0; s <= steps; ++s) {
                Vec2 p = a + (b - a) * (static_cast<double>(s) / steps);
                double h = ground(p.x, p.y);
                if (h <= w.terrain.waterLevel) {
                    fail("land-volume", at(indexed("match.landVolume.corners", i) + " edge", {p.x, h, p.y}), "the jump area reaches over the sea");
                    // One violation per edge is enough, so sampling stops at the first wet spot.
                    break;
                }
            }
        }
    }

    void routes() {
        const PlaneRoutes& r = w.match.planeRoutes;
        // Starts and ends are paired by index, so lists of unequal length leave nothing sensible
        // to check.
        if (r.left.empty() || r.left.size() != r.right.size()) {
            fail("route-pairs", "match.planeRoutes",
                 std::to_string(r.left.size()) + " start and " + std::to_string(r.right.size()) + " end points; equal and at least one needed");
            return;
        }
        if (!(r.flySpeed > 0)) fail("route-over-land", "match.planeRoutes.flySpeed", "must be positive");
        const LandVolume& v = w.match.landVolume;
        for (std::size_t i = 0; i < r.left.size(); ++i) {
            std::string name = indexed("match.planeRoutes.left", i);
            Vec3 a = r.left[i], b = r.right[i];
            Vec2 a2(a.x, a.z), b2(b.x, b.z);
            // Both ends must lie outside, so that the clip below finds a real entry and a real
            // exit.
            if (insidePolygon(v.corners, a2) || insidePolygon(v.corners, b2)) {
                fail("route-crossing", at(name, a), "the route starts or ends over the jump area");
                continue;
            }
            double t0 = 0, t1 = 0;
            if (!clipSegment(v.corners, a2, b2, t0, t1)) {
                fail("route-crossing", at(name, a), "the route never crosses the jump area");
                continue;
            }
            auto yAt = [&](double t) { return a.y + (b.y - a.y) * t; };
            // Height changes linearly along the route, so its lowest and highest values over the
            // area occur at the entry or the exit, and testing those two is enough.
            if (std::min(yAt(t0), yAt(t1)) < v.yMin || std::max(yAt(t0), yAt(t1)) > v.yMax)
                fail("route-crossing", at(name, a), "the route passes above or below the jump area");
            Vec3 exit = a + (b - a) * t1;
            // The exit must be nearer the route's end than its start. On a level 1000 m route left
            // at t1 = 0.7, the distances are 700 m and 300 m, which passes.
            if (!(glm::distance(exit, a) > glm::distance(exit, b)))
                fail("route-crossing", at(name, a), "the plane leaves the jump area nearer its start, so no jump is forced");
            // Guards the division; a speed that is not positive was reported once before the loop.
            if (r.flySpeed > 0) {
                // Horizontal length times the share spent over the area, divided by the speed. A
                // 4000 m route inside from 0.1 to 0.9 at 40 m/s gives 80 s.
                double seconds = glm::distance(a2, b2) * (t1 - t0) / r.flySpeed;
                if (seconds < kMinSecondsOverLand)
                    fail("route-over-land", at(name, a),
                         fmt(seconds) + " s over the jump area at " + fmt(r.flySpeed) + " m/s, at least " + fmt(kMinSecondsOverLand) + " needed");
            }
        }
    }

    void points() {
        forEachPoint([&](const std::string& name, Vec3 p) {
            double g = ground(p.x, p.z);
            // A point outside the terrain gets only that height message. The ground and clearance
            // tests below run regardless, so one point can produce several violations.
            if (!w.terrain.heights.contains(static_cast<float>(p.x), static_cast<float>(p.z)))
                fail("point-height", at(name, p), "outside the terrain");
            else if (!(g > kMinPointGround))
                fail("point-height", at(name, p), "ground " + fmt(g) + " m is not above " + fmt(kMinPointGround) + " m");
            if (std::fabs(p.y - g) > kOnGroundTolerance)
                fail("point-on-ground", at(name, p), "ground is at " + fmt(g) + " m");
            // Passing false for cover means only the solid part counts: a point under a tree's
            // crown is fine, one within 0.3 m of its trunk is not.
            if (const Obstacle* o = obstacles.touching(p.x, p.z, kClearMargin, false))
                fail("point-clear", at(name, p), "inside " + o->what);
        });
        const auto& c = w.match.circle.candidates;
        // Covers the whole candidate list, including those isDrawn leaves out. Clearance is not
        // tested here.
        for (std::size_t i = 0; i < c.size(); ++i) {
            double g = ground(c[i].x, c[i].z);
            if (!(g > kMinPointGround))
                fail("point-height", at(indexed("match.circle.candidates", i), c[i]), "ground " + fmt(g) + " m is not above " + fmt(kMinPointGround) + " m");
            if (std::fabs(c[i].y - g) > kOnGroundTolerance)
                fail("point-on-ground", at(indexed("match.circle.candidates", i), c[i]), "ground is at " + fmt(g) + " m");
        }
    }

    void eventPoints() {
        const Match& m = w.match;
        if (m.bombPos.empty()) fail("event-points", "match.bombPos", "no airstrike point");
        if (m.paradropPos.empty()) fail("event-points", "match.paradropPos", "no supply-drop point");
        if (m.bombCount < 1) fail("event-points", "match.bombCount", "must be at least 1");
        // A point must be in range of every start centre. The first centre out of range ends the
        // inner loop, so each point is reported once at most.
        auto reach = [&](const char* list, const std::vector<Vec3>& pts) {
            for (std::size_t i = 0; i < pts.size(); ++i)
                for (const auto& sc : m.startCentres)
                    if (!(glm::distance(pts[i], sc.position) < kParaDistanceStart)) {
                        fail("event-points", at(indexed(list, i), pts[i]),
                             "out of range of start centre " + std::to_string(sc.triggerID) + ", so it is dropped for good");
                        break;
                    }
        };
        reach("match.bombPos", m.bombPos);
        reach("match.paradropPos", m.paradropPos);
    }

    void vehicles() {
        auto set = [&](const std::string& name, const VehicleSet& v) {
            if (v.cars.empty()) fail("vehicle-places", name + ".cars", "no car");
            if (v.tanks.empty()) fail("vehicle-places", name + ".tanks", "no tank");
            auto flat = [&](const std::string& list, const std::vector<VehiclePlace>& places) {
                for (std::size_t i = 0; i < places.size(); ++i) {
                    Vec3 p = places[i].position;
                    glm::vec3 n = w.terrain.heights.normalAt(static_cast<float>(p.x), static_cast<float>(p.z));
                    // For a unit normal, y is the cosine of the slope angle and the root is its
                    // sine, so the quotient is rise over run. A y of 0.96 gives 0.28 / 0.96 =
                    // 0.29, too steep; 0.98 gives about 0.20 and passes. The max keeps the root
                    // from going negative when float rounding leaves y just above 1.
                    double slope = std::sqrt(std::max(0.0, 1.0 - static_cast<double>(n.y) * n.y)) / static_cast<double>(n.y);
                    if (slope > kVehicleMaxSlope)
                        fail("vehicle-places", at(indexed(list, i), p), "ground slope " + fmt(slope) + " is too steep to park on");
                }
            };
            flat(name + ".cars", v.cars);
            flat(name + ".tanks", v.tanks);
        };
        set("match.vehiclesOnline", w.match.vehiclesOnline);
        set("match.vehiclesOffline", w.match.vehiclesOffline);
    }

    void items() {
        const auto& items = w.match.itemSpawns;
        if (items.empty()) fail("item-spawns", "match.itemSpawns", "no item spawn point");
        // The pool name must match an entry of kItemPools exactly, letter case included. A new
        // pool has to be added there before items can use it.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::none_of(std::begin(kItemPools), std::end(kItemPools), [&](const char* p) { return items[i].pool == p; }))
                fail("item-spawns", indexed("match.itemSpawns", i), "unknown pool \"" + items[i].pool + "\"");
    }

    void arenas() {
        // Only the offline arena must have patrol points, but if the online one has some they are
        // held to the same ground test.
        auto check = [&](const std::string& name, const Arena& a, bool needsPaths) {
            if (!(a.ground.y > w.terrain.waterLevel)) fail("arena", name + ".ground", "the arena is not above the sea");
            if (!(a.groundSize.x > 0) || !(a.groundSize.y > 0)) fail("arena", name + ".groundSize", "must be positive");
            if (a.waitPositions.empty()) fail("arena", name + ".waitPositions", "no waiting position");
            if (needsPaths && a.pathPoints.empty()) fail("arena", name + ".pathPoints", "no patrol point");
            auto onSlab = [&](const std::string& list, const std::vector<Vec3>& pts) {
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    Vec3 p = pts[i];
                    // The slab is a rectangle along the world axes, centred on ground. groundSize
                    // is two-dimensional, so its y is the extent along z.
                    bool inside = std::fabs(p.x - a.ground.x) <= a.groundSize.x / 2 && std::fabs(p.z - a.ground.z) <= a.groundSize.y / 2;
                    if (!inside || std::fabs(p.y - a.ground.y) > kOnGroundTolerance)
                        fail("arena", at(indexed(list, i), p), "not on the arena's ground");
                }
            };
            onSlab(name + ".waitPositions", a.waitPositions);
            onSlab(name + ".pathPoints", a.pathPoints);
        };
        check("arenas.online", w.arenas.online, false);
        check("arenas.offline", w.arenas.offline, true);
    }
};

}  // namespace

// The names must match the strings passed to fail; nothing in the code ties the two together.
// Limits such as 23, 99 and 72 are spelled out in the texts and have to be edited by hand when the
// constants change. The list is built on the first call and shared afterwards, and
// buildWorldFolder reports its size as the number of rules checked.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> kRules = {
        {"sea-level", "the match's sea level is the terrain's water level"},
        {"start-centres", "at least one start centre, numbered 1..n in order"},
        {"circle-candidates", "at least 23 safe-zone candidates"},
        {"circle-candidate-ray", "a ray from 250 m above each drawn candidate (0..6, 17..22) meets the terrain first"},
        {"circle-candidate-splat", "the first splat map is opaque black where that ray meets the terrain"},
        {"circle-start-scale", "the first circle is above scale 2.5 and covers all land from every start centre"},
        {"circle-nesting", "each wave's safe zone fits inside the circle it shrinks from"},
        {"zone-markers", "one bot zone per start centre, zone n numbered n"},
        {"zone-way-points", "every bot zone has a way point"},
        {"zone1-safe-cover", "zone 1 has a way point strictly inside every safe area a wave can choose"},
        {"zone1-open-sky", "nothing of the environment stands over a zone-1 way point"},
        {"offline-zones", "one offline zone per start centre with spawn and patrol points"},
        {"offline-spawn-reach", "offline spawn points lie within the final circle's radius of (x, 0, z)"},
        {"offline-landing-in-zone", "every offline landing point lies inside an offline zone"},
        {"paratrooper-landings", "at least 99 online landing points"},
        {"land-volume", "the jump area is a convex prism over land"},
        {"route-pairs", "plane route start and end lists of equal length, at least one"},
        {"route-crossing", "each route starts and ends off the jump area and leaves it on the far side"},
        {"route-over-land", "each route spends at least 72 s over the jump area"},
        {"point-height", "every placed point stands on ground above 30 m"},
        {"point-on-ground", "every placed point lies on the ground"},
        {"point-clear", "no placed point lies inside a building, rock, wall, sundry or tree trunk"},
        {"event-points", "airstrike and supply-drop points exist and are in range of every start centre"},
        {"vehicle-places", "cars and tanks for both modes, on ground flat enough to park"},
        {"item-spawns", "item spawn points exist and name a known pool"},
        {"arena", "both waiting arenas stand above the sea with their points on the ground"},
    };
    return kRules;
}

std::vector<Violation> validate(const World& world) {
    Checker c(world);
    c.seaLevel();
    c.startCentres();
    c.candidates();
    c.startScale();
    c.nesting();
    c.zones();
    c.offline();
    c.landings();
    c.landVolume();
    c.routes();
    c.points();
    c.eventPoints();
    c.vehicles();
    c.items();
    c.arenas();
    // The list is a member of a local object, not a local itself, so without the move it would be
    // copied.
    return std::move(c.out);
}

}  // namespace cf::mapgen
