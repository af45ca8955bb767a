/*
 * Tests the network client against a real rooms server run by a fixture, plus the pure routing and
 * checking helpers on their own. Probes wrap clients and record callbacks as text, so tests can
 * compare the exact order of events. Nothing arrives until the fixture steps or a client is
 * pumped, so tests separate what a call changes at once from what needs a round trip. Player
 * numbers follow the order of joining a room, and the expected view ids and senders depend on it.
 */
#include <gtest/gtest.h>

#include "engine/net/call_gate.h"
#include "engine/net/net_client.h"
#include "tests/services/rooms/fixture/rooms_fixture.h"

namespace cf {
namespace {

using rooms::TargetGroup;
using test::Probe;
using test::RoomsFixture;

// Id of the scene's controller view, which exists without any player creating it.
constexpr int32_t kController = 1;

TEST(NetClientRoute, CallsRunWhereTheirTargetGroupSays) {
    struct Case {
        bool in_room, master;
        TargetGroup target;
        bool local, sent;
    };
    // In a room, a call to the master runs locally without being sent when this client is the
    // master, and is only sent otherwise. Buffering does not change where a call runs for the
    // players present.
    const Case cases[] = {
        // Without a room the method runs once, here, whatever the group.
        {false, false, TargetGroup::All, true, false},
        {false, false, TargetGroup::Others, true, false},
        {false, false, TargetGroup::MasterClient, true, false},
        {false, false, TargetGroup::OthersBuffered, true, false},
        {true, false, TargetGroup::All, true, true},
        {true, false, TargetGroup::AllBuffered, true, true},
        {true, false, TargetGroup::Others, false, true},
        {true, false, TargetGroup::OthersBuffered, false, true},
        {true, false, TargetGroup::MasterClient, false, true},
        {true, true, TargetGroup::MasterClient, true, false},
        {true, true, TargetGroup::Others, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rooms::TargetGroupName(c.target)) + (c.in_room ? " in room" : " offline") +
                     (c.master ? " as master" : ""));
        CallRoute r = RouteCall(c.in_room, c.master, c.target);
        EXPECT_EQ(r.run_locally, c.local);
        EXPECT_EQ(r.sent, c.sent);
    }
}

TEST(NetClient, WithoutARoomEverythingIsLocal) {
    NetClient client;
    // The group Others would skip this client in a room. Offline there is nobody else, so the call
    // runs here instead of being lost.
    CallRoute route = client.SendCall(5, "SentSoundDir", TargetGroup::Others, {});
    EXPECT_TRUE(route.run_locally);
    EXPECT_FALSE(route.sent);
    // The last argument asks for two view ids. Creation, ownership and destruction all work
    // without a server, so offline play can use the same calls.
    auto created = client.CreateObject("Player", {}, {}, {}, false, 2);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->view_ids.size(), 2u);
    EXPECT_TRUE(client.IsMine(created->view_ids.front()));
    EXPECT_TRUE(client.DestroyObject(created->view_ids.front()));
    EXPECT_FALSE(client.IsMasterClient());
    EXPECT_FALSE(client.InRoom());
}

TEST(NetClient, ConnectsJoinsTheLobbyAndLeavesBackToIt) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    // The whole list is compared, so an extra or reordered event fails the test as well as a
    // missing one.
    EXPECT_EQ(ann.events, (std::vector<std::string>{"connected", "joined_lobby", "room_list"}));
    EXPECT_TRUE(ann.client.IsConnectedAndReady());
    ASSERT_TRUE(ann.client.CreateRoom("R", {}));
    EXPECT_FALSE(ann.client.IsConnectedAndReady()) << "busy until the server answers";
    ASSERT_TRUE(f.StepUntil([&] { return ann.client.InRoom(); }));
    EXPECT_EQ(ann.Events("created_room").size(), 1u);
    EXPECT_TRUE(ann.client.IsMasterClient());
    ASSERT_NE(ann.client.LocalPlayer(), nullptr);
    EXPECT_EQ(ann.client.LocalPlayer()->name, "Ann");

    ASSERT_TRUE(ann.client.LeaveRoom());
    EXPECT_FALSE(ann.client.InRoom()) << "leaving is immediate on this side";
    EXPECT_FALSE(ann.client.IsMasterClient());
    // The room is gone locally at once, but the lobby is reached only after the server has been
    // heard from.
    ASSERT_TRUE(f.StepUntil([&] { return ann.client.InLobby(); }));
    EXPECT_TRUE(ann.Saw("left_room"));

    ann.client.Disconnect();
    ASSERT_TRUE(f.StepUntil([&] { return ann.client.State() == NetState::Disconnected; }));
    EXPECT_EQ(ann.events.back(), "disconnected disconnected by the client");
    // A wanted disconnect reports its reason but must not count as a failed connection.
    EXPECT_TRUE(ann.Events("connection_failed").empty());
}

