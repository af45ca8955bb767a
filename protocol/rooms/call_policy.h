#pragma once
// Who may call which receiver, with which arguments: one table that the server checks
// before relaying a call and that each client checks again before dispatching it.
//
// Receivers are keyed by the class of the view that carries the call ("player", "bot",
// "match_controller"...), because one method name means different things on different
// objects: a player's UpdateHP comes only from its owner, a bot's from whoever hit it.
// A view gets its class from the template it was created from (one class per view of
// the template, in order) or, for views placed in the scene, from its fixed id.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/rooms/types.h"

namespace cf::rooms {

enum class SenderRule : uint8_t {
    Owner,   // the view's owner, or its current controller (the master for room objects
             // and for the objects of a player who left)
    Master,  // the current master client
    Any,     // any player of the room
};
std::string_view SenderRuleName(SenderRule rule);

// The declared type of one argument and the simple bounds the table can state. Floats,
// vectors and rotations must always be finite.
struct ArgSpec {
    ValueType type = ValueType::Int;
    std::optional<double> min;  // numbers, and the elements of number arrays
    std::optional<double> max;
    std::optional<uint32_t> exact_length;  // arrays
    uint32_t max_length = 0;               // strings (bytes) and arrays; 0: the protocol cap
    bool template_path = false;            // a string that must name a known template...
    std::vector<std::string> template_classes;  // ...whose own view is of one of these classes (empty: any)

    // A number that must not exceed the number argument at this index (hp <= max hp).
    std::optional<uint32_t> not_above;

    ArgSpec& Min(double v) { min = v; return *this; }
    ArgSpec& NotAbove(uint32_t index) { not_above = index; return *this; }
    ArgSpec& Max(double v) { max = v; return *this; }
    ArgSpec& Between(double lo, double hi) { min = lo; max = hi; return *this; }
    ArgSpec& NonNegative() { min = 0; return *this; }
    ArgSpec& Length(uint32_t n) { exact_length = n; return *this; }
    ArgSpec& MaxLength(uint32_t n) { max_length = n; return *this; }
};

namespace arg {
inline ArgSpec Of(ValueType type) {
    ArgSpec spec;
    spec.type = type;
    return spec;
}
inline ArgSpec Bool() { return Of(ValueType::Bool); }
inline ArgSpec Int() { return Of(ValueType::Int); }
inline ArgSpec Int(int32_t lo, int32_t hi) { return Int().Between(lo, hi); }
inline ArgSpec Float() { return Of(ValueType::Float); }
inline ArgSpec String(uint32_t max_bytes = 0) { return Of(ValueType::String).MaxLength(max_bytes); }
inline ArgSpec Vector() { return Of(ValueType::Vec3); }
inline ArgSpec Rotation() { return Of(ValueType::Quat); }
inline ArgSpec IntArray() { return Of(ValueType::IntArray); }
inline ArgSpec FloatArray() { return Of(ValueType::FloatArray); }
inline ArgSpec TemplatePath(std::vector<std::string> classes = {}) {
    ArgSpec spec = Of(ValueType::String);
    spec.template_path = true;
    spec.template_classes = std::move(classes);
    return spec;
}
}  // namespace arg

// The target groups a receiver's senders use, one bit per group; 0 leaves the group
// unchecked.
using TargetMask = uint8_t;
constexpr TargetMask TargetBit(TargetGroup t) { return static_cast<TargetMask>(1u << static_cast<unsigned>(t)); }

struct Overload {
    SenderRule rule = SenderRule::Owner;
    std::vector<ArgSpec> args;
    TargetMask targets = 0;
    std::string component;  // the class of the component that runs it on the receiving object
};

enum class CallDrop : uint8_t {
    None,
    UnknownView,
    UnknownMethod,
    WrongArguments,
    BadValue,
    UnknownTemplate,
    SenderNotAllowed,
};
std::string_view CallDropName(CallDrop drop);

// What the checker knows about one incoming call.
struct CallSubject {
    std::string_view carrier;  // class of the carrying view
    int32_t sender = 0;
    int32_t view_owner = 0;       // 0: owned by the room
    int32_t view_controller = 0;  // owner while present, else the master
    int32_t master = 0;
    bool replayed = false;        // sent to a late joiner from the room's buffer
    bool sender_in_room = true;
    // The group the call was sent to, where the checker knows it. A call kept for late
    // joiners under a receiver that is never buffered would replay to every one of them
    // and fill the room's buffer.
    std::optional<TargetGroup> target = std::nullopt;
};

struct CallVerdict {
    CallDrop drop = CallDrop::None;
    int overload = -1;  // index among the method's overloads of the carrier, when accepted
    std::string detail;
    const Overload* row = nullptr;  // the accepted overload itself
    explicit operator bool() const { return drop == CallDrop::None; }
};

class CallPolicy {
public:
    struct TemplateEntry {
        std::string path;
        std::vector<std::string> view_classes;  // one per view of the template
    };

    // A template that may be created over the network; creating any other path is refused.
    CallPolicy& Template(std::string path, std::vector<std::string> view_classes);
    // A view placed in the scene content with a fixed id (see IsSceneViewId).
    CallPolicy& SceneView(int32_t view_id, std::string carrier);
    // One receiver overload, run by the `component` class on the receiving object. Adding
    // the same name again with other argument types adds an overload; the same types twice
    // is a table error (std::invalid_argument). A call sent to a group outside `targets` is
    // refused like a sender the rule does not allow.
    CallPolicy& Receiver(std::string carrier, std::string method, SenderRule rule, std::vector<ArgSpec> args,
                         TargetMask targets = 0, std::string component = {});

    const TemplateEntry* FindTemplate(std::string_view path) const;
    std::optional<std::string_view> SceneViewCarrier(int32_t view_id) const;
    const std::vector<Overload>* FindReceiver(std::string_view carrier, std::string_view method) const;

    // Overload by exact argument types, then the sender rule and the target group, then
    // the bounds.
    CallVerdict Check(const CallSubject& subject, std::string_view method, std::span<const Value> args) const;

    // Table mistakes worth failing a build over: receivers on a class no view has, a
    // template argument naming a class no template has.
    std::vector<std::string> Validate() const;

    std::size_t ReceiverCount() const;
    struct ReceiverEntry {
        std::string_view carrier;
        std::string_view method;
        const std::vector<Overload>* overloads;
    };
    // Every receiver, sorted by class and name: for tools that walk the table.
    std::vector<ReceiverEntry> Receivers() const;
    const std::map<std::string, TemplateEntry, std::less<>>& Templates() const { return templates_; }
    const std::map<int32_t, std::string>& SceneViews() const { return scene_views_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using MethodMap = std::unordered_map<std::string, std::vector<Overload>, Hash, std::equal_to<>>;

    bool CheckValue(const ArgSpec& spec, const Value& value, std::size_t index, CallVerdict& verdict) const;

    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::map<int32_t, std::string> scene_views_;
    std::unordered_map<std::string, MethodMap, Hash, std::equal_to<>> receivers_;
};

}  // namespace cf::rooms
