/*
 * Puts capsule characters into small scenes and checks where their feet end up, what they report
 * touching and what stops them. A test builds boxes, ramps or a terrain, adds characters with a
 * fixed walking speed, runs physics steps and then reads positions. The fixture's Walker applies
 * that speed once per physics step, so the distance follows from the step count: 50 steps are 1 s,
 * and a speed of 3 covers 3 units on open ground. Characters made without a speed stay in place
 * unless they fall or the test moves them itself.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/height_grid.h"
#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

class CharacterTest : public PhysicsTest {
protected:
    // The object's position marks the feet because the fixture centres a capsule of height 2 one
    // unit above it. A test that changes the height must move the centre too, or the capsule's
    // bottom leaves this point.
    glm::vec3 Feet(const CharacterController& cc) { return cc.transform().position(); }
    // A ramp rising towards +x at `degrees`, its lower edge on the ground at x = 2.
    void Ramp(float degrees, float z) {
        const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
        // The offset (10, -0.5) leads from the box's upper lower-end edge to its middle. Turning
        // it by the same tilt keeps that edge at (2, 0) for each slope, so a walker meets the ramp
        // at ground level with no lip to step over.
        const glm::vec3 centre = glm::vec3(2, 0, z) + tilt * glm::vec3(10, -0.5f, 0);
        GameObject& r = Box("Ramp", centre, {20, 1, 8}, 15);
        r.transform().SetRotation(tilt);
    }
    // Cases of a table stand side by side, 20 units apart along z.
    static float Lane(std::size_t i) { return 20.0f * static_cast<float>(i); }
};

TEST_F(CharacterTest, FallsOntoTheGroundAndIsGroundedOnlyThere) {
    Ground();
    auto& cc = Character("Player", {0, 3, 0});
    Step(5);
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(Feet(cc).y, 3.0f);
    Step(60);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Below);
    // A resting character floats one skin width above the surface, so its feet settle at skinWidth
    // and not at 0.
    EXPECT_NEAR(Feet(cc).y, cc.skinWidth(), 0.01f);
    // Walked off the edge of a platform it falls again.
    cc.transform().SetPosition({0, 10, 0});
    Step(2);
    EXPECT_FALSE(cc.isGrounded());
}

TEST_F(CharacterTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Ground();
    Box("Wall", {0, 1, 3}, {20, 2, 1});
    auto& cc = Character("Player", {0, 0.1f, 0}, {2, 0, 4});
    Step(50);  // 1 s
    const glm::vec3 at = Feet(cc);
    // The wall is centred at z = 3 and 1 deep, so its near face is at 2.5. Unblocked, a speed of 4
    // would have brought the feet to z = 4 in this second.
    EXPECT_NEAR(at.z, 2.5f - cc.radius() - cc.skinWidth(), 0.02f);  // against the wall's face
    EXPECT_NEAR(at.x, 2.0f, 0.05f);                                 // still going sideways at full speed
    EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Sides);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterTest, ClimbsStepsUpToItsStepOffset) {
    struct Case {
        float stepHeight, stepOffset;
        bool climbs;
    };
    const std::vector<Case> cases = {{0.3f, 0.5f, true}, {0.45f, 0.5f, true}, {0.7f, 0.5f, false},
                                     {0.55f, 0.5f, false}, {0.3f, 0.0f, false}};
    // The fifth lane lies at z = 80; the default ground of 100 ends at z = 50 and would leave the
    // last walkers without a floor.
    Ground(500);
    std::vector<CharacterController*> walkers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The front face is at x = 4: centre 5 less half the width of 2. A walker that gets up
        // ends near x = 5, since it starts at 2 and walks 3 units.
        Box("Step", {5, cases[i].stepHeight / 2, Lane(i)}, {2, cases[i].stepHeight, 8});
        auto& cc = Character("Player", {2, 0.1f, Lane(i)}, {3, 0, 0});
        cc.SetStepOffset(cases[i].stepOffset);
        walkers.push_back(&cc);
    }
    Step(50);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "step " << c.stepHeight << " offset " << c.stepOffset);
        const glm::vec3 at = Feet(*walkers[i]);
        if (c.climbs) {
            EXPECT_GT(at.x, 4.6f);
            EXPECT_NEAR(at.y, c.stepHeight + walkers[i]->skinWidth(), 0.02f);
        } else {
            // A blocked capsule stops with its centre about one radius before the face, near x =
            // 3.5.
            EXPECT_LT(at.x, 4.5f);
            EXPECT_LT(at.y, 0.2f);
        }
    }
}

TEST_F(CharacterTest, SlopeLimitDecidesWhatItCanWalkUp) {
    struct Case {
        float slope, limit;
        bool climbs;
    };
    // The 70-degree ramp appears under two limits, so there the limit alone decides the result.
    const std::vector<Case> cases = {{30, 45, true}, {50, 45, false}, {60, 65, true}, {70, 65, false}, {70, 90, true}};
    Ground(500);
    std::vector<CharacterController*> walkers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Ramp(cases[i].slope, Lane(i));
        auto& cc = Character("Player", {0, 0.1f, Lane(i)}, {3, 0, 0});
        cc.SetSlopeLimit(cases[i].limit);
        walkers.push_back(&cc);
    }
    Step(100);  // 2 s at 3 units a second
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << " limit " << c.limit);
        const glm::vec3 at = Feet(*walkers[i]);
        if (c.climbs) {
            // On open ground the walker would reach x = 6, 4 units past the ramp's foot. At 30
            // degrees, even 4 units measured along the slope rise by 2, well over this bound.
            EXPECT_GT(at.y, 1.0f);
        } else {
            EXPECT_LT(at.y, 0.5f);
            EXPECT_LT(at.x, 2.5f);
        }
    }
}

TEST_F(CharacterTest, CrouchedStanceFitsUnderABarThatStopsAStandingOne) {
    Ground(500);
    for (std::size_t lane : {0u, 1u}) Box("Bar", {4, 1.8f, Lane(lane)}, {1, 1, 8});  // underside at 1.3
    auto& standing = Character("Standing", {0, 0.1f, Lane(0)}, {3, 0, 0});
    auto& crouched = Character("Crouched", {0, 0.1f, Lane(1)}, {3, 0, 0});
    // Height and centre change together: a capsule 1 high centred at 0.5 spans 0 to 1 and clears
    // the bar's underside, while the standing one reaches up to 2.
    crouched.SetHeight(1.0f);
    crouched.SetCenter({0, 0.5f, 0});
    Step(100);
    EXPECT_LT(Feet(standing).x, 3.5f);
    EXPECT_GT(Feet(crouched).x, 5.0f);
}

TEST_F(CharacterTest, StanceChangesMoveTheHeadAndKeepTheFeetOnTheGround) {
    Ground();
    auto& cc = Character("Player", {0, 0.1f, 0});
    Step(10);
    const glm::vec3 feet = Feet(cc);
    auto headHit = [&] { return physics().Raycast({0, 1.6f, -5}, {0, 0, 1}, nullptr, 10); };
    EXPECT_TRUE(headHit());
    cc.SetHeight(1.0f);  // crouch
    cc.SetCenter({0, 0.5f, 0});
    // No step runs between the stance change and this ray, so queries have to see the new shape at
    // once. The crouched capsule ends near 1, below the ray at 1.6.
    EXPECT_FALSE(headHit());
    Step(10);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(Feet(cc).y, feet.y, 0.01f);
    cc.SetHeight(2.0f);  // stand up again
    cc.SetCenter({0, 1, 0});
    EXPECT_TRUE(headHit());
    Step(10);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(Feet(cc).y, feet.y, 0.01f);
}

TEST_F(CharacterTest, ADisabledControllerNeitherMovesNorBlocks) {
    Ground();
    auto& parked = Character("Parked", {3, 0.1f, 0});
    Step(10);
    parked.SetEnabled(false);
    const glm::vec3 before = Feet(parked);
    EXPECT_EQ(parked.Move({5, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Feet(parked), before);
    EXPECT_FALSE(physics().Raycast({3, 1, -5}, {0, 0, 1}, nullptr, 10));
    auto& walker = Character("Walker", {0, 0.1f, 0}, {3, 0, 0});
    // Two seconds at speed 3 lead to x = 6, straight through the parked character at x = 3.
    Step(100);
    EXPECT_GT(Feet(walker).x, 5.0f);  // walked through where the parked one stands
    parked.SetEnabled(true);
    EXPECT_TRUE(physics().Raycast({3, 1, -5}, {0, 0, 1}, nullptr, 10));
}

TEST_F(CharacterTest, LeftInsideTheGroundItsNextMoveTakesItOutOnTop) {
    // A flat terrain, a surface without a volume: once under it, a body stays under.
    auto flat = std::make_shared<HeightGrid>();
    flat->resolutionX = flat->resolutionZ = 2;
    flat->sizeX = flat->sizeZ = 100;
    flat->minX = flat->minZ = -50;
    flat->heights.assign(4, 0.0f);
    GameObject& terrain = w->CreateObject("Terrain");
    terrain.SetLayer(15);
    ASSERT_TRUE(terrain.AddComponent<TerrainCollider>().SetHeights(flat));
    struct Case {
        const char* name;
        bool switchedOff;  // put there while switched off, as a rider let go by its mount
    };
    for (const Case& c : {Case{"moved there", false}, Case{"moved there while switched off", true}}) {
        auto& cc = Character(c.name, {0, 3, 0});
        for (int i = 0; i < 3; ++i) cc.Move({0, -0.1f, 0});  // its overlap looks are now a few moves off
        if (c.switchedOff) cc.SetEnabled(false);
        // With its feet at -0.6 the capsule still reaches up to 1.4 and so crosses the surface,
        // which gives the next move an overlap to resolve.
        cc.transform().SetPosition({0, -0.6f, 0});
        Step();
        cc.SetEnabled(true);
        // A fall of a sky-dive's step: ahead and down.
        cc.Move({0, 0, 2});
        // Without being lifted out first, this move would take the feet from -0.6 down to -1.3.
        cc.Move({0, -0.7f, 0});
        EXPECT_NEAR(Feet(cc).y, cc.skinWidth(), 0.05f) << c.name;
        EXPECT_TRUE(cc.isGrounded()) << c.name;
        // Both cases use the same spot, and controllers block each other, so the first character
        // must be gone before the second is made.
        w->Destroy(cc.gameObject());
        Step();
    }
}

TEST_F(CharacterTest, ItsOwnHitBoxesDoNotBlockIt) {
    Ground();
    auto& cc = Character("Player", {0, 0.1f, 0}, {3, 0, 0});
    GameObject& head = w->CreateObject("PlayerHead", &cc.gameObject());
    head.transform().SetLocalPosition({0.3f, 1.7f, 0});  // pokes out of the capsule's front
    head.AddComponent<SphereCollider>().SetRadius(0.3f);
    Step(50);
    EXPECT_NEAR(Feet(cc).x, 3.0f, 0.05f);
    RaycastHit hit;
    // At this height the head reaches 0.6 ahead of the feet and the capsule less than 0.5, so a
    // ray from the front meets the head first.
    ASSERT_TRUE(physics().Raycast(Feet(cc) + glm::vec3(5, 1.7f, 0), {-1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject(), &head);  // yet it is there for shots
}

TEST_F(CharacterTest, ControllersBlockEachOther) {
    Ground();
    Character("Standing", {3, 0.1f, 0});
    auto& walker = Character("Walker", {0, 0.1f, 0}, {3, 0, 0});
    Step(100);
    // Each capsule contributes one radius to the gap between the two centres; unblocked, the
    // walker would have ended at x = 6.
    EXPECT_NEAR(Feet(walker).x, 3.0f - 2 * walker.radius() - walker.skinWidth(), 0.05f);
}

TEST_F(CharacterTest, ANonFiniteMoveIsReportedOnceAndIgnored) {
    Ground();
    auto& cc = Character("Player", {0, 0.1f, 0});
    Step(5);
    const glm::vec3 before = Feet(cc);
    cc.Move({NAN, 0, 0});
    cc.Move({0, INFINITY, 0});
    EXPECT_EQ(Feet(cc), before);
    // Two bad moves were made, one with NaN and one with infinity, yet a single line naming the
    // character may appear.
    int lines = 0;
    for (const auto& l : w->capturedLog())
        if (l.find("Player") != std::string::npos && l.find("not a finite number") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace cf::test
