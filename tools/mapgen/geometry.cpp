/*
 * Turns world objects into boxes and upright cylinders and answers plan-view queries about them.
 * obstaclesOf fills an ObstacleSet, which files each obstacle under the grid cell of its centre.
 * Point queries walk the nearby cells through visit, and rayDown combines the highest such
 * obstacle with the terrain height. The polygon helpers at the end work apart from the set and
 * expect convex, counter-clockwise outlines.
 */
#include "tools/mapgen/geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

namespace cf::mapgen {

// The base is the centre of the bottom face, so x and z are halved into extents while the height
// stays whole. The yaw is stored as cosine and sine so that touches needs no trigonometry per
// query.
Obstacle Obstacle::box(std::string what, Layer layer, Vec3 base, Vec3 size, double yawDegrees) {
    Obstacle o;
    o.shape = Shape::Box;
    o.layer = layer;
    o.what = std::move(what);
    o.x = base.x;
    o.z = base.z;
    o.baseY = base.y;
    o.height = size.y;
    o.halfX = size.x / 2;
    o.halfZ = size.z / 2;
    o.cosYaw = std::cos(glm::radians(yawDegrees));
    o.sinYaw = std::sin(glm::radians(yawDegrees));
    return o;
}

Obstacle Obstacle::tree(std::string what, Vec3 foot, double height, double trunkRadius, double crownRadius) {
    Obstacle o;
    o.shape = Shape::Cylinder;
    o.what = std::move(what);
    o.x = foot.x;
    o.z = foot.z;
    o.baseY = foot.y;
    o.height = height;
    o.solidRadius = trunkRadius;
    o.coverRadius = crownRadius;
    return o;
}

// Tests in plan only, and height is left to the caller. The cover flag picks the crown radius over
// the trunk radius for cylinders and changes nothing for boxes.
bool Obstacle::touches(double px, double pz, double margin, bool cover) const {
    double dx = px - x, dz = pz - z;
    if (shape == Shape::Cylinder) {
        double r = (cover ? coverRadius : solidRadius) + margin;
        return dx * dx + dz * dz <= r * r;
    }
    // Local frame of a box turned by yaw about +y: world = R(yaw) * local.
    double lx = cosYaw * dx - sinYaw * dz;
    double lz = sinYaw * dx + cosYaw * dz;
    // These are the distances outside the box along each local axis, zero within it, so the margin
    // rounds the corners. With half sizes 4 and 1, a local point (7, 5) gives 3 and 4 and touches
    // from margin 5 up.
    double ex = std::max(0.0, std::fabs(lx) - halfX), ez = std::max(0.0, std::fabs(lz) - halfZ);
    return ex * ex + ez * ez <= margin * margin;
}

// A box uses its half diagonal, which holds at every yaw: half sizes 3 and 4 give 5.
double Obstacle::boundingRadius() const {
    if (shape == Shape::Cylinder) return std::max(solidRadius, coverRadius);
    return std::sqrt(halfX * halfX + halfZ * halfZ);
}

void ObstacleSet::add(Obstacle o) {
    double r = o.boundingRadius();
    maxReach_ = std::max(maxReach_, r);
    // floor keeps cells even across zero; a plain cast would merge the cells on both sides of it.
    auto cx = static_cast<long long>(std::floor(o.x / cell_)), cz = static_cast<long long>(std::floor(o.z / cell_));
    // The index is taken before the push, so it is the slot the obstacle is about to fill.
    grid_[key(cx, cz)].push_back(static_cast<int>(obstacles_.size()));
    obstacles_.push_back(std::move(o));
}

template <typename F>
void ObstacleSet::visit(double x, double z, double reach, F f) const {
    // An obstacle is filed only under its centre's cell, so the search widens by the largest
    // radius added so far. With reach 1 and a largest radius of 12, centres up to 13 away on each
    // axis are covered.
    double r = reach + maxReach_;
    auto x0 = static_cast<long long>(std::floor((x - r) / cell_)), x1 = static_cast<long long>(std::floor((x + r) / cell_));
    auto z0 = static_cast<long long>(std::floor((z - r) / cell_)), z1 = static_cast<long long>(std::floor((z + r) / cell_));
    for (long long cz = z0; cz <= z1; ++cz)
        for (long long cx = x0; cx <= x1; ++cx) {
            auto it = grid_.find(key(cx, cz));
            if (it == grid_.end()) continue;
            // A false result from f ends the whole visit, not just this cell.
            for (int i : it->second)
                if (!f(obstacles_[static_cast<std::size_t>(i)], i)) return;
        }
}

// The result points into the set's own storage, so do not keep it across a later add.
const Obstacle* ObstacleSet::touching(double x, double z, double margin, bool cover) const {
    const Obstacle* found = nullptr;
    int foundIndex = -1;
    visit(x, z, margin, [&](const Obstacle& o, int i) {
        // Report the earliest placed obstacle, whatever the grid order.
        if (o.touches(x, z, margin, cover) && (foundIndex < 0 || i < foundIndex)) {
            found = &o;
            foundIndex = i;
        }
        return true;
    });
    return found;
}

// Leaves topY untouched when it returns null. Trees count with their crown radius over their full
// height.
const Obstacle* ObstacleSet::highestUnder(double x, double z, double yTop, Layer layer, double& topY) const {
    const Obstacle* best = nullptr;
    visit(x, z, 0.0, [&](const Obstacle& o, int) {
        if (o.layer != layer || !o.touches(x, z, 0.0, true) || o.baseY >= yTop) return true;
        // An obstacle that straddles yTop is cut off there: base 2, height 5 and yTop 4 give a top
        // of 4.
        double top = std::min(o.baseY + o.height, yTop);
        if (!best || top > topY) {
            best = &o;
            topY = top;
        }
        return true;
    });
    return best;
}

// The order of adding matters, because touching reports the lowest index: a building wins over a
// rock at the same spot, and trees come last.
ObstacleSet obstaclesOf(const World& world) {
    ObstacleSet set;
    const Objects& ob = world.objects;
    for (std::size_t i = 0; i < ob.buildings.size(); ++i)
        set.add(Obstacle::box("buildings[" + std::to_string(i) + "]", Layer::Environment, ob.buildings[i].position,
                              ob.buildings[i].size, ob.buildings[i].yawDegrees));
    for (std::size_t i = 0; i < ob.rocks.size(); ++i)
        set.add(Obstacle::box("rocks[" + std::to_string(i) + "]", Layer::Environment, ob.rocks[i].position, ob.rocks[i].size,
                              ob.rocks[i].yawDegrees));
    for (std::size_t i = 0; i < ob.walls.size(); ++i)
        set.add(Obstacle::box("walls[" + std::to_string(i) + "]", Layer::Environment, ob.walls[i].position, ob.walls[i].size,
                              ob.walls[i].yawDegrees));
    for (std::size_t i = 0; i < ob.sundries.size(); ++i)
        set.add(Obstacle::box("sundries[" + std::to_string(i) + "]", Layer::Sundries, ob.sundries[i].position,
                              ob.sundries[i].size, ob.sundries[i].yawDegrees));
    const auto& t = world.terrain;
    for (std::size_t i = 0; i < t.trees.size(); ++i) {
        const auto& tree = t.trees[i];
        // A tree with an unknown prototype has no size and is skipped; the others keep their own
        // list index in their names.
        if (tree.prototype >= t.treePrototypes.size()) continue;
        const auto& p = t.treePrototypes[tree.prototype];
        set.add(Obstacle::tree("trees[" + std::to_string(i) + "]", Vec3(tree.position), p.height * tree.scale,
                               p.trunkRadius * tree.scale, p.crownRadius * tree.scale));
    }
    return set;
}

// A hit on an obstacle points into the given set, which must outlive the result.
DownHit rayDown(const cf::Terrain& terrain, const ObstacleSet& obstacles, double x, double z, double yStart) {
    DownHit h;
    const auto& hf = terrain.heights;
    if (!hf.contains(static_cast<float>(x), static_cast<float>(z))) return h;
    double ground = hf.heightAt(static_cast<float>(x), static_cast<float>(z));
    // A start below the ground is a miss, while one exactly on it hits.
    if (ground > yStart) return h;
    h.hit = true;
    double top = 0;
    const Obstacle* o = obstacles.highestUnder(x, z, yStart, Layer::Environment, top);
    // On equal heights the terrain wins, and only a terrain hit gets a uv.
    if (o && top > ground) {
        h.obstacle = o;
        h.y = top;
        return h;
    }
    h.terrainFirst = true;
    h.y = ground;
    glm::vec2 uv = hf.uvAt(static_cast<float>(x), static_cast<float>(z));
    h.uv = {uv.x, uv.y};
    return h;
}

// On success, t0 and t1 bound the part of a to b inside the polygon. For a square from 0 to 10,
// the segment (-5, 5) to (15, 5) gives 0.25 and 0.75. On false they may hold partial values.
bool clipSegment(const std::vector<Vec2>& polygon, Vec2 a, Vec2 b, double& t0, double& t1) {
    // Cyrus-Beck against the inward half-planes of a counter-clockwise polygon.
    t0 = 0;
    t1 = 1;
    if (polygon.size() < 3) return false;
    Vec2 d = b - a;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        Vec2 edge = q - p;
        Vec2 inward(-edge.y, edge.x);
        double num = (a.x - p.x) * inward.x + (a.y - p.y) * inward.y;  // > 0 inside
        double den = d.x * inward.x + d.y * inward.y;
        // Parallel to this edge, the segment is wholly on one side; lying on the edge line counts
        // as inside.
        if (den == 0) {
            if (num < 0) return false;
            continue;
        }
        double t = -num / den;
        if (den > 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Touching at a single point is not an overlap.
    return t1 > t0;
}

// Points on the boundary count as inside, since only a negative cross product rejects.
bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 p) {
    if (polygon.size() < 3) return false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross < 0) return false;
    }
    return true;
}

double horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace cf::mapgen
