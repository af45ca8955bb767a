/*
 * Runs the room server inside a fixture with several clients and checks what each of them gets to
 * see. Clients act, the fixture steps both sides, and the tests compare the recorded events, calls
 * and states or the server's counters. Actors are numbered in the order they enter a room, so ids
 * can be predicted: actor 1's first object is 1001, actor 2's is 2001. A test that expects
 * something not to happen has to step on for a while or settle first, since an early look would
 * pass for the wrong reason.
 */
#include <gtest/gtest.h>

#include <random>

#include "protocol/rooms/messages.h"
#include "tests/services/rooms/fixture/rooms_fixture.h"
#include "tests/services/rooms/samples.h"

namespace cf::test {
namespace {

using namespace rooms;

constexpr int32_t kController = 1;  // the scene-placed match controller of the test table

// Creates an object and returns the first of its view ids, or 0 if the client refused. It uses
// EXPECT because ASSERT works only in functions returning void, so after a failure the test goes
// on with id 0.
int32_t Spawn(Probe& p, const char* template_path = "Player", bool room_owned = false) {
    auto created = p.client.CreateObject(template_path, {1, 0, 1}, {}, {}, room_owned);
    EXPECT_TRUE(created) << p.name << " could not create " << template_path;
    return created ? created->view_ids.front() : 0;
}

// The events after `from`, keeping only the lines that start with one of `kinds`.
std::vector<std::string> After(const Probe& p, std::string_view from, std::initializer_list<std::string_view> kinds) {
    std::vector<std::string> out;
    // Looks for the first event equal to from, not merely starting with it. If it never came, the
    // result is empty, and a comparison with a non-empty list fails.
    auto it = std::find(p.events.begin(), p.events.end(), from);
    if (it == p.events.end()) return out;
    for (++it; it != p.events.end(); ++it) {
        for (auto k : kinds) {
            // "call Note(" lines are dropped even when calls are asked for, so the expected lists
            // need not mention them.
            if (it->starts_with(k) && !it->starts_with("call Note(")) {
                out.push_back(*it);
                // One match is enough; without the break, a line fitting two of the kinds would be
                // copied twice.
                break;
            }
        }
    }
    return out;
}

TEST(RoomServer, LobbyListsVisibleRoomsOfTheSameVersionOnly) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    // "Old" connects with a different app version from the other three, which is what separates it
    // from their rooms.
    Probe& old = f.AddClient("Old", "test-0");
    f.MakeRoom("GameRoomAAAAAAAAAA", ann);
    ASSERT_TRUE(bob.client.CreateRoom("Hidden", {.max_players = 10, .visible = false, .open = true}));
    ASSERT_TRUE(f.StepUntil([&] { return bob.client.InRoom(); }));

    ASSERT_TRUE(f.StepUntil([&] { return cy.client.RoomList().size() == 1; }));
    // The list could reach one entry before a wrongly listed hidden room arrives as a second, so
    // the test steps on and checks the size again.
    f.StepFor(20);
    ASSERT_EQ(cy.client.RoomList().size(), 1u);
    const NetRoomInfo& listed = cy.client.RoomList().front();
    EXPECT_EQ(listed.name, "GameRoomAAAAAAAAAA");
    EXPECT_EQ(listed.player_count, 1);
    EXPECT_EQ(listed.max_players, 100);
    EXPECT_TRUE(listed.open);
    EXPECT_TRUE(old.client.RoomList().empty());

    // A hidden room is still joinable by name; another version's room is not there at all.
    f.Join(cy, "Hidden");
    // True means only that the request went out. The refusal comes later as an event, and Old must
    // still be in the lobby after it.
    ASSERT_TRUE(old.client.JoinRoom("GameRoomAAAAAAAAAA"));
    ASSERT_TRUE(f.StepUntil([&] { return old.Saw("join_failed room not found"); }));
    EXPECT_TRUE(old.client.InLobby());
}

TEST(RoomServer, FullClosedAndMissingRoomsRefuseWithAReason) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    Probe& dee = f.AddClient("Dee");
    // A maximum of 2 with Ann and Bob inside makes the room full from the start.
    f.MakeRoom("Small", ann, {&bob}, 2);

