#pragma once
// The callbacks the engine makes on components. A class takes part in a callback by
// declaring the member function of that name; the engine detects it at compile time
// and keeps one list per callback, so a component without a per-frame step costs
// nothing per frame.

#include <array>
#include <cstdint>
#include <string_view>

namespace cf {

class Collider;
struct Contact;
class Camera;
class RenderTexture;

enum class Hook : std::uint8_t {
    Create,         // void OnCreate()        first activation of its object
    Enable,         // void OnEnable()
    Start,          // void OnStart()         once, before the first frame step
    Frame,          // void OnFrame()
    PhysicsStep,    // void OnPhysicsStep()
    AfterFrame,     // void OnAfterFrame()
    Disable,        // void OnDisable()
    Destroy,        // void OnDestroy()
    SceneLoaded,    // void OnSceneLoaded()
    Focus,          // void OnFocus(bool)
    TriggerEnter,   // void OnTriggerEnter(Collider&)
    TriggerStay,    // void OnTriggerStay(Collider&)
    TriggerExit,    // void OnTriggerExit(Collider&)
    ContactBegin,   // void OnContactBegin(const Contact&)
    ContactStay,    // void OnContactStay(const Contact&)
    ContactEnd,     // void OnContactEnd(const Contact&)
    BecameVisible,  // void OnBecameVisible()
    BecameInvisible,// void OnBecameInvisible()
    AnimatorIK,     // void OnAnimatorIK(int layer)
    PreRender,      // void OnPreRender()
    PostRender,     // void OnPostRender()
    RenderImage,    // void OnRenderImage(RenderTexture& source, RenderTexture& destination)
    Count
};

constexpr std::size_t kHookCount = static_cast<std::size_t>(Hook::Count);

std::string_view HookName(Hook h);

}  // namespace cf
