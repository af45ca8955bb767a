#pragma once
// The events of interface elements (a button's click, a toggle's change, ...): handlers bound
// in the scene file, which call a component method by name through the method registry, and
// handlers added at run time. A scene binding reads
//
//   {"target": {"ref": "Panel"}, "method": "OnLoginBtnDown"}                      no argument
//   {"target": {"ref": "Panel"}, "component": "NetDetails", "method": "M", "arg": 3}  a fixed argument
//   {"target": {"ref": "Panel"}, "method": "M", "dynamic": true}                  the event's value
//   {"target": {"ref": "Panel"}, "method": "OnShowPasswordToggle", "sender": true} the element itself (UiSender)
//
// Without "component" the call reaches every component of the target that has the method.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace cf {

// The element that raised an event, for handlers that take it ("the toggle").
struct UiSender {
    Ref<Component> element;
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(element.get());
    }
};

struct UiBinding {
    enum class Arg { None, Fixed, Dynamic, Sender };
    Ref<GameObject> target;
    std::string component;
    std::string method;
    Arg arg = Arg::None;
    Value fixed;
};

namespace detail {
// Calls one scene binding; logs when nothing took it.
void InvokeBinding(const UiBinding& b, Component& sender, const Value* dynamic);
std::string ReadBinding(const nlohmann::json& j, UiBinding& out, LoadContext& ctx);
template <class T>
Value ToValue(const T& v) {
    if constexpr (std::is_same_v<T, glm::vec2>) return Value(glm::vec3(v.x, v.y, 0));
    else return Value(v);
}
}  // namespace detail

template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;
    std::vector<UiBinding> bindings;

    // Returns an id for RemoveListener.
    int AddListener(Listener l) {
        listeners_.emplace_back(++next_, std::move(l));
        return next_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    // Only the listeners added at run time; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Component& sender, A... args) {
        // Copies: a handler may add or remove handlers, or destroy the sender.
        const auto bound = bindings;
        const auto listeners = listeners_;
        Ref<Component> alive(&sender);
        for (const auto& b : bound) {
            if constexpr (sizeof...(A) == 1) {
                const Value v = detail::ToValue(args...);
                detail::InvokeBinding(b, sender, &v);
            } else {
                detail::InvokeBinding(b, sender, nullptr);
            }
        }
        for (const auto& [id, l] : listeners) {
            if (!alive) return;
            sender.world().Guard(&sender, "interface event", [&] { l(args...); });
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 0;
};

template <class... A>
struct FieldCodec<UiEvent<A...>> {
    static std::string Read(const nlohmann::json& j, UiEvent<A...>& out, LoadContext& ctx) {
        if (!j.is_array()) return detail::TypeError(j, "a list of bindings");
        out.bindings.clear();
        out.bindings.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto err = detail::ReadBinding(j[i], out.bindings[i], ctx);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
        }
        return {};
    }
    static nlohmann::json Write(const UiEvent<A...>& e) {
        auto a = nlohmann::json::array();
        for (const auto& b : e.bindings) a.push_back({{"method", b.method}});
        return a;
    }
};

}  // namespace cf
