/*
 * Builds small physics scenes and checks which trigger and contact events they raise, along with
 * what ray and overlap queries find. Recorders on the objects log strings such as
 * "Zone.enter:Player", so what either side of a meeting was told can be checked apart. Objects are
 * built or changed first, Step then runs the simulation, and the logs are read after it. A log
 * keeps growing through a test, so later expectations repeat the earlier entries. A speed of 5
 * covers 10 units in 100 steps, which makes one step 0.02 s.
 */
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

using Strings = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
protected:
    // The recorder is added here because a volume without one would have no log for Events to
    // read.
    GameObject& Volume(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
        GameObject& v = Box(name, pos, size, layer, /*trigger=*/true);
        v.AddComponent<PhysicsRecorder>();
        return v;
    }
    // The feet position is what callers give, so a y of 0.1 starts the character just above the
    // ground. The recorder goes on the character's game object, which lets a test check its side
    // of an event too.
    CharacterController& Person(const std::string& name, glm::vec3 feet, glm::vec3 speed = glm::vec3(0.0f)) {
        auto& cc = Character(name, feet, speed);
        cc.gameObject().AddComponent<PhysicsRecorder>();
        return cc;
    }
};

TEST_F(TriggerTest, ACharacterWalkingThroughAVolumeEntersAndLeavesOnce) {
    Ground();
    Volume("Zone", {5, 1, 0}, {2, 2, 4});
    // The zone spans x from 4 to 6. At 0.1 units a step the player needs about 20 steps to cross
    // it, which is why more than 5 stays are expected below while enter and exit come once.
    Person("Player", {0, 0.1f, 0}, {5, 0, 0});
    Step(100);  // 10 units: through and out
    EXPECT_EQ(Events("Zone"), (Strings{"Zone.enter:Player", "Zone.exit:Player"}));
    EXPECT_EQ(Events("Player"), (Strings{"Player.enter:Zone", "Player.exit:Zone"}));
    EXPECT_GT(w.Get<PhysicsRecorder>("Zone").stays, 5);
}

TEST_F(TriggerTest, VolumesAndCollidersMovedByTransformWritesEnterAndLeave) {
    // A land area crossed by a plane's collider, neither with a body.
    Volume("Land", {0, 100, 0}, {200, 50, 200});
    GameObject& plane = Box("Plane", {-150, 100, 0}, {4, 2, 8});
    plane.AddComponent<PhysicsRecorder>();
    // Each pass moves the plane 10 units, from x = -150 to 150. The land ends at -100 and 100 and
    // the plane is 2 wide on either side of its centre, so it starts and finishes clear of the
    // land. The step after each write gives the engine a chance to notice the new place.
    for (int i = 0; i < 30; ++i) {
        plane.transform().SetPosition(plane.transform().position() + glm::vec3(10, 0, 0));
        Step();
    }
    EXPECT_EQ(Events("Land"), (Strings{"Land.enter:Plane", "Land.exit:Plane"}));
    EXPECT_EQ(Events("Plane"), (Strings{"Plane.enter:Land", "Plane.exit:Land"}));
    // A falling crate's volume over a standing character.
    Ground();
    Person("Player", {0, 0.1f, 0});
    GameObject& crate = Volume("Crate", {0, 20, 0}, {1, 1, 1});
    // The crate sinks 0.5 a step, 20 units in all, and ends centred at y = 0, still over the
    // player's feet. That is why an enter is expected without an exit.
    for (int i = 0; i < 40; ++i) {
        crate.transform().Translate({0, -0.5f, 0});
        Step();
    }
    EXPECT_EQ(Events("Crate"), (Strings{"Crate.enter:Player"}));
}

