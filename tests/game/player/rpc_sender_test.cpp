/*
 * Checks where and when RPCSender runs a call: without a room at once on the caller, in a room
 * according to the target group, the receiver's registered methods and its network view. A box
 * with a Receiver component records each call it gets. The Sender fixture puts two worlds in one
 * loopback service, and MakeBox leaves mine on the master and theirs as the other client's copy.
 * Remote effects appear only after the room is stepped, so the tests step before they look at the
 * other side.
 */
#include <gtest/gtest.h>

#include "game/online/rpc_sender.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

// Keeps the evidence the tests compare: pings counts calls, while heard stores text that shows
// which overload ran and with what arguments.
class Receiver : public cf::Component {
public:
    int pings = 0;
    std::vector<std::string> heard;
    void Ping() { ++pings; }
    void Hit(float damage) { heard.push_back("one " + std::to_string(int(damage))); }
    void Hit(float damage, std::string killer) { heard.push_back("two " + std::to_string(int(damage)) + " " + killer); }
    // Folds several arguments into one string. With f 1.5, s "s", v.x 2 and three ids, the sum 3.5
    // is cut to 3 and the size is 3, giving "s33".
    void Six(bool, std::int32_t, float f, std::string s, glm::vec3 v, std::vector<std::int32_t> ids) {
        heard.push_back(s + std::to_string(int(f + v.x)) + std::to_string(ids.size()));
    }
    // Deliberately absent from Describe, yet it raises the same counter as Ping, so a call that
    // slips through would show up in pings.
    void Unlisted() { ++pings; }
    static void Describe(cf::TypeBuilder<Receiver>& t) {
        CF_METHOD(t, Ping);
        // Only the two-argument hit is remote.
        CF_METHOD_SIG(t, Hit, void(float, std::string));
        CF_METHOD(t, Six);
    }
};

// Lists the calls the room service accepts for the box, with their exact argument types. Hit
// appears only with a float and a string, in line with the overload registered in Describe.
cf::rooms::CallPolicy Policy() {
    using namespace cf::rooms;
    CallPolicy p;
    p.Template("PlayerPrefab/Box", {"box"});
    p.Receiver("box", "Ping", SenderRule::Any, {}, 0, "Receiver");
    p.Receiver("box", "Hit", SenderRule::Any, {arg::Float(), arg::String()}, 0, "Receiver");
    p.Receiver("box", "Six", SenderRule::Any,
               {arg::Bool(), arg::Int(), arg::Float(), arg::String(), arg::Vector(), arg::IntArray()}, 0, "Receiver");
    return p;
}

// Two clients in one room of an in-process room service; `a` is the master and owns the box.
class Sender : public ::testing::Test {
protected:
    Sender() {
        // Both worlds need the type and the template, since b builds its copy of the box from its
        // own content.
        for (auto* w : {&a, &b}) {
            w->Register<Receiver, cf::NetworkView>();
            (*w)->content().AddTemplate("PlayerPrefab/Box",
                                        R"({"name": "Box", "components": [{"type": "NetworkView"}, {"type": "Receiver"}]})");
            room.Add(w->world());
        }
    }
    void Step(int frames = 1) { room.Step(frames); }
    bool StepUntil(const std::function<bool()>& done) { return room.StepUntil(done); }
    void Join(cf::test::TestWorld& w, const std::string& name, bool create) {
        room.Connect(w.world(), name);
        if (create) room.Create(w.world(), "GameRoomSENDER0001");
        else room.Join(w.world(), "GameRoomSENDER0001");
    }
    // The box on both clients: a's own copy and b's copy of it.
    void MakeBox() {
        // a creates the room before b joins, which makes a the master and the owner of the box.
        Join(a, "A", true);
        Join(b, "B", false);
        mine = Net(a.world()).Instantiate("PlayerPrefab/Box", {}, glm::quat(1, 0, 0, 0))->GetComponent<Receiver>();
        // The view id is shared by both clients, so it finds b's copy once the instantiation has
        // arrived.
        const auto id = mine->GetComponent<cf::NetworkView>()->ViewId();
        // A failed ASSERT leaves MakeBox but not the calling test, and theirs then stays null.
        ASSERT_TRUE(StepUntil([&] { return Net(b.world()).FindView(id) != nullptr; }));
        theirs = Net(b.world()).FindView(id)->GetComponent<Receiver>();
    }

    cf::test::LoopbackRoom room{Policy()};
    cf::test::TestWorld a{1, "a"};
    cf::test::TestWorld b{2, "b"};
    Receiver* mine = nullptr;
    Receiver* theirs = nullptr;
};

