/*
 * Asks the physics world for rays, lines, sweeps and sphere overlaps and checks what they report.
 * Small scenes with known answers cover masks, triggers, hit data, refused input and mesh and
 * terrain colliders. Random scenes compare a query with a second way to the same answer: a line
 * test with and without a hit to fill, or a loop over the triangles from CollectStaticGeometry.
 * The random generators have fixed seeds, and the counts at the end of those tests make sure that
 * both outcomes, or enough hits, really came up.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

#include "engine/terrain/terrain.h"
#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // A vertical stack seen by a ray from above: a box on "Ignore Raycast" at y 6, an item
    // (layer 8) at y 3, a trigger volume at y 1.5 and the ground (layer 15) at y 0.
    void Stack() {
        // From above, the ray meets top faces at y 6.5, 3.5, 2 and 0, so the name it returns tells
        // which layers and triggers the query let through.
        Ground();
        Box("Ignored", {0, 6, 0}, {1, 1, 1}, 2);
        Box("Item", {0, 3, 0}, {1, 1, 1}, 8);
        Box("Volume", {0, 1.5f, 0}, {1, 1, 1}, 0, /*trigger=*/true);
    }
    // A 33 x 33 grid of heights from 0 to 6 drawn from `rng`, 64 x 48 wide, moved off the origin.
    void BumpyTerrain(std::mt19937& rng) {
        // The samples cover x -30 to 34 and z -20 to 28; the object's offset of (3, 1, -2) shifts
        // them to x -27 to 37 and z -22 to 26, with heights from 1 to 7. A query that forgot the
        // offset would disagree with the triangles.
        auto g = std::make_shared<HeightGrid>();
        g->resolutionX = g->resolutionZ = 33;
        g->sizeX = 64;
        g->sizeZ = 48;
        g->minX = -30;
        g->minZ = -20;
        std::uniform_real_distribution<float> bump(0, 6);
        for (int i = 0; i < 33 * 33; ++i) g->heights.push_back(bump(rng));
        GameObject& t = w->CreateObject("Terrain");
        t.transform().SetPosition({3, 1, -2});
        ASSERT_TRUE(t.AddComponent<TerrainCollider>().SetHeights(g));
    }
    std::string Down(std::optional<LayerMask> mask, QueryTriggers triggers = QueryTriggers::Collide) {
        // An empty mask asks for the query's default, which leaves out layer 2; kAllLayers
        // includes it.
        RaycastHit hit;
        if (!physics().Raycast({0, 10, 0}, {0, -1, 0}, &hit, kUnbounded, mask, triggers)) return "nothing";
        return hit.gameObject()->name();
    }
};

TEST_F(QueryTest, RayReportsPointNormalDistanceAndObject) {
    Ground();
    RaycastHit hit;
    // The three coordinates of the start point differ, so a mixed-up axis in the reported point
    // would show.
    ASSERT_TRUE(physics().Raycast({1, 5, 2}, {0, -1, 0}, &hit, 10));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.point.x, 1, 1e-4);
    EXPECT_NEAR(hit.point.y, 0, 1e-4);
    EXPECT_NEAR(hit.point.z, 2, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    EXPECT_NEAR(hit.distance, 5, 1e-4);
    EXPECT_EQ(hit.textureCoord, glm::vec2(0, 0));  // a primitive has none
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // Too short to reach, and a miss leaves nothing of the last hit behind.
    EXPECT_FALSE(physics().Raycast({1, 5, 2}, {0, -1, 0}, &hit, 4.9f));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.distance, 0);
}

