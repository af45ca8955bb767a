// Bullet shapes for the collider components, their poses and point containment.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/internal.h"
#include "engine/terrain/terrain.h"

namespace cf {

// Returns an empty string for a usable grid, otherwise the first problem found. The code below
// divides by resolution - 1 and indexes samples by resolution, so two samples a side is the least
// that works. The sizes are tested as !(x > 0) so that NaN fails as well.
std::string HeightGrid::Check() const {
    if (resolutionX < 2 || resolutionZ < 2) return "a height grid needs at least 2 x 2 samples";
    if (!(sizeX > 0) || !(sizeZ > 0) || !std::isfinite(sizeX) || !std::isfinite(sizeZ))
        return "a height grid needs a positive, finite size";
    if (!std::isfinite(minX) || !std::isfinite(minZ)) return "a height grid's origin is not finite";
    // Widened before multiplying, so that two large resolutions do not overflow an int. A 3 x 4
    // grid must hold 12 samples.
    if (heights.size() != static_cast<std::size_t>(resolutionX) * static_cast<std::size_t>(resolutionZ))
        return "a height grid has " + std::to_string(heights.size()) + " samples, not " +
               std::to_string(resolutionX) + " x " + std::to_string(resolutionZ);
    for (float h : heights)
        if (!std::isfinite(h)) return "a height grid holds a height that is not finite";
    return {};
}

// Copies the field's layout and its heights in metres. The result is not run through Check here.
HeightGrid HeightGrid::From(const HeightField& field) {
    HeightGrid g;
    g.resolutionX = field.resolutionX();
    g.resolutionZ = field.resolutionZ();
    g.sizeX = field.sizeX();
    g.sizeZ = field.sizeZ();
    g.minX = field.minX();
    g.minZ = field.minZ();
    g.heights = field.heightsInMetres();
    return g;
}

namespace physics_detail {

namespace {

// Bullet keeps a margin around convex shapes; small shapes get a smaller one so that a
// 2 cm box is still 2 cm.
float MarginFor(float smallestHalfExtent) { return std::clamp(smallestHalfExtent * 0.2f, 0.001f, 0.04f); }

// False for NaN and infinity as well as for zero and negatives, so one call covers every bad
// extent.
bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

// Drops the sign, so a mirrored object yields the same positive extents as an unmirrored one.
// ColliderPose uses the signed scale instead, because there the mirroring has to move the centre.
glm::vec3 AbsScale(const Transform& t) {
    const glm::vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Rebuilds the part's shape for one scale. On failure it returns false with the reason in why and
// leaves part.shape null, which ContainsPoint and HasExactRay test for. builtScale is recorded
// even then.
bool BuildShape(Part& part, const glm::vec3& scale, std::string& why) {
    const Collider& c = *part.collider;
    // Torn down from the outside in: the scaled mesh shape points at meshShape, which points at
    // meshData, which points at the vertex and index arrays. Freeing them in another order would
    // leave a live shape with a dangling pointer.
    part.shape.reset();
    part.meshShape.reset();
    part.meshData.reset();
    part.hullPlanes.clear();
    part.builtScale = scale;
    if (!Finite(scale)) {
        why = "its scale is not finite";
        return false;
    }
    switch (c.shape()) {
        case ColliderShape::Box: {
            // Colliders give full sizes and Bullet wants half extents: a size of 2 at scale 3
            // gives 3.
            const glm::vec3 half = static_cast<const BoxCollider&>(c).size() * scale * 0.5f;
            if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) {
                why = "its box has no volume";
                return false;
            }
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // setMargin keeps the box's outer size and moves the margin inside it. A half extent
            // of 0.01 gets a margin of 0.002, while a half extent of 1 would get 0.2 and is held
            // to 0.04.
            box->setMargin(MarginFor(std::min({half.x, half.y, half.z})));
            part.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere: {
            // A Bullet sphere cannot become an ellipsoid, so the largest axis wins: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            const float r = static_cast<const SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z});
            if (!Positive(r)) {
                why = "its sphere has no radius";
                return false;
            }
            part.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction(), 0, 2);
            const float along = scale[axis];
            // The two axes other than the capsule's own, found by wrapping round: for axis 1 they
            // are 2 and 0. The larger one scales the radius, since the cross-section has to stay
            // round.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = cap.radius() * across;
            const float h = cap.height() * along;
            if (!Positive(r) || !std::isfinite(h)) {
                why = "its capsule has no radius";
                return false;
            }
            // The collider's height includes both caps, Bullet's is the distance between the cap
            // centres. Height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0, so
            // the capsule becomes a sphere and stands taller than asked.
            const float cylinder = std::max(0.0f, h - 2 * r);
            if (axis == 0) part.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1) part.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else part.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return true;
        }
        case ColliderShape::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            // A character's capsule runs along Y, so X and Z alone affect its radius and Y its
            // height.
            const float r = cc.radius() * std::max(scale.x, scale.z);
            const float h = cc.height() * scale.y;
            if (!Positive(r) || !std::isfinite(h)) {
                why = "its capsule has no radius";
                return false;
            }
            part.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
            return true;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            const auto& v = m.vertices();
            const auto& t = m.triangles();
            // Tested before anything reads the arrays: the code below takes the address of vertex
            // 0 and hands Bullet size / 3 triangles.
            if (v.empty() || t.empty() || t.size() % 3 != 0) {
                why = "its mesh has no whole triangles";
                return false;
            }
            for (int i : t)
                if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
                    why = "its mesh names vertex " + std::to_string(i) + " of " + std::to_string(v.size());
                    return false;
                }
            for (const auto& p : v)
                if (!Finite(p)) {
                    why = "its mesh has a vertex that is not finite";
                    return false;
                }
            if (!Positive(scale.x) || !Positive(scale.y) || !Positive(scale.z)) {
                why = "its scale is zero";
                return false;
            }
            if (m.convex()) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The scale is baked into the hull's points. Passing false skips recomputing the
                // bounds for each point, so recalcLocalAabb has to follow once they are all in.
                for (const auto& p : v) hull->addPoint(ToBt(p * scale), false);
                hull->recalcLocalAabb();
                // Without a margin the hull ends at its vertices, which is also where the face
                // planes used by ContainsPoint and ExactRay lie.
                hull->setMargin(0.0f);
                part.shape = std::move(hull);
                part.hullPlanes = HullPlanes(v, t, scale);
                return true;
            }
            // Bullet's index array stores pointers and copies nothing, so vertices and indices
            // live in the part and must not be resized while the shape exists. They stay unscaled
            // here; the scaled wrapper around meshShape applies the scale.
            part.meshVertices.clear();
            for (const auto& p : v) part.meshVertices.push_back(ToBt(p));
            part.meshIndices = t;
            part.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(t.size() / 3), part.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(part.meshVertices.size()), part.meshVertices[0].m_floats,
                static_cast<int>(sizeof(btVector3)));
            part.meshShape = std::make_unique<btBvhTriangleMeshShape>(part.meshData.get(), true);
            part.shape = std::make_unique<btScaledBvhTriangleMeshShape>(part.meshShape.get(), ToBt(scale));
            return true;
        }
        case ColliderShape::Terrain: {
            const auto& grid = static_cast<const TerrainCollider&>(c).heights();
            if (!grid) {
                why = "it has no terrain data";
                return false;
            }
            // Bullet keeps a pointer to the samples, not a copy, so they must outlive the shape.
            // RayHeights and SphereSurelyTouchesTerrain read the grid through this member too.
            part.heights = grid;
            // Dereferencing the results needs at least one sample; a grid that passes
            // HeightGrid::Check has four or more.
            const auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
            part.heightMin = *lo;
            part.heightMax = *hi;
            // A flat field still needs some thickness for its bounds.
            const float minH = *lo;
            // ColliderPose repeats this formula to find the middle height, and the two must stay
            // the same or the terrain shifts vertically. A field flat at 5 gets bounds of 5 to
            // 5.01 and a middle of 5.005.
            const float maxH = std::max(*hi, *lo + 0.01f);
            // The 1 makes Y the up axis. The false leaves the quad edges unflipped, which gives
            // the cell diagonal that the ray and sphere tests in this file assume.
            auto field = std::make_unique<btHeightfieldTerrainShape>(grid->resolutionX, grid->resolutionZ,
                                                                     grid->heights.data(), minH, maxH, 1, false);
            // Bullet spaces samples one unit apart, so the scale is the real spacing: 5 samples
            // over 100 metres have 4 gaps of 25. Heights are already in metres and keep a scale of
            // 1.
            field->setLocalScaling(btVector3(grid->sizeX / static_cast<float>(grid->resolutionX - 1), 1.0f,
                                             grid->sizeZ / static_cast<float>(grid->resolutionZ - 1)));
            field->buildAccelerator();
            part.shape = std::move(field);
            return true;
        }
    }
    why = "its shape is unknown";
    return false;
}