    struct Attempt {
        const char* label;
        std::function<bool()> ask;
        const char* expected;
    };
    // The order counts: "closed" has Ann close the room, and it stays closed for "no open room".
    // Small is still full at that point, so the expected text also puts closed ahead of full.
    const std::vector<Attempt> attempts = {
        {"full", [&] { return cy.client.JoinRoom("Small"); }, "join_failed room full"},
        {"missing", [&] { return cy.client.JoinRoom("Nowhere"); }, "join_failed room not found"},
        {"name taken", [&] { return cy.client.CreateRoom("Small", {}); }, "create_failed room name taken"},
        {"closed", [&] { return ann.client.SetRoomOpen(false) && cy.client.JoinRoom("Small"); }, "join_failed room closed"},
        {"no open room", [&] { return cy.client.JoinFirstOpenRoom(); }, "join_failed no open room"},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.label);
        f.StepFor(10);  // lets the room flags of the previous attempt land first
        // Drops the previous refusal, which would otherwise end the wait below at once.
        cy.events.clear();
        ASSERT_TRUE(a.ask());
        ASSERT_TRUE(f.StepUntil([&] { return !cy.Events("join_failed").empty() || !cy.Events("create_failed").empty(); }));
        EXPECT_TRUE(cy.Saw(a.expected));
        EXPECT_TRUE(cy.client.InLobby()) << "a refused client stays in the lobby";
    }

    // A room whose maximum is 0 is never picked by the first-open walk, yet joins by name.
    ASSERT_TRUE(cy.client.CreateRoom("NoLimit", {.max_players = 0, .visible = true, .open = true}));
    ASSERT_TRUE(f.StepUntil([&] { return cy.client.InRoom(); }));
    // Neither room qualifies for Dee: Small is closed and full, and NoLimit has a maximum of 0.
    ASSERT_TRUE(dee.client.JoinFirstOpenRoom());
    ASSERT_TRUE(f.StepUntil([&] { return dee.Saw("join_failed no open room"); }));
    f.Join(dee, "NoLimit");

    // The last one out removes the room.
    EXPECT_EQ(f.server().RoomCount(), 2u);
    cy.client.LeaveRoom();
    dee.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return f.server().RoomCount() == 1; }));
    // Small is still listed although it is closed and full: leaving the list depends on
    // visibility, not on whether one can join.
    ASSERT_TRUE(f.StepUntil([&] { return dee.client.InLobby() && dee.client.RoomList().size() == 1; }));
    EXPECT_EQ(dee.client.RoomList().front().name, "Small");
}

TEST(RoomServer, MasterPassesToTheLowestActorInTheSameOrderEverywhere) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    Probe& dee = f.AddClient("Dee");
    f.MakeRoom("R", ann, {&bob, &cy, &dee});
    EXPECT_TRUE(ann.client.IsMasterClient());
    // Owned by the room, so whoever is master controls it. The test follows this bot from actor 1
    // to 2 to 4 as players leave.
    int32_t bot = Spawn(ann, "Bot", true);
    ASSERT_TRUE(f.Settle(ann, kController));
    EXPECT_EQ(dee.client.ControllerOf(bot), 1);

    ann.client.LeaveRoom();
    // The departure has to be reported before the new master, to each of the remaining clients.
    const std::vector<std::string> first = {"player_left 1", "master_switched 2"};
    for (Probe* p : {&bob, &cy, &dee}) {
        ASSERT_TRUE(f.StepUntil([&] { return p->Saw("master_switched 2"); })) << p->name;
        EXPECT_EQ(After(*p, "joined_room", {"player_left", "master_switched"}), first) << p->name;
    }
    EXPECT_TRUE(bob.client.IsMasterClient());
    EXPECT_FALSE(cy.client.IsMasterClient());
    EXPECT_EQ(cy.client.ControllerOf(bot), 2);
    EXPECT_TRUE(bob.client.IsMine(bot));

    // A leaving non-master changes nothing about the master.
    cy.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return dee.Saw("player_left 3"); }));
    bob.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return dee.Saw("master_switched 4"); }));
    // The whole history is compared, so a needless master_switched after actor 3 left would show
    // up. When 2 leaves, 3 is already gone, and the role passes to 4.
    EXPECT_EQ(After(dee, "joined_room", {"player_left", "master_switched"}),
              (std::vector<std::string>{"player_left 1", "master_switched 2", "player_left 3", "player_left 2",
                                        "master_switched 4"}));
    EXPECT_TRUE(dee.client.IsMasterClient());
    EXPECT_TRUE(dee.client.IsMine(bot));
}

