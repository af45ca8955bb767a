/*
 * Reads the handler bindings of interface events from scene JSON and calls them when the event is
 * raised. Reading checks the shape of a binding and its component type, and reports a problem as
 * text, with an empty string for success. Whether the method exists is found out only at the call,
 * which logs a warning when nothing took it.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/content.h"

namespace cf {
namespace detail {

std::string ReadBinding(const nlohmann::json& j, UiBinding& out, LoadContext& ctx) {
    if (!j.is_object()) return TypeError(j, "a binding {\"target\": {\"ref\": ...}, \"method\": ...}");
    for (const auto& [k, v] : j.items())
        if (k != "target" && k != "component" && k != "method" && k != "arg" && k != "dynamic" && k != "sender")
            return "unknown entry \"" + k + "\"";
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
        return "a binding needs a \"method\" name";
    out.method = j["method"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) return "\"component\" is a component type name";
        out.component = j["component"].get<std::string>();
        if (!ctx.world().content().FindType(out.component)) return "no component type \"" + out.component + "\"";
    }
    int kinds = 0;
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        // Integers are tested before numbers in general, because is_number holds for both: 3 is
        // stored as an integer, 3.0 as a float.
        if (a.is_boolean()) out.fixed = a.get<bool>();
        else if (a.is_number_integer()) out.fixed = a.get<std::int32_t>();
        else if (a.is_number()) out.fixed = a.get<float>();
        else if (a.is_string()) out.fixed = a.get<std::string>();
        else return "\"arg\" is true, false, a number or a text";
        out.arg = UiBinding::Arg::Fixed;
        ++kinds;
    }
    if (j.contains("dynamic")) {
        if (!j["dynamic"].is_boolean()) return "\"dynamic\" is true or false";
        // Only true counts as a choice, so "arg" beside "dynamic": false is accepted, while "arg"
        // beside "dynamic": true makes kinds 2 and is refused below.
        if (j["dynamic"].get<bool>()) out.arg = UiBinding::Arg::Dynamic, ++kinds;
    }
    if (j.contains("sender")) {
        if (!j["sender"].is_boolean()) return "\"sender\" is true or false";
        if (j["sender"].get<bool>()) out.arg = UiBinding::Arg::Sender, ++kinds;
    }
    if (kinds > 1) return "a binding takes one of \"arg\", \"dynamic\" and \"sender\"";
    if (!j.contains("target")) return "a binding needs a \"target\"";
    // The callback keeps the address of out.target, so out has to stay in place until it has run.
    // The event's codec sizes its list before it reads the entries, which keeps their addresses
    // fixed meanwhile.
    auto* target = &out.target;
    return ReadObjectRef(j["target"], ctx, [target](GameObject* o) { *target = Ref<GameObject>(o); }, {});
}

void InvokeBinding(const UiBinding& b, Component& sender, const Value* dynamic) {
    GameObject* obj = b.target.get();
    World& w = sender.world();
    if (!obj) {
        w.Log("ui").warn("{}: the target of handler {} is gone", sender.gameObject().path(), b.method);
        return;
    }
    std::vector<Value> args;
    switch (b.arg) {
        case UiBinding::Arg::None: break;
        case UiBinding::Arg::Fixed: args.push_back(b.fixed); break;
        // UiEvent passes a value only for events with exactly one parameter; for others the method
        // is called without arguments.
        case UiBinding::Arg::Dynamic:
            if (dynamic) args.push_back(*dynamic);
            break;
        case UiBinding::Arg::Sender: args.push_back(Record::Of(UiSender{Ref<Component>(&sender)})); break;
    }
    int ran = 0;
    if (b.component.empty()) {
        ran = obj->SendMessage(b.method, args);
    } else {
        for (std::size_t i = 0; i < obj->components().size(); ++i) {
            Component* c = obj->components()[i].get();
            bool match = false;
            // Walks up the base types, so a binding that names a base also reaches components
            // derived from it.
            for (const ComponentType* t = &c->type(); t && !match; t = t->base) match = t->name == b.component;
            if (!match) continue;
            if (const MethodEntry* m = c->type().FindMethod(b.method, args)) {
                // Counted before the call: ran tells how many methods were found, not how their
                // calls ended.
                ++ran;
                w.Guard(c, b.method, [&] { m->invoke(*c, args); });
            }
        }
    }
    if (ran == 0)
        w.Log("ui").warn("{}: no component of {} takes {} with {} argument(s)", sender.gameObject().path(), obj->path(),
                         b.method, args.size());
}

}  // namespace detail
}  // namespace cf
