#pragma once
// Short-lived hit effects, reused instead of made and destroyed for every shot: the typed
// pool of marks (melee marks, bullet marks, bullet shells) whose effects hand themselves back
// 3 s after they were enabled, the pool of blood effects that return after 1 s, and the fake
// impact that puts a bullet mark on the ground near a player a bot has missed.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

// Effect types of the typed pool.
inline constexpr std::int32_t kMeleeMark = 0;
inline constexpr std::int32_t kBulletMark = 1;
inline constexpr std::int32_t kBulletShell = 2;

class PoolController : public cf::Component, public cf::SingleInstance<PoolController> {
public:
    static PoolController* _instance() { return Instance(); }

    cf::TemplateRef meleeMarkObj, bulletMarkObj, bulletShell;
    std::vector<cf::Ref<cf::GameObject>> meleeMarkPool, bulletMarkPool, bulletShellPool;
    cf::TemplateRef curEffect;  // of the type of the latest call
    cf::Ref<cf::GameObject> returnEffect;

    // An effect of the type from the front of its pool, or a new copy under the pool's
    // object; handed out as it is (a pooled one still inactive). Another type keeps the
    // previous call's; before any call it gives nothing.
    cf::GameObject* GetEffect(std::int32_t EffectType);
    void RecycleEffect(std::int32_t EffectType, cf::GameObject* EffectObj);

    // The pool of the latest call's type (for snapshots and tests).
    const std::vector<cf::Ref<cf::GameObject>>& CurrentPool() const;

    void OnStart();
    static void Describe(cf::TypeBuilder<PoolController>& t);

private:
    void Select(std::int32_t type);
    // The debug line of a pool's size: how many wait in it and how many were ever made.
    void LogSize(std::int32_t type) const;
    std::vector<cf::Ref<cf::GameObject>>* curPool_ = &noPool_;
    std::int32_t curType_ = -1;
    std::int32_t made_[3] = {0, 0, 0};
    std::vector<cf::Ref<cf::GameObject>> noPool_;  // the current pool before the first call
    bool selected_ = false;
};

// On each pooled mark.
class AutoRecycleEffect : public cf::Component {
public:
    static constexpr float kLifeSeconds = 3;

    std::int32_t effectType = kBulletMark;
    std::int32_t swingType = 0;
    cf::Ref<cf::GameObject> markTr;   // the visual part a swing turns
    cf::TemplateRef sparkEffect;      // optional, shown with a swing
    cf::Ref<cf::GameObject> createEffect;

    // Orients the placed effect: a bullet mark faces along `rota`, a melee mark swings.
    void PlayEffect(std::int32_t SwingType, glm::vec3 rota);
    void SwingEffect(std::int32_t SwingType);
    static float ResetEulerAngles(float EulerX);
    void SetEffectOff();

    void OnEnable();
    static void Describe(cf::TypeBuilder<AutoRecycleEffect>& t);
};

// The untyped pool of blood effects, made on its own object on first use.
class FXPoolManager : public cf::Component, public cf::SingleInstance<FXPoolManager> {
public:
    std::vector<cf::Ref<cf::GameObject>> pools;

    // The pool of the current world, made when it has none.
    static FXPoolManager* GetInstance();
    // The first pooled effect, activated, whatever template it came from; with an empty
    // pool a new copy of the template at the origin.
    cf::GameObject* FXInstantiate(const cf::TemplateRef& fx);
    void Disable(cf::GameObject* effect);

    static void Describe(cf::TypeBuilder<FXPoolManager>& t);

private:
    std::int32_t made_ = 0;
};

// On each blood effect: back to the pool 1 s after it was enabled.
class FXDisable : public cf::Component {
public:
    static constexpr float kLifeSeconds = 1;

    void OnEnable();
    static void Describe(cf::TypeBuilder<FXDisable>&) {}

private:
    cf::Step ReturnLater();
};

// Anchors around a player's body; a missed shot marks the ground under one of them.
class RandomFakeImpact : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> Pos;
    cf::Ref<cf::GameObject> bulletMark;  // the latest mark placed

    void GetFakePos();

    static void Describe(cf::TypeBuilder<RandomFakeImpact>& t);
};

// Takes a bullet mark from the typed pool and places it at a hit, facing its normal.
cf::GameObject* PlaceBulletMark(const glm::vec3& point, const glm::vec3& normal);

}  // namespace game
