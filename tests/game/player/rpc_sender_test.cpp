#include <gtest/gtest.h>

#include "game/online/rpc_sender.h"
#include "game/ports/network.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

class Receiver : public cf::Component {
public:
    int plain = 0;
    std::vector<std::string> heard;
    void Ping() { ++plain; }
    void Hit(float damage) { heard.push_back("one " + std::to_string(int(damage))); }
    void Hit(float damage, std::string killer) { heard.push_back("two " + std::to_string(int(damage)) + " " + killer); }
    void Six(bool, std::int32_t, float f, std::string s, glm::vec3 v, std::vector<std::int32_t> ids) {
        heard.push_back(s + std::to_string(int(f + v.x)) + std::to_string(ids.size()));
    }
    void Unlisted() { ++plain; }
    static void Describe(cf::TypeBuilder<Receiver>& t) {
        CF_METHOD(t, Ping);
        // Only the two-argument hit is remote.
        CF_METHOD_SIG(t, Hit, void(float, std::string));
        CF_METHOD(t, Six);
    }
};

class Sender : public ::testing::Test {
protected:
    Sender() {
        w.Register<Receiver, NetworkView>();
        w.Load(R"({"objects": [{"name": "Box", "components": [{"type": "Receiver"}, {"type": "NetworkView"}]}]})");
        r = &w.Get<Receiver>("Box");
        view = &w.Get<NetworkView>("Box");
    }
    cf::test::TestWorld w;
    Receiver* r = nullptr;
    NetworkView* view = nullptr;
};

TEST_F(Sender, WithoutARoomEveryGroupRunsOnceHereAndNothingIsSent) {
    for (auto target : {RpcTargets::All, RpcTargets::Others, RpcTargets::MasterClient, RpcTargets::AllBuffered,
                        RpcTargets::OthersBuffered}) {
        const int before = r->plain;
        RPCSender::CallRPC<&Receiver::Ping>(nullptr, *r, target);  // the view is not looked at
        EXPECT_EQ(r->plain, before + 1) << int(target);
    }
    // Unregistered members run locally too: without a room nothing needs a name.
    RPCSender::CallRPC<&Receiver::Unlisted>(nullptr, *r, RpcTargets::All);
    EXPECT_EQ(r->plain, 6);
    EXPECT_TRUE(Net(w.world()).sent().empty());
}

TEST_F(Sender, InARoomTheSenderRunsItsOwnGroupAtOnceBeforeTheCallReturns) {
    struct Case {
        RpcTargets target;
        bool master;
        bool runsHere;
    };
    const Case cases[] = {
        {RpcTargets::All, false, true},           {RpcTargets::AllBuffered, false, true},
        {RpcTargets::Others, true, false},        {RpcTargets::OthersBuffered, true, false},
        {RpcTargets::MasterClient, true, true},   {RpcTargets::MasterClient, false, false},
    };
    for (const auto& c : cases) {
        auto& net = Net(w.world());
        net.SimulateRoom(2, c.master ? 2 : 1);
        net.ClearSent();
        r->plain = 0;
        RPCSender::CallRPC<&Receiver::Ping>(view, *r, c.target);
        EXPECT_EQ(r->plain, c.runsHere ? 1 : 0) << int(c.target) << " master " << c.master;
        ASSERT_EQ(net.sent().size(), 1u);
        EXPECT_EQ(net.sent()[0].method, "Ping");
        EXPECT_EQ(net.sent()[0].target, static_cast<TargetGroup>(c.target));
    }
}

TEST_F(Sender, ArgumentsTravelAsTheReceiversTypesAndReachOnlyTheMatchingOverload) {
    Net(w.world()).SimulateRoom(1, 1);
    RPCSender::CallRPC<static_cast<void (Receiver::*)(float, std::string)>(&Receiver::Hit)>(view, *r, RpcTargets::All,
                                                                                             10, "Ann");
    RPCSender::CallRPC<&Receiver::Six>(view, *r, RpcTargets::All, true, 3, 1.5, "s", glm::vec3(2, 0, 0),
                                       std::vector<std::int32_t>{1, 2, 3});
    EXPECT_EQ(r->heard, (std::vector<std::string>{"two 10 Ann", "s33"}));
    const auto& sent = Net(w.world()).sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<float>(sent[0].args[0]));  // an int literal sent as the float parameter
    EXPECT_TRUE(std::holds_alternative<std::string>(sent[0].args[1]));
    // A one-argument call under the same name never reaches the two-argument receiver.
    Net(w.world()).Call(*view, "Hit", TargetGroup::All, {cf::Value(5.0f)});
    EXPECT_EQ(r->heard.size(), 2u);
}

TEST_F(Sender, InARoomAnUnregisteredMemberOrAMissingViewIsNotSent) {
    Net(w.world()).SimulateRoom(1, 1);
    RPCSender::CallRPC<&Receiver::Unlisted>(view, *r, RpcTargets::All);
    RPCSender::CallRPC<&Receiver::Ping>(nullptr, *r, RpcTargets::All);
    EXPECT_EQ(r->plain, 0);
    EXPECT_TRUE(Net(w.world()).sent().empty());
    EXPECT_TRUE(w.LogContains("not registered in Receiver::Describe"));
    EXPECT_TRUE(w.LogContains("without a network view"));
}

}  // namespace
}  // namespace game::test
