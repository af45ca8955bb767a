// The online match controller in test worlds: the poison waves, the plane and the jump
// areas, the paratroopers' landing points, pause, the result panel's claims, and, in a room
// of the in-process room service, the waiting room's countdown and hand-over, the safe zones
// every client takes from the master, and the master-only decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/network/network.h"
#include "engine/settings/setting_key.h"
#include "engine/sound/sound.h"
#include "engine/ui/graphic.h"
#include "game/match/airship.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_core.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/player_scene.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

// Thirty of these frames make one second, so a frame count in the tests below is read as seconds
// by dividing by 30.
constexpr float kFrame = 1.0f / 30.0f;

// Swaps the first occurrence only. A missing text throws instead of returning quietly, because a
// test run over an unedited scene could pass or fail for the wrong reason. The searched text must
// match character for character, so a change in the player fixture's scene shows up here first.
void Replace(std::string& scene, const std::string& what, const std::string& with) {
    const auto at = scene.find(what);
    if (at == std::string::npos) throw std::logic_error("the test scene has no " + what);
    scene.replace(at, what.size(), with);
}

// The player test scene's match, with a poison circle of scale 7 (radius 2800) that carries
// its trigger, an alarm, a jump area around the origin and a shell template.
std::string OnlineMatchScene() {
    // The circle's edge point stands at local x 400, so its radius is 400 times the scale: 400 * 7
    // = 2800 at the start and 400 * 0.2 = 80 at the last wave. The land box is 200 wide around x
    // 0, so a plane flying along x meets it from -100 to 100.
    std::string s = MatchScene(Mode::Online);
    Replace(s, R"({"name": "Circle", "active": false})",
            R"({"name": "Circle", "active": false, "scale": [7, 7, 7], "components": [
                {"type": "DuQuanTrigger", "centerPoint": {"ref": "Circle/C"}, "edgePoint": {"ref": "Circle/E"}}],
              "children": [{"name": "C"}, {"name": "E", "position": [400, 0, 0]}]},
            {"name": "Alarm", "active": false, "components": [{"type": "AudioSource", "loop": true}]},
            {"name": "Land", "position": [0, 300, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [200, 50, 200]}, {"type": "LandTrigger"}]})");
    Replace(s, R"("duQuan": {"ref": "Circle"})",
            R"("duQuan": {"ref": "Circle"}, "poisonAlarm": {"ref": "Alarm"}, "bombPre": "Shell", "planeFlySpeed": 100)");
    // The plane comes from the waiting room here; the scene's exit point stays for the fixture.
    return s;
}

// The child sits 5 below the plane's origin, which is why a player leaving a plane at height 300
// is expected near 295. The plane's box is a trigger on a kinematic body, so it reports its
// contact with the land box without being pushed by it.
const char* const kPlane = R"({"name": "Plane", "tag": "Plane", "components": [
    {"type": "NetworkView", "observePosition": true, "observeRotation": true},
    {"type": "BoxCollider", "isTrigger": true, "size": [24, 6, 30]},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "Airship"}],
  "children": [{"name": "PlayerCreatPos", "position": [0, -5, 0]}]})";

// Must run before any scene load or Instantiate that uses these names. The two loading scenes are
// registered with no objects in them, just so that they can be found by name.
void AddMatchContent(cf::World& w) {
    w.content().AddTemplate("Plane", kPlane);
    w.content().AddTemplate("Shell", R"({"name": "Shell"})");
    for (const char* scene : {"ToBeginLoading", "LoadingScene"}) w.content().AddScene(scene, R"({"objects": []})");
}

// One client outside any room, already standing in the match scene. The member order matters: `w`
// is built first, then `scope_` opens on its world, and only then does the constructor body load
// the scene. Destruction runs the other way, so the scope closes while its world still exists.
class OnlineMatch {
public:
    OnlineMatch() {
        AddPlayerContent(w.world());
        AddMatchContent(w.world());
        w->content().AddScene("MainScene", OnlineMatchScene());
        w->LoadSceneNow("MainScene");
        // One frame after the load gives the scene's components their first update before a test
        // touches them.
        w.RunFrames(1, kFrame);
    }
    OnlineControlSyem& match() { return w.Get<OnlineControlSyem>("Match"); }
    cf::Transform& circle() { return w.Find("Circle").transform(); }