TEST_F(Sender, WithoutARoomEveryGroupRunsOnceHereAtOnce) {
    auto* box = Net(a.world()).Instantiate("PlayerPrefab/Box", {}, glm::quat(1, 0, 0, 0))->GetComponent<Receiver>();
    for (auto target : {RpcTargets::All, RpcTargets::Others, RpcTargets::MasterClient, RpcTargets::AllBuffered,
                        RpcTargets::OthersBuffered}) {
        const int before = box->pings;
        RPCSender::CallRPC<&Receiver::Ping>(nullptr, *box, target);  // the view is not looked at
        EXPECT_EQ(box->pings, before + 1) << int(target);
    }
    // Without a room nothing needs a name on the wire, so any member runs.
    RPCSender::CallRPC<&Receiver::Unlisted>(nullptr, *box, RpcTargets::All);
    // Five target groups and the one Unlisted call make 6.
    EXPECT_EQ(box->pings, 6);
}

TEST_F(Sender, InARoomTheSendersOwnGroupRunsBeforeTheCallReturnsAndTheOthersWhenItArrives) {
    MakeBox();
    struct Case {
        RpcTargets target;
        bool fromMaster;
        int here, there;  // runs on the sending client at once, and on the other later
    };
    // The master's own client is the whole MasterClient group, so a call to it from a runs here
    // and never on b, while from b it runs only on a.
    const Case cases[] = {
        {RpcTargets::All, true, 1, 1},          {RpcTargets::AllBuffered, false, 1, 1},
        {RpcTargets::Others, true, 0, 1},       {RpcTargets::OthersBuffered, false, 0, 1},
        {RpcTargets::MasterClient, true, 1, 0}, {RpcTargets::MasterClient, false, 0, 1},
    };
    for (const auto& c : cases) {
        Receiver* from = c.fromMaster ? mine : theirs;
        Receiver* to = c.fromMaster ? theirs : mine;
        // Both counters restart so that each row is judged alone.
        from->pings = to->pings = 0;
        RPCSender::CallRPC<&Receiver::Ping>(from->GetComponent<cf::NetworkView>(), *from, c.target);
        EXPECT_EQ(from->pings, c.here) << int(c.target) << " from master " << c.fromMaster;
        // Gives the call time to arrive, and in rows that expect 0 gives a wrong delivery time to
        // show.
        Step(20);
        EXPECT_EQ(to->pings, c.there) << int(c.target) << " from master " << c.fromMaster;
        EXPECT_EQ(from->pings, c.here);
    }
}

TEST_F(Sender, ArgumentsTravelAsTheReceiversTypesAndReachOnlyTheMatchingOverload) {
    MakeBox();
    auto* view = mine->GetComponent<cf::NetworkView>();
    // Hit is overloaded, so the cast is needed to pick the member whose address is the template
    // argument.
    RPCSender::CallRPC<static_cast<void (Receiver::*)(float, std::string)>(&Receiver::Hit)>(view, *mine, RpcTargets::All,
                                                                                             10, "Ann");
    RPCSender::CallRPC<&Receiver::Six>(view, *mine, RpcTargets::All, true, 3, 1.5, "s", glm::vec3(2, 0, 0),
                                       std::vector<std::int32_t>{1, 2, 3});
    const std::vector<std::string> expected{"two 10 Ann", "s33"};
    EXPECT_EQ(mine->heard, expected);
    // An int literal went out as the receiver's float, so the policy let it through.
    ASSERT_TRUE(StepUntil([&] { return theirs->heard.size() == 2; }));
    EXPECT_EQ(theirs->heard, expected);
    // A one-argument call under the same name reaches no receiver on either side.
    Net(a.world()).Call(*view, "Hit", RpcTargets::All, {cf::Value(5.0f)});
    Step(20);
    EXPECT_EQ(mine->heard.size(), 2u);
    EXPECT_EQ(theirs->heard.size(), 2u);
}

TEST_F(Sender, InARoomAnUnregisteredMemberOrAMissingViewIsNotSent) {
    MakeBox();
    RPCSender::CallRPC<&Receiver::Unlisted>(mine->GetComponent<cf::NetworkView>(), *mine, RpcTargets::All);
    RPCSender::CallRPC<&Receiver::Ping>(nullptr, *mine, RpcTargets::All);
    Step(20);
    // The sum covers both clients: a refused call does not run on the sender either, even though
    // the target is All.
    EXPECT_EQ(mine->pings + theirs->pings, 0);
    EXPECT_TRUE(a.LogContains("not registered in Receiver::Describe"));
    EXPECT_TRUE(a.LogContains("without a network view"));
}

}  // namespace
}  // namespace game::test