TEST(RoomServer, LateJoinerGetsCreationsThenTheirBufferedCallsInSendOrder) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& cy = f.AddClient("Cy");
    // Added last and joined last: Cy enters as actor 2, which is why her objects start at 2001.
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann, {&cy});

    int32_t ann_player = Spawn(ann);
    ann.client.SendCall(ann_player, "Init", TargetGroup::AllBuffered, {std::string("Ann")});
    // Ann and Cy send over separate connections, which have no order between them. Settling here
    // puts Ann's creation and Init ahead of Cy's in the room's history, as the expected list
    // needs.
    ASSERT_TRUE(f.Settle(ann, kController));
    int32_t cy_player = Spawn(cy);
    cy.client.SendCall(cy_player, "Init", TargetGroup::AllBuffered, {std::string("Cy")});
    // The second view of the same object, 2002. A buffered call on it must be replayed after the
    // creation just as one on the first view is.
    cy.client.SendCall(cy_player + 1, "selectHelmet", TargetGroup::AllBuffered, {2});
    ASSERT_TRUE(f.Settle(cy, kController));
    int32_t bot = Spawn(ann, "Bot", true);
    ann.client.SendCall(bot, "Init", TargetGroup::OthersBuffered, {100, 100, 1, 3, std::string("Raider")});
    ann.client.SendCall(ann_player, "TakeDamage", TargetGroup::All, {5.f, std::string("Cy")});  // live only
    ann.client.SendCall(kController, "SetAliveCount", TargetGroup::AllBuffered, {99.f});
    // Created, called and destroyed before Bob arrives. Neither the creation nor the buffered call
    // may reach him, although the call was sent as AllBuffered.
    int32_t item = Spawn(ann, "Item", true);
    ann.client.SendCall(item, "DestroyThisThing", TargetGroup::AllBuffered, {});
    ASSERT_TRUE(ann.client.DestroyObject(item));
    ASSERT_TRUE(f.Settle(ann, kController));

    f.Join(bob, "R");
    ASSERT_TRUE(f.StepUntil([&] { return bob.SawCall("SetAliveCount"); }));
    // SetAliveCount is the last line expected; the extra steps let anything that should not follow
    // it show up in the comparison.
    f.StepFor(20);
    // TakeDamage is missing because TargetGroup::All is not kept for late joiners, and the item's
    // lines are missing because it was destroyed.
    EXPECT_EQ(After(bob, "joined_room", {"created", "call", "destroyed"}),
              (std::vector<std::string>{
                  "created 1001 Player",
                  "call Init(Ann) from 1 on 1001",
                  "created 2001 Player",
                  "call Init(Cy) from 2 on 2001",
                  "call selectHelmet(2) from 2 on 2002",
                  "created 1000000000 Bot",
                  "call Init(100, 100, 1, 3, Raider) from 1 on 1000000000",
                  "call SetAliveCount(99) from 1 on 1",
              }));
    for (const NetCall& c : bob.calls) EXPECT_TRUE(c.replayed) << Describe(c);
    EXPECT_EQ(bob.client.FindView(item), nullptr);
}

// Objects of the scene content come with every client's scene; one the master removes stays
// removed for clients that join afterwards, and its buffered calls go with it.
TEST(RoomServer, ASceneObjectTheMasterDestroysIsDestroyedForLateJoinersToo) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob});
    // Buffered before the controller is destroyed, so that Cy's empty list of calls below says
    // something.
    ann.client.SendCall(kController, "SetAliveCount", TargetGroup::AllBuffered, {99.f});
    EXPECT_FALSE(bob.client.DestroyObject(kController)) << "a scene object is the master's";
    ann.client.DestroyObject(7);  // no scene object of the table: the room refuses it
    ASSERT_TRUE(ann.client.DestroyObject(kController));
    ASSERT_TRUE(f.StepUntil([&] { return bob.Saw("destroyed 1 by 1"); }));
    EXPECT_FALSE(bob.Saw("destroyed 7 by 1"));
    // The client still answers true for the repeat, so the proof is in Cy's events: a single
    // "destroyed 1 by 1", not two.
    ASSERT_TRUE(ann.client.DestroyObject(kController));  // a second removal changes nothing
    f.StepFor(20);

    f.Join(cy, "R");
    ASSERT_TRUE(f.StepUntil([&] { return cy.Saw("destroyed 1 by 1"); }));
    f.StepFor(20);
    EXPECT_EQ(After(cy, "joined_room", {"created", "call", "destroyed"}), (std::vector<std::string>{"destroyed 1 by 1"}));
}