    cf::test::TestWorld w;

private:
    cf::World::Scope scope_{w.world()};
};

// ---------------------------------------------------------------- waves

TEST(PoisonWaves, TheFirstWaveWaitsForItsTimeAndForEnoughDeaths) {
    // Both conditions have to hold: at most 70 alive and at least 150 seconds since the load. The
    // cases sit on each limit and just beyond it: 71 alive fails even at 200 s, and 149 s fails
    // even with 70 alive, while 70 at 150 s starts the shrinking.
    struct Case {
        float alive;
        float timer;  // seconds since the match scene loaded
        bool shrinks;
    };
    // Every case gets a match of its own, so a circle that has shrunk or an alarm that has started
    // in one case can't leak into the next.
    for (const Case c : {Case{71, 200, false}, Case{70, 200, true}, Case{70, 150, true}, Case{70, 149, false}}) {
        OnlineMatch m;
        const std::string what = std::to_string(c.alive) + " alive at " + std::to_string(c.timer) + " s";
        m.match().AliveCount(c.alive);
        m.match().SetBegin(true);
        // The first frame after the begin brings the controller to wave 1. The timer is set only
        // after that, and one further frame then decides; at 149 s that frame is far too short to
        // reach 150.
        m.w.RunFrames(1, kFrame);
        ASSERT_EQ(m.match().DuQuanWave, 1) << what;
        m.match().SinceLoadSceneTimer = c.timer;
        m.w.RunFrames(1, kFrame);
        EXPECT_EQ(m.circle().localScale().x < 7, c.shrinks) << what;
        EXPECT_EQ(m.match().poisonState, c.shrinks) << what;
        EXPECT_EQ(m.w.Find("Alarm").activeSelf(), c.shrinks) << what;
        // The distance shown to the player follows the circle: it falls below 3900 in the same
        // frame as the scale falls below 7, and stays at 3900 or more while the wave is still
        // waiting.
        EXPECT_EQ(m.match().paraDistance < 3900, c.shrinks) << what;
    }
}

// Coarse frames are the hard case for a shrinking circle, because one step can carry the scale
// past the wave's target. The exact final scale of 0.2 shows that the last step was cut off at the
// target, since an overshoot would leave a smaller value.
TEST(PoisonWaves, LongFramesStopAtEachWavesScaleAndTheNextWaveFollows) {
    OnlineMatch m;
    auto& c = m.match();
    c.Wave1Time = 0;
    c.AliveCount(5);
    c.SetBegin(true);
    // One-second frames: each step shrinks by a tenth of the scale or more.
    for (int i = 0; i < 900 && c.DuQuanWave < 5; ++i) m.w.RunFrames(1, 1.0f);
    EXPECT_EQ(c.DuQuanWave, 5);
    EXPECT_FLOAT_EQ(m.circle().localScale().x, 0.2f);
    EXPECT_TRUE(c._1Done && c._2Done && c._3Done);
    // The final circle no longer shrinks: the alarm is off and back at full volume.
    m.w.RunFrames(2, 1.0f);
    EXPECT_FALSE(c.poisonState);
    EXPECT_FALSE(m.w.Find("Alarm").activeSelf());
    EXPECT_FLOAT_EQ(m.w.Get<cf::AudioSource>("Alarm").GetVolume(), 1.0f);
}

// ---------------------------------------------------------------- plane and jump