TEST_F(QueryTest, LayerMasksPickWhatARaySees) {
    Stack();
    struct Case {
        const char* name;
        std::optional<LayerMask> mask;
        const char* sees;
    };
    // A mask has one bit per layer. -257 is all bits but 256, which is 1 << 8, so layer 2 remains
    // in it and the topmost box is seen: an explicit mask gets no automatic exception for Ignore
    // Raycast. Taking bit 2 out as well leaves the trigger volume as the first thing met.
    for (const Case& c : {Case{"default: all but Ignore Raycast", std::nullopt, "Item"},
                          Case{"every layer", kAllLayers, "Ignored"},
                          Case{"-257: all but layer 8", -257, "Ignored"},
                          Case{"-257 without Ignore Raycast", -257 & ~LayerBit(2), "Volume"},
                          Case{"layer 8 alone", LayerBit(8), "Item"},
                          Case{"layer 15 (0x8000)", 0x8000, "Ground"},
                          Case{"by name", LayerMaskOf(w->content(), {"Environment"}), "Ground"},
                          Case{"nothing", 0, "nothing"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Down(c.mask), c.sees);
    }
    // The same mask with triggers ignored passes through the volume and ends on the ground.
    EXPECT_EQ(Down(-257 & ~LayerBit(2), QueryTriggers::Ignore), "Ground");
}

TEST_F(QueryTest, ARayDoesNotReportTheColliderItStartsIn) {
    Ground();
    Box("Crate", {0, 1, 0}, {2, 2, 2});
    auto& cc = Character("Player", {0, 3, 0});
    RaycastHit hit;
    // The crate spans y 0 to 2, so the ray starts at its centre and must go on to the ground
    // below.
    ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, -1, 0}, &hit));  // from inside the crate
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    // The start is half a unit above the feet, inside the capsule, and the crate's top is the next
    // surface down.
    ASSERT_TRUE(physics().Raycast(cc.transform().position() + glm::vec3(0, 0.5f, 0), {0, -1, 0}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Crate");  // through the character's own capsule
    // Rays see mesh and terrain faces from the front only.
    EXPECT_FALSE(physics().Raycast({5, -3, 5}, {0, 1, 0}, &hit, 10, LayerBit(15)) &&
                 hit.gameObject()->name() != "Ground");
}

TEST_F(QueryTest, DegenerateQueriesFindNothingAndDoNotFail) {
    Ground();
    GameObject& flat = Box("Flat", {0, 2, 0}, {0, 0, 0});  // no volume: collides with nothing
    EXPECT_TRUE(w.LogContains("Flat"));
    const float nan = std::nanf("");
    RaycastHit hit;
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float distance;
    };
    // NaN fails each ordered comparison, so a lone test like distance <= 0 would let it through;
    // NaN, infinity, zero and negative values are therefore separate cases. A refused query also
    // has to leave the hit without a collider.
    for (const Case& c : {Case{"NaN origin", {nan, 5, 0}, {0, -1, 0}, 10}, Case{"NaN direction", {0, 5, 0}, {0, nan, 0}, 10},
                          Case{"zero direction", {0, 5, 0}, {0, 0, 0}, 10}, Case{"zero length", {0, 5, 0}, {0, -1, 0}, 0},
                          Case{"negative length", {0, 5, 0}, {0, -1, 0}, -1},
                          Case{"NaN length", {0, 5, 0}, {0, -1, 0}, nan},
                          Case{"infinite origin", {INFINITY, 5, 0}, {0, -1, 0}, 10}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(physics().Raycast(c.origin, c.direction, &hit, c.distance));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_TRUE(physics().RaycastAll(c.origin, c.direction, c.distance).empty());
        EXPECT_FALSE(physics().SphereCast(c.origin, 0.5f, c.direction, &hit, c.distance));
    }
    // Equal end points give a line with no length and so no direction.
    EXPECT_FALSE(physics().Linecast({0, 5, 0}, {0, 5, 0}));
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 0}, 0).empty());
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 0}, nan).empty());
    EXPECT_TRUE(physics().OverlapSphere({nan, 0, 0}, 1).empty());
    EXPECT_FALSE(physics().SphereCast({0, 5, 0}, 0, {0, -1, 0}, &hit));
    // The flat box takes part once it has a size.
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    // No step follows the resize, so the box has to join the queries at once. Its top is then at y
    // 2.5, above the ground.
    flat.GetComponent<BoxCollider>()->SetSize({1, 1, 1});
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Flat");
}

TEST_F(QueryTest, UnboundedRaysFromFarAwayStayPrecise) {
    Ground(4000);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({1500, 50000, -1200}, {0, -1, 0}, &hit));
    // Neighbouring floats near 50000 are about 0.004 apart. A distance wrong by one such step
    // would already put the point outside this tolerance, while the distance check below allows
    // for two.
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
    EXPECT_NEAR(hit.distance, 50000, 1e-2);
    EXPECT_FALSE(physics().Raycast({0, 50000, 0}, {0, 1, 0}, &hit));
}

