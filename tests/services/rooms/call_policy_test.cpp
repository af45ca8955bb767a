#include <gtest/gtest.h>

#include <cmath>

#include "protocol/rooms/call_policy.h"
#include "tests/services/rooms/fixture/rooms_fixture.h"

namespace cf::rooms {
namespace {

using Args = std::vector<Value>;

// Actors: 1 is the master, 2 owns the player view, 3 is anyone else.
CallSubject On(std::string_view carrier, int32_t sender, int32_t owner = 2) {
    return {.carrier = carrier,
            .sender = sender,
            .view_owner = owner,
            .view_controller = owner != 0 ? owner : 1,
            .master = 1,
            .replayed = false,
            .sender_in_room = true};
}

struct PolicyCase {
    const char* label;
    CallSubject subject;
    const char* method;
    std::vector<Value> args;
    CallDrop expected;
    int overload = 0;
};

TEST(CallPolicy, EachRuleAdmitsItsSenderAndDropsAForgedOne) {
    const CallPolicy policy = test::TestPolicy();
    const float nan = std::nanf("");
    std::vector<int32_t> guns{1, 2, 3};
    const std::vector<PolicyCase> cases = {
        {"owner updates its own health", On("player", 2), "UpdateHP", {80.f, 20.f, true, std::string("x")}, CallDrop::None},
        {"forged owner call", On("player", 3), "UpdateHP", {80.f, 20.f, true, std::string("x")}, CallDrop::SenderNotAllowed},
        {"master is no owner of a present player's view", On("player", 1), "UpdateHP", {1.f, 1.f, true, std::string()},
         CallDrop::SenderNotAllowed},
        {"master controls a room object", On("bot", 1, 0), "Init", {1, 2, 3, 4, std::string("Bot")}, CallDrop::None},
        {"non-master on a room object", On("bot", 3, 0), "Init", {1, 2, 3, 4, std::string("Bot")},
         CallDrop::SenderNotAllowed},
        {"master decision from the master", On("controller", 1, 0), "SetAliveCount", {50.f}, CallDrop::None},
        {"forged master decision", On("controller", 2, 0), "SetAliveCount", {1.f}, CallDrop::SenderNotAllowed},
        {"any shooter may hit", On("player", 3), "TakeDamage", {12.5f, std::string("Bob")}, CallDrop::None},
        {"negative damage", On("player", 3), "TakeDamage", {-1.f, std::string("Bob")}, CallDrop::BadValue},
        {"non-finite damage", On("player", 3), "TakeDamage", {nan, std::string("Bob")}, CallDrop::BadValue},
        {"one-argument TakeDamage is no receiver", On("player", 3), "TakeDamage", {12.5f}, CallDrop::WrongArguments},
        {"wrong argument types", On("player", 2), "Init", {7}, CallDrop::WrongArguments},
        {"oversize string", On("player", 2), "Init", {std::string(33, 'x')}, CallDrop::BadValue},
        {"weapon array of three", On("player", 2), "ChangeGunModel", {guns, 4, 2}, CallDrop::None},
        {"oversize array", On("player", 2), "ChangeGunModel", {std::vector<int32_t>{1, 2, 3, 4}, 4, 2}, CallDrop::BadValue},
        {"weapon id out of range", On("player", 2), "ChangeGunModel", {std::vector<int32_t>{1, 24, 3}, 4, 2},
         CallDrop::BadValue},
        {"slot out of range", On("player", 2), "ChangeGunModel", {guns, 4, 3}, CallDrop::BadValue},
        {"helmet none", On("helmet", 2), "selectHelmet", {-1}, CallDrop::None},
        {"unknown method", On("player", 2), "GiveMeEverything", {}, CallDrop::UnknownMethod},
        {"method of another class", On("bot", 1, 0), "selectHelmet", {1}, CallDrop::UnknownMethod},
        {"known item path", On("player", 2), "CreatSceneObject", {std::string("Item"), Vec3{}, Quat{}}, CallDrop::None},
        {"five-argument overload", On("player", 2), "CreatSceneObject", {std::string("Item"), Vec3{}, Quat{}, 30.f, 7.f},
         CallDrop::None, 1},
        {"path of another class", On("player", 2), "CreatSceneObject", {std::string("Player"), Vec3{}, Quat{}},
         CallDrop::UnknownTemplate},
        {"path climbing out", On("player", 2), "CreatSceneObject", {std::string("../x"), Vec3{}, Quat{}},
         CallDrop::UnknownTemplate},
        {"non-finite position", On("player", 2), "CreatSceneObject", {std::string("Item"), Vec3{0, nan, 0}, Quat{}},
         CallDrop::BadValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CallVerdict v = policy.Check(c.subject, c.method, c.args);
        EXPECT_EQ(v.drop, c.expected) << CallDropName(v.drop) << ": " << v.detail;
        if (c.expected == CallDrop::None) {
            EXPECT_EQ(v.overload, c.overload);
        }
    }
}

TEST(CallPolicy, ControlOfALeaversObjectsPassesToTheMaster) {
    const CallPolicy policy = test::TestPolicy();
    CallSubject left = On("player", 1);
    left.view_controller = 1;  // owner 2 has left
    EXPECT_TRUE(policy.Check(left, "Init", Args{std::string("x")}));
    left.sender = 3;
    EXPECT_EQ(policy.Check(left, "Init", Args{std::string("x")}).drop, CallDrop::SenderNotAllowed);
}

TEST(CallPolicy, ReplayedCallOfADepartedSenderStands) {
    const CallPolicy policy = test::TestPolicy();
    // The master that set the plane's route has left; a late joiner still needs it.
    CallSubject replay = On("crate", 5, 0);
    replay.replayed = true;
    replay.sender_in_room = false;
    EXPECT_TRUE(policy.Check(replay, "SetFlyPointa", Args{Vec3{}, Vec3{1, 0, 0}}));
    // Live, or from someone still in the room, the rule holds as usual.
    replay.sender_in_room = true;
    EXPECT_EQ(policy.Check(replay, "SetFlyPointa", Args{Vec3{}, Vec3{}}).drop, CallDrop::SenderNotAllowed);
    // Bounds are judged whatever the sender.
    replay.sender_in_room = false;
    EXPECT_EQ(policy.Check(replay, "SetFlyPointa", Args{Vec3{}, Vec3{NAN, 0, 0}}).drop, CallDrop::BadValue);
}

TEST(CallPolicy, TableMistakesAreReported) {
    CallPolicy p;
    p.Template("Player", {"player"});
    p.Receiver("player", "Init", SenderRule::Owner, {arg::String()});
    EXPECT_THROW(p.Receiver("player", "Init", SenderRule::Any, {arg::String(8)}), std::invalid_argument);
    EXPECT_THROW(p.Template("Empty", {}), std::invalid_argument);
    EXPECT_THROW(p.SceneView(5000, "x"), std::invalid_argument);
    p.Receiver("ghost", "Boo", SenderRule::Any, {});
    p.Receiver("player", "Drop", SenderRule::Owner, {arg::TemplatePath({"loot"})});
    EXPECT_EQ(p.Validate().size(), 2u);
}

}  // namespace
}  // namespace cf::rooms