// Finds where the shape's own origin sits in the world. Returns false, leaving out untouched, when
// terrain has no grid or the transform is not finite. Terrain takes its object's position alone;
// rotation and scale are ignored.
bool ColliderPose(const Collider& c, btTransform& out) {
    const Transform& t = c.transform();
    const glm::vec3 pos = t.position();
    if (c.shape() == ColliderShape::Terrain) {
        const auto& grid = static_cast<const TerrainCollider&>(c).heights();
        if (!grid || !Finite(pos)) return false;
        const auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
        const float mid = (*lo + std::max(*hi, *lo + 0.01f)) * 0.5f;
        // The height field is centred on its bounds; its first sample sits at min.
        out.setIdentity();
        out.setOrigin(ToBt(pos + glm::vec3(grid->minX + grid->sizeX * 0.5f, mid, grid->minZ + grid->sizeZ * 0.5f)));
        return true;
    }
    const glm::quat rot = t.rotation();
    // The centre is scaled in the object's frame first and rotated afterwards. The signed scale
    // puts the centre of a mirrored object on the opposite side.
    const glm::vec3 offset = rot * (c.center() * t.lossyScale());
    const glm::vec3 at = pos + offset;
    if (!Finite(at) || !Finite(rot)) return false;
    out.setOrigin(ToBt(at));
    // A character controller stays upright whatever its object's rotation.
    out.setRotation(c.shape() == ColliderShape::Character ? btQuaternion::getIdentity() : ToBt(rot));
    return true;
}

