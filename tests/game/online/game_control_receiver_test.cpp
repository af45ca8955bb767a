// The match-state relay: solo values set at once, the master's values reaching the other
// client, the names in use, and the scene loads that empty them or let the match go on.
#include <memory>

#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/network/network.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Exercises the relay object that carries match values between clients and stays alive across
// scene loads. Outside a room its senders write straight to local fields; in a room the creator's
// values travel to the other client, while the same call from that client changes only its own.
// Scene loads then act on the relay's state: some empty the names in use, and a match scene's
// controller links itself to the relay and takes its bot zone from the relayed index. The fixed
// view id lets both clients address the same object.
const std::string kRelayScene = R"({"objects": [{"name": "Relay", "keep": true, "components": [
    {"type": "NetworkView", "viewId": )" + std::to_string(rpc::kRelayViewId) +
                                R"(, "observePosition": false, "observeRotation": false},
    {"type": "GameControlReceiver"}]}]})";

// A client with the relay kept across loads and named scenes to load.
struct Client {
    explicit Client(const char* name) : w(1, name) {
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        // Empty scenes are enough, as these tests look at what a load does to the kept relay. A
        // test that needs a controller adds its own text under the same name.
        for (const char* scene : {"BeginScene", "LoadingScene", "WaitScene", "MainScene"}) w->content().AddScene(scene, R"({"objects": []})");
        cf::World::Scope scope(w.world());
        w.Load(kRelayScene);
        w.RunFrames(1);
    }
    GameControlReceiver& relay() { return w.Get<GameControlReceiver>("Relay"); }
    void Load(const char* scene) {
        cf::World::Scope scope(w.world());
        w->LoadSceneNow(scene);
        // One frame lets the new scene's components start before a test reads them.
        w.RunFrames(1);
    }
    cf::test::TestWorld w;
};

TEST(MatchStateRelay, WithoutARoomTheSendersSetTheLocalValuesAtOnce) {
    Client c("solo");
    cf::World::Scope scope(c.w.world());
    // No frame runs between sending and checking, so a value that waited for a later step would
    // fail.
    c.relay().SendDuQuan(5);
    c.relay().SendPlanePos({1, 2, 3});
    c.relay().SendPlaneLeftRight({-4, 0, 0}, {4, 0, 0});
    EXPECT_EQ(c.relay().duQuanIndex, 5);
    EXPECT_EQ(c.relay().planePos, glm::vec3(1, 2, 3));
    EXPECT_EQ(c.relay().planeLeft, glm::vec3(-4, 0, 0));
    EXPECT_EQ(c.relay().planeRight, glm::vec3(4, 0, 0));
}

TEST(MatchStateRelay, NamesInUseAreEmptiedByTheMenuAndTheLoadingSceneOnly) {
    const struct {
        const char* scene;
        bool kept;
    } cases[] = {{"BeginScene", false}, {"LoadingScene", false}, {"WaitScene", true}, {"MainScene", true}};
    for (const auto& c : cases) {
        Client client("names");
        // The same name chosen twice counts twice; one death leaves it in use.
        client.relay().useNameList = {"Ann", "Ann", "Bob"};
        // Removes one of the two entries, as one death would, leaving Ann and Bob in use.
        client.relay().useNameList.erase(client.relay().useNameList.begin());
        EXPECT_TRUE(client.relay().IsCurNameRepeat("Ann"));
        // The comparison is case-sensitive.
        EXPECT_FALSE(client.relay().IsCurNameRepeat("ann"));
        client.Load(c.scene);
        // Read through the relay that came through the load, so a false result means its list was
        // emptied, not that the object was replaced.
        EXPECT_EQ(client.relay().IsCurNameRepeat("Ann"), c.kept) << c.scene;
        EXPECT_EQ(client.relay().IsCurNameRepeat("Bob"), c.kept) << c.scene;
    }
}

