// The receiver table as a data file: what is written reads back as the same policy, and a
// mistake in the file is refused with where it stands.
#include "protocol/rooms/call_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cf::rooms {
namespace {

using Args = std::vector<Value>;

// Builds the policy that the round trip is measured with. It mixes templates, a scene view, three
// sender rules, overloads, target masks and argument limits, so a part lost in writing or reading
// has a row to show it. A new kind of rule or argument needs a row here to be covered.
CallPolicy EveryFeature() {
    CallPolicy p;
    p.Template("Role00", {"player", "worn"});
    p.Template("Loot/Gun1", {"item"});
    p.SceneView(3, "controller");
    p.Receiver("player", "Init", SenderRule::Owner, {arg::String(32)}, TargetBit(TargetGroup::AllBuffered), "Mover");
    // NotAbove(1) refers to an argument by its index from 0: the first float may not exceed the
    // second, which itself must lie between 1 and 500.
    p.Receiver("player", "SetHp", SenderRule::Any, {arg::Float().NotAbove(1), arg::Float().Between(1, 500)},
               TargetBit(TargetGroup::All) | TargetBit(TargetGroup::Others), "Mover");
    // The same method again, told apart from the row above by its argument types alone. Its target
    // mask is 0, so an empty set of targets has to survive the trip too.
    p.Receiver("player", "SetHp", SenderRule::Any, {arg::Int(0, 9)}, 0, "Mover");
    // Targets and component are left at their defaults here, so the file format also meets a row
    // that does not give them.
    p.Receiver("player", "Drop", SenderRule::Owner,
               {arg::TemplatePath({"item"}), arg::IntArray().Length(3).NonNegative(), arg::FloatArray().MaxLength(4)});
    p.Receiver("player", "Spawn", SenderRule::Owner, {arg::TemplatePath(), arg::Vector(), arg::Rotation(), arg::Bool()});
    p.Receiver("controller", "Begin", SenderRule::Master, {}, TargetBit(TargetGroup::MasterClient), "Match");
    return p;
}

TEST(CallTable, ReadsBackAsThePolicyItWasWrittenFrom) {
    const CallPolicy original = EveryFeature();
    const std::string text = WriteCallTable(original);
    std::string error;
    const auto read = ReadCallTable(text, &error);
    ASSERT_TRUE(read) << error;
    // Writing the read policy again compares whatever the writer puts out. A rule the writer
    // itself left out would pass this check unseen, which is why the verdicts are compared below
    // as well.
    EXPECT_EQ(WriteCallTable(*read), text);
    EXPECT_EQ(read->FindReceiver("player", "SetHp")->front().component, "Mover");

    // Sender 1 owns and controls the view but is not the master, which is 2. The copy with sender
    // 5 is neither, so it fails an owner rule with arguments that are otherwise fine.
    CallSubject owner{.carrier = "player", .sender = 1, .view_owner = 1, .view_controller = 1, .master = 2};
    CallSubject other = owner;
    other.sender = 5;
    // The rows name no expected verdict: the two policies only have to agree. Each label says
    // which rule the row is meant to touch, for example 200 against a second argument of 100 for
    // the limit between arguments.
    struct Case {
        const char* what;
        CallSubject subject;
        const char* method;
        Args args;
    } cases[] = {
        {"accepted", owner, "SetHp", {40.0f, 100.0f}},
        {"second overload", owner, "SetHp", {int32_t{4}}},
        {"over the other argument", owner, "SetHp", {200.0f, 100.0f}},
        {"not finite", owner, "SetHp", {NAN, 100.0f}},
        {"name too long", owner, "Init", {std::string(33, 'a')}},
        {"template of another class", owner, "Drop", {std::string("Role00"), std::vector<int32_t>{1, 2, 3}, std::vector<float>{}}},
        {"array of the wrong length", owner, "Drop", {std::string("Loot/Gun1"), std::vector<int32_t>{1}, std::vector<float>{}}},
        {"any template", owner, "Spawn", {std::string("Role00"), Vec3{}, Quat{}, true}},
        {"not the owner", other, "Init", {std::string("x")}},
        {"not the master", CallSubject{.carrier = "controller", .sender = 1, .master = 2}, "Begin", {}},
    };
    for (const Case& c : cases) {
        const CallVerdict a = original.Check(c.subject, c.method, c.args);
        const CallVerdict b = read->Check(c.subject, c.method, c.args);
        EXPECT_EQ(a.drop, b.drop) << c.what;
        // The overload index is compared too, so a reader that changed the order of the two SetHp
        // rows would be noticed even where both policies accept the call.
        EXPECT_EQ(a.overload, b.overload) << c.what;
    }
}

TEST(CallTable, AMistakeIsRefusedWithWhereItStands) {
    const std::string ok_arg = R"({"type": "int"})";
    // Wraps a receiver row in a document that is otherwise valid. The view it uses is declared, so
    // a refusal can only come from the row itself.
    auto receiver = [](const std::string& row) {
        return R"({"templates": [], "scene_views": [{"id": 1, "view": "relay"}], "receivers": [)" + row + "]}";
    };
    // The error is a part of the message, not the whole of it. Places count from 0, so of two
    // clashing overloads the second is blamed, as receivers[1]. That pair differs only in its
    // sender rule, which does not make two overloads distinct; only argument types do.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"{", "not JSON"},
        {R"({"templates": [], "scene_views": []})", "no \"receivers\""},
        {R"({"templates": [], "scene_views": [], "receivers": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"templates": [{"path": "A", "views": []}], "scene_views": [], "receivers": []})", "templates[0]"},
        {R"({"templates": [{"path": "A", "views": ["x"]}, {"path": "A", "views": ["x"]}], "scene_views": [], "receivers": []})",
         "listed twice"},
        {R"({"templates": [], "scene_views": [{"id": 1000, "view": "relay"}], "receivers": []})", "scene_views[0].id"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "everyone", "args": []})"), "receivers[0].senders"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "targets": ["Nobody"], "args": []})"),
         "receivers[0].targets[0]"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "long"}]})"),
         "receivers[0].args[0].type"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "int", "maximum": 3}]})"),
         "unknown key \"maximum\""},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "int", "min": 4, "max": 3}]})"),
         "min above max"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "int", "max_length": -1}]})"),
         "max_length"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "int", "not_above": 1}]})"),
         "not_above names no argument"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [{"type": "int", "template_path": true}]})"),
         "must be a string"},
        {receiver(R"({"view": "relay", "method": "M", "senders": "any", "args": [)" + ok_arg + R"(]}, )" +
                  R"({"view": "relay", "method": "M", "senders": "owner", "args": [)" + ok_arg + "]}"),
         "receivers[1]: M: two overloads with the same argument types"},
        {receiver(R"({"view": "relay", "senders": "any", "args": []})"), "receivers[0]: no \"method\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadCallTable(c.text, &error)) << c.text;
        // Finding the place in the message matters as much as the refusal: a file turned down for
        // some other reason than the row's mistake fails here.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

}  // namespace
}  // namespace cf::rooms