TEST(PlaneAndJump, LeavingTheLandOnTheFarSideOfTheRoutePushesThePlayerOut) {
    struct Case {
        const char* what;
        bool backToNearSide;  // the plane is put back before the land area's near edge
        bool pushed;
    };
    // The same exit from the land box is produced twice, once at each end. Only the exit at the
    // far end may push the player out; one at the near end, where the plane came in, must leave
    // the player aboard.
    for (const Case c : {Case{"far side", false, true}, Case{"near side", true, false}}) {
        OnlineMatch m;
        EXPECT_FALSE(m.w.Find("Hud/Leave").activeSelf()) << "the jump button is up before the plane is over land";
        cf::GameObject& plane = m.w->Instantiate("Plane", {-400, 300, 0}, glm::quat(1, 0, 0, 0));
        plane.GetComponent<Airship>()->SetFlyPointa({-400, 300, 0}, {400, 300, 0});
        // From x -400 to the land's near edge at -100 is 300, about 3 seconds or 90 frames at
        // speed 100, so the limit of 200 leaves ample room.
        ASSERT_TRUE(m.w->RunUntil([&] { return m.match().canLeave; }, 200, kFrame)) << c.what;
        EXPECT_TRUE(m.w.Find("Hud/Leave").activeSelf()) << c.what;
        // Both positions put the plane's box, at most 15 from its centre, fully outside the land:
        // -150 + 15 = -135 is short of -100, and 120 - 15 = 105 is past 100. Without that margin
        // the boxes could still overlap and no exit would be reported.
        if (c.backToNearSide) plane.transform().SetPosition({-150, 300, 0});
        else m.w->RunUntil([&] { return plane.transform().position().x > 120; }, 200, kFrame);
        m.w.RunFrames(2, kFrame);
        EXPECT_EQ(m.match().isLeave, c.pushed) << c.what;
        // No PlayerCore exists while the player is aboard; it is made on leaving. The count
        // therefore tells apart a real drop from a flag that was merely set.
        EXPECT_EQ(m.w->FindComponentsOfType<PlayerCore>().size(), c.pushed ? 1u : 0u) << c.what;
    }
}

TEST(PlaneAndJump, AJumpAfterThePlaneHasGoneStartsWhereItsExitPointWasLast) {
    OnlineMatch m;
    cf::GameObject& plane = m.w->Instantiate("Plane", {-400, 300, 0}, glm::quat(1, 0, 0, 0));
    plane.GetComponent<Airship>()->SetFlyPointa({-400, 300, 0}, {400, 300, 0});
    // Out of the land areas, so nothing pushes the player out.
    m.w.Find("Land").SetActive(false);
    // The route is 800 long, about 8 seconds or 240 frames at speed 100, after which the airship's
    // instance is gone. The jump below therefore has no plane to ask for a position and must use
    // the last one remembered.
    ASSERT_TRUE(m.w->RunUntil([&] { return !Airship::Instance(); }, 400, kFrame));
    EXPECT_FALSE(m.match().canLeave);
    m.match().JumpFromPlane();
    m.w.RunFrames(1, kFrame);
    const auto players = m.w->FindComponentsOfType<PlayerCore>();
    ASSERT_EQ(players.size(), 1u);
    // The route ends at x 400 and the exit point hangs 5 below 300, giving 295. The tolerance of
    // 10 covers one frame of flight, 100 / 30 or about 3.3, and the first moment of the fall.
    EXPECT_NEAR(players[0]->transform().position().x, 400, 10);
    EXPECT_NEAR(players[0]->transform().position().y, 295, 10);
}

// Three landing points give the valid indices 0, 1 and 2. Batches go on for 20 seconds, so far
// more drops are made than there are points, and the index has to stay at 2 rather than run off
// the end of the list.
TEST(Paratroopers, TheDropsStopAtTheLastLandingPointAndTheIndexNeverPassesIt) {
    OnlineMatch m;
    auto& c = m.match();
    for (int i = 0; i < 3; ++i) c.downMovePos.emplace_back(&m.w->CreateObject("Landing" + std::to_string(i)));
    c.canLeave = true;  // over land for the whole run: batches of 7 keep coming
    int highest = c.downPosIndex;
    for (int i = 0; i < 30 * 20; ++i) {
        m.w.RunFrames(1, kFrame);
        // The highest value is taken after every frame, because an index that went past the end
        // and came back would not show in the final check alone.
        highest = std::max(highest, c.downPosIndex);
    }
    EXPECT_EQ(highest, 2) << "every drop past the third has no point to take";
    EXPECT_EQ(c.downPosIndex, 2);
}

// ---------------------------------------------------------------- pause and claims