// Strictly inside by more than kEps; a point on the surface counts as outside, so a ray that
// starts there is not turned away by ExactRay. Terrain and non-convex meshes are surfaces with no
// interior and give false.
bool ContainsPoint(const Part& part, const btTransform& pose, const glm::vec3& p) {
    if (!part.shape) return false;
    const btVector3 local = pose.invXform(ToBt(p));
    constexpr float kEps = 1e-5f;
    switch (part.collider->shape()) {
        case ColliderShape::Box: {
            // The extents without the margin would describe a box smaller than the collider.
            const btVector3 h = static_cast<const btBoxShape&>(*part.shape).getHalfExtentsWithMargin();
            return std::fabs(local.x()) < h.x() - kEps && std::fabs(local.y()) < h.y() - kEps &&
                   std::fabs(local.z()) < h.z() - kEps;
        }
        case ColliderShape::Sphere:
            return local.length() < static_cast<const btSphereShape&>(*part.shape).getRadius() - kEps;
        case ColliderShape::Capsule:
        case ColliderShape::Character: {
            const auto& cap = static_cast<const btCapsuleShape&>(*part.shape);
            const int up = cap.getUpAxis();
            const float half = cap.getHalfHeight();
            btVector3 onAxis(0, 0, 0);
            // The nearest point on the segment between the cap centres. With half 0.5, radius 0.5
            // and a point 0.9 up the axis, that is 0.5; the distance of 0.4 is under the radius,
            // so the point is inside.
            onAxis[up] = std::clamp(local[up], -half, half);
            return (local - onAxis).length() < cap.getRadius() - kEps;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(*part.collider);
            if (!m.convex()) return false;
            // Inside a convex mesh: behind every face plane (faces wind outwards).
            const glm::vec3 q = ToGlm(local) / part.builtScale;
            const auto& v = m.vertices();
            const auto& t = m.triangles();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                const glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
                const glm::vec3 n = glm::cross(b - a, c - a);
                // The normal is not unit length, so the dot product is the distance times that
                // length, and the tolerance is multiplied by it to match.
                if (glm::dot(n, q - a) >= -kEps * glm::length(n)) return false;
            }
            return true;
        }
        case ColliderShape::Terrain: return false;
    }
    return false;
}

