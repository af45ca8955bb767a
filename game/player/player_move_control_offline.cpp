#include "game/player/player_move_control_offline.h"

#include <cmath>

#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_settings.h"

namespace game {

MatchController* PlayerMoveControlOffline::Match() const { return OfflineMatchController::Instance(); }

void PlayerMoveControlOffline::Hp(float value) {
    hp = value;
    auto* hud = MatchHudPanel::Instance();
    if (hud && hud->playerHpSlider && maxHp != 0) hud->playerHpSlider->SetValue(value / maxHp);
}

void PlayerMoveControlOffline::OnCreate() {
    world().SetInstance(this);
    OnCreateCommon();
}

void PlayerMoveControlOffline::OnStart() {
    ifAutoFire = false;
    auto& settings = world().settings();
    playerName = cf::Get(settings, keys::kPlayerName);
    maxHp = static_cast<float>(keys::ChosenCharacterMaxHp(settings));
    Hp(maxHp);
    FirstRunCommon();
    handAttack();
    HelmetInit();
    BindHudButtons();
    world().Log("player").info("{} ready (offline)", gameObject().name());
}

void PlayerMoveControlOffline::OnFrame() {
    RunFrameSteps();
    if (isVip) hp = 100;  // the slider keeps the last value written through Hp
}

void PlayerMoveControlOffline::OnPhysicsStep() {
    // Nothing at all while the body rides a mount (its controller is off then).
    if (isDrive || !player || !player->enabled()) return;
    Move();
}

void PlayerMoveControlOffline::TakeDamage(float damage) {
    // Armour, the shield and death are the damage code's; here only health is lowered.
    if (!std::isfinite(damage) || damage < 0) return;
    Hp(hp - damage);
}

void PlayerMoveControlOffline::SetlookAt() {
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target) return;
    cf::GameObject* top = cam->target->root();
    if (top != cam->target.get()) cam->target->SetParent(top, true);
}

void PlayerMoveControlOffline::RemoveSkyDiveMount() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

void PlayerMoveControlOffline::Describe(cf::TypeBuilder<PlayerMoveControlOffline>& t) {
    t.Base<PlayerCore>();
    CF_FIELD(t, PrefabID);
    CF_FIELD(t, isVip);
}

}  // namespace game