TEST_F(TriggerTest, AShrinkingVolumeReportsLeavingOnlyWhenItsEdgePassesAParticipant) {
    Ground(2000);
    // A tall capsule circle of radius 400 x scale around the origin.
    GameObject& circle = w->CreateObject("Circle");
    auto& cap = circle.AddComponent<CapsuleCollider>();
    cap.SetTrigger(true);
    cap.SetRadius(400);
    cap.SetHeight(10000);
    circle.AddComponent<PhysicsRecorder>();
    // The scale multiplies the radius, 400 x 2 = 800, so the circle holds both people, at 100 and
    // at 600, from the start.
    circle.transform().SetLocalScale(glm::vec3(2));
    Person("Near", {100, 0.1f, 0});
    Person("Far", {600, 0.1f, 0});
    Step(2);
    EXPECT_EQ(Events("Circle"), (Strings{"Circle.enter:Near", "Circle.enter:Far"}));
    std::vector<float> exitScales;
    // Each pass takes 0.05 off the scale and so 20 units off the radius. The loop stops while the
    // radius is still about 40, before the volume shrinks to nothing.
    for (float s = 2.0f; s > 0.1f; s -= 0.05f) {
        circle.transform().SetLocalScale(glm::vec3(s));
        // Comparing the log's length around the step finds the scale at which something was
        // reported. Two exits in the same step would add one entry to exitScales, so the size
        // check below also demands that they come apart.
        const auto before = Events("Circle").size();
        Step();
        if (Events("Circle").size() != before) exitScales.push_back(s);
    }
    EXPECT_EQ(Events("Circle"), (Strings{"Circle.enter:Near", "Circle.enter:Far", "Circle.exit:Far",
                                         "Circle.exit:Near"}));
    ASSERT_EQ(exitScales.size(), 2u);
    // The exit can come up to one 20 unit shrink after the rim passes, hence the tolerance of 25.
    // Far's near side is at 599.5: a radius of 600 still touches it, and the next one, 580, is
    // 19.5 short.
    EXPECT_NEAR(exitScales[0] * 400, 600 - 0.5f, 25);  // the rim passed Far's capsule
    EXPECT_NEAR(exitScales[1] * 400, 100 - 0.5f, 25);
}

TEST_F(TriggerTest, AVolumeScaledToNothingLeavesAndComesBackWhenGrownAgain) {
    Ground();
    Person("Player", {0, 0.1f, 0});
    GameObject& zone = Volume("Zone", {0, 1, 0}, {4, 4, 4});
    Step(2);
    zone.transform().SetLocalScale(glm::vec3(0));
    Step(2);
    // The ray starts at z = -5 and is 3 long, so it ends at z = -2, before it could reach the
    // player standing at the origin and hit that instead.
    EXPECT_FALSE(physics().Raycast({0, 1, -5}, {0, 0, 1}, nullptr, 3, kAllLayers));  // gone from queries too
    zone.transform().SetLocalScale(glm::vec3(1));
    Step(2);
    EXPECT_EQ(Events("Zone"), (Strings{"Zone.enter:Player", "Zone.exit:Player", "Zone.enter:Player"}));
    EXPECT_EQ(Events("Player"), (Strings{"Player.enter:Zone", "Player.exit:Zone", "Player.enter:Zone"}));
}

TEST_F(TriggerTest, ANewOrShownVolumeRaisesEnterForWhatIsAlreadyInside) {
    Ground();
    Person("Player", {0, 0.1f, 0});
    Step(2);
    Volume("Created", {0, 1, 0}, {4, 4, 4});
    Step();
    EXPECT_EQ(Events("Created"), (Strings{"Created.enter:Player"}));
    GameObject& shown = Volume("Shown", {0, 1, 0}, {4, 4, 4});
    // Hidden before any step has run, so the volume has had no chance to report the player. The
    // three steps that follow must leave its log empty.
    shown.Hide();
    Step(3);
    EXPECT_TRUE(Events("Shown").empty());
    shown.Show();
    Step();
    EXPECT_EQ(Events("Shown"), (Strings{"Shown.enter:Player"}));
}

