#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/network/network.h"
#include "engine/presentation/presentation.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

class Counter : public Component {
public:
    int hits = 0;
    int secrets = 0;
    void Hit(std::int32_t n) { hits += n; }
    void Secret(std::int32_t n) { secrets += n; }
    static void Describe(TypeBuilder<Counter>& t) {
        CF_METHOD(t, Hit);
        CF_METHOD(t, Secret);
    }
};

// A second component answering to the same name: only the row's class may run a call.
class Echo : public Component {
public:
    int hits = 0;
    void Hit(std::int32_t n) { hits += n; }
    static void Describe(TypeBuilder<Echo>& t) { CF_METHOD(t, Hit); }
};

rooms::CallPolicy Policy(rooms::SenderRule secret = rooms::SenderRule::Owner) {
    rooms::CallPolicy p;
    p.Template("PlayerPrefab/P", {"player"});
    p.Receiver("player", "Hit", rooms::SenderRule::Any, {rooms::arg::Int()}, 0, "Counter");
    p.Receiver("player", "Secret", secret, {rooms::arg::Int()}, 0, "Counter");
    return p;
}

constexpr const char* kPlayer = R"({"name": "P", "components": [{"type": "NetworkView", "observeAnimator": true},
    {"type": "Counter"}, {"type": "Echo"}], "children": [{"name": "Body", "components": [{"type": "Animator", "controller": "Player"}]}]})";

class NetworkBinding : public ::testing::Test {
protected:
    NetworkBinding() {
        for (auto* w : {&a, &b}) {
            RegisterPresentationTypes(w->world());
            w->Register<NetworkView, Counter, Echo>();
            (*w)->content().AddTemplate("PlayerPrefab/P", kPlayer);
            room.Add(w->world());
        }
    }
    void Step(int frames = 1) { room.Step(frames); }
    bool StepUntil(const std::function<bool()>& done) { return room.StepUntil(done); }
    void MakeRoom() {
        room.Connect(a.world(), "A");
        room.Connect(b.world(), "B");
        room.Create(a.world(), "GameRoomTEST000001");
        room.Join(b.world(), "GameRoomTEST000001");
    }
    LoopbackRoom room{Policy()};
    TestWorld a{1, "a"};
    TestWorld b{2, "b"};
};

