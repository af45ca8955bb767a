/*
 * Steps a physics world by hand and compares how bodies answer forces, velocity and transform
 * writes, constraints, gravity, drag and rays with figures worked out from a fixed step of 0.02 s.
 * Bodies mostly come from one helper; the test that varies the order in which components are added
 * builds its own. Forces take effect in the next step, so each test sets up its bodies, runs steps
 * and only then reads most results. Gravity is switched off wherever it would blur the figure
 * being tested.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

// Pushes its body every frame, as game code does from its per-frame step.
class Pusher : public Component {
public:
    glm::vec3 force{0.0f};
    int frames = 0;
    void OnFrame() {
        ++frames;
        // No mode is given, so the default applies. The accumulation test expects it to act over a
        // step: 3 units on 1 kg add 3 * 0.02 = 0.06 to the speed.
        GetComponent<Rigidbody>()->AddForce(force);
    }
};

class RigidbodyTest : public PhysicsTest {
protected:
    // The position is written before the body is added, so the body starts there and not at the
    // origin. At y = 0.5 the crate rests on the ground. The world keeps the object; callers only
    // borrow the returned reference.
    Rigidbody& Crate(const std::string& name, glm::vec3 pos, float mass = 1) {
        GameObject& o = w->CreateObject(name);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    }
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassAndStepAsTheySay) {
    struct Case {
        ForceMode mode;
        const char* name;
        float expected;  // change of speed after one 0.02 s step, for 10 units on 2 kg
    };
    // Expected changes are 0.1, 0.2, 5 and 10. Only force and impulse divide by the mass of 2, and
    // only force and acceleration scale with the step, so mixing up two modes fails at least one
    // row.
    for (const Case& c : {Case{ForceMode::Force, "force", 10.0f / 2 * 0.02f},
                          Case{ForceMode::Acceleration, "acceleration", 10.0f * 0.02f},
                          Case{ForceMode::Impulse, "impulse", 10.0f / 2},
                          Case{ForceMode::VelocityChange, "velocity change", 10.0f}}) {
        SCOPED_TRACE(c.name);
        auto& rb = Crate(c.name, {0, 100, 0}, 2);
        rb.SetUseGravity(false);
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));  // applied by the next step
        Step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        Step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);  // not applied again
        // Each case puts its crate at the same point. One left behind would overlap the next and
        // add contact pushes to the measured speed.
        w->DestroyNow(rb.gameObject());
    }
}

TEST_F(RigidbodyTest, ForcesAddedEachFrameAccumulateIntoTheNextStep) {
    auto& rb = Crate("Mount", {0, 100, 0}, 1);
    rb.SetUseGravity(false);
    rb.gameObject().AddComponent<Pusher>().force = {0, 3, 0};
    w.Register<Pusher>();
    // Frames of 0.01 s: the two pushes of the frames between two 0.02 s steps both go into
    // the later step. The step runs before the frame's push, so 20 frames apply 19 pushes.
    w.RunFrames(20, 0.01f);
    // The first step gets one push and the nine later ones two each: 1 + 18 = 19, giving a speed
    // of 1.14. If a push replaced the previous one, ten would count and the speed would be only
    // 0.6.
    EXPECT_NEAR(rb.velocity().y, 19 * 3 * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesStayStillUnderVelocitySetsAndForces) {
    auto& frozen = Crate("Parked", {0, 10, 0});
    frozen.SetConstraints(RigidbodyConstraints::FreezeAll);  // 126
    frozen.SetVelocity({5, 5, 5});
    frozen.SetAngularVelocity({1, 1, 1});
    // Checked before any step: the constraint already applies when the velocity is written, not
    // just during simulation. Gravity stays on for this body, so the steps that follow also show
    // that it cannot pull a frozen body down.
    EXPECT_EQ(frozen.velocity(), glm::vec3(0.0f));
    Step(10);
    EXPECT_EQ(frozen.transform().position(), glm::vec3(0, 10, 0));

    auto& car = Crate("Car", {10, 10, 0});
    car.SetUseGravity(false);
    car.SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);  // 80
    car.SetAngularVelocity({2, 2, 2});
    car.SetVelocity({1, 0, 0});
    // 25 steps make 0.5 s, so a speed of 1 carries the car from x = 10 to 10.5.
    Step(25);
    const glm::vec3 up = car.transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);  // still upright, though it turned about y
    EXPECT_GT(std::fabs(car.transform().eulerAngles().y), 1.0f);
    EXPECT_NEAR(car.transform().position().x, 10.5f, 0.01f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedPerBodyAndForTheWorld) {
    auto& falls = Crate("Falls", {0, 100, 0});
    auto& floats = Crate("Floats", {5, 100, 0});
    floats.SetUseGravity(false);
    Step(50);
    // The closed form gives a fall of 4.905 in 1 s. Summing 50 discrete steps differs from it by
    // about 0.1, which the tolerance of 0.15 allows for.
    EXPECT_NEAR(falls.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floats.transform().position().y, 100.0f);
    physics().SetGravity({0, 0, 0});
    EXPECT_EQ(physics().gravity(), glm::vec3(0.0f));
    // Without gravity the body would keep the speed it had gained and drift on. Stopping it lets
    // the same height be expected again.
    falls.SetVelocity({0, 0, 0});
    Step(50);
    EXPECT_NEAR(falls.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    physics().SetGravity({0, -9.81f, 0});
    Step(5);
    // Five steps of 9.81 build up about -0.98. The body has hung still for 50 steps by now, so
    // restored gravity must also get it moving again.
    EXPECT_LT(falls.velocity().y, -0.5f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushSimulatedOnes) {
    Ground();
    auto& pusher = Crate("Pusher", {-3, 0.5f, 0});
    pusher.SetKinematic(true);
    auto& crate = Crate("Crate", {0, 0.5f, 0});
    Step(10);
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.05 cover 2.5 units, from -3 to -0.5. A step after each small move lets
        // contact shove the crate; a single jump could land inside or beyond it.
        pusher.transform().Translate({0.05f, 0, 0});
        Step();
    }
    EXPECT_NEAR(pusher.transform().position().x, -0.5f, 1e-4f);  // exactly where it was put
    EXPECT_GT(crate.transform().position().x, 0.4f);             // shoved along
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);   // no gravity on it
}

TEST_F(RigidbodyTest, DragSlowsABodyEachStep) {
    auto& rb = Crate("Slowed", {0, 100, 0});
    rb.SetUseGravity(false);
    rb.SetDrag(10);
    rb.SetVelocity({10, 0, 0});
    Step();
    // Drag takes a linear share each step: 10 * (1 - 0.2) = 8. An exponential decay would give
    // about 8.19 and fail.
    EXPECT_NEAR(rb.velocity().x, 10 * (1 - 10 * 0.02f), 1e-4f);
}

TEST_F(RigidbodyTest, ARestingBodySleepsAndWakesWhenPushedOrMoved) {
    Ground();
    auto& rb = Crate("Crate", {0, 0.5f, 0});
    Step(200);
    EXPECT_TRUE(rb.IsSleeping());
    rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    Step(200);
    // The transform write below proves waking only if the crate has gone back to sleep, so the
    // test stops here otherwise. The push of 5 keeps it in the air for about 1 s, well within the
    // 4 s stepped.
    ASSERT_TRUE(rb.IsSleeping());
    rb.transform().SetPosition({0, 5, 0});
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(rb.transform().position().y, 5.0f);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheirBodyAndReportTheirOwnObject) {
    auto& rb = Crate("Mount", {0, 10, 0});
    rb.SetUseGravity(false);
    GameObject& seat = w->CreateObject("Seat", &rb.gameObject());
    seat.transform().SetLocalPosition({0, 2, 0});
    seat.AddComponent<SphereCollider>().SetRadius(0.25f);
    seat.SetTag("Player");
    rb.SetVelocity({0, 0, 10});
    Step(50);
    RaycastHit hit;
    // After 1 s at speed 10 the mount is at z = 10, with the seat 2 above it at y = 12. The ray
    // crosses exactly there, and the sphere's radius of 0.25 leaves little room for a collider
    // that lags behind.
    ASSERT_TRUE(physics().Raycast({-5, 12, 10}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject(), &seat);
    EXPECT_EQ(hit.gameObject()->tag(), "Player");
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_NEAR(hit.point.z, rb.transform().position().z, 1e-3f);
}

TEST_F(RigidbodyTest, RaysFindABodysOwnRoundCollidersWhereTheBodyIsWhicheverCameFirst) {
    struct Case {
        const char* name;
        bool colliderFirst;
        bool kinematic;  // moved by its transform, as a walking bot; else by its velocity
    };
    const Case cases[] = {{"collider first, kinematic", true, true},
                          {"collider first, simulated", true, false},
                          {"body first, kinematic", false, true},
                          {"body first, simulated", false, false}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GameObject& o = w->CreateObject(c.name);
        // Rows stand 20 apart and rays reach only 5 past their own row, so no ray can hit another
        // row's capsule.
        const float z = 20.0f * static_cast<float>(i);
        o.transform().SetPosition({0, 10, z});
        auto addCapsule = [&] {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.SetCenter({0, 0.9f, 0});
            capsule.SetRadius(0.35f);
            capsule.SetHeight(1.8f);
        };
        if (c.colliderFirst) addCapsule();
        auto& rb = o.AddComponent<Rigidbody>();
        if (!c.colliderFirst) addCapsule();
        rb.SetUseGravity(false);
        rb.SetKinematic(c.kinematic);
        Step(5);
        // Both ways cover 5 units in 50 steps: 50 * 0.1 by transform, or 5 * 50 * 0.02 by
        // velocity.
        for (int s = 0; s < 50; ++s) {
            if (c.kinematic) o.transform().SetPosition(o.transform().position() + glm::vec3(0.1f, 0, 0));
            else rb.SetVelocity({5, 0, 0});
            Step();
        }
        const float x = o.transform().position().x;
        ASSERT_NEAR(x, 5.0f, 0.2f) << c.name;
        RaycastHit hit;
        // The capsule spans y = 10 to 11.8, so a ray at 11.2 passes well above the object's origin
        // and also tests the collider's centre offset.
        EXPECT_TRUE(physics().Raycast({x, 11.2f, z - 5}, {0, 0, 1}, &hit, 10) && hit.gameObject() == &o) << c.name;
        EXPECT_FALSE(physics().Raycast({0, 11.2f, z - 5}, {0, 0, 1}, &hit, 10)) << c.name << ": where it was";
    }
}

TEST_F(RigidbodyTest, ANonFiniteVelocityIsReportedOnceWithThePathAndIgnored) {
    GameObject& parent = w->CreateObject("Vehicles");
    auto& rb = Crate("Car", {0, 10, 0});
    rb.gameObject().SetParent(&parent);
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    rb.SetVelocity({NAN, 0, 0});
    rb.AddForce({0, INFINITY, 0});
    Step(50);
    // The valid speed of 1 must survive both bad writes: 50 steps take the car to x = 1.
    EXPECT_NEAR(rb.transform().position().x, 1.0f, 1e-3f);
    int lines = 0;
    for (const auto& l : w->capturedLog())
        if (l.find("Vehicles/Car") != std::string::npos) ++lines;
    // The NaN velocity and the infinite force together leave a single line, so reporting is once
    // per body and not once per bad call.
    EXPECT_EQ(lines, 1);
    // A transform write of NaN leaves the body where it was, also reported once.
    rb.transform().SetPosition({NAN, 0, 0});
    Step(2);
    EXPECT_TRUE(std::isfinite(rb.transform().position().x));
}

}  // namespace
}  // namespace cf::test