// What a volume hears when the character inside it goes away in each way.
TEST_F(TriggerTest, LeavingByHidingOrDestructionTellsOnlyTheRemainingParty) {
    struct Case {
        const char* how;
        Strings zone, player;
    };
    // A side that is itself hidden or destroyed logs no exit, while the side that stays does.
    // Disabling the collider differs from destroying it: neither side logs an exit. With both
    // destroyed nobody is left to be told.
    const std::vector<Case> cases = {
        {"hide object", {"Zone.enter:Player", "Zone.exit:Player"}, {"Player.enter:Zone"}},
        {"destroy object", {"Zone.enter:Player", "Zone.exit:Player"}, {"Player.enter:Zone"}},
        {"destroy collider", {"Zone.enter:Player", "Zone.exit:Player"}, {"Player.enter:Zone"}},
        {"disable collider", {"Zone.enter:Player"}, {"Player.enter:Zone"}},
        {"hide volume", {"Zone.enter:Player"}, {"Player.enter:Zone", "Player.exit:Zone"}},
        {"destroy volume", {"Zone.enter:Player"}, {"Player.enter:Zone", "Player.exit:Zone"}},
        {"destroy both", {"Zone.enter:Player"}, {"Player.enter:Zone"}},
    };
    // The lanes repeat the names "Zone" and "Player", so looking a recorder up by name could not
    // tell them apart. The refs do, and they test false once their recorder is destroyed, which
    // the copying below relies on.
    struct Lane {
        Ref<PhysicsRecorder> zone, player;
        Strings zoneSeen, playerSeen;  // copied before destruction, brought up to date after
    };
    std::vector<Lane> lanes;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Lanes lie 20 apart along z and a zone reaches 2 from its centre, so no player touches
        // the zone of another lane.
        const float z = 20.0f * static_cast<float>(i);
        GameObject& zone = Volume("Zone", {0, 1, z}, {4, 4, 4});
        auto& cc = Person("Player", {0, 0, z});
        lanes.push_back({zone.GetComponent<PhysicsRecorder>(), cc.GetComponent<PhysicsRecorder>(), {}, {}});
    }
    Step(2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string how = cases[i].how;
        // Both objects are looked up before anything in this lane is destroyed, as the branches
        // below may need either one.
        GameObject& zone = lanes[i].zone->gameObject();
        GameObject& player = lanes[i].player->gameObject();
        if (how == "hide object") player.Hide();
        if (how == "destroy object") w->Destroy(player);
        if (how == "destroy collider") w->Destroy(*player.GetComponent<CharacterController>());
        if (how == "disable collider") player.GetComponent<CharacterController>()->SetEnabled(false);
        if (how == "hide volume") zone.Hide();
        if (how == "destroy volume" || how == "destroy both") w->Destroy(zone);
        if (how == "destroy both") w->Destroy(player);
    }
    // Read the records before the destroyed ones go at the end of the frame.
    struct Copier : Component {
        // Points to a local of the test, so no frame may run once the test body has ended.
        std::vector<Lane>* lanes = nullptr;
        void OnAfterFrame() {
            for (auto& l : *lanes) {
                if (l.zone) l.zoneSeen = l.zone->events;
                if (l.player) l.playerSeen = l.player->events;
            }
        }
    };
    w.Register<Copier>();
    w->CreateObject("Copier").AddComponent<Copier>().lanes = &lanes;
    Step(1);
    // Refs that still hold get their final log here. For a destroyed recorder the test fails and
    // the copy taken in OnAfterFrame stays.
    for (auto& l : lanes) {
        if (l.zone) l.zoneSeen = l.zone->events;
        if (l.player) l.playerSeen = l.player->events;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].how);
        EXPECT_EQ(lanes[i].zoneSeen, cases[i].zone);
        EXPECT_EQ(lanes[i].playerSeen, cases[i].player);
    }
}

