/*
 * Hands out hit effects and takes them back, so that a finished one can be shown again without a
 * new copy. In both pools a request takes the object at the front and a return appends at the
 * back, so the one waiting longest is reused first. Enabling an effect starts its timer, and the
 * end of that timer returns the object, inactive, to its pool. GetEffect leaves activation to its
 * caller, while FXInstantiate activates a pooled object itself. The fake impact looks for ground
 * with a ray and then takes its mark from the typed pool through PlaceBulletMark.
 */
#include "game/core/effect_pools.h"

#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"

namespace game {

namespace {
constexpr int kGroundLayer = 15;
// Indexed by effect type, so the order must follow kMeleeMark 0, kBulletMark 1, kBulletShell 2.
constexpr const char* kPoolNames[] = {"melee marks", "bullet marks", "bullet shells"};
}  // namespace

// ---------------------------------------------------------------- the typed pool

void PoolController::OnStart() { meleeMarkPool.clear(); }

// Template, pool and curType_ change together, so that the copy made, the list used and the
// counter in made_ belong to one type.
void PoolController::Select(std::int32_t type) {
    switch (type) {
        case kMeleeMark: curEffect = meleeMarkObj; curPool_ = &meleeMarkPool; break;
        case kBulletMark: curEffect = bulletMarkObj; curPool_ = &bulletMarkPool; break;
        case kBulletShell: curEffect = bulletShell; curPool_ = &bulletShellPool; break;
        default: return;  // the previous call's template and pool stay current
    }
    curType_ = type;
    selected_ = true;
}

// The size comes from curPool_ but the name and the count from `type`, so callers pass curType_
// after Select. The range test keeps -1, the value before the first selection, from indexing the
// arrays.
void PoolController::LogSize(std::int32_t type) const {
    auto& log = world().Log("pools");
    if (type < 0 || type > kBulletShell || !log.should_log(spdlog::level::debug)) return;
    log.debug("{}: {} waiting, {} made", kPoolNames[type], curPool_->size(), made_[type]);
}

const std::vector<cf::Ref<cf::GameObject>>& PoolController::CurrentPool() const { return *curPool_; }

cf::GameObject* PoolController::GetEffect(std::int32_t EffectType) {
    Select(EffectType);
    auto& pool = *curPool_;
    // A reference to a destroyed object tests false; dropping those first makes front() below a
    // live object.
    std::erase_if(pool, [](const cf::Ref<cf::GameObject>& o) { return !o; });
    if (!pool.empty()) {
        returnEffect = pool.front();
        pool.erase(pool.begin());
        return returnEffect.get();
    }
    // Before any call of a known type there is no template to copy.
    if (!selected_ || curEffect.empty() || !world().HasTemplate(curEffect.path)) return nullptr;
    returnEffect = &world().Instantiate(curEffect.path, &gameObject());
    ++made_[curType_];
    LogSize(curType_);
    return returnEffect.get();
}

void PoolController::RecycleEffect(std::int32_t EffectType, cf::GameObject* EffectObj) {
    Select(EffectType);
    // Select has already run here, so even a call with a null object changes the current type.
    if (!EffectObj) return;
    curPool_->emplace_back(EffectObj);
    EffectObj->SetActive(false);
    LogSize(curType_);
}

void PoolController::Describe(cf::TypeBuilder<PoolController>& t) {
    CF_FIELD(t, meleeMarkObj);
    CF_FIELD(t, meleeMarkPool);
    CF_FIELD(t, bulletMarkObj);
    CF_FIELD(t, bulletMarkPool);
    CF_FIELD(t, bulletShell);
    CF_FIELD(t, bulletShellPool);
    CF_FIELD(t, curEffect);
    CF_FIELD(t, returnEffect);
}

// ---------------------------------------------------------------- a pooled mark

void AutoRecycleEffect::OnEnable() { CallLater<&AutoRecycleEffect::SetEffectOff>(kLifeSeconds); }

void AutoRecycleEffect::SetEffectOff() {
    // With no controller nothing takes the mark back and it stays as it is.
    if (auto* pool = PoolController::_instance()) pool->RecycleEffect(effectType, &gameObject());
}

void AutoRecycleEffect::PlayEffect(std::int32_t SwingType, glm::vec3 rota) {
    // The direction becomes the forward axis of the mark. A bullet shell matches neither branch
    // and keeps its rotation.
    if (effectType == kBulletMark) transform().SetRotation(cf::LookRotation(rota, cf::kUp));
    else if (effectType == kMeleeMark) SwingEffect(SwingType);
}

void AutoRecycleEffect::SwingEffect(std::int32_t SwingType) {
    swingType = SwingType;
    // Both ranges span 20 degrees and start 100 apart, so swing type 1 is clearly turned from the
    // other types while repeated swings still vary a little.
    const std::int32_t yaw = SwingType == 1 ? world().random().Range(110, 130) : world().random().Range(10, 30);
    if (markTr) markTr->transform().SetLocalEulerAngles(glm::vec3(0, static_cast<float>(yaw), 0));
    if (sparkEffect.empty() || !world().HasTemplate(sparkEffect.path)) return;
    cf::GameObject& spark = world().Instantiate(sparkEffect.path, transform().position(), transform().rotation());
    createEffect = &spark;
    // Sparks are not pooled: each swing makes a new copy and schedules its destruction here.
    world().Destroy(spark, 1);
}

float AutoRecycleEffect::ResetEulerAngles(float EulerX) {
    if (EulerX <= -45) return -90;
    if (EulerX > 45) return 90;
    return 0;
}

void AutoRecycleEffect::Describe(cf::TypeBuilder<AutoRecycleEffect>& t) {
    CF_FIELD(t, effectType);
    CF_FIELD(t, swingType);
    CF_FIELD(t, markTr);
    CF_FIELD(t, sparkEffect);
    CF_FIELD(t, createEffect);
    CF_METHOD(t, SetEffectOff);
}

cf::GameObject* PlaceBulletMark(const glm::vec3& point, const glm::vec3& normal) {
    auto* pool = PoolController::_instance();
    cf::GameObject* mark = pool ? pool->GetEffect(kBulletMark) : nullptr;
    if (!mark) return nullptr;
    // Activating a recycled mark runs OnEnable, which starts the 3 s until its return.
    mark->SetActive(true);
    mark->transform().SetPosition(point);
    // The swing type is not read for a bullet mark, so -1 is a mere filler.
    if (auto* effect = mark->GetComponent<AutoRecycleEffect>()) effect->PlayEffect(-1, normal);
    return mark;
}

// ---------------------------------------------------------------- blood effects

FXPoolManager* FXPoolManager::GetInstance() {
    if (auto* existing = Instance()) return existing;
    cf::World* w = cf::World::Current();
    // Without a world there is nothing to hold the pool, so callers must accept null.
    if (!w) return nullptr;
    return &w->CreateObject("FXPoolManager").AddComponent<FXPoolManager>();
}

cf::GameObject* FXPoolManager::FXInstantiate(const cf::TemplateRef& fx) {
    std::erase_if(pools, [](const cf::Ref<cf::GameObject>& o) { return !o; });
    if (!pools.empty()) {
        // The pointer is taken before the entry goes; erasing the entry drops a reference, not the
        // object.
        cf::GameObject* effect = pools.front().get();
        pools.erase(pools.begin());
        effect->SetActive(true);
        return effect;
    }
    if (fx.empty() || !world().HasTemplate(fx.path)) return nullptr;
    ++made_;
    world().Log("pools").debug("blood effects: {} waiting, {} made", pools.size(), made_);
    return &world().Instantiate(fx.path, glm::vec3(0), glm::quat(1, 0, 0, 0));
}

void FXPoolManager::Disable(cf::GameObject* effect) {
    if (!effect) return;
    effect->SetActive(false);
    pools.emplace_back(effect);
    world().Log("pools").debug("blood effects: {} waiting, {} made", pools.size(), made_);
}

void FXPoolManager::Describe(cf::TypeBuilder<FXPoolManager>& t) { CF_FIELD(t, pools); }

void FXDisable::OnEnable() { StartStep(ReturnLater()); }

cf::Step FXDisable::ReturnLater() {
    co_await cf::Wait(kLifeSeconds);
    // GetInstance makes the pool when there is none, so an effect that did not come from
    // FXInstantiate can be returned too.
    if (auto* pool = FXPoolManager::GetInstance()) pool->Disable(&gameObject());
}

// ---------------------------------------------------------------- the fake impact

void RandomFakeImpact::GetFakePos() {
    // An empty list has no valid index to draw. Otherwise the upper bound of Range is exclusive: 4
    // anchors give 0 to 3.
    if (Pos.empty()) return;
    const auto& anchor = Pos[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(Pos.size())))];
    if (!anchor) return;
    cf::RaycastHit hit;
    // The ray runs straight down without a length limit, and the mask lets it pass whatever stands
    // on other layers.
    if (!cf::Physics(world()).Raycast(anchor->transform().position(), -cf::kUp, &hit, cf::kUnbounded,
                                      cf::LayerBit(kGroundLayer)))
        return;
    if (hit.gameObject()->layer() != kGroundLayer) return;
    if (cf::GameObject* mark = PlaceBulletMark(hit.point, hit.normal)) bulletMark = mark;
}

void RandomFakeImpact::Describe(cf::TypeBuilder<RandomFakeImpact>& t) {
    CF_FIELD(t, Pos);
    CF_FIELD(t, bulletMark);
    CF_METHOD(t, GetFakePos);
}

}  // namespace game