TEST(MatchStateRelay, TheMastersValuesReachTheOtherClientAndAnotherClientsAreRefused) {
    Client a("a"), b("b");
    cf::test::LoopbackRoom room(BuildCallPolicy());
    room.Add(a.w.world());
    room.Add(b.w.world());
    room.Connect(a.w.world(), "A");
    // The first client creates the room, which makes it the master whose calls are let through.
    room.Create(a.w.world(), "GameRoomRELAY00001");
    room.Connect(b.w.world(), "B");
    room.Join(b.w.world(), "GameRoomRELAY00001");
    {
        cf::World::Scope scope(a.w.world());
        a.relay().SendDuQuan(6);
        a.relay().SendPlanePos({10, 300, -20});
    }
    // The two values are separate calls, so the wait ends only when both have arrived.
    ASSERT_TRUE(room.StepUntil([&] { return b.relay().duQuanIndex == 6 && b.relay().planePos == glm::vec3(10, 300, -20); }));
    {
        cf::World::Scope scope(b.w.world());
        b.relay().SendDuQuan(2);  // runs on b at once; the room refuses it for the others
    }
    // Gives the call from b thirty steps to arrive, were it passed on; the master must still hold
    // 6.
    room.Step(30);
    EXPECT_EQ(a.relay().duQuanIndex, 6);
}

// A waiting room's online controller, to see whether the relay lets it go on.
const char* const kWaitingController = R"({"objects": [{"name": "Match", "components": [
    {"type": "NetworkView", "viewId": 2}, {"type": "OnlineControlSyem"}]}]})";

TEST(MatchStateRelay, GoToMainSceneMovesOnlyAControllerStillWaiting) {
    for (const bool waiting : {true, false}) {
        Client c("wait");
        c.w->content().AddScene("WaitScene", kWaitingController);
        c.Load("WaitScene");
        auto* control = c.w.world().FindComponentOfType<OnlineControlSyem>();
        ASSERT_TRUE(control);
        // The relay has to know the controller of the scene just loaded, since GoToMainScene takes
        // no argument.
        ASSERT_EQ(c.relay().gameControl.get(), control);
        // Set after the load, so that starting the scene cannot overwrite the case under test.
        control->isWait = waiting;
        {
            cf::World::Scope scope(c.w.world());
            c.relay().GoToMainScene();
        }
        // The scene change is not complete when the call returns; two frames let it happen.
        c.w.RunFrames(2);
        EXPECT_EQ(c.w->activeScene(), waiting ? "MainScene" : "WaitScene") << (waiting ? "waiting" : "not waiting");
    }
}

// A match scene with two circle centres, each with its bot-zone marker.
const char* const kMatchWithCentres = R"({"objects": [
    {"name": "Centre0", "components": [{"type": "EnemyCreatTrigger", "triggerID": 7}]},
    {"name": "Centre1", "components": [{"type": "EnemyCreatTrigger", "triggerID": 9}]},
    {"name": "Match", "components": [{"type": "NetworkView", "viewId": 3},
        {"type": "OnlineControlSyem", "duQuanPos": [{"ref": "Centre0"}, {"ref": "Centre1"}]}]}]})";

// Index 1 selects Centre1, whose marker holds 9. Index 2 is one past the two centres and -1 lies
// before them; both leave the controller's zone at the largest finite float.
TEST(MatchStateRelay, AnotherClientTakesTheBotZoneOfTheMastersStartCentreAndKeepsItsOwnForAnUnknownOne) {
    const struct {
        std::int32_t index;
        float zone;
    } cases[] = {{0, 7}, {1, 9}, {2, 3.40282347e38f}, {-1, 3.40282347e38f}};
    for (const auto& c : cases) {
        Client client("zone");
        client.w->content().AddScene("MainScene", kMatchWithCentres);
        // Must be set before the load, because the controller picks its zone while the scene
        // starts. The relay is kept across the load, so the index is still there.
        client.relay().duQuanIndex = c.index;
        client.Load("MainScene");
        auto* control = client.w.world().FindComponentOfType<OnlineControlSyem>();
        ASSERT_TRUE(control);
        EXPECT_EQ(control->triggerID, c.zone) << c.index;
    }
}

}  // namespace
}  // namespace game
