#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/step.h"
#include "engine/core/type.h"

namespace cf {

class GameObject;
class Transform;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *type_; }
    const LifeToken& life() const { return life_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object that is active with all its ancestors, and created.
    bool isActiveAndEnabled() const;
    bool isDestroying() const { return destroying_; }

    // Lookups, relative to this component's object.
    template <class T>
    T* GetComponent() const;

    // Delayed calls of this component's own registered methods, on scaled game time.
    template <auto M, class... A>
    void CallLater(float seconds, A&&... args);
    template <auto M, class... A>
    void CallRepeating(float firstDelay, float period, A&&... args);
    template <auto M>
    void CancelCall();
    template <auto M>
    bool IsCallPending() const;
    void CancelCalls();
    // By name, for names that arrive as data (animation events, scene-bound handlers).
    bool CallLaterByName(std::string_view method, float seconds);

    // Step functions: runs the step to its first wait before returning. Refused (logged,
    // body not run) when the object is inactive.
    StepHandle StartStep(Step step);
    void StopStep(StepHandle h);
    void StopAllSteps();

private:
    friend class World;
    friend class GameObject;
    friend class SceneLoader;
    template <class C>
    friend class TypeBuilder;

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    LifeToken life_;
    std::uint32_t order_ = 0;  // creation serial in the world
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
};

}  // namespace cf