TEST(RoomServer, ClearedBufferedCallsAreNotReplayed) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann);
    int32_t player = Spawn(ann);
    ann.client.SendCall(player, "Init", TargetGroup::AllBuffered, {std::string("first")});
    // Clears what was buffered up to this point and nothing later: "first" is dropped, while
    // "second", sent after it, must survive.
    ann.client.ClearBufferedCalls(player);
    ann.client.SendCall(player, "Init", TargetGroup::AllBuffered, {std::string("second")});
    f.StepFor(30);
    f.Join(bob, "R");
    ASSERT_TRUE(f.StepUntil([&] { return bob.SawCall("Init"); })) << testing::PrintToString(bob.events);
    f.StepFor(20);
    // Waiting for some Init is not enough, since a replayed "first" would satisfy it as well. The
    // full list proves that one call came and which one.
    EXPECT_EQ(After(bob, "joined_room", {"call"}), (std::vector<std::string>{"call Init(second) from 1 on 1001"}));
}

TEST(RoomServer, LeaversObjectsStayInTheRoomUnderTheMaster) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    Probe& dee = f.AddClient("Dee");
    f.MakeRoom("R", ann, {&bob});
    int32_t bob_player = Spawn(bob);
    bob.client.SendCall(bob_player, "Init", TargetGroup::AllBuffered, {std::string("Bob")});
    ASSERT_TRUE(f.Settle(bob, kController));
    EXPECT_TRUE(ann.client.OwnerPresent(bob_player));

    bob.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return ann.Saw("player_left 2"); }));
    // The view outlives its owner. OwnerPresent turns false while the object stays, and control
    // falls to the master, actor 1.
    ASSERT_NE(ann.client.FindView(bob_player), nullptr);
    EXPECT_FALSE(ann.client.OwnerPresent(bob_player));
    EXPECT_EQ(ann.client.ControllerOf(bob_player), 1);
    EXPECT_TRUE(ann.client.IsMine(bob_player));

    // A late joiner still gets the object and the leaver's buffered name.
    f.Join(cy, "R");
    ASSERT_TRUE(f.StepUntil([&] { return cy.SawCall("Init"); }));
    // The replay keeps the original id and sender: 2001 and "from 2", although actor 2 is no
    // longer in the room.
    EXPECT_EQ(After(cy, "joined_room", {"created", "call"}),
              (std::vector<std::string>{"created 2001 Player", "call Init(Bob) from 2 on 2001"}));

    // The master now speaks for the object, then removes it for everyone.
    ann.client.SendCall(bob_player, "UpdateHP", TargetGroup::All, {0.f, 0.f, false, std::string("Cy")});
    ASSERT_TRUE(f.StepUntil([&] { return cy.SawCall("UpdateHP"); }));
    ASSERT_TRUE(ann.client.DestroyObject(bob_player));
    ASSERT_TRUE(f.StepUntil([&] { return cy.Saw("destroyed 2001 by 1"); }));
    f.Join(dee, "R");
    // Nothing is expected for Dee, so there is no event to wait for, just time in which a stale
    // creation or call could arrive.
    f.StepFor(30);
    EXPECT_TRUE(dee.Events("created").empty());
    EXPECT_TRUE(dee.calls.empty());
}

