// The connection manager and the loading screen's online path: matchmaking in a real room
// service on loopback, the lobby outside the loading screen, lost connections and the pause
// of the room's traffic until the waiting room has loaded.
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/network/network.h"
#include "engine/settings/stored_settings.h"
#include "game/online/link_manager.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/scene_loading.h"
#include "game/types/game_types.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Runs the connection manager against a real room service, with the scenes of the path reduced to
// stubs. Loading the loading screen starts the whole chain: connect, enter the lobby, join the
// first open room or create one, pause incoming traffic, and move to the waiting scene, whose load
// lifts the pause. Outside that screen the same lobby callback ends the connection instead. The
// manager is kept across loads, so its state carries through each scene change.
constexpr const char* kKept = R"({"objects": [{"name": "LinkManager", "keep": true,
    "components": [{"type": "LinkManager", "lobbyName": "lobby-test"}]}]})";
// The loading screen with the host's choice of the online path made in the file.
constexpr const char* kLoadingScene = R"({"objects": [{"name": "LoadMain",
    "components": [{"type": "LoadMain", "GameModestr": "multiple"}]}]})";

// A client whose start-up object is the connection manager, with the scenes of the path.
struct Client {
    Client(const char* name, std::uint16_t port) : w(1, name) {
        cf::RegisterEngineTypes(w.world());
        // Both sets of types must be registered before the scene text below can name a
        // LinkManager.
        RegisterGameTypes(w->content());
        w->content().AddScene("LoadingScene", kLoadingScene);
        for (const char* scene : {"BeginScene", "WaitScene", "WaitScene_Offline", "MainScene"})
            w->content().AddScene(scene, R"({"objects": []})");
        w->SetSceneList({"BeginScene", "LoadingScene", "WaitScene", "WaitScene_Offline", "MainScene"});
        // The manager connects with the network's defaults, so the test server's port has to be in
        // place before it is loaded.
        w->Service<cf::Network>().defaults.port = port;
        cf::World::Scope scope(w.world());
        w.Load(kKept);
        w.RunFrames(1);
    }
    LinkManager& link() { return w.Get<LinkManager>("LinkManager"); }
    cf::Network& net() { return w->Service<cf::Network>(); }
    void Load(const char* scene) {
        cf::World::Scope scope(w.world());
        w->LoadSceneNow(scene);
    }
    cf::test::TestWorld w;
};

TEST(LinkManager, TwoClientsOfTheLoadingScreenMeetInOneNewRoomAndReachTheWaitingRoom) {
    cf::test::LoopbackRoom room(BuildCallPolicy());
    // The room comes first because the clients need its port; being declared later, they are also
    // destroyed before it.
    Client a("a", room.server().Port()), b("b", room.server().Port());
    room.Add(a.w.world());
    room.Add(b.w.world());
    // The load alone begins matchmaking, as the scene text already holds the online choice.
    a.Load("LoadingScene");
    ASSERT_TRUE(room.StepUntil([&] { return a.net().InRoom(); }, 3000));
    // Kept as a copy to compare with the room the second client ends up in.
    const std::string name = a.net().client().Room()->name;
    // The prefix and exactly ten capitals or digits.
    EXPECT_TRUE(std::regex_match(name, std::regex("GameRoom[A-Z0-9]{10}"))) << name;
    EXPECT_EQ(a.net().client().Room()->max_players, LinkManager::kMaxPlayers);
    EXPECT_TRUE(a.net().IsIncomingPaused()) << "the room waits for the waiting room";

    // Started only once the first client is in its room. If both searched at the same time, each
    // could find an empty list and make a room of its own.
    b.Load("LoadingScene");
    ASSERT_TRUE(room.StepUntil([&] { return b.net().InRoom(); }, 3000));
    EXPECT_EQ(b.net().client().Room()->name, name) << "the open room is joined, not a second one made";
    // Both scenes must be reached before the pause is checked, because the waiting scene's load is
    // what lifts it.
    ASSERT_TRUE(room.StepUntil([&] { return a.w->activeScene() == "WaitScene" && b.w->activeScene() == "WaitScene"; }, 3000));
    EXPECT_FALSE(a.net().IsIncomingPaused());
    EXPECT_FALSE(b.net().IsIncomingPaused());
    EXPECT_TRUE(a.w.LogContains("OnJoinedLobby!!!"));
    EXPECT_EQ(cf::Get(a.w->settings(), keys::kIsDisconnect), 0);
}