TEST(Pause, OnlineTheMatchGoesOnBehindThePanelOfflineItStandsStill) {
    {
        // The inner block ends this world and its scope before the offline world below is built,
        // so the two matches never exist together.
        OnlineMatch m;
        m.match().SetBegin(true);
        m.match().PauseButton();
        m.w.RunFrames(30, kFrame);
        EXPECT_TRUE(m.match().isPause);
        // Thirty frames are one second of play, so a timer above 0.9 means that the panel did not
        // hold the match back at all.
        EXPECT_GT(m.match().gameTimer, 0.9f);
        m.match().ContinueButton();
        EXPECT_FALSE(m.match().isPause);
    }
    PlayerWorld pw(Mode::Offline);
    auto& offline = pw.w.Get<OfflineMatchController>("Match");
    // A bare audio source on an ordinary object stands in for the plane's engine. It has to exist
    // and be assigned as the plane before OnStart runs again, or the controller would not hold it
    // among the sources it switches off on pause.
    auto& music = pw.w->CreateObject("Music").AddComponent<cf::AudioSource>();
    offline.plane = &music.gameObject();  // its engine sound
    offline.right = {5000, 0, 0};         // far along its route
    offline.OnStart();                    // takes the sources again
    offline.isBegin = true;
    offline.PauseButton();
    pw.Step(30);
    // The offline timer must be exactly where it was, not just slower. After ContinueButton the
    // same 30 steps do move it, which shows that it was the pause that held it and not a match
    // that had never begun.
    EXPECT_FLOAT_EQ(offline.gameTimer, 0.0f);
    EXPECT_FALSE(music.enabled());
    offline.ContinueButton();
    pw.Step(30);
    EXPECT_GT(offline.gameTimer, 0.5f);
    EXPECT_TRUE(music.enabled());
}

// The crystals depend on how many are alive at the press: 100 for the winner, 50 for second, 30
// for third, 15 at 6, 10 at 10 and nothing at 11. Money and kills are banked at every place.
TEST(Claims, TheRewardIsBankedWithCrystalsByTheAliveCountAtThePress) {
    struct Case {
        float alive;
        float crystals;
    };
    for (const Case c : {Case{1, 100}, Case{2, 50}, Case{3, 30}, Case{6, 15}, Case{10, 10}, Case{11, 0}}) {
        OnlineMatch m;
        auto& s = m.w->settings();
        // Starting from 7 shows that the reward is added to the purse and does not replace it: 7 +
        // 120 = 127. AllSource starts empty and so ends at 120.
        s.SetFloat("Money", 7);
        m.match().AliveCount(c.alive);
        m.match().getMoney = 120;
        m.match().killSource = 3;
        m.match().isFirst = c.alive == 1;
        m.match().ClaimRewardAndExit();
        EXPECT_FLOAT_EQ(s.GetFloat("Money", 0), 127) << c.alive;
        EXPECT_FLOAT_EQ(s.GetFloat("AllSource", 0), 120) << c.alive;
        EXPECT_FLOAT_EQ(s.GetFloat("Crystel", 0), c.crystals) << c.alive;
        EXPECT_FLOAT_EQ(s.GetFloat("KillSource", 0), 3) << c.alive;
        EXPECT_FLOAT_EQ(s.GetFloat("FirstCount", 0), c.alive == 1 ? 1 : 0) << c.alive;
        // The reward is cleared once it is banked, so there is none left for a second press to
        // add.
        EXPECT_FLOAT_EQ(m.match().getMoney, 0) << c.alive;
    }
}

// ---------------------------------------------------------------- a room of two

const std::string kRelayScene = R"({"objects": [{"name": "Relay", "keep": true, "components": [
    {"type": "NetworkView", "viewId": )" + std::to_string(rpc::kRelayViewId) +
                                R"(, "observePosition": false, "observeRotation": false},
    {"type": "GameControlReceiver"}]}]})";