TEST(RoomServer, TargetGroupsReachTheirClientsAndNeverEchoTheSender) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob, &cy});
    int32_t bob_player = Spawn(bob);
    int32_t ann_player = Spawn(ann);
    // Both spawned, and each Settle covers one sender's traffic, so both are needed before the
    // calls are sent.
    ASSERT_TRUE(f.Settle(ann, kController));
    ASSERT_TRUE(f.Settle(bob, kController));

    // receivers names the clients that must get the call over the network. The sender is never
    // among them; whether it runs the call itself is stated apart, in runs_on_sender.
    struct Case {
        const char* label;
        Probe& sender;
        int32_t view;
        const char* method;
        std::vector<Value> args;
        TargetGroup target;
        bool runs_on_sender;
        std::vector<Probe*> receivers;
    };
    const std::vector<int32_t> slots{1, 2, 3};
    // Ann is the master. A MasterClient call from Bob therefore goes to her alone, and the same
    // call from Ann runs on her own client and reaches nobody.
    const std::vector<Case> cases = {
        {"All", bob, bob_player, "TakeDamage", {1.f, std::string("x")}, TargetGroup::All, true, {&ann, &cy}},
        {"Others", bob, bob_player, "TakeDamage", {2.f, std::string("x")}, TargetGroup::Others, false, {&ann, &cy}},
        {"AllBuffered", bob, bob_player, "TakeDamage", {3.f, std::string("x")}, TargetGroup::AllBuffered, true, {&ann, &cy}},
        {"MasterClient from a client", bob, bob_player, "PlayerDropItem", {slots, Vec3{}}, TargetGroup::MasterClient,
         false, {&ann}},
        {"MasterClient from the master", ann, ann_player, "PlayerDropItem", {slots, Vec3{}}, TargetGroup::MasterClient,
         true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Three cases use TakeDamage, so calls left from one case would hide a missing delivery in
        // the next.
        for (Probe* p : {&ann, &bob, &cy}) p->calls.clear();
        CallRoute route = c.sender.client.SendCall(c.view, c.method, c.target, c.args);
        EXPECT_EQ(route.run_locally, c.runs_on_sender);
        ASSERT_TRUE(f.Settle(c.sender, kController));
        // The sender is checked along with the others and is expected to see nothing, so an echo
        // from the server fails the case.
        for (Probe* p : {&ann, &bob, &cy}) {
            bool got = p->SawCall(c.method);
            bool expected = std::find(c.receivers.begin(), c.receivers.end(), p) != c.receivers.end();
            EXPECT_EQ(got, expected) << p->name;
        }
    }
}

TEST(RoomServer, SenderChecksDropForgedAndIllFormedCalls) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob, &cy});
    int32_t ann_player = Spawn(ann);
    int32_t bob_player = Spawn(bob);
    ASSERT_TRUE(f.Settle(ann, kController));
    ASSERT_TRUE(f.Settle(bob, kController));
    for (Probe* p : {&ann, &bob, &cy}) p->calls.clear();

    struct Case {
        const char* label;
        int32_t view;
        const char* method;
        std::vector<Value> args;
        TargetGroup target;
        CallDrop reason;
    };
    // Bob sends them all as actor 2, who is not the master. Each call has one flaw, and the table
    // names the counter that must record it, so a drop for another reason fails too.
    const std::vector<Case> cases = {
        {"forged owner call", ann_player, "UpdateHP", {100.f, 100.f, true, std::string("x")}, TargetGroup::All,
         CallDrop::SenderNotAllowed},
        {"forged master decision", kController, "SetAliveCount", {1.f}, TargetGroup::All, CallDrop::SenderNotAllowed},
        {"wrong argument types", bob_player, "Init", {7}, TargetGroup::AllBuffered, CallDrop::WrongArguments},
        {"oversize string", bob_player, "Init", {std::string(40, 'x')}, TargetGroup::AllBuffered, CallDrop::BadValue},
        {"oversize array", bob_player, "ChangeGunModel", {std::vector<int32_t>{1, 2, 3, 4}, 1, 0}, TargetGroup::All,
         CallDrop::BadValue},
        {"unknown view", 5555, "Init", {std::string("x")}, TargetGroup::All, CallDrop::UnknownView},
        {"undeclared scene view", 7, "SetAliveCount", {1.f}, TargetGroup::All, CallDrop::UnknownView},
        {"unknown method", bob_player, "Teleport", {Vec3{}}, TargetGroup::All, CallDrop::UnknownMethod},
        {"unknown template path", bob_player, "CreatSceneObject", {std::string("Plane"), Vec3{}, Quat{}},
         TargetGroup::MasterClient, CallDrop::UnknownTemplate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The counters run on through the test and several reasons occur more than once, so each
        // case compares with the value just before its own call.
        uint64_t before = f.server().Stats().Dropped(c.reason);
        CallRoute route = bob.client.SendCall(c.view, c.method, c.target, c.args);
        // The call must have left Bob's client; if it were stopped there, the server's counter
        // would prove nothing.
        ASSERT_TRUE(route.sent);
        ASSERT_TRUE(f.Settle(bob, kController));
        EXPECT_EQ(f.server().Stats().Dropped(c.reason), before + 1);
        EXPECT_FALSE(ann.SawCall(c.method));
        EXPECT_FALSE(cy.SawCall(c.method));
    }

    // Creating from a template the server does not know reaches nobody.
    uint64_t refused = f.server().Stats().creations_dropped;
    // Cy has already seen the players of Ann and Bob, so the count is compared with this one, not
    // with zero.
    std::size_t seen = cy.Events("created").size();
    // Bob's client hands out the object before the server has judged it. The refusal shows only in
    // creations_dropped and in Cy hearing nothing.
    ASSERT_TRUE(bob.client.CreateObject("Plane", {}, {}, {}, false));
    ASSERT_TRUE(f.Settle(bob, kController));
    EXPECT_EQ(f.server().Stats().creations_dropped, refused + 1);
    EXPECT_EQ(cy.Events("created").size(), seen);
}

