#pragma once
// What the engine knows of a component class: its name, how to make one, which
// callbacks it takes part in, its callable methods (the method registry) and its
// fields (the field registry). A class declares it once, next to the class:
//
//   class Door : public cf::Component {
//   public:
//       float speed = 1;
//       void Open(float after);
//       void OnFrame();
//       static void Describe(cf::TypeBuilder<Door>& t) {
//           CF_FIELD(t, speed);
//           CF_METHOD(t, Open);
//       }
//   };

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/hooks.h"
#include "engine/core/value.h"

namespace cf {

class Component;
class GameObject;
class LoadContext;
class Step;

struct MethodParam {
    ValueType kind;
    std::type_index record = typeid(void);  // the struct type of a Record parameter
    bool operator==(const MethodParam&) const = default;
};

struct MethodEntry {
    std::string name;
    std::vector<MethodParam> params;
    const void* id = nullptr;  // one address per member function, for callers that name it by pointer
    // Runs the method; a method that returns a value kind hands it back, others give nothing.
    std::optional<Value> (*invoke)(Component&, std::span<const Value>) = nullptr;

    bool Accepts(std::span<const Value> args) const;
    std::string Signature() const;
};

struct FieldEntry {
    std::string name;
    // Reads the field from a file's value; returns an error text, empty when it worked.
    std::function<std::string(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<void(const Component&, nlohmann::json&)> write;
};

using HookThunk = void (*)();  // cast back to the hook's own signature at the call site

// Whether a component class that declares hook `h` has been described in this program. A
// component exists only after its class's description, so while this is false no one can
// hear the hook, and the engine may leave out the work of sending it.
bool AnyClassDeclares(Hook h);
namespace detail {
void NoteClassDeclares(Hook h);
}

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*make)() = nullptr;
    std::array<HookThunk, kHookCount> hooks{};
    std::vector<MethodEntry> methods;
    std::vector<FieldEntry> fields;
    // The methods the phone's host may call on an object that carries this component.
    std::vector<std::string> hostMethods;
    const ComponentType* base = nullptr;  // a declared base class whose registry is inherited
    // The world's single-instance slot that each new component of the class takes (see
    // SingleInstance); void for the classes without one.
    std::type_index instanceSlot = typeid(void);

    bool Has(Hook h) const { return hooks[static_cast<std::size_t>(h)] != nullptr; }
    // Every overload of a name, the class's own first, then its declared bases'.
    void FindMethods(std::string_view name, std::vector<const MethodEntry*>& out) const;
    const MethodEntry* FindMethod(std::string_view name, std::span<const Value> args) const;
    const MethodEntry* FindMethodById(const void* id) const;
    const FieldEntry* FindField(std::string_view name) const;
    bool TakesHostCall(std::string_view method) const;
};

template <auto M>
struct MethodTag {
    static constexpr char tag = 0;
};

template <class C>
class TypeBuilder;

template <class C>
const ComponentType& TypeOf();

namespace detail {

template <class T>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Return = R;
    using Args = std::tuple<A...>;
};

template <auto M>
std::optional<Value> Invoke(Component& c, std::span<const Value> args);

std::string ReadFieldError(const std::string& field, const std::string& what);

}  // namespace detail

template <class C>
class TypeBuilder {
public:
    using Class = C;
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    template <auto M>
    TypeBuilder& Method(std::string name);

    template <class F>
    TypeBuilder& Field(std::string name, F C::*member);
    // A value read and set through the class's own accessors: a file or a call by name that
    // sets it runs the setter.
    template <class F, class Get, class Set>
    TypeBuilder& Property(std::string name, Get get, Set set);

    // Lets the host call a declared method, with one text argument or none, on an object
    // that carries this component.
    TypeBuilder& HostCallable(std::string method);

    // Inherits the methods and fields declared by a base class's own Describe.
    template <class B>
    TypeBuilder& Base() {
        t_.base = &TypeOf<B>();
        return *this;
    }

private:
    ComponentType& t_;
};

#define CF_METHOD(builder, name) \
    (builder).template Method<&std::remove_reference_t<decltype(builder)>::Class::name>(#name)
// For an overloaded method: CF_METHOD_SIG(t, CreatSceneObject, void(std::string, int, int))
#define CF_METHOD_SIG(builder, name, ...)                                                            \
    (builder).template Method<static_cast<                                                           \
        cf::detail::MemberOf<typename std::remove_reference_t<decltype(builder)>::Class, __VA_ARGS__>>( \
        &std::remove_reference_t<decltype(builder)>::Class::name)>(#name)
#define CF_FIELD(builder, name) (builder).Field(#name, &std::remove_reference_t<decltype(builder)>::Class::name)
// A property NAME of type F with a getter `F NAME() const` and a setter `void NAME(F)`.
#define CF_PROPERTY(builder, name, F)                                                             \
    (builder).template Property<F>(                                                               \
        #name, [](const typename std::remove_reference_t<decltype(builder)>::Class& c) { return c.name(); }, \
        [](typename std::remove_reference_t<decltype(builder)>::Class& c, F v) { c.name(v); })
// A field kept in a member and set through a setter method (a file's value takes the setter).
#define CF_FIELD_SET(builder, name, setter)                                                       \
    (builder).template Property<decltype(std::remove_reference_t<decltype(builder)>::Class::name)>( \
        #name, [](const typename std::remove_reference_t<decltype(builder)>::Class& c) { return c.name; }, \
        [](typename std::remove_reference_t<decltype(builder)>::Class& c, auto v) { c.setter(v); })
#define CF_HOST_METHOD(builder, name) \
    (CF_METHOD(builder, name), (builder).HostCallable(#name))

namespace detail {
template <class C, class F>
struct MemberOfT;
template <class C, class R, class... A>
struct MemberOfT<C, R(A...)> {
    using type = R (C::*)(A...);
};
template <class C, class F>
using MemberOf = typename MemberOfT<C, F>::type;
}  // namespace detail

}  // namespace cf