bool HasExactRay(const Part& part) {
    if (!part.shape) return false;
    switch (part.collider->shape()) {
        case ColliderShape::Box:
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
        case ColliderShape::Character: return true;
        case ColliderShape::Mesh: return static_cast<const MeshCollider&>(*part.collider).convex();
        case ColliderShape::Terrain: return part.heights != nullptr;
    }
    return false;
}

namespace {

// Front-face hit of a ray with triangle (a, b, c), whose front is where (b - a) x (c - a)
// points; t within [t0, t1].
bool RayTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 float t0, float t1, float& t, glm::vec3& n) {
    const glm::vec3 e1 = b - a, e2 = c - a;
    const glm::vec3 normal = glm::cross(e1, e2);
    const float den = glm::dot(normal, d);
    // A triangle with no area has a zero normal, so it also leaves here, before the division.
    if (den >= 0) return false;  // from behind, or along the face
    const glm::vec3 ao = o - a;
    const float tt = -glm::dot(normal, ao) / den;
    if (tt < t0 || tt > t1) return false;
    // Barycentric test of the hit point.
    const glm::vec3 q = ao + d * tt;
    const float d00 = glm::dot(e1, e1), d01 = glm::dot(e1, e2), d11 = glm::dot(e2, e2);
    const float d20 = glm::dot(q, e1), d21 = glm::dot(q, e2);
    // Zero when the edges are parallel. Otherwise v and w are the hit point's weights along e1 and
    // e2, and it lies in the triangle when neither is negative and their sum is at most 1.
    const float den2 = d00 * d11 - d01 * d01;
    if (den2 <= 0) return false;
    const float v = (d11 * d20 - d01 * d21) / den2;
    const float w = (d00 * d21 - d01 * d20) / den2;
    // A hair of tolerance, so that a ray down the edge shared by two triangles is not missed by
    // both through rounding.
    constexpr float kEdge = -1e-6f;
    if (v < kEdge || w < kEdge || v + w > 1 - kEdge) return false;
    t = tt;
    n = glm::normalize(normal);
    return true;
}