TEST(RoomServer, StateFlowsOnlyFromTheController) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob});
    int32_t bob_player = Spawn(bob);
    ASSERT_TRUE(f.Settle(bob, kController));

    // A sample for Bob's view, sent by its controller. Ann uses the same entry with a new position
    // later on.
    NetStateEntry sample{bob_player, 0, {3, 4, 5}, {0, 0, 0, 1}, {0.5f}};
    bob.client.SendState({&sample, 1});
    ASSERT_TRUE(f.StepUntil([&] { return !ann.states.empty(); }));
    EXPECT_EQ(ann.states.back().position, (Vec3{3, 4, 5}));
    EXPECT_EQ(ann.states.back().params, std::vector<float>{0.5f});

    // Someone else's view: dropped on the server.
    uint64_t dropped = f.server().Stats().states_dropped;
    sample.position = {9, 9, 9};
    // Ann is master, but Bob is present and controls his own view, so being master does not
    // entitle her to move it.
    ann.client.SendState({&sample, 1});
    ASSERT_TRUE(f.StepUntil([&] { return f.server().Stats().states_dropped > dropped; }));
    f.StepFor(50);
    EXPECT_TRUE(bob.states.empty()) << "nobody relays state to the view's own controller";

    // Once the owner is gone the master drives the object, and late joiners see it move.
    bob.client.LeaveRoom();
    ASSERT_TRUE(f.StepUntil([&] { return ann.Saw("player_left 2"); }));
    f.Join(cy, "R");
    // The same sample that was dropped above. Only Bob's leaving has changed, and that makes Ann
    // the controller.
    ann.client.SendState({&sample, 1});
    ASSERT_TRUE(f.StepUntil([&] { return !cy.states.empty(); }));
    EXPECT_EQ(cy.states.back().position, (Vec3{9, 9, 9}));
}

TEST(RoomServer, MisbehavingPeersAreDisconnectedWithTheirReason) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann, {&bob});

    // greet says whether the raw peer has finished its hello before it misbehaves. The first two
    // cases concern the hello itself and so start without one.
    struct Case {
        const char* label;
        bool greet;
        std::function<void(RoomsFixture::RawPeer&)> misbehave;
        Reason reason;
    };
    const std::vector<Case> cases = {
        {"other protocol version", false,
         [](auto& r) { r.Send(Packed(wire::Hello{.protocol_version = 99, .app_version = "x", .player_name = "y"})); },
         Reason::VersionMismatch},
        {"no hello first", false, [](auto& r) { r.Send(Packed(wire::JoinLobby{})); }, Reason::ProtocolViolation},
        {"garbage", true, [](auto& r) { r.Send(std::vector<uint8_t>{0x0c, 0xff, 0xff}); }, Reason::MalformedPacket},
        {"second hello", true,
         [](auto& r) { r.Send(Packed(wire::Hello{.protocol_version = kProtocolVersion, .app_version = "x", .player_name = "y"})); },
         Reason::ProtocolViolation},
        {"flood", true,
         [](auto& r) {
             auto packet = Packed(wire::JoinLobby{});
             // Each packet is valid; what gets the peer disconnected is sending 4000 of them with
             // no step in between.
             for (int i = 0; i < 4000; ++i) r.Send(packet);
         },
         Reason::Flooding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new peer for each case, because the one before has been disconnected.
        auto& raw = c.greet ? f.AddGreetedRawPeer() : f.AddRawPeer();
        c.misbehave(raw);
        ASSERT_TRUE(f.StepUntil([&] { return raw.disconnect_data.has_value(); }));
        // The reason travels as the number attached to the disconnect, so it is cast back before
        // it is compared.
        EXPECT_EQ(static_cast<Reason>(*raw.disconnect_data), c.reason) << ReasonName(static_cast<Reason>(*raw.disconnect_data));
    }
    // The room carried on throughout.
    EXPECT_TRUE(f.Settle(ann, kController));
    EXPECT_TRUE(bob.client.InRoom());
}