// There is no Step in this test: hiding and showing must change the query results by themselves,
// without waiting for the simulation.
TEST_F(TriggerTest, HiddenCollidersLeaveQueriesAtOnce) {
    GameObject& item = Box("Item", {0, 0, 5}, {1, 1, 1}, 8);
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 1).size(), 1u);
    item.Hide();
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 5}, 1).empty());
    item.Show();
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(TriggerTest, IgnoredLayerPairsNeitherTriggerNorBlock) {
    Ground();
    Volume("Zone", {5, 1, 0}, {2, 2, 4}, 9);
    Box("Car", {5, 1, 10}, {2, 2, 2}, 9);
    auto& through = Person("Player", {0, 0.1f, 0}, {5, 0, 0});
    // The car fills z from 9 to 11. Unhindered, this character goes from 7 to 17 in 100 steps;
    // held up by the car it would stay below 9, so a z above 11 proves it went through.
    auto& blocked = Person("Blocked", {5, 0.1f, 7}, {0, 0, 5});
    through.gameObject().SetLayer(13);
    blocked.gameObject().SetLayer(13);
    physics().IgnoreLayerCollision(9, 13);
    // Asked with the layers the other way round, since an ignored pair has no order.
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(13, 9));
    Step(100);
    EXPECT_TRUE(Events("Zone").empty());
    EXPECT_GT(blocked.transform().position().z, 11.0f);  // walked through the car
    physics().IgnoreLayerCollision(9, 13, false);
    // Collisions between the layers are back on and the player is placed inside the zone. Walking
    // on at 0.1 a step it is still inside after two steps, so there is an enter and no exit.
    through.gameObject().transform().SetPosition({5, 0.1f, 0});
    Step(2);
    EXPECT_EQ(Events("Zone"), (Strings{"Zone.enter:Player"}));
}

TEST_F(TriggerTest, ABodyLandingOnTheGroundBeginsOneContactWithBothParties) {
    GameObject& ground = Ground();
    ground.AddComponent<PhysicsRecorder>();
    GameObject& crate = w->CreateObject("Crate");
    crate.transform().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    auto& rec = crate.AddComponent<PhysicsRecorder>();
    // Long enough to land and come to rest. The steps spent lying on the ground must not log a
    // second begin.
    Step(100);
    EXPECT_EQ(rec.events, (Strings{"Crate.begin:Ground"}));
    EXPECT_EQ(Events("Ground"), (Strings{"Ground.begin:Crate"}));
    ASSERT_EQ(rec.contacts.size(), 1u);
    const Contact& c = rec.contacts[0];
    EXPECT_EQ(c.gameObject, &ground);
    EXPECT_EQ(c.gameObject->layer(), 15);
    EXPECT_NEAR(c.point.y, 0.0f, 0.1f);  // where it touched, in the step it hit
    EXPECT_GT(c.normal.y, 0.9f);                   // from the ground towards the crate
    // With a gravity of about 9.8, a fall of 2.5 gives a speed of sqrt(2 x 9.8 x 2.5) = 7, so 5
    // leaves a margin. The sign is negative because the crate moves down relative to the ground.
    EXPECT_LT(c.relativeVelocity.y, -5.0f);        // fell about 2.5 m
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    // Lifted off, the contact ends.
    crate.transform().SetPosition({0, 5, 0});
    // Without gravity and with its speed cleared the crate stays where it was lifted to, so no new
    // contact can follow the end.
    crate.GetComponent<Rigidbody>()->SetUseGravity(false);
    crate.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Step(2);
    EXPECT_EQ(rec.events, (Strings{"Crate.begin:Ground", "Crate.end:Ground"}));
}

TEST_F(TriggerTest, NoContactsWhileTimeStands) {
    Ground().AddComponent<PhysicsRecorder>();
    GameObject& crate = w->CreateObject("Crate");
    crate.transform().SetPosition({0, 0.4f, 0});  // already touching
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    // The crate's centre is at 0.4, 0.1 lower than where a unit box rests, so the two overlap from
    // the start. The stopped clock alone keeps the contact back, and the first step with time
    // running reports it.
    w->SetTimeScale(0);
    Step(20);
    EXPECT_TRUE(Events("Ground").empty());
    w->SetTimeScale(1);
    Step(1);
    EXPECT_EQ(Events("Ground"), (Strings{"Ground.begin:Crate"}));
}

}  // namespace
}  // namespace cf::test