TEST_F(QueryTest, RaycastAllListsEveryColliderOnceNearestFirst) {
    Stack();
    const auto hits = physics().RaycastAll({0, 10, 0}, {0, -1, 0}, kUnbounded, kAllLayers);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject()->name());
    // The trigger and the box on layer 2 are listed as well, because all layers are asked for and
    // triggers count by default.
    EXPECT_EQ(names, (std::vector<std::string>{"Ignored", "Item", "Volume", "Ground"}));
    // The strict comparison also rules out a collider listed twice at one distance; the expected
    // distances are 3.5, 6.5, 8 and 10.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(QueryTest, LinecastTellsWhetherTheLineIsBlocked) {
    Ground();
    Box("Wall", {0, 1, 5}, {10, 2, 1}, 15);
    RaycastHit hit;
    EXPECT_TRUE(physics().Linecast({0, 1, 0}, {0, 1, 10}, &hit, LayerBit(15)));
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4);
    // The wall's near face is at z = 4.5, so a line ending at 4 stops half a unit short.
    EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 1, 4}, &hit, LayerBit(15)));
    EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 1, 10}, &hit, LayerBit(8)));
}

TEST_F(QueryTest, ALineAskedOnlyWhetherItIsBlockedAgreesWithTheNearestHit) {
    // Asked without a hit to fill, a line test ends at the first thing it meets; it must be
    // blocked exactly when the full test finds a nearest hit. A terrain, boxes on three
    // layers, a trigger and a body of two colliders, crossed by lines in every direction.
    std::mt19937 rng(11);
    BumpyTerrain(rng);
    std::uniform_real_distribution<float> u(-1, 1);
    // Layers go round in threes and each tenth box is a trigger, so boxes 0, 10, 20 and 30 put
    // triggers on layers 0, 8, 15 and 0. Each mask below that asks for triggers can therefore meet
    // some.
    for (int i = 0; i < 40; ++i)
        Box("Box" + std::to_string(i), {u(rng) * 30, 6 + u(rng) * 4, u(rng) * 20},
            {1 + u(rng) * 0.5f, 1 + u(rng) * 0.5f, 2 + u(rng)}, std::array{0, 8, 15}[i % 3], i % 10 == 0);
    GameObject& body = w->CreateObject("Body");
    body.transform().SetPosition({5, 9, 3});
    body.AddComponent<Rigidbody>().SetKinematic(true);
    body.AddComponent<SphereCollider>().SetRadius(1.5f);
    // The arm is a child of the body and carries a collider of its own, which gives one body two
    // shapes that a line can meet in either order.
    GameObject& arm = w->CreateObject("Arm", &body);
    arm.transform().SetLocalPosition({2, 0, 0});
    arm.AddComponent<BoxCollider>().SetSize({2, 0.5f, 0.5f});
    Step();
    struct Case {
        std::optional<LayerMask> mask;
        QueryTriggers triggers;
    };
    const Case cases[] = {{std::nullopt, QueryTriggers::Ignore},
                          {kAllLayers, QueryTriggers::Collide},
                          {LayerBit(8), QueryTriggers::Collide},
                          {LayerBit(0) | LayerBit(15), QueryTriggers::Ignore}};
    int blocked = 0, clear = 0;
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 a(u(rng) * 35, 7 + u(rng) * 7, u(rng) * 25);
        const glm::vec3 b(u(rng) * 35, 7 + u(rng) * 7, u(rng) * 25);
        const Case& c = cases[i % 4];
        RaycastHit hit;
        const bool nearest = physics().Linecast(a, b, &hit, c.mask, c.triggers);
        SCOPED_TRACE(testing::Message() << "line " << i);
        // Passing no hit selects the early-ending line test; mask and triggers must match the call
        // above for the comparison to hold.
        ASSERT_EQ(physics().Linecast(a, b, nullptr, c.mask, c.triggers), nearest);
        ++(nearest ? blocked : clear);
    }
    // Were nearly all lines blocked or nearly all clear, agreement would prove little. The 600
    // lines share out evenly, 150 to each of the four cases.
    EXPECT_GT(blocked, 100);
    EXPECT_GT(clear, 100);
}