TEST(RoomServer, WellFormedButHostileTrafficCannotHurtTheRoom) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann, {&bob});
    int32_t ann_player = Spawn(ann);
    ASSERT_TRUE(f.Settle(ann, kController));
    auto& raw = f.AddGreetedRawPeer();
    raw.Send(Packed(wire::JoinRoom{.name = "R"}));
    // The raw peer becomes actor 3, behind Ann and Bob, so it is neither the master nor the owner
    // of anything they made.
    ASSERT_TRUE(f.StepUntil([&] { return ann.Saw("player_entered 3"); }));

    // Claiming someone else's ids, room ids without being master, and a destroy of a
    // foreign object are all refused without disconnecting.
    raw.Send(Packed(wire::CreateObject{.view_ids = {1005}, .template_path = "Player", .position = {}, .rotation = {}, .data = {}}));
    raw.Send(Packed(wire::CreateObject{.view_ids = {kRoomViewIdBase + 7}, .template_path = "Bot", .position = {}, .rotation = {}, .data = {}}));
    raw.Send(Packed(wire::DestroyObject{.view_id = ann_player}));
    raw.Send(Packed(wire::SetRoomFlags{.open = false, .visible = false}));

    // Then every decodable mutation of the sample packets, except a second hello.
    std::mt19937 rng(7);
    const auto samples = SamplePackets();
    int sent = 0;
    // Stops at 300 packets sent or 3000 tries, so the loop ends even if most mutations fail to
    // decode.
    for (int i = 0; i < 3000 && sent < 300; ++i) {
        const auto& s = samples[rng() % samples.size()];
        // LeaveRoom is skipped to keep the peer in the room, where its packets can do the most.
        if (!s.to_server || s.kind == "Hello" || s.kind == "LeaveRoom") continue;
        std::vector<uint8_t> b = s.bytes;
        // Flips one bit anywhere in the packet, the kind byte included.
        b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        wire::ToServer m;
        wire::Error e;
        // A flipped kind byte can turn another message into a Hello or LeaveRoom, so the decoded
        // type is tested as well as the sample's name.
        if (!wire::Decode(b, m, e) || std::holds_alternative<wire::Hello>(m) || std::holds_alternative<wire::LeaveRoom>(m)) continue;
        raw.Send(b);
        ++sent;
        // Steps after each 50 packets, giving six pauses in 300, instead of sending them in one
        // burst. The test above shows that a flood is a reason for disconnecting.
        if (sent % 50 == 0) f.StepFor(5);
    }
    f.StepFor(100);
    EXPECT_FALSE(raw.disconnect_data.has_value());
    // Ann's player is view 1001, the id that several of the samples name, so many of the mutated
    // packets start out aimed at it.
    ASSERT_NE(ann.client.FindView(ann_player), nullptr);
    EXPECT_NE(bob.client.FindView(ann_player), nullptr);
    EXPECT_TRUE(ann.client.IsMasterClient());
    EXPECT_TRUE(f.Settle(ann, kController));
}

TEST(RoomServer, ClientsOverTheCapHearServerFull) {
    // A cap of two, which Ann and Bob use up before Cy tries.
    RoomsFixture f(TestPolicy(), [](ServerConfig& c) { c.max_clients = 2; });
    f.AddClient("Ann");
    f.AddClient("Bob");
    Probe probe("Cy");
    NetSettings s;
    s.port = f.port();
    s.app_version = "test-1";
    ASSERT_TRUE(probe.client.Connect(s));
    ASSERT_TRUE(f.StepUntil([&] {
        // This probe was made by hand and not through AddClient, so the test pumps it itself while
        // waiting.
        probe.client.Pump();
        return probe.disconnect_reason.has_value();
    }));
    // The exact list: the failure first, then the disconnect, both with the same reason and with
    // no lobby event in between.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connection_failed server full", "disconnected server full"}));
}

}  // namespace
}  // namespace cf::test
