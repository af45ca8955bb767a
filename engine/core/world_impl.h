#pragma once
// Template members of the core classes. Included at the end of world.h.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/core/fields.h"

namespace cf {

namespace detail {

template <class H>
struct HookSig;
template <Hook H>
struct HookArgs {
    using type = std::tuple<>;
};
template <>
struct HookArgs<Hook::Focus> {
    using type = std::tuple<bool>;
};
template <>
struct HookArgs<Hook::TriggerEnter> {
    using type = std::tuple<Collider&>;
};
template <>
struct HookArgs<Hook::TriggerStay> {
    using type = std::tuple<Collider&>;
};
template <>
struct HookArgs<Hook::TriggerExit> {
    using type = std::tuple<Collider&>;
};
template <>
struct HookArgs<Hook::ContactBegin> {
    using type = std::tuple<const Contact&>;
};
template <>
struct HookArgs<Hook::ContactStay> {
    using type = std::tuple<const Contact&>;
};
template <>
struct HookArgs<Hook::ContactEnd> {
    using type = std::tuple<const Contact&>;
};
template <>
struct HookArgs<Hook::AnimatorIK> {
    using type = std::tuple<int>;
};
template <>
struct HookArgs<Hook::RenderImage> {
    using type = std::tuple<RenderTexture&, RenderTexture&>;
};

template <class Tuple>
struct ThunkOf;
template <class... A>
struct ThunkOf<std::tuple<A...>> {
    using type = void (*)(Component&, A...);
};
template <Hook H>
using HookFn = typename ThunkOf<typename HookArgs<H>::type>::type;

#define CF_DETECT_HOOK(H, member)                                                                   \
    if constexpr (requires { &C::member; }) {                                                      \
        t.hooks[static_cast<std::size_t>(Hook::H)] = reinterpret_cast<HookThunk>(                   \
            static_cast<HookFn<Hook::H>>(HookCaller<Hook::H, C>::template Call<typename HookArgs<Hook::H>::type>::Run)); \
    }

template <Hook H, class C>
struct HookCaller {
    template <class Tuple>
    struct Call;
    template <class... A>
    struct Call<std::tuple<A...>> {
        static void Run(Component& c, A... args) {
            auto& self = static_cast<C&>(c);
            if constexpr (H == Hook::Create) self.OnCreate();
            else if constexpr (H == Hook::Enable) self.OnEnable();
            else if constexpr (H == Hook::Start) self.OnStart();
            else if constexpr (H == Hook::Frame) self.OnFrame();
            else if constexpr (H == Hook::PhysicsStep) self.OnPhysicsStep();
            else if constexpr (H == Hook::AfterFrame) self.OnAfterFrame();
            else if constexpr (H == Hook::Disable) self.OnDisable();
            else if constexpr (H == Hook::Destroy) self.OnDestroy();
            else if constexpr (H == Hook::SceneLoaded) self.OnSceneLoaded();
            else if constexpr (H == Hook::Focus) self.OnFocus(args...);
            else if constexpr (H == Hook::TriggerEnter) self.OnTriggerEnter(args...);
            else if constexpr (H == Hook::TriggerStay) self.OnTriggerStay(args...);
            else if constexpr (H == Hook::TriggerExit) self.OnTriggerExit(args...);
            else if constexpr (H == Hook::ContactBegin) self.OnContactBegin(args...);
            else if constexpr (H == Hook::ContactStay) self.OnContactStay(args...);
            else if constexpr (H == Hook::ContactEnd) self.OnContactEnd(args...);
            else if constexpr (H == Hook::BecameVisible) self.OnBecameVisible();
            else if constexpr (H == Hook::BecameInvisible) self.OnBecameInvisible();
            else if constexpr (H == Hook::AnimatorIK) self.OnAnimatorIK(args...);
            else if constexpr (H == Hook::PreRender) self.OnPreRender();
            else if constexpr (H == Hook::PostRender) self.OnPostRender();
            else if constexpr (H == Hook::RenderImage) self.OnRenderImage(args...);
        }
    };
};

template <class C>
void FillHooks(ComponentType& t) {
    CF_DETECT_HOOK(Create, OnCreate)
    CF_DETECT_HOOK(Enable, OnEnable)
    CF_DETECT_HOOK(Start, OnStart)
    CF_DETECT_HOOK(Frame, OnFrame)
    CF_DETECT_HOOK(PhysicsStep, OnPhysicsStep)
    CF_DETECT_HOOK(AfterFrame, OnAfterFrame)
    CF_DETECT_HOOK(Disable, OnDisable)
    CF_DETECT_HOOK(Destroy, OnDestroy)
    CF_DETECT_HOOK(SceneLoaded, OnSceneLoaded)
    CF_DETECT_HOOK(Focus, OnFocus)
    CF_DETECT_HOOK(TriggerEnter, OnTriggerEnter)
    CF_DETECT_HOOK(TriggerStay, OnTriggerStay)
    CF_DETECT_HOOK(TriggerExit, OnTriggerExit)
    CF_DETECT_HOOK(ContactBegin, OnContactBegin)
    CF_DETECT_HOOK(ContactStay, OnContactStay)
    CF_DETECT_HOOK(ContactEnd, OnContactEnd)
    CF_DETECT_HOOK(BecameVisible, OnBecameVisible)
    CF_DETECT_HOOK(BecameInvisible, OnBecameInvisible)
    CF_DETECT_HOOK(AnimatorIK, OnAnimatorIK)
    CF_DETECT_HOOK(PreRender, OnPreRender)
    CF_DETECT_HOOK(PostRender, OnPostRender)
    CF_DETECT_HOOK(RenderImage, OnRenderImage)
}
#undef CF_DETECT_HOOK

std::string ClassName(const char* mangled);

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

template <auto M, class Tuple, std::size_t... I>
std::optional<Value> InvokeWith(Component& c, std::span<const Value> args, std::index_sequence<I...>) {
    using Traits = MemberTraits<decltype(M)>;
    using R = std::remove_cvref_t<typename Traits::Return>;
    auto& self = static_cast<typename Traits::Class&>(c);
    if constexpr (std::is_same_v<R, Step>) {
        c.StartStep((self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...));
        return std::nullopt;
    } else if constexpr (kReturnsValue<R>) {
        return Value((self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...));
    } else {
        (void)(self.*M)(ValueAs<std::tuple_element_t<I, Tuple>>(args[I])...);
        return std::nullopt;
    }
}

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
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        t.make = +[]() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    FillHooks<C>(t);
    if constexpr (Describable<C>) {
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
    static_assert(!detail::kDeferredField<F>, "a property cannot hold a reference resolved after the file is built");
    FieldEntry e;
    e.name = std::move(name);
    e.read = [get, set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        F value = get(static_cast<const C&>(c));
        auto err = FieldCodec<F>::Read(j, value, ctx);
        if (err.empty()) set(static_cast<C&>(c), std::move(value));
        return err;
    };
    e.write = [get](const Component& c, nlohmann::json& out) { out = FieldCodec<F>::Write(get(static_cast<const C&>(c))); };
    t_.fields.push_back(std::move(e));
    return *this;
}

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
    return detail::ReadObjectRef(
        j, ctx,
        [&out](GameObject* o) { out = Ref<T>(o ? o->template GetComponent<T>() : nullptr); },
        detail::ComponentTypeName(TypeOf<T>()));
}
template <class T>
nlohmann::json FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Write(const Ref<T>& v) {
    return detail::WriteObjectRef(v ? &v->gameObject() : nullptr);
}

// ---- GameObject

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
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
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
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
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_ || !c->created_) continue;
        auto thunk = c->type().hooks[index];
        if (!thunk) continue;
        auto fn = reinterpret_cast<detail::HookFn<H>>(thunk);
        world_.Guard(c, HookName(H), [&] { fn(*c, std::forward<A>(args)...); });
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
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    services_.emplace_back(typeid(S), std::move(owned));
    return ref;
}

template <class S>
S* World::FindService() const {
    for (const auto& [t, s] : services_)
        if (t == typeid(S)) return static_cast<S*>(s.get());
    return nullptr;
}

template <class T>
T* World::Instance() const {
    auto it = instances_.find(typeid(T));
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
void World::SetInstance(T* c) {
    instances_[typeid(T)] = Ref<Component>(c);
}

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