TEST_F(NetworkBinding, WithoutARoomCreationAndCallsAreLocal) {
    auto& net = a->Service<Network>();
    GameObject* p = net.Instantiate("PlayerPrefab/P", {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    auto* view = p->GetComponent<NetworkView>();
    EXPECT_TRUE(view->IsMine());
    EXPECT_NE(view->ViewId(), 0);
    net.Call(*view, "Hit", rooms::TargetGroup::Others, {Value(std::int32_t{3})});  // no room: runs here anyway
    EXPECT_EQ(p->GetComponent<Counter>()->hits, 3);
    EXPECT_EQ(net.Instantiate("PlayerPrefab/Nope", {}, glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(NetworkBinding, TheSendersOwnRunIsTheRowsMethodOnTheRowsComponentOnly) {
    auto& net = a->Service<Network>();
    GameObject* offline = net.Instantiate("PlayerPrefab/P", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(offline, nullptr);
    net.Call(*offline->GetComponent<NetworkView>(), "Hit", rooms::TargetGroup::All, {Value(std::int32_t{3})});
    MakeRoom();
    GameObject* online = net.Instantiate("PlayerPrefab/P", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(online, nullptr);
    net.Call(*online->GetComponent<NetworkView>(), "Hit", rooms::TargetGroup::All, {Value(std::int32_t{4})});
    // Arguments of types no row takes run nothing, here as on the receivers.
    net.Call(*online->GetComponent<NetworkView>(), "Hit", rooms::TargetGroup::All, {Value(1.5f)});
    for (auto [object, hits] : {std::pair{offline, 3}, std::pair{online, 4}}) {
        EXPECT_EQ(object->GetComponent<Counter>()->hits, hits);
        EXPECT_EQ(object->GetComponent<Echo>()->hits, 0);
    }
}

TEST_F(NetworkBinding, CopiesAppearOnEveryClientAndOnlyTheOwnersCopyIsMine) {
    MakeRoom();
    auto& netA = a->Service<Network>();
    auto& netB = b->Service<Network>();
    GameObject* mine = netA.Instantiate("PlayerPrefab/P", {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(mine, nullptr);
    auto* viewA = mine->GetComponent<NetworkView>();
    const auto id = viewA->ViewId();
    ASSERT_TRUE(StepUntil([&] { return netB.FindView(id) != nullptr; }));
    auto* viewB = netB.FindView(id);
    EXPECT_TRUE(viewA->IsMine());
    EXPECT_FALSE(viewB->IsMine());
    EXPECT_FLOAT_EQ(viewB->transform().position().x, 5.0f);

    // All runs on the sender before the send returns, and on the others when it arrives.
    netA.Call(*viewA, "Hit", rooms::TargetGroup::All, {Value(std::int32_t{2})});
    EXPECT_EQ(mine->GetComponent<Counter>()->hits, 2);
    ASSERT_TRUE(StepUntil([&] { return viewB->GetComponent<Counter>()->hits == 2; }));

    // A call only the owner may send is dropped when another client forges it.
    netB.Call(*viewB, "Secret", rooms::TargetGroup::Others, {Value(std::int32_t{1})});
    Step(30);
    EXPECT_EQ(mine->GetComponent<Counter>()->secrets, 0);

    // The owner's pose and animator values reach the other copy.
    mine->transform().SetPosition({9, 1, 0});
    mine->GetComponentInChildren<Animator>()->SetBool("Crouch", true);
    mine->GetComponentInChildren<Animator>()->SetInteger("WeaponType_int", 4);
    ASSERT_TRUE(StepUntil([&] { return std::abs(viewB->transform().position().x - 9.0f) < 1e-3f; }));
    auto* animB = viewB->gameObject().GetComponentInChildren<Animator>();
    ASSERT_TRUE(StepUntil([&] { return animB->GetBool("Crouch") && animB->GetInteger("WeaponType_int") == 4; }));

    // Networked destruction removes every copy.
    Ref<GameObject> copy(&viewB->gameObject());
    netA.Destroy(*mine);
    ASSERT_TRUE(StepUntil([&] { return !copy; }));
}

// A view at rest costs a sample a second, a moving one goes out at every send; a player who
// joins late still sees where a resting view has come to stand.
TEST_F(NetworkBinding, RestingViewsAreSentOnlyNowAndThenAndStillReachALateJoiner) {
    room.Connect(a.world(), "A");
    room.Create(a.world(), "GameRoomTEST000001");
    auto& netA = a->Service<Network>();
    std::vector<GameObject*> resting;
    for (int i = 0; i < 200; ++i) resting.push_back(netA.Instantiate("PlayerPrefab/P", {float(i), 0, 0}, glm::quat(1, 0, 0, 0)));
    GameObject* moving = netA.Instantiate("PlayerPrefab/P", {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(moving, nullptr);
    resting.front()->transform().SetPosition({-7, 0, 0});
    auto states = [&] {
        const auto& kinds = netA.client().Sent().kinds;
        auto it = kinds.find("State");
        return it == kinds.end() ? std::uint64_t{0} : it->second.messages;
    };
    Step(30);  // one second: every view goes out at least once
    const std::uint64_t before = states();
    for (int f = 0; f < 90; ++f) {
        moving->transform().SetPosition({0, 0, 5.0f + static_cast<float>(f)});
        Step();
    }
    // 15 sends a second for three seconds; each carries the moving view, and the 200 at rest
    // (four messages' worth) go out about once a second, not at every send.
    const std::uint64_t sent = states() - before;
    EXPECT_GE(sent, 40u);
    EXPECT_LE(sent, 45u + 4u * 4u);

    room.Connect(b.world(), "B");
    room.Join(b.world(), "GameRoomTEST000001");
    auto& netB = b->Service<Network>();
    const auto id = resting.front()->GetComponent<NetworkView>()->ViewId();
    ASSERT_TRUE(StepUntil([&] {
        NetworkView* v = netB.FindView(id);
        return v && std::abs(v->transform().position().x + 7.0f) < 1e-3f;
    }));
}

// A room service that lets a forged call through: the owner's client refuses it in its one
// check, says so once however often it comes, and runs nothing.
TEST(NetworkForgedCall, TheClientRefusesItOnceAndLogsItOnce) {
    LoopbackRoom room{Policy(), 1.0f / 30.0f, Policy(rooms::SenderRule::Any)};
    TestWorld a{1, "a"};
    TestWorld b{2, "b"};
    for (auto* w : {&a, &b}) {
        w->Register<NetworkView, Counter, Echo>();
        (*w)->content().AddTemplate("PlayerPrefab/P", R"({"name": "P", "components": [{"type": "NetworkView"}, {"type": "Counter"}]})");
        (*w)->CaptureLog(true);
        room.Add(w->world());
    }
    room.Connect(a.world(), "A");
    room.Connect(b.world(), "B");
    room.Create(a.world(), "GameRoomTEST000002");
    room.Join(b.world(), "GameRoomTEST000002");
    GameObject* mine = a->Service<Network>().Instantiate("PlayerPrefab/P", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(mine, nullptr);
    const auto id = mine->GetComponent<NetworkView>()->ViewId();
    ASSERT_TRUE(room.StepUntil([&] { return b->Service<Network>().FindView(id) != nullptr; }));
    NetworkView& forged = *b->Service<Network>().FindView(id);
    for (int i = 0; i < 3; ++i) b->Service<Network>().Call(forged, "Secret", rooms::TargetGroup::Others, {Value(std::int32_t{1})});
    // Hit follows the forged calls on the same channel: once it has run they have all arrived.
    b->Service<Network>().Call(forged, "Hit", rooms::TargetGroup::Others, {Value(std::int32_t{1})});
    ASSERT_TRUE(room.StepUntil([&] { return mine->GetComponent<Counter>()->hits == 1; }));
    EXPECT_EQ(mine->GetComponent<Counter>()->secrets, 0);
    std::size_t lines = 0;
    for (const std::string& line : a->capturedLog()) lines += line.find("Secret") != std::string::npos;
    EXPECT_EQ(lines, 1u) << ::testing::PrintToString(a->capturedLog());
}

}  // namespace
}  // namespace cf::test