TEST_F(QueryTest, OverlapSphereListsCollidersInTheOrderTheyWerePlaced) {
    Box("Third", {2, 0, 0}, {1, 1, 1}, 8);
    Box("First", {-2, 0, 0}, {1, 1, 1}, 8);
    Box("Far", {50, 0, 0}, {1, 1, 1}, 8);
    // A body with two colliders counts twice.
    GameObject& cart = w->CreateObject("Cart");
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    cart.AddComponent<BoxCollider>();
    GameObject& wheel = w->CreateObject("Wheel", &cart);
    wheel.transform().SetLocalPosition({0, 0, 1});
    wheel.AddComponent<SphereCollider>();
    std::vector<std::string> names;
    for (Collider* c : physics().OverlapSphere({0, 0, 0}, 3)) names.push_back(c->gameObject().name());
    // The order is that of creation, not of distance or name: the cart sits at the centre of the
    // sphere and still comes third. Far, at x = 50, is out of reach.
    EXPECT_EQ(names, (std::vector<std::string>{"Third", "First", "Cart", "Wheel"}));
    names.clear();
    for (Collider* c : physics().OverlapSphere({0, 0, 0}, 3, LayerBit(8))) names.push_back(c->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Third", "First"}));
}

TEST_F(QueryTest, SweepsStopWhereTheShapeFirstTouches) {
    Box("Wall", {0, 1, 10}, {10, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, &hit, 20));
    // The distance is how far the sphere's centre travels until contact, not how far away the
    // touched point is.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);  // face at 9.5, less the radius
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    ASSERT_TRUE(physics().CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {0, 0, 1}, &hit, 20));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
    // Contact comes after 9 units, so a sweep of 8 ends before it.
    EXPECT_FALSE(physics().SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, &hit, 8));
}

std::shared_ptr<HeightGrid> Slope() {
    // 11 x 11 samples over 100 x 50 m from (-50, -25), rising 1 m per 10 m along x.
    auto g = std::make_shared<HeightGrid>();
    g->resolutionX = 11;
    g->resolutionZ = 11;
    g->sizeX = 100;
    g->sizeZ = 50;
    g->minX = -50;
    g->minZ = -25;
    // Samples are stored row by row with x running fastest, so sample (ix, iz) is at iz * 11 + ix.
    // The height equals ix, and the samples lie 10 m apart along x.
    for (int iz = 0; iz < 11; ++iz)
        for (int ix = 0; ix < 11; ++ix) g->heights.push_back(static_cast<float>(ix));
    return g;
}

TEST_F(QueryTest, TerrainHitsReportTheTextureCoordinateOfTheHitPoint) {
    GameObject& t = w->CreateObject("Terrain");
    t.SetLayer(15);
    ASSERT_TRUE(t.AddComponent<TerrainCollider>().SetHeights(Slope()));
    RaycastHit hit;
    // Both coordinates are three quarters of the way across: (25 + 50) / 100 and (12.5 + 25) / 50.
    // Mask 0x8000 is the bit of layer 15.
    ASSERT_TRUE(physics().Raycast({25, 100, 12.5f}, {0, -1, 0}, &hit, kUnbounded, 0x8000));
    EXPECT_EQ(hit.gameObject(), &t);
    EXPECT_NEAR(hit.point.y, 7.5f, 1e-3);  // 75 m along the rise
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4);
    // A rise of 1 in 10 has the normal (-0.1, 1, 0) before scaling; divided by its length, the
    // root of 1.01, x becomes -0.0995.
    EXPECT_NEAR(hit.normal.x, -0.0995f, 1e-3);
    // From below, the ground is not seen.
    EXPECT_FALSE(physics().Raycast({25, -10, 12.5f}, {0, 1, 0}, &hit));
    // A character walks up it.
    auto& cc = Character("Player", {-40, 2, 0}, {4, 0, 0});
    Step(250);
    EXPECT_TRUE(cc.isGrounded());
    // The ground height at x is (x + 50) / 10. Five seconds at speed 4 take the character from x =
    // -40 to about -20, where the ground is at 3.
    EXPECT_NEAR(cc.transform().position().y, (cc.transform().position().x + 50) / 10 + cc.skinWidth(), 0.05f);
}

TEST_F(QueryTest, ASceneTerrainReadsTheGeneratedWorldsHeightField) {
    w.Load(R"({"objects": [{"name": "Terrain", "layer": 15, "tag": "Environment",
        "components": [{"type": "TerrainCollider", "terrain": "world/terrain.json"}]}]})");
    // The same file is read a second time, directly, so the collider's answers are compared with
    // the stored field and not with themselves.
    const Terrain terrain = loadTerrain(w->content().Resolve("world/terrain.json"));
    const HeightField& field = terrain.heights;
    RaycastHit hit;
    // At grid samples the ground is exactly the stored height.
    for (auto [ix, iz] : {std::pair{512, 512}, std::pair{300, 700}, std::pair{800, 150}}) {
        const float x = field.sampleX(ix), z = field.sampleZ(iz);
        ASSERT_TRUE(physics().Raycast({x, 500, z}, {0, -1, 0}, &hit, kUnbounded, 0x8000));
        EXPECT_NEAR(hit.point.y, field.sample(ix, iz), 1e-3f);
        EXPECT_EQ(hit.gameObject()->tag(), "Environment");
        const glm::vec2 uv = field.uvAt(x, z);
        EXPECT_NEAR(hit.textureCoord.x, uv.x, 1e-5f);
        EXPECT_NEAR(hit.textureCoord.y, uv.y, 1e-5f);
    }
}