// Waiting points 10 m apart along x, the first at the origin.
std::string WaitingRoom(int points = 1) {
    // Two lists are built side by side. For two points, `objects` gets Pos at x 0 and Pos1 at x
    // 10, each followed by a comma because more objects come after it, while `refs` gets a comma
    // only between entries, since it fills an array by itself.
    std::string objects, refs;
    for (int i = 0; i < points; ++i) {
        const std::string name = i == 0 ? "Pos" : "Pos" + std::to_string(i);
        objects += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(10 * i) + R"(, 31, 0]},)";
        refs += std::string(i ? ", " : "") + R"({"ref": ")" + name + R"("})";
    }
    // The ground's top is at 29.5 + 0.5 = 30, so the waiting points at 31 are just above it. There
    // is a single left and a single right way point, which leaves the master no choice of route
    // and lets the tests expect exact ends.
    return R"({"objects": [
        {"name": "Ground", "layer": 15, "position": [0, 29.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
        {"name": "Hud", "components": [{"type": "MatchHudPanel", "waitTimeCount": {"ref": "Hud/Count"}}],
         "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
        )" + objects + R"(
        {"name": "L0", "position": [-400, 300, 0]}, {"name": "R0", "position": [400, 300, 0]},
        {"name": "Match", "components": [{"type": "NetworkView", "viewId": )" +
           std::to_string(rpc::kWaitingControllerViewId) + R"(}, {"type": "OnlineControlSyem",
            "playerPrefabs": ["PlayerPrefab/Role00"], "waitEnemyCreatPos": [)" + refs + R"(],
            "leftWayPoints": [{"ref": "L0"}], "rightWayPoints": [{"ref": "R0"}]}]}]})";
}

// Unlike OnlineMatch, this holds a scope only while the relay loads, since several clients live
// side by side. A test must open a scope on the client's world itself before it loads a scene or
// works in that world.
struct Client {
    explicit Client(std::uint64_t seed, int waitingPoints = 1, const std::string& matchScene = OnlineMatchScene())
        : w(seed) {
        AddPlayerContent(w.world());
        AddMatchContent(w.world());
        w->content().AddScene("WaitScene", WaitingRoom(waitingPoints));
        w->content().AddScene("MainScene", matchScene);
        cf::World::Scope scope(w.world());
        // The relay is loaded first and marked to be kept, as the tests load the waiting and match
        // scenes after it.
        w.Load(kRelayScene);
    }
    // Searched for at every call, because the waiting scene and the match scene each have a
    // controller of their own. A reference held across the scene change would point at the old
    // one.
    OnlineControlSyem& match() { return *w->FindComponentOfType<OnlineControlSyem>(); }
    cf::test::TestWorld w;
};

TEST(WaitingRoom, TheMastersCountdownClosesTheRoomRoutesThePlaneAndLeadsEveryoneIntoTheMatch) {
    Client a(1), b(2);
    cf::test::LoopbackRoom room(BuildCallPolicy());
    room.Add(a.w.world());
    room.Add(b.w.world());
    room.Connect(a.w.world(), "A");
    // A creates the room and is therefore its master; B joins it afterwards. The other tests with
    // two clients rely on the same order.
    room.Create(a.w.world(), "GameRoomWAIT000001");
    room.Connect(b.w.world(), "B");
    room.Join(b.w.world(), "GameRoomWAIT000001");
    for (Client* c : {&a, &b}) {
        cf::World::Scope scope(c->w.world());
        c->w->LoadSceneNow("WaitScene");
    }
    // The other client's count is the master's.
    ASSERT_TRUE(room.StepUntil([&] { return a.match().waitSeconds <= 20; }, 600));
    // B gets only 60 more steps, two seconds, to reach the count A has just reached, so its number
    // has to follow the master's closely.
    ASSERT_TRUE(room.StepUntil([&] { return b.match().waitSeconds <= 20; }, 60));
    EXPECT_TRUE(Net(a.w.world()).client().Room()->open);
    ASSERT_TRUE(room.StepUntil([&] { return a.match().waitSeconds <= 12; }, 600));
    room.Step(2);
    // The room is still open at 20 and closed once the count is at 12. The two steps in between
    // give the change time to pass through the room service.
    EXPECT_FALSE(Net(a.w.world()).client().Room()->open);
    ASSERT_TRUE(room.StepUntil([&] { return b.match().waitSeconds <= 1; }, 600));
    EXPECT_EQ(b.w.Get<cf::Text>("Hud/Count").text, "LOADING...");
    EXPECT_EQ(b.w->activeScene(), "WaitScene") << "only the master's entry lets the others in";
    // B has stood at the end of its own count without moving on. Both may change scene only now,
    // when the master's entry reaches the room.
    ASSERT_TRUE(room.StepUntil(
        [&] { return a.w->activeScene() == "MainScene" && b.w->activeScene() == "MainScene"; }, 600));
    room.Step(30);
    // One plane on each client, the master's, on the master's route.
    for (Client* c : {&a, &b}) {
        cf::World::Scope scope(c->w.world());
        const auto planes = c->w->FindComponentsOfType<Airship>();
        ASSERT_EQ(planes.size(), 1u);
        EXPECT_EQ(planes[0]->left, glm::vec3(-400, 300, 0));
        EXPECT_EQ(planes[0]->right, glm::vec3(400, 300, 0));
        EXPECT_FALSE(c->match().isWait);
        EXPECT_TRUE(c->match().plane);
    }
}