TEST(NetClient, NoServerMeansConnectionFailed) {
    uint16_t port = 0;
    {
        // The fixture is destroyed at the end of this block, which leaves a port number where
        // nobody is listening.
        RoomsFixture gone;  // a port that was ours a moment ago and is closed now
        port = gone.port();
    }
    Probe probe("Ann");
    NetSettings s;
    s.port = port;
    s.app_version = "test-1";
    s.timeout_ms = 600;
    ASSERT_TRUE(probe.client.Connect(s));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // There is no fixture to step here, so the client is pumped by hand. The 10 second limit is
    // far above the 600 ms timeout and only keeps a hang from lasting forever.
    while (!probe.disconnect_reason && std::chrono::steady_clock::now() < until) {
        probe.client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The failure is reported first and the disconnect second, each exactly once.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connection_failed server unreachable",
                                                      "disconnected server unreachable"}));
    EXPECT_EQ(probe.client.State(), NetState::Disconnected);
}

TEST(NetClient, PausedQueueHoldsTheRoomAndReleasesItInArrivalOrder) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann);
    auto player = ann.client.CreateObject("Player", {}, {}, {}, false);
    ASSERT_TRUE(player);
    int32_t view = player->view_ids.front();
    // Buffered, so Bob receives it although he joins after it was sent.
    ann.client.SendCall(view, "Init", TargetGroup::AllBuffered, {std::string("Ann")});
    f.StepFor(20);

    // As the game does: pause on joining, resume once the waiting room has loaded.
    bob.client.callbacks.joined_room = [&] {
        bob.events.push_back("joined_room");
        bob.client.SetIncomingPaused(true);
    };
    f.Join(bob, "R");
    // Cy enters while Bob is paused, which puts a player event between the buffered call and the
    // damage call.
    f.Join(cy, "R");
    ann.client.SendCall(view, "TakeDamage", TargetGroup::All, {3.f, std::string("Cy")});
    NetStateEntry sample{view, 0, {1, 2, 3}, {0, 0, 0, 1}, {}};
    ann.client.SendState({&sample, 1});
    f.StepFor(150);
    EXPECT_EQ(bob.events.back(), "joined_room") << "nothing of the room may run while paused";
    EXPECT_TRUE(bob.client.InRoom());
    EXPECT_TRUE(bob.client.IsIncomingPaused());

    bob.client.SetIncomingPaused(false);
    f.Step();
    // The object must exist before Init can run on it, and Cy must be known before a call names
    // him. Releasing the queue in arrival order gives both, and one step is enough to release it.
    EXPECT_EQ(std::vector<std::string>(bob.events.end() - 4, bob.events.end()),
              (std::vector<std::string>{"created 1001 Player", "call Init(Ann) from 1 on 1001", "player_entered 3",
                                        "call TakeDamage(3, Cy) from 1 on 1001"}));
    EXPECT_TRUE(bob.states.empty()) << "state that arrived while paused is stale and dropped";
    // A sample sent after resuming does arrive, so only the state from the pause was lost.
    ann.client.SendState({&sample, 1});
    ASSERT_TRUE(f.StepUntil([&] { return !bob.states.empty(); }));
}

