/*
 * Answers lookups in what a component class has declared and keeps one program-wide flag per hook.
 * Lookups go through a type's own entries first and then up the base chain, so a search for one
 * entry picks the derived class's over an equal inherited one. The entry pointers handed out aim
 * into the type's vectors and hold only while those vectors stay unchanged.
 */
#include "engine/core/type.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "engine/core/component.h"

namespace cf {

std::string_view HookName(Hook h) {
#define CF_HOOK_NAME(hook, member, ...) detail::HookRow<Hook::hook>::name,
    // The enum value indexes this array, so the hook table and the enumerators must keep the same
    // order.
    static constexpr std::array<std::string_view, kHookCount> names = {CF_HOOK_TABLE(CF_HOOK_NAME)};
#undef CF_HOOK_NAME
    return names[static_cast<std::size_t>(h)];
}

namespace {

std::array<std::atomic<bool>, kHookCount>& DeclaredHooks() {
    static std::array<std::atomic<bool>, kHookCount> declared{};
    return declared;
}

}  // namespace

bool AnyClassDeclares(Hook h) { return DeclaredHooks()[static_cast<std::size_t>(h)].load(std::memory_order_relaxed); }

void detail::NoteClassDeclares(Hook h) {
    DeclaredHooks()[static_cast<std::size_t>(h)].store(true, std::memory_order_relaxed);
}

// Kinds must match exactly, with no conversion: an Int argument is refused by a Float parameter.
// Records must also agree on the struct type, since ValueAs dereferences what As returns.
bool MethodEntry::Accepts(std::span<const Value> args) const {
    if (args.size() != params.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (TypeOf(args[i]) != params[i].kind) return false;
        if (params[i].kind == ValueType::Record && std::get<Record>(args[i]).type != params[i].record) return false;
    }
    return true;
}

std::string MethodEntry::Signature() const {
    std::string s = name + "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) s += ", ";
        s += ValueTypeName(params[i].kind);
    }
    return s + ")";
}

// Appends to `out` without clearing it.
void ComponentType::FindMethods(std::string_view n, std::vector<const MethodEntry*>& out) const {
    for (const auto& m : methods)
        if (m.name == n) out.push_back(&m);
    if (base) base->FindMethods(n, out);
}

const MethodEntry* ComponentType::FindMethod(std::string_view n, std::span<const Value> args) const {
    for (const auto& m : methods)
        if (m.name == n && m.Accepts(args)) return &m;
    return base ? base->FindMethod(n, args) : nullptr;
}

const MethodEntry* ComponentType::FindMethodById(const void* id) const {
    for (const auto& m : methods)
        if (m.id == id) return &m;
    return base ? base->FindMethodById(id) : nullptr;
}

const FieldEntry* ComponentType::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return base ? base->FindField(n) : nullptr;
}

bool ComponentType::TakesHostCall(std::string_view method) const {
    for (const auto& m : hostMethods)
        if (m == method) return true;
    return base && base->TakesHostCall(method);
}

namespace detail {

std::string ClassName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is kept as it came. Otherwise "cf::Door" is cut after its
    // last "::" and gives "Door".
    std::string full = status == 0 && d ? d.get() : mangled;
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

const MethodEntry& RequireMethod(const Component& c, const void* id) {
    if (const auto* m = c.type().FindMethodById(id)) return *m;
    throw std::logic_error("method not declared in " + c.type().name + "::Describe");
}

}  // namespace detail
}  // namespace cf