TEST(LinkManager, ClosedAndFullRoomsAreSkippedInListOrder) {
    cf::test::LoopbackRoom room(BuildCallPolicy());
    // Plain clients of the same lobby own the rooms already listed.
    cf::test::TestWorld owner1(1, "closed"), owner2(1, "full"), owner3(1, "open");
    Client seeker("seeker", room.server().Port());
    for (auto* w : {&owner1, &owner2, &owner3}) room.Add(w->world());
    room.Add(seeker.w.world());
    // Waits for the lobby before creating and for the room before returning, so the rooms come
    // into being in the order of the calls. A failed assertion leaves only this lambda.
    auto make = [&](cf::test::TestWorld& w, const char* name, cf::NetRoomOptions options) {
        auto& net = w->Service<cf::Network>();
        cf::NetSettings s;
        s.port = room.server().Port();
        // Matches the lobbyName in the seeker's scene text; under another name these rooms would
        // not be in the seeker's lobby.
        s.app_version = "lobby-test";
        net.client().Connect(s);
        ASSERT_TRUE(room.StepUntil([&] { return net.client().InLobby(); }));
        net.client().CreateRoom(name, options);
        ASSERT_TRUE(room.StepUntil([&] { return net.InRoom(); }));
    };
    cf::NetRoomOptions closed;
    closed.open = false;
    cf::NetRoomOptions one;
    // The owner alone fills a room for one.
    one.max_players = 1;
    make(owner1, "GameRoomCLOSED0000", closed);
    make(owner2, "GameRoomFULL000000", one);
    make(owner3, "GameRoomOPEN000000", {});
    seeker.Load("LoadingScene");
    ASSERT_TRUE(room.StepUntil([&] { return seeker.net().InRoom(); }, 3000));
    // Joining the third room also shows that the seeker did not give up and make a new one.
    EXPECT_EQ(seeker.net().client().Room()->name, "GameRoomOPEN000000");
    std::set<std::string> listed;
    for (const auto& r : seeker.link().roomInfos) listed.insert(r.name);
    // Only the full room is looked for in the list; whether the closed one was listed is left
    // unchecked.
    EXPECT_TRUE(listed.count("GameRoomFULL000000")) << "the full room was listed and passed over";
}

TEST(LinkManager, TheLobbyOutsideTheLoadingScreenEndsTheConnection) {
    cf::test::LoopbackRoom room(BuildCallPolicy());
    Client c("menu", room.server().Port());
    room.Add(c.w.world());
    c.Load("BeginScene");
    {
        cf::World::Scope scope(c.w.world());
        c.link().StartConnect();
    }
    // The log line proves the lobby was reached, so the disconnect that follows comes after it and
    // is not a failed connection.
    ASSERT_TRUE(room.StepUntil([&] { return c.w.LogContains("OnJoinedLobby!!!"); }));
    ASSERT_TRUE(room.StepUntil([&] { return c.net().client().State() == cf::NetState::Disconnected; }));
    // Thirty more steps would show a late room join or scene change.
    room.Step(30);
    EXPECT_FALSE(c.net().InRoom());
    EXPECT_EQ(c.w->activeScene(), "BeginScene");
}

TEST(LinkManager, ALostConnectionFlagsItAndReturnsToTheMenuOnlyFromAnotherScene) {
    // From WaitScene the client has to move to the menu; from BeginScene it is already there, and
    // only the flag changes.
    for (const char* scene : {"WaitScene", "BeginScene"}) {
        SCOPED_TRACE(scene);
        cf::test::LoopbackRoom room(BuildCallPolicy());
        Client c("lost", room.server().Port());
        room.Add(c.w.world());
        c.Load(scene);
        {
            cf::World::Scope scope(c.w.world());
            // The callback is called directly, so no real connection has to be opened and dropped.
            c.link().OnConnectionFail(cf::Reason::TimedOut);
        }
        // The scene change needs a step or two after the callback before it shows.
        room.Step(2);
        EXPECT_EQ(cf::Get(c.w->settings(), keys::kIsDisconnect), 1);
        EXPECT_EQ(c.w->activeScene(), "BeginScene");
        // Getting the focus back clears the flag.
        c.w->NotifyFocus(true);
        EXPECT_EQ(cf::Get(c.w->settings(), keys::kIsDisconnect), 0);
    }
}

TEST(LinkManager, APausedRoomStaysPausedUntilTheWaitingRoomHasLoaded) {
    cf::test::LoopbackRoom room(BuildCallPolicy());
    Client c("pause", room.server().Port());
    room.Add(c.w.world());
    // Paused by hand and without a connection, so scene loads are the only thing that can lift it:
    // MainScene leaves the pause, WaitScene ends it.
    c.net().SetIncomingPaused(true);
    c.Load("MainScene");
    EXPECT_TRUE(c.net().IsIncomingPaused());
    c.Load("WaitScene");
    EXPECT_FALSE(c.net().IsIncomingPaused());
}

}  // namespace
}  // namespace game
