#pragma once
// The callbacks the engine makes on components. A class takes part in a callback by
// declaring the member function of that name; the engine detects it at compile time
// and keeps one list per callback, so a component without a per-frame step costs
// nothing per frame.
//
// Each hook is declared once, in CF_HOOK_TABLE: its name in the enum, the member a class
// declares, and the member's argument types. The enum, the names, the argument types,
// the caller and the detection are all made from that row.

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

namespace cf {

class Collider;
struct Contact;
class Camera;
class RenderTexture;

// X(hook, member, argument types...)
#define CF_HOOK_TABLE(X)                                                              \
    X(Create, OnCreate)           /* first activation of its object */               \
    X(Enable, OnEnable)                                                               \
    X(Start, OnStart)             /* once, before the first frame step */            \
    X(Frame, OnFrame)                                                                 \
    X(PhysicsStep, OnPhysicsStep)                                                     \
    X(AfterFrame, OnAfterFrame)                                                       \
    X(Disable, OnDisable)                                                             \
    X(Destroy, OnDestroy)                                                             \
    X(SceneLoaded, OnSceneLoaded)                                                     \
    X(Focus, OnFocus, bool)                                                           \
    X(TriggerEnter, OnTriggerEnter, Collider&)                                        \
    X(TriggerStay, OnTriggerStay, Collider&)                                          \
    X(TriggerExit, OnTriggerExit, Collider&)                                          \
    X(ContactBegin, OnContactBegin, const Contact&)                                   \
    X(ContactStay, OnContactStay, const Contact&)                                     \
    X(ContactEnd, OnContactEnd, const Contact&)                                       \
    X(BecameVisible, OnBecameVisible)                                                 \
    X(BecameInvisible, OnBecameInvisible)                                             \
    X(AnimatorIK, OnAnimatorIK, int)  /* the animator layer */                       \
    X(PreRender, OnPreRender)                                                         \
    X(PostRender, OnPostRender)                                                       \
    X(RenderImage, OnRenderImage, RenderTexture& /* source */, RenderTexture& /* destination */)

#define CF_HOOK_ENUM_ENTRY(hook, member, ...) hook,
enum class Hook : std::uint8_t { CF_HOOK_TABLE(CF_HOOK_ENUM_ENTRY) Count };
#undef CF_HOOK_ENUM_ENTRY

constexpr std::size_t kHookCount = static_cast<std::size_t>(Hook::Count);

// The member's name, "OnCreate" for Hook::Create.
std::string_view HookName(Hook h);

namespace detail {

// One row of the table: the member's arguments, whether class C declares the member, and
// the call of it.
template <Hook H>
struct HookRow;

#define CF_HOOK_ROW(hook, member, ...)                                 \
    template <>                                                        \
    struct HookRow<Hook::hook> {                                       \
        static constexpr std::string_view name = #member;              \
        using Args = std::tuple<__VA_ARGS__>;                          \
        template <class C>                                             \
        static constexpr bool kDeclaredBy = requires { &C::member; };  \
        template <class C, class... A>                                 \
        static void Call(C& self, A&&... args) {                       \
            self.member(std::forward<A>(args)...);                     \
        }                                                              \
    };
CF_HOOK_TABLE(CF_HOOK_ROW)
#undef CF_HOOK_ROW

}  // namespace detail
}  // namespace cf