// Two programs started with one seed make the same draw of a waiting point; in a room the
// second player stands one point further on.
TEST(WaitingRoom, TwoClientsOfOneSeedStandOnDifferentPoints) {
    Client a(1, 2), b(1, 2);
    cf::test::LoopbackRoom room(BuildCallPolicy());
    room.Add(a.w.world());
    room.Add(b.w.world());
    room.Connect(a.w.world(), "A");
    room.Create(a.w.world(), "GameRoomPOINTS0001");
    room.Connect(b.w.world(), "B");
    room.Join(b.w.world(), "GameRoomPOINTS0001");
    for (Client* c : {&a, &b}) {
        cf::World::Scope scope(c->w.world());
        c->w->LoadSceneNow("WaitScene");
    }
    // The characters are compared only once both clients have one; before that the pointer is
    // null.
    ASSERT_TRUE(room.StepUntil([&] { return a.match().playingCharacter && b.match().playingCharacter; }));
    const float ax = a.match().playingCharacter->transform().position().x;
    const float bx = b.match().playingCharacter->transform().position().x;
    // With two points, a draw of the first puts the players at x 0 and 10, and a draw of the
    // second at 10 and 0. The absolute distance is 10 either way, so the test does not depend on
    // what the seed draws.
    EXPECT_NEAR(std::abs(ax - bx), 10, 0.5f) << "A at x " << ax << ", B at x " << bx;
}

TEST(WaitingRoom, WhenTheMasterLeavesMidFlightTheNextClientFliesThePlaneOn) {
    Client a(1), b(2);
    cf::test::LoopbackRoom room(BuildCallPolicy());
    room.Add(a.w.world());
    room.Add(b.w.world());
    room.Connect(a.w.world(), "A");
    room.Create(a.w.world(), "GameRoomLEAVE00001");
    room.Connect(b.w.world(), "B");
    room.Join(b.w.world(), "GameRoomLEAVE00001");
    for (Client* c : {&a, &b}) {
        cf::World::Scope scope(c->w.world());
        c->w->LoadSceneNow("WaitScene");
    }
    ASSERT_TRUE(room.StepUntil(
        [&] { return a.match().plane && b.w->activeScene() == "MainScene" && !b.match().isWait; }, 1500));
    room.Step(30);
    Airship* ship = nullptr;
    {
        cf::World::Scope scope(b.w.world());
        const auto planes = b.w->FindComponentsOfType<Airship>();
        ASSERT_EQ(planes.size(), 1u);
        ship = planes[0];
    }
    // Measures the way still to go through the pointer taken before the master left. The plane
    // must therefore survive its first owner's leaving; a new plane in its place would not be what
    // is measured here.
    auto left = [&] { return glm::distance(ship->transform().position(), ship->right); };
    {
        cf::World::Scope scope(a.w.world());
        ASSERT_TRUE(Net(a.w.world()).client().LeaveRoom());
    }
    ASSERT_TRUE(room.StepUntil([&] { return Net(b.w.world()).IsMasterClient(); }));
    const float handedOver = left();
    // A second of flight covers 100, so with more than 200 to go the plane can't reach the end of
    // its route and vanish during the measurement below.
    ASSERT_GT(handedOver, 200.0f) << "the plane is still on its way";
    room.Step(30);
    // Now it is this client's plane: a second of flight at the route's speed.
    EXPECT_NEAR(handedOver - left(), b.match().planeFlySpeed, 1.0f);
    EXPECT_EQ(b.w->activeScene(), "MainScene");
    EXPECT_TRUE(b.match().plane);
}