// A ray through the cells of a height grid, cell by cell along its track (the same two
// triangles a cell makes for Bullet: the diagonal from (x+1, z) to (x, z+1)).
bool RayHeights(const HeightGrid& g, float lowest, float highest, const glm::vec3& o, const glm::vec3& d, float maxT,
                float& t, glm::vec3& n) {
    const float dx = g.sizeX / static_cast<float>(g.resolutionX - 1);
    const float dz = g.sizeZ / static_cast<float>(g.resolutionZ - 1);
    // Into grid units, where cells are 1 x 1.
    const glm::vec3 go((o.x - g.minX) / dx, o.y, (o.z - g.minZ) / dz);
    // Origin and direction are divided alike, so a distance t means the same point in grid units
    // as in world units. That lets the walk use one and the triangle tests the other.
    const glm::vec3 gd(d.x / dx, d.y, d.z / dz);
    const float cellsX = static_cast<float>(g.resolutionX - 1), cellsZ = static_cast<float>(g.resolutionZ - 1);
    float t0 = 0, t1 = maxT;
    for (int a : {0, 2}) {
        const float hi = a == 0 ? cellsX : cellsZ;
        if (std::fabs(gd[a]) < 1e-12f) {
            // Parallel to this pair of borders: the ray is either between them all along or never.
            if (go[a] < 0 || go[a] > hi) return false;
            continue;
        }
        float near = (0 - go[a]) / gd[a], far = (hi - go[a]) / gd[a];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    // Above the highest or below the lowest sample along the whole span: no hit.
    {
        // Height changes linearly along the ray, so its extremes over the span are at the two
        // ends.
        const float y0 = go.y + gd.y * t0, y1 = go.y + gd.y * t1;
        if (std::min(y0, y1) > highest || std::max(y0, y1) < lowest) return false;
    }
    const glm::vec3 start = go + gd * t0;
    // A start on the far border would floor to a cell that does not exist: with 5 samples the
    // cells are 0 to 3, and x = 4 must use cell 3.
    int ix = std::clamp(static_cast<int>(std::floor(start.x)), 0, g.resolutionX - 2);
    int iz = std::clamp(static_cast<int>(std::floor(start.z)), 0, g.resolutionZ - 2);
    const int stepX = gd.x > 0 ? 1 : -1, stepZ = gd.z > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float deltaX = std::fabs(gd.x) > 1e-12f ? 1 / std::fabs(gd.x) : inf;
    const float deltaZ = std::fabs(gd.z) > 1e-12f ? 1 / std::fabs(gd.z) : inf;
    // nextX is the t at which the ray crosses its next X grid line, and deltaX the t between such
    // lines. From x = 1.5 with gd.x = 0.5 in cell 1, the first crossing is at 1 and later ones
    // follow every 2. A ray that does not move in X gets infinity and never steps that way.
    float nextX = std::fabs(gd.x) > 1e-12f ? ((gd.x > 0 ? ix + 1 : ix) - go.x) / gd.x : inf;
    float nextZ = std::fabs(gd.z) > 1e-12f ? ((gd.z > 0 ? iz + 1 : iz) - go.z) / gd.z : inf;
    float enter = t0;
    // World positions of the samples; the ray is tested in world units.
    auto vertex = [&](int x, int z) {
        return glm::vec3(g.minX + static_cast<float>(x) * dx, g.sample(x, z), g.minZ + static_cast<float>(z) * dz);
    };
    // Handles one cell per pass, over the span from enter to leave. Cells come in order along the
    // ray, so the first one with a hit holds the nearest hit.
    while (enter <= t1) {
        const float leave = std::min({nextX, nextZ, t1});
        const float h00 = g.sample(ix, iz), h10 = g.sample(ix + 1, iz), h01 = g.sample(ix, iz + 1),
                    h11 = g.sample(ix + 1, iz + 1);
        const float top = std::max({h00, h10, h01, h11});
        const float bottom = std::min({h00, h10, h01, h11});
        const float ya = o.y + d.y * enter, yb = o.y + d.y * leave;
        // Skips the triangle tests when the ray passes wholly above or below the cell's four
        // corners.
        if (std::min(ya, yb) <= top && std::max(ya, yb) >= bottom) {
            const glm::vec3 v00 = vertex(ix, iz), v10 = vertex(ix + 1, iz), v01 = vertex(ix, iz + 1),
                            v11 = vertex(ix + 1, iz + 1);
            float best = inf, tt;
            glm::vec3 nn;
            // Lets a hit lie slightly outside the cell's span, since rounding at a border could
            // otherwise drop it from both neighbours. Both triangles wind so that their front
            // faces up, so a ray coming from below finds nothing.
            const float slack = 1e-4f * (1 + leave - enter);
            if (RayTriangle(o, d, v00, v01, v10, enter - slack, leave + slack, tt, nn) && tt < best) {
                best = tt;
                n = nn;
            }
            if (RayTriangle(o, d, v10, v01, v11, enter - slack, leave + slack, tt, nn) && tt < best) {
                best = tt;
                n = nn;
            }
            if (best < inf) {
                // The slack can accept a hit just behind the origin; it is reported as distance 0.
                t = std::max(best, 0.0f);
                return true;
            }
        }
        if (leave >= t1) break;
        // Steps over whichever grid line comes first. When both come together Z goes first, and
        // the next pass covers a span of no length before X steps.
        if (nextX < nextZ) {
            ix += stepX;
            enter = nextX;
            nextX += deltaX;
            if (ix < 0 || ix > g.resolutionX - 2) break;
        } else {
            iz += stepZ;
            enter = nextZ;
            nextZ += deltaZ;
            if (iz < 0 || iz > g.resolutionZ - 2) break;
        }
    }
    return false;
}

}  // namespace