TEST(NetClient, ViewIdsFollowTheRoomsRules) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann, {&bob});

    auto own = ann.client.CreateObject("Player", {}, {}, {}, false);
    ASSERT_TRUE(own);
    // Ids count up from 1000 times the player number: player 1 gets 1001 and 1002 by default, and
    // player 2 starts at 2001. Each client can therefore hand out ids without asking and without
    // clashes.
    EXPECT_EQ(own->view_ids, (std::vector<int32_t>{1001, 1002}));
    // Returned at once, before any round trip: the copy is the creator's to drive.
    EXPECT_TRUE(ann.client.IsMine(1001));
    EXPECT_TRUE(ann.client.IsMine(1002));
    auto room_object = ann.client.CreateObject("Bot", {}, {}, {}, true);
    ASSERT_TRUE(room_object);
    EXPECT_EQ(room_object->view_ids, (std::vector<int32_t>{rooms::kRoomViewIdBase}));
    // Owner 0 means that the object belongs to the room and not to a player, so it can outlast its
    // creator.
    EXPECT_EQ(room_object->owner, 0);

    std::string why;
    EXPECT_FALSE(bob.client.CreateObject("Bot", {}, {}, {}, true, 0, &why)) << "room objects are the master's";
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(bob.client.AllocateViewId(), 2001);
    EXPECT_FALSE(bob.client.IsMine(1001));
    EXPECT_FALSE(bob.client.DestroyObject(1001)) << "only its controller or the master destroys it";

    // A new master continues the room's ids instead of reusing the old master's.
    ASSERT_TRUE(f.StepUntil([&] { return bob.client.FindView(rooms::kRoomViewIdBase) != nullptr; }));
    ann.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return bob.client.IsMasterClient(); }));
    EXPECT_EQ(bob.client.AllocateRoomViewId(), rooms::kRoomViewIdBase + 1);
    EXPECT_TRUE(bob.client.IsMine(rooms::kRoomViewIdBase));
    EXPECT_TRUE(bob.client.IsMine(1001)) << "the leaver's objects are the master's now";
    // Control and ownership differ: Bob now drives the object, but the player who owned it is no
    // longer in the room.
    EXPECT_FALSE(bob.client.OwnerPresent(1001));
}

TEST(NetClient, ReceivingSideChecksCallsEvenWhenTheServerLetsThemThrough) {
    // A server with a looser table than the clients: the engine's own check still holds.
    rooms::CallPolicy loose;
    loose.Template("Player", {"player", "helmet"}).SceneView(1, "controller");
    loose.Receiver("player", "UpdateHP", rooms::SenderRule::Any,
                   {rooms::arg::Float(), rooms::arg::Float(), rooms::arg::Bool(), rooms::arg::String()});
    loose.Receiver("controller", "Note", rooms::SenderRule::Any, {rooms::arg::Int()});
    // The clients keep the strict test policy and only the server's is replaced, so a call the
    // server passes on can still be dropped on arrival.
    RoomsFixture f(test::TestPolicy(), [&](rooms::ServerConfig& c) { c.policy = loose; });
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob, &cy});
    auto player = ann.client.CreateObject("Player", {}, {}, {}, false);
    ASSERT_TRUE(player);
    ASSERT_TRUE(f.Settle(ann, kController));

    bob.client.SendCall(player->view_ids.front(), "UpdateHP", TargetGroup::All, {0.f, 0.f, false, std::string("Bob")});
    // Bob's call needs time to travel. Checking straight away would succeed merely because nothing
    // had arrived yet.
    ASSERT_TRUE(f.Settle(bob, kController));
    EXPECT_FALSE(cy.SawCall("UpdateHP")) << "a forged owner call must not be dispatched";

    // The owner sends the same method with the same argument types and it gets through, so Bob's
    // call was dropped because of its sender.
    ann.client.SendCall(player->view_ids.front(), "UpdateHP", TargetGroup::All, {50.f, 0.f, false, std::string("Bob")});
    ASSERT_TRUE(f.StepUntil([&] { return cy.SawCall("UpdateHP"); }));

    // The helper on its own, for a dispatcher that calls it directly.
    NetCall forged{.sender = 2,
                   .view_id = player->view_ids.front(),
                   .method = "UpdateHP",
                   .target = TargetGroup::All,
                   .args = {1.f, 1.f, true, std::string("x")},
                   .replayed = false};
    EXPECT_EQ(CheckIncomingCall(f.policy(), cy.client, forged).drop, rooms::CallDrop::SenderNotAllowed);
    // No object has this id, so the drop reason changes from the sender to the view.
    forged.view_id = 4242;
    EXPECT_EQ(CheckIncomingCall(f.policy(), cy.client, forged).drop, rooms::CallDrop::UnknownView);
}

TEST(NetClient, OversizeArgumentsAreRefusedBeforeSending) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    f.MakeRoom("R", ann);
    std::string why;
    // One byte over the limit, the smallest string that must be refused.
    CallRoute r = ann.client.SendCall(1, "Note", TargetGroup::All, {std::string(rooms::kMaxArgStringBytes + 1, 'x')}, &why);
    EXPECT_FALSE(r.run_locally) << "running it here alone would split this copy from the others";
    EXPECT_FALSE(r.sent);
    // The message gives the position of the argument, so the caller can find which one was too
    // long.
    EXPECT_NE(why.find("Call.args[0]"), std::string::npos) << why;
    EXPECT_TRUE(ann.client.InRoom()) << "refused here, so the server never disconnects us for it";
}

}  // namespace
}  // namespace cf