// The match scene over the shipped island: its terrain and the circle's centre candidates as
// the shipped match scene places them, so the master's draws are real ones.
std::string IslandMatchScene() {
    // If the shipped scene can't be opened, the parse throws, so the test fails here and not later
    // with an empty candidate list.
    std::ifstream in(cf::test::DataDir() + "/scenes/MainScene.json");
    const auto shipped = nlohmann::json::parse(in);
    nlohmann::json candidates = nlohmann::json::array();
    std::string refs;
    for (const auto& o : shipped["objects"])
        if (o["name"] == "SafeZoneCandidates")
            for (const auto& c : o["children"]) {
                // Only the name and position are copied, which keeps the rest of the shipped scene
                // out of the test. Each reference is built from the same name under Candidates, so
                // the two lists stay in step.
                candidates.push_back({{"name", c["name"]}, {"position", c["position"]}});
                refs += std::string(refs.empty() ? "" : ", ") + R"({"ref": "Candidates/)" + c["name"].get<std::string>() + R"("})";
            }
    if (candidates.size() < 23) throw std::logic_error("the shipped match scene has fewer than 23 circle candidates");
    std::string s = OnlineMatchScene();
    // The candidates go into the circle's trigger by extending the text that OnlineMatchScene
    // inserted, so this edit depends on the exact wording there.
    Replace(s, R"("edgePoint": {"ref": "Circle/E"}})", R"("edgePoint": {"ref": "Circle/E"}, "pos": [)" + refs + "]}");
    Replace(s, R"({"name": "Alarm")",
            R"({"name": "Terrain", "layer": 15, "components": [{"type": "TerrainCollider", "terrain": "world/terrain.json"}]},
            {"name": "Candidates", "children": )" + candidates.dump() + R"(},
            {"name": "Alarm")");
    return s;
}

TEST(PoisonWaves, EveryClientFollowsTheMastersSafeZonesAndEndsWithItsCircle) {
    // Held by pointer because the room is given each client's world as it is added, and a growing
    // vector would otherwise move the clients. Declared before the room, they also outlive it.
    std::vector<std::unique_ptr<Client>> clients;
    cf::test::LoopbackRoom room(BuildCallPolicy());
    const std::string island = IslandMatchScene();
    // Different seeds matter here: clients that drew safe zones for themselves would soon
    // disagree, whereas with one seed they could agree by chance.
    for (std::uint64_t seed : {1, 2, 3}) {
        clients.push_back(std::make_unique<Client>(seed, 1, island));
        Client& c = *clients.back();
        room.Add(c.w.world());
        room.Connect(c.w.world(), "P" + std::to_string(seed));
        if (seed == 1) room.Create(c.w.world(), "GameRoomWAVES00001");
        else room.Join(c.w.world(), "GameRoomWAVES00001");
    }
    for (auto& c : clients) {
        cf::World::Scope scope(c->w.world());
        c->w->LoadSceneNow("MainScene");
        // The scene's waves, made short, and few enough alive for every one of them.
        auto& m = c->match();
        // No waiting time and a short shrink per wave bring all four waves within the step limit,
        // and 5 alive satisfies the count every wave asks for.
        m.Wave1Time = m.Wave2Time = m.Wave3Time = m.Wave4Time = 0;
        m.Wave1ScaleTime = m.Wave2ScaleTime = m.Wave3ScaleTime = m.Wave4ScaleTime = 2;
        m.AliveCount(5);
    }
    room.Step(2);
    // Each client's marker, every place it stood in turn.
    std::vector<std::vector<glm::vec3>> zones(clients.size());
    // Notes a position only when the marker has moved by more than 0.01, so a marker at rest adds
    // one entry however many steps pass.
    auto watch = [&] {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const glm::vec3 at = clients[i]->w.Find("Safe").transform().position();
            if (zones[i].empty() || glm::distance(zones[i].back(), at) > 0.01f) zones[i].push_back(at);
        }
    };
    watch();
    // The last client's player lands: its own client tells the room.
    {
        Client& lander = *clients.back();
        cf::World::Scope scope(lander.w.world());
        auto& m = lander.match();
        RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(m.View(), m, RpcTargets::All, true);
    }
    ASSERT_TRUE(room.StepUntil(
        [&] {
            // Called inside the condition so that the marker is looked at on every step. Checking
            // only at the end would miss the zones in between.
            watch();
            for (auto& c : clients)
                if (c->match().DuQuanWave < 5) return false;
            return true;
        },
        1200));
    room.Step(10);
    watch();
    const auto& master = zones[0];
    ASSERT_EQ(master.size(), 5u) << "the scene's marker, then the draws of the four waves (the same one twice would be one)";
    for (std::size_t i = 1; i < clients.size(); ++i) {
        // An assertion rather than an expectation, because the loop below indexes both lists with
        // the master's size.
        ASSERT_EQ(zones[i].size(), master.size()) << "client " << i;
        for (std::size_t k = 0; k < master.size(); ++k)
            EXPECT_LT(glm::distance(zones[i][k], master[k]), 0.01f) << "client " << i << ", zone " << k;
        const cf::Transform& circle = clients[i]->w.Find("Circle").transform();
        const cf::Transform& masters = clients[0]->w.Find("Circle").transform();
        EXPECT_LT(glm::distance(circle.position(), masters.position()), 0.5f) << "client " << i;
        EXPECT_FLOAT_EQ(circle.localScale().x, masters.localScale().x) << "client " << i;
    }
}

