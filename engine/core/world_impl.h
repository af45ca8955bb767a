/*
 * Turns each component class's compile-time declarations into a run-time ComponentType, through
 * which the world and its objects drive components without knowing their classes. TypeOf builds
 * the entry on first use: hooks become function pointers of one erased type, and the class's
 * Describe adds methods and fields as functions that cast the Component back to its class.
 * Scheduling by member pointer finds the declared MethodEntry through the address of its tag and
 * hands it to the world with packed arguments. Searches over objects test components with
 * dynamic_cast, while services and single instances are looked up by exact type. Hooks sent to an
 * object or run by the world go through Guard, which logs a failure and carries on.
 */
#pragma once
// Template members of the core classes. Included at the end of world.h.

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/core/fields.h"

namespace cf {

namespace detail {

// The hook's own signature, as its thunk is stored.
template <class Tuple>
struct ThunkOf;
// Unpacks the argument tuple into a function pointer type: std::tuple<float> gives void
// (*)(Component&, float).
template <class... A>
struct ThunkOf<std::tuple<A...>> {
    using type = void (*)(Component&, A...);
};
template <Hook H>
using HookFn = typename ThunkOf<typename HookRow<H>::Args>::type;

template <Hook H, class C, class Args = typename HookRow<H>::Args>
struct HookThunkOf;
template <Hook H, class C, class... A>
struct HookThunkOf<H, C, std::tuple<A...>> {
    // The downcast is unchecked. It holds because this thunk is stored only in the table built for
    // C.
    static void Run(Component& c, A... args) { HookRow<H>::Call(static_cast<C&>(c), std::forward<A>(args)...); }
};

template <Hook H, class C>
void FillHook(ComponentType& t) {
    // A class without the hook leaves its slot untouched, and SendHook skips a component whose
    // slot is null.
    if constexpr (HookRow<H>::template kDeclaredBy<C>) {
        // The inner static_cast makes the compiler check the thunk's signature before the type is
        // erased. CallHook must cast back to exactly HookFn<H>, since calling through any other
        // function type is undefined behaviour.
        t.hooks[static_cast<std::size_t>(H)] =
            reinterpret_cast<cf::HookThunk>(static_cast<HookFn<H>>(&HookThunkOf<H, C>::Run));
        NoteClassDeclares(H);
    }
}

// Runs FillHook for each value from 0 to kHookCount - 1, so the Hook enumerators have to be
// contiguous from zero.
template <class C, std::size_t... I>
void FillHooks(ComponentType& t, std::index_sequence<I...>) {
    (FillHook<static_cast<Hook>(I), C>(t), ...);
}

template <class C>
void FillHooks(ComponentType& t) {
    FillHooks<C>(t, std::make_index_sequence<kHookCount>{});
}

// Calls hook H of a component whose class declares it.
template <Hook H, class... A>
void CallHook(Component& c, A&&... args) {
    // The slot is not tested here: callers check first, as SendHook does on the slot and RunHook
    // does with Has.
    reinterpret_cast<HookFn<H>>(c.type().hooks[static_cast<std::size_t>(H)])(c, std::forward<A>(args)...);
}

// Each table row adds one bool, so the rows must stand in the order of the Hook values for the
// array to be indexed by hook.
#define CF_HOOK_NO_ARGS(hook, member, ...) std::tuple_size_v<HookRow<Hook::hook>::Args> == 0,
inline constexpr std::array<bool, kHookCount> kHookTakesNoArguments = {CF_HOOK_TABLE(CF_HOOK_NO_ARGS)};
#undef CF_HOOK_NO_ARGS

// The same for a hook chosen at run time, one that takes no arguments (the per-frame lists).
inline void CallHook(Hook h, Component& c) {
    // The cast below assumes the plain one-argument thunk; a hook with arguments of its own would
    // be called through the wrong type.
    assert(kHookTakesNoArguments[static_cast<std::size_t>(h)]);
    reinterpret_cast<void (*)(Component&)>(c.type().hooks[static_cast<std::size_t>(h)])(c);
}

std::string ClassName(const char* mangled);

// A record parameter also carries its C++ type, as the kind Record alone does not say which record
// it is. Every other kind carries void.
template <class Tuple, std::size_t... I>
std::vector<MethodParam> ParamsOf(std::index_sequence<I...>) {
    return {MethodParam{ValueTypeFor<std::tuple_element_t<I, Tuple>>(),
                        ValueTypeFor<std::tuple_element_t<I, Tuple>>() == ValueType::Record
                            ? std::type_index(typeid(std::remove_cvref_t<std::tuple_element_t<I, Tuple>>))
                            : std::type_index(typeid(void))}...};
}

// The return types a call by name hands back: the value kinds that are not records.
template <class R>
constexpr bool kReturnsValue = std::is_same_v<R, bool> || std::is_same_v<R, std::int32_t> ||
                               std::is_same_v<R, float> || std::is_same_v<R, std::string> ||
                               std::is_same_v<R, glm::vec3> || std::is_same_v<R, glm::quat> ||
                               std::is_same_v<R, std::vector<std::int32_t>> || std::is_same_v<R, std::vector<float>>;

// Arguments are read by position and their number is not checked here, so the caller must pass at
// least as many values as M has parameters.
template <auto M, class Tuple, std::size_t... I>
std::optional<Value> InvokeWith(Component& c, std::span<const Value> args, std::index_sequence<I...>) {
    using Traits = MemberTraits<decltype(M)>;
    using R = std::remove_cvref_t<typename Traits::Return>;
    auto& self = static_cast<typename Traits::Class&>(c);
    // A method that returns a Step is not finished when the call returns: its step goes to the
    // component's scheduler, and the caller gets no value.
    if constexpr (std::is_same_v<R, Step>) {
        c.StartStep((self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...));
        return std::nullopt;
    } else if constexpr (kReturnsValue<R>) {
        return Value((self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...));
    } else {
        (void)(self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...);
        // Any other result, records included, is dropped.
        return std::nullopt;
    }
}

// With the method as a template argument, each instantiation is an ordinary function of one common
// signature, so its address fits MethodEntry::invoke.
template <auto M>
std::optional<Value> Invoke(Component& c, std::span<const Value> args) {
    using Args = typename MemberTraits<decltype(M)>::Args;
    return InvokeWith<M, Args>(c, args, std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <class C>
concept Describable = requires(TypeBuilder<C>& b) { C::Describe(b); };

template <class C>
ComponentType BuildType() {
    ComponentType t;
    t.name = ClassName(typeid(C).name());
    t.type = typeid(C);
    // An abstract class, or one without a default constructor, still gets an entry but no factory
    // from here.
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        t.make = +[]() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    FillHooks<C>(t);
    // The slot is named by the T of SingleInstance<T>, not by C: a class derived from Hud inherits
    // Hud's alias and so shares Hud's slot.
    if constexpr (requires { typename C::SingleInstanceOf; }) t.instanceSlot = typeid(typename C::SingleInstanceOf);
    if constexpr (Describable<C>) {
        // The builder writes straight into t, so the entry is complete once Describe returns.
        TypeBuilder<C> b(t);
        C::Describe(b);
    }
    return t;
}

}  // namespace detail

// The registry entry of a component class, built once from its declarations.
template <class C>
const ComponentType& TypeOf() {
    static_assert(std::is_base_of_v<Component, C>);
    // A local static is initialised once, even with several threads, and keeps its address, so
    // pointers to its method entries stay valid. Describe must not call TypeOf for its own class,
    // since re-entering the initialisation is undefined.
    static const ComponentType t = detail::BuildType<C>();
    return t;
}

template <class C>
template <auto M>
TypeBuilder<C>& TypeBuilder<C>::Method(std::string name) {
    using Traits = detail::MemberTraits<decltype(M)>;
    using Args = typename Traits::Args;
    static_assert(std::tuple_size_v<Args> <= 6, "callable methods take at most six arguments");
    MethodEntry e;
    e.name = std::move(name);
    e.params = detail::ParamsOf<Args>(std::make_index_sequence<std::tuple_size_v<Args>>{});
    // The tag's address is the method's identity: CallLater and its siblings pass the same address
    // to RequireMethod, so renaming the entry does not break them.
    e.id = &MethodTag<M>::tag;
    e.invoke = &detail::Invoke<M>;
    t_.methods.push_back(std::move(e));
    return *this;
}

template <class C>
template <class F>
TypeBuilder<C>& TypeBuilder<C>::Field(std::string name, F C::*member) {
    FieldEntry e;
    e.name = std::move(name);
    // Only the member pointer is captured, never a component, so one entry serves all instances of
    // the class.
    e.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        return FieldCodec<F>::Read(j, static_cast<C&>(c).*member, ctx);
    };
    e.write = [member](const Component& c, nlohmann::json& out) {
        out = FieldCodec<F>::Write(static_cast<const C&>(c).*member);
    };
    t_.fields.push_back(std::move(e));
    return *this;
}

template <class C>
template <class F, class Get, class Set>
TypeBuilder<C>& TypeBuilder<C>::Property(std::string name, Get get, Set set) {
    // Read fills a local that is gone when it returns, so a reference resolved later would be
    // written to a dead variable.
    static_assert(!detail::kDeferredField<F>, "a property cannot hold a reference resolved after the file is built");
    FieldEntry e;
    e.name = std::move(name);
    e.read = [get, set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        // The codec fills an existing object, so it starts from the property's current value.
        F value = get(static_cast<const C&>(c));
        auto err = FieldCodec<F>::Read(j, value, ctx);
        // An empty string means success. On an error the setter is not called and the component
        // keeps its value.
        if (err.empty()) set(static_cast<C&>(c), std::move(value));
        return err;
    };
    e.write = [get](const Component& c, nlohmann::json& out) { out = FieldCodec<F>::Write(get(static_cast<const C&>(c))); };
    t_.fields.push_back(std::move(e));
    return *this;
}

// Call this after Method for the same name, or it throws. As the throw leaves TypeOf's static
// uninitialised, the next use builds the type again.
template <class C>
TypeBuilder<C>& TypeBuilder<C>::HostCallable(std::string method) {
    if (std::none_of(t_.methods.begin(), t_.methods.end(), [&](const MethodEntry& m) { return m.name == method; }))
        throw std::logic_error(t_.name + ": host method " + method + " is not a declared method");
    t_.hostMethods.push_back(std::move(method));
    return *this;
}

template <class T>
std::string FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Read(const nlohmann::json& j,
                                                                                          Ref<T>& out,
                                                                                          LoadContext& ctx) {
    // The callback holds out by reference, so the field must stay in place until it has run. No
    // object, or an object without a T, gives a null reference.
    return detail::ReadObjectRef(
        j, ctx,
        [&out](GameObject* o) { out = Ref<T>(o ? o->template GetComponent<T>() : nullptr); },
        detail::ComponentTypeName(TypeOf<T>()));
}
template <class T>
nlohmann::json FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Write(const Ref<T>& v) {
    // Only the object is written, not which component. If it holds two of type T, reading back
    // picks the first, whichever was referenced.
    return detail::WriteObjectRef(v ? &v->gameObject() : nullptr);
}

// ---- GameObject

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Taken before the move: ownership passes to the object, but the component stays at the same
    // heap address.
    T& ref = *c;
    AddComponent(std::move(c), TypeOf<T>());
    return ref;
}

namespace detail {
template <class T>
T* CastComponent(Component* c) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<T*>(c);
    else return nullptr;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    // The first match in list order wins. The dynamic_cast also finds a class mixed in beside
    // Component, so T may be an interface.
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

// Appends without clearing out, which lets GetComponentsInChildren and FindComponentsOfType gather
// many objects into one vector.
template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // The search starts at this object itself and does not skip inactive ancestors.
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
    // An inactive object ends the search of its whole branch, unless live_ is false, when its
    // active state is ignored.
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // This object's own components count even while it is inactive; the active test applies only
    // from its children down.
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents<T>(out);
    for (auto* ch : children_) {
        if (!includeInactive && !ch->activeInHierarchy_ && ch->live_) continue;
        ch->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <Hook H, class... A>
void GameObject::SendHook(A&&... args) {
    constexpr auto index = static_cast<std::size_t>(H);
    // Indexing with a fresh size each turn lets a hook add components: growth of the vector would
    // invalidate iterators, while c points to the component itself.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component added during the loop gets the hook only if it has been created by the time
        // its turn comes.
        if (c->destroying_ || !c->created_) continue;
        if (!c->type().hooks[index]) continue;
        // Guarding each call separately lets the remaining components get the hook after one
        // fails.
        world_.Guard(c, HookName(H), [&] { detail::CallHook<H>(*c, std::forward<A>(args)...); });
    }
}

// ---- Component

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

namespace detail {
const MethodEntry& RequireMethod(const Component& c, const void* id);
template <class... A>
std::vector<Value> PackArgs(A&&... args) {
    return std::vector<Value>{Value(std::forward<A>(args))...};
}
}  // namespace detail

template <auto M, class... A>
void Component::CallLater(float seconds, A&&... args) {
    // The period of -1 marks a call that runs once, where CallRepeating passes a real period.
    world().ScheduleCall(*this, detail::RequireMethod(*this, &MethodTag<M>::tag),
                         detail::PackArgs(std::forward<A>(args)...), seconds, -1);
}
template <auto M, class... A>
void Component::CallRepeating(float firstDelay, float period, A&&... args) {
    world().ScheduleCall(*this, detail::RequireMethod(*this, &MethodTag<M>::tag),
                         detail::PackArgs(std::forward<A>(args)...), firstDelay, period);
}
template <auto M>
void Component::CancelCall() {
    world().CancelCalls(*this, &detail::RequireMethod(*this, &MethodTag<M>::tag));
}
template <auto M>
bool Component::IsCallPending() const {
    return world().IsCallPending(*this, detail::RequireMethod(*this, &MethodTag<M>::tag));
}

// ---- World

template <class T>
T* World::FindComponentOfType() {
    T* found = nullptr;
    for (auto* r : roots_) {
        r->Walk([&](GameObject& o) {
            // The callback cannot stop the walk, so this test keeps later objects from replacing
            // the first match.
            if (!found) found = o.GetComponent<T>();
        }, true);
        if (found) break;
    }
    return found;
}

template <class T>
std::vector<T*> World::FindComponentsOfType() {
    std::vector<T*> out;
    for (auto* r : roots_) r->Walk([&](GameObject& o) { o.GetComponents<T>(out); }, true);
    return out;
}

template <class S>
S& World::Service() {
    if (auto* s = FindService<S>()) return *s;
    // The service joins the list only after its constructor ends. A constructor may ask for other
    // services, which then come before it, but asking for its own type would recurse without end.
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    services_.emplace_back(typeid(S), std::move(owned));
    return ref;
}

template <class S>
S* World::FindService() const {
    // The match is on the exact type, which makes the static_cast valid; asking for a base class
    // of a service finds nothing.
    for (const auto& [t, s] : services_)
        if (t == typeid(S)) return static_cast<S*>(s.get());
    return nullptr;
}

template <class T>
T* World::Instance() const {
    auto it = instances_.find(typeid(T));
    // The unchecked cast relies on the slot for T holding a T, which SetInstance ensures by taking
    // a T*.
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
void World::SetInstance(T* c) {
    instances_[typeid(T)] = Ref<Component>(c);
}

template <Hook H>
void World::RunHook(Component& c) {
    // Has comes first because CallHook would call an empty slot. Only hooks without arguments
    // compile here.
    if (c.type().Has(H)) Guard(&c, HookName(H), [&] { detail::CallHook<H>(c); });
}

// Runs f at once and lets no exception out, so callers cannot tell that it failed; whatever f
// changed before throwing stays changed. With a null c the log line names "world" as the place.
template <class F>
void World::Guard(const Component* c, std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log().error("{} in {}: {}", what, c ? c->gameObject().path() + " " + c->type().name : std::string("world"),
                    e.what());
    } catch (...) {
        Log().error("{} in {}: unknown failure", what,
                    c ? c->gameObject().path() + " " + c->type().name : std::string("world"));
    }
}

}  // namespace cf