// A one-sided test: true means the sphere does touch, false means undecided. It uses the gap
// straight up or down to the surface, which is never less than the true distance, so a gap under
// the radius proves contact.
bool SphereSurelyTouchesTerrain(const Part& terrain, const glm::vec3& centre, float radius) {
    if (terrain.collider->shape() != ColliderShape::Terrain || !terrain.heights) return false;
    const HeightGrid& g = *terrain.heights;
    const glm::vec3 c = centre - terrain.collider->transform().position();
    const float dx = g.sizeX / static_cast<float>(g.resolutionX - 1);
    const float dz = g.sizeZ / static_cast<float>(g.resolutionZ - 1);
    const float fx = (c.x - g.minX) / dx, fz = (c.z - g.minZ) / dz;
    // Written as a negation so that NaN coordinates also return false, before they are cast to
    // int.
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(g.resolutionX - 1) && fz <= static_cast<float>(g.resolutionZ - 1)))
        return false;
    const int ix = std::min(static_cast<int>(fx), g.resolutionX - 2);
    const int iz = std::min(static_cast<int>(fz), g.resolutionZ - 2);
    // Position within the cell, 0 to 1 each way; u + v picks the triangle. With corner heights 0,
    // 2 at x+1 and 4 at z+1, u = 0.25 and v = 0.5 sum to 0.75, so the first triangle applies and h
    // is 0 + 0.5 + 2 = 2.5.
    const float u = fx - static_cast<float>(ix), v = fz - static_cast<float>(iz);
    // On the cell's triangle that holds the point (the diagonal from (x+1, z) to (x, z+1)).
    const float h = u + v <= 1 ? g.sample(ix, iz) + (g.sample(ix + 1, iz) - g.sample(ix, iz)) * u +
                                     (g.sample(ix, iz + 1) - g.sample(ix, iz)) * v
                               : g.sample(ix + 1, iz + 1) + (g.sample(ix, iz + 1) - g.sample(ix + 1, iz + 1)) * (1 - u) +
                                     (g.sample(ix + 1, iz) - g.sample(ix + 1, iz + 1)) * (1 - v);
    // Well inside: a point at the rim is left to the narrow phase, which has the last word
    // on touches that close.
    return std::fabs(c.y - h) < radius * 0.999f - 1e-3f;
}

namespace {

// Entry distance of a ray into a sphere, when it starts outside.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return false;  // inside
    if (b > 0) return false;    // outside and pointing away
    // Solves t² + 2bt + cc = 0, which assumes d is a unit vector. From 5 away, aimed at the centre
    // of a sphere of radius 1: b = -5, cc = 24, disc = 1, and t = 5 - 1 = 4.
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

}  // namespace