// Searching backwards from position 0 can only match at the very start, so this is a prefix test:
// a copy with something added after "Shell" counts as well.
bool IsShell(cf::GameObject& o) { return o.name().rfind("Shell", 0) == 0; }

TEST(MasterDecisions, AForgedStopOrShellFromAnotherClientChangesNothingOnTheMaster) {
    Room room;
    room.Join(room.b);
    for (PlayerWorld* pw : {&room.a, &room.b}) {
        pw->w->content().AddTemplate("Shell", R"({"name": "Shell"})");
        // The cast is unchecked and relies on the room's worlds running the online controller.
        // Both clients get the shell template, so a missing shell later can't be blamed on missing
        // content.
        static_cast<OnlineControlSyem&>(pw->match()).bombPre = cf::TemplateRef{"Shell"};
    }
    auto& master = static_cast<OnlineControlSyem&>(room.a.match());
    auto& other = static_cast<OnlineControlSyem&>(room.b.match());
    // A begin from another client is accepted, since any player may be the first to land. This
    // also proves that B's calls reach the master, without which the refusals below would prove
    // nothing.
    room.In(room.b, [&] { RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(other.View(), other, RpcTargets::All, true); });
    ASSERT_TRUE(room.StepUntil([&] { return master.isBegin; }));
    room.In(room.b, [&] {
        RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(other.View(), other, RpcTargets::All, false);
        RPCSender::CallRPC<&OnlineControlSyem::CreateBomb>(other.View(), other, RpcTargets::All, glm::vec3(1, 2, 3));
    });
    // A refusal has no event to wait for, so the calls get a full 30 steps to arrive before the
    // master is found unchanged.
    room.Step(30);
    EXPECT_TRUE(master.isBegin);
    EXPECT_FALSE(room.a.w->FindFirst(IsShell)) << "a shell sent by another client";
    // The master's own decisions do reach the other client.
    room.In(room.a, [&] {
        // The shell is sent before the stop, so once the stop has arrived at the other client the
        // shell is expected to be there too.
        RPCSender::CallRPC<&OnlineControlSyem::CreateBomb>(master.View(), master, RpcTargets::All, glm::vec3(1, 2, 3));
        RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(master.View(), master, RpcTargets::All, false);
    });
    ASSERT_TRUE(room.StepUntil([&] { return !other.isBegin; }));
    EXPECT_TRUE(room.b.w->FindFirst(IsShell));
}

}  // namespace
}  // namespace game::test