TEST_F(QueryTest, TerrainRaysMeetTheSameTrianglesAsEveryOtherQuery) {
    // A bumpy 33 x 33 grid; every ray is checked against all its triangles one by one.
    std::mt19937 rng(5);
    BumpyTerrain(rng);
    // The triangles are compared with rays in world space, so their vertices must already include
    // the terrain's position.
    const StaticTriangles tris = physics().CollectStaticGeometry();
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        const glm::vec3 o(u(rng) * 40, 4 + u(rng) * 8, u(rng) * 30);
        const glm::vec3 d = glm::normalize(glm::vec3(u(rng), u(rng) - 0.3f, u(rng)));
        float best = kUnbounded;
        // The indices come in threes. Writing k + 2 < size avoids subtracting from an unsigned
        // size, which would wrap round for an empty list.
        for (std::size_t k = 0; k + 2 < tris.indices.size(); k += 3) {
            const glm::vec3 a = tris.vertices[tris.indices[k]], b = tris.vertices[tris.indices[k + 1]],
                            c = tris.vertices[tris.indices[k + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a);
            // The normal keeps its full length, because that length cancels out in the division
            // below. With n = (0, 2, 0), the plane at y = 0 and a ray straight down from y = 5,
            // den is -2 and the numerator -10, which gives a distance of 5. A den of zero or more
            // means a parallel ray or the back of the face.
            const float den = glm::dot(n, d);
            if (den >= 0) continue;
            const float tt = glm::dot(n, a - o) / den;
            if (tt < 0 || tt >= best) continue;
            const glm::vec3 p = o + d * tt;
            // The point is inside when it lies on the inner side of all three edges; a negative
            // product with the normal puts it outside one of them.
            if (glm::dot(glm::cross(b - a, p - a), n) < 0 || glm::dot(glm::cross(c - b, p - b), n) < 0 ||
                glm::dot(glm::cross(a - c, p - c), n) < 0)
                continue;
            best = tt;
        }
        RaycastHit hit;
        const bool got = physics().Raycast(o, d, &hit, 200);
        SCOPED_TRACE(testing::Message() << "ray " << i);
        // The reference loop has no length limit, so hits at 200 or beyond must count as misses to
        // match the query.
        ASSERT_EQ(got, best < 200);
        if (got) {
            ++hits;
            EXPECT_NEAR(hit.distance, best, 1e-3f);
        }
    }
    EXPECT_GT(hits, 80);  // enough of them hit to mean something
}

// The distance from p to the nearest point of triangle (a, b, c).
float TriangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The normal is not scaled to length 1, hence the division by dot(n, n) when p is dropped onto
    // the plane. The triangle must have an area: with all corners on one line, n is zero and the
    // division has no meaning.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const glm::vec3 q = p - n * (glm::dot(n, p - a) / glm::dot(n, n));
    if (glm::dot(glm::cross(b - a, q - a), n) >= 0 && glm::dot(glm::cross(c - b, q - b), n) >= 0 &&
        glm::dot(glm::cross(a - c, q - c), n) >= 0)
        return glm::length(p - q);
    auto segment = [&](const glm::vec3& s, const glm::vec3& e) {
        // The clamp keeps the nearest point on the edge itself. For s = (0, 0, 0), e = (2, 0, 0)
        // and p = (5, 4, 0), t would be 10 / 4 = 2.5; held at 1 it picks e, and the distance is 5.
        const float t = std::clamp(glm::dot(p - s, e - s) / glm::dot(e - s, e - s), 0.0f, 1.0f);
        return glm::length(p - (s + (e - s) * t));
    };
    // When p drops outside the triangle, the nearest point lies on its border, so the smallest of
    // the three edge distances is the answer.
    return std::min({segment(a, b), segment(b, c), segment(c, a)});
}