// Casts a ray against one part, giving the distance and the world-space normal. dir must be a unit
// vector. normal is written on a hit alone, but t may have been overwritten even when the result
// is false.
bool ExactRay(const Part& part, const btTransform& pose, const glm::vec3& origin, const glm::vec3& dir, float maxT,
              float& t, glm::vec3& normal) {
    // Handled before the pose is used: the height grid has its own frame, offset from the world by
    // the object's position alone.
    if (part.collider->shape() == ColliderShape::Terrain) {
        if (!part.heights) return false;
        const glm::vec3 at = part.collider->transform().position();
        return RayHeights(*part.heights, part.heightMin, part.heightMax, origin - at, dir, maxT, t, normal);
    }
    if (ContainsPoint(part, pose, origin)) return false;
    // Into the shape's own frame; the rotation keeps the direction a unit vector.
    const glm::vec3 o = ToGlm(pose.invXform(ToBt(origin)));
    // The transpose of a rotation is its inverse. A direction has no position, so the pose's
    // origin is left out.
    const glm::vec3 d = ToGlm(pose.getBasis().transpose() * ToBt(dir));
    glm::vec3 n(0.0f);
    bool hit = false;
    switch (part.collider->shape()) {
        case ColliderShape::Box: {
            const glm::vec3 h = ToGlm(static_cast<const btBoxShape&>(*part.shape).getHalfExtentsWithMargin());
            float t0 = 0, t1 = maxT;
            int axis = -1;
            float sign = 0;
            hit = true;
            // Clips the ray against the three pairs of faces, keeping the latest entry and the
            // earliest exit; it misses once entry passes exit. With half extent 1, from x = -3
            // along +X, near is 2 and far is 4, and the normal is -1 on X.
            for (int a = 0; a < 3 && hit; ++a) {
                if (std::fabs(d[a]) < 1e-12f) {
                    if (o[a] < -h[a] || o[a] > h[a]) hit = false;
                    continue;
                }
                float near = (-h[a] - o[a]) / d[a], far = (h[a] - o[a]) / d[a];
                float s = -1;
                if (near > far) {
                    std::swap(near, far);
                    s = 1;
                }
                if (near > t0) {
                    t0 = near;
                    axis = a;
                    sign = s;
                }
                t1 = std::min(t1, far);
                if (t0 > t1) hit = false;
            }
            // No axis means no face was crossed after the start, so there is no entry to report.
            if (!hit || axis < 0) return false;
            t = t0;
            n[axis] = sign;
            break;
        }
        case ColliderShape::Sphere: {
            const float r = static_cast<const btSphereShape&>(*part.shape).getRadius();
            if (!RaySphere(o, d, glm::vec3(0.0f), r, t)) return false;
            n = glm::normalize(o + d * t);
            hit = true;
            break;
        }
        case ColliderShape::Capsule:
        case ColliderShape::Character: {
            const auto& cap = static_cast<const btCapsuleShape&>(*part.shape);
            const int up = cap.getUpAxis();
            const float half = cap.getHalfHeight();
            const float r = cap.getRadius();
            float best = std::numeric_limits<float>::max();
            // The side: a cylinder about the axis, between the caps.
            const int u = (up + 1) % 3, v = (up + 2) % 3;
            const float a = d[u] * d[u] + d[v] * d[v];
            // A ray parallel to the axis cannot enter through the side, and a would be a zero
            // divisor below; the caps are left to catch it.
            if (a > 1e-12f) {
                const float b = o[u] * d[u] + o[v] * d[v];
                const float c = o[u] * o[u] + o[v] * o[v] - r * r;
                const float disc = b * b - a * c;
                if (disc >= 0) {
                    const float tc = (-b - std::sqrt(disc)) / a;
                    const float along = o[up] + d[up] * tc;
                    if (tc >= 0 && along >= -half && along <= half) {
                        best = tc;
                        n = o + d * tc;
                        // On the side the normal points straight out from the axis, so its part
                        // along the axis is removed.
                        n[up] = 0;
                    }
                }
            }
            for (float end : {-half, half}) {
                glm::vec3 centre(0.0f);
                centre[up] = end;
                float ts;
                if (RaySphere(o, d, centre, r, ts) && ts < best) {
                    const float along = o[up] + d[up] * ts;
                    // A cap's sphere counts on its outer half, because the inner half is buried in
                    // the cylinder. With half equal to 0 both spheres coincide and neither sign
                    // test holds, so that case is let through.
                    if ((end > 0 && along >= half) || (end < 0 && along <= -half) || half == 0) {
                        best = ts;
                        n = o + d * ts - centre;
                    }
                }
            }
            if (best == std::numeric_limits<float>::max()) return false;
            t = best;
            n = glm::normalize(n);
            hit = true;
            break;
        }
        case ColliderShape::Mesh: {
            // A convex mesh: clip the ray against every face plane.
            const auto& m = static_cast<const MeshCollider&>(*part.collider);
            const auto& vs = m.vertices();
            const auto& ts = m.triangles();
            float t0 = 0, t1 = maxT;
            glm::vec3 n0(0.0f);
            bool entered = false;
            for (std::size_t i = 0; i + 2 < ts.size(); i += 3) {
                // Scaled here, whereas ContainsPoint unscales the point instead: t has to come out
                // in world units, and an uneven scale also changes the face normals.
                const glm::vec3 a = vs[ts[i]] * part.builtScale, b = vs[ts[i + 1]] * part.builtScale,
                                c = vs[ts[i + 2]] * part.builtScale;
                glm::vec3 pn = glm::cross(b - a, c - a);
                const float len = glm::length(pn);
                // A sliver has no usable normal, and dividing by its length would spoil the
                // result.
                if (len < 1e-12f) continue;
                pn /= len;
                const float dist = glm::dot(pn, o - a);  // > 0 outside this face
                const float den = glm::dot(pn, d);
                if (std::fabs(den) < 1e-12f) {
                    if (dist > 0) return false;
                    continue;
                }
                const float tp = -dist / den;
                // Against the normal the ray goes in through this plane, along it the ray comes
                // out. The hit is the last plane entered, provided none was left before that.
                if (den < 0) {
                    if (tp > t0) {
                        t0 = tp;
                        n0 = pn;
                        entered = true;
                    }
                } else {
                    t1 = std::min(t1, tp);
                }
                if (t0 > t1) return false;
            }
            if (!entered) return false;
            t = t0;
            n = n0;
            hit = true;
            break;
        }
        case ColliderShape::Terrain: return false;
    }
    // The sphere and capsule cases do not limit their distance themselves, so maxT is enforced
    // here.
    if (!hit || t > maxT) return false;
    normal = ToGlm(pose.getBasis() * ToBt(n));
    return true;
}

}  // namespace physics_detail
}  // namespace cf
