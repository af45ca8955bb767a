#pragma once
// Geometric tests the generator and its checks share: what stands on the ground (boxes and
// trees), a straight-down ray against terrain and those obstacles, and segment-prism clipping.
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/mapgen/world.h"

namespace cf::mapgen {

enum class Layer { Environment = 15, Sundries = 18 };

struct Obstacle {
    enum class Shape { Box, Cylinder };
    Shape shape = Shape::Box;
    Layer layer = Layer::Environment;
    std::string what;  // "buildings[12]", "trees[40]"... for messages
    double x = 0, z = 0;
    double baseY = 0, height = 0;
    // Box: half extents along the local axes and the yaw. Cylinder: the solid radius (a trunk)
    // and the cover radius (the crown) that a ray from above meets.
    double halfX = 0, halfZ = 0, cosYaw = 1, sinYaw = 0;
    double solidRadius = 0, coverRadius = 0;

    static Obstacle box(std::string what, Layer layer, Vec3 base, Vec3 size, double yawDegrees);
    static Obstacle tree(std::string what, Vec3 foot, double height, double trunkRadius, double crownRadius);

    // Whether the disc (x, z, margin) touches the solid footprint (or, with cover, what a ray
    // from above would meet).
    bool touches(double px, double pz, double margin, bool cover) const;
    double boundingRadius() const;
};

// Obstacles in a uniform grid so disc tests stay cheap with thousands of them.
class ObstacleSet {
public:
    explicit ObstacleSet(double cellSize = 32.0) : cell_(cellSize) {}

    void add(Obstacle o);
    const std::vector<Obstacle>& all() const { return obstacles_; }

    // The first obstacle whose footprint the disc touches, or nullptr.
    const Obstacle* touching(double x, double z, double margin, bool cover) const;
    // Highest top among obstacles of the layer that a vertical line through (x, z) meets,
    // below yTop; nullptr when it meets none.
    const Obstacle* highestUnder(double x, double z, double yTop, Layer layer, double& topY) const;

private:
    long long key(long long cx, long long cz) const { return cx * 1000003LL + cz; }
    template <typename F>
    void visit(double x, double z, double reach, F f) const;

    double cell_;
    std::vector<Obstacle> obstacles_;
    std::unordered_map<long long, std::vector<int>> grid_;
    double maxReach_ = 0;
};

// Everything solid the world's files place, as the checks see it.
ObstacleSet obstaclesOf(const World& world);

struct DownHit {
    bool hit = false;          // false when (x, z) lies outside the terrain
    bool terrainFirst = false;
    double y = 0;
    const Obstacle* obstacle = nullptr;
    Vec2 uv{0.0};               // texture coordinate of a terrain hit
};

// A ray from (x, yStart, z) straight down against the terrain and the layer-15 obstacles.
DownHit rayDown(const cf::Terrain& terrain, const ObstacleSet& obstacles, double x, double z, double yStart);

// Parameters t0 < t1 in [0, 1] where the segment a->b is inside the convex polygon (x, z);
// false when it never is.
bool clipSegment(const std::vector<Vec2>& polygon, Vec2 a, Vec2 b, double& t0, double& t1);
bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 p);

double horizontalDistance(Vec3 a, Vec3 b);

}  // namespace cf::mapgen