TEST_F(QueryTest, SpheresOverlapATerrainExactlyWhereItsTrianglesComeWithinTheRadius) {
    // Spheres above, across and below a bumpy grid, small and large, against a test of every
    // triangle; a sphere that only grazes the surface (within 1 cm) may go either way.
    std::mt19937 rng(9);
    BumpyTerrain(rng);
    const StaticTriangles tris = physics().CollectStaticGeometry();
    std::uniform_real_distribution<float> u(-1, 1), size(0.05f, 1);
    int touching = 0, apart = 0;
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 centre(u(rng) * 40, 4 + u(rng) * 10, u(rng) * 30);
        // One sphere in three is large, with a radius from 0.6 to 12; the others range from 0.1 to
        // 2. Large ones touch many triangles at once, small ones can fit between the bumps.
        const float radius = i % 3 == 0 ? size(rng) * 12 : size(rng) * 2;
        float nearest = 1e30f;
        for (std::size_t k = 0; k + 2 < tris.indices.size(); k += 3)
            nearest = std::min(nearest, TriangleDistance(centre, tris.vertices[tris.indices[k]],
                                                         tris.vertices[tris.indices[k + 1]],
                                                         tris.vertices[tris.indices[k + 2]]));
        if (std::fabs(nearest - radius) < 0.01f) continue;
        SCOPED_TRACE(testing::Message() << "sphere " << i << " at " << centre.x << ", " << centre.y << ", " << centre.z
                                        << " of radius " << radius << ", nearest triangle " << nearest);
        const auto found = physics().OverlapSphere(centre, radius);
        // The terrain is one collider and is listed once, however many triangles the sphere
        // reaches. A sphere wholly below the surface finds nothing, as the terrain is a surface
        // and not a solid.
        ASSERT_EQ(found.size(), nearest < radius ? 1u : 0u);
        (nearest < radius ? touching : apart) += 1;
    }
    // Both answers are common enough to mean something.
    EXPECT_GT(touching, 100);
    EXPECT_GT(apart, 100);
}

TEST_F(QueryTest, AMissingTerrainFileIsReportedByName) {
    w.Load(R"({"objects": [{"name": "Terrain", "components": [{"type": "TerrainCollider", "terrain": "world/none.json"}]}]})");
    EXPECT_TRUE(w.LogContains("world/none.json"));
    // The scene still loads, but the terrain without its data takes no part in queries.
    EXPECT_FALSE(physics().Raycast({0, 500, 0}, {0, -1, 0}));
}

TEST_F(QueryTest, BadTerrainDataIsRefusedWithAReason) {
    auto bad = Slope();
    bad->heights.pop_back();
    GameObject& t = w->CreateObject("Terrain");
    EXPECT_FALSE(t.AddComponent<TerrainCollider>().SetHeights(bad));
    // The full grid has 121 samples, and one was removed.
    EXPECT_TRUE(w.LogContains("120 samples, not 11 x 11"));
    EXPECT_FALSE(physics().Raycast({0, 100, 0}, {0, -1, 0}));
}

TEST_F(QueryTest, MeshHitsInterpolateTheMeshTextureCoordinates) {
    GameObject& quad = w->CreateObject("Quad");
    quad.transform().SetPosition({0, 1, 0});
    quad.transform().SetLocalScale({2, 1, 2});
    // The corners of both triangles are ordered so that the cross product of their edges points
    // up, which makes the top the front face. Reversing them would turn the quad over and swap the
    // results of the rays from above and below.
    auto& mesh = quad.AddComponent<MeshCollider>();
    // A 1 x 1 quad in x-z facing up, uv = (x, z) + 0.5.
    mesh.SetMesh({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, {0, 3, 2, 0, 2, 1},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0.5f, 5, -0.25f}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4);
    // The object's scale of 2 is undone first: world (0.5, -0.25) is (0.25, -0.125) on the quad,
    // and adding 0.5 gives (0.75, 0.375).
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4);  // x 0.5 of a quad scaled to 2
    EXPECT_NEAR(hit.textureCoord.y, 0.375f, 1e-4);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(physics().Raycast({0.5f, -5, -0.25f}, {0, 1, 0}, &hit));  // the back of the face
    // Setting the mesh again without texture coordinates drops the old ones, and hits then report
    // (0, 0).
    mesh.SetMesh(mesh.vertices(), mesh.triangles());
    ASSERT_TRUE(physics().Raycast({0.5f, 5, -0.25f}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.textureCoord, glm::vec2(0, 0));
    mesh.SetMesh(mesh.vertices(), {0, 3, 9});
    EXPECT_TRUE(w.LogContains("names vertex 9 of 4"));
    // The refused mesh does not leave the previous one in place: the ray that hit before now finds
    // nothing.
    EXPECT_FALSE(physics().Raycast({0.5f, 5, -0.25f}, {0, -1, 0}, &hit));
}

}  // namespace
}  // namespace cf::test
