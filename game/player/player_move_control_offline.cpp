/*
 * Drives the lone local player through the steps shared in PlayerCore. Start reads the saved name
 * and the chosen character's health before the common set-up, each frame runs the common steps,
 * and each physics step moves the body. The match comes from the offline controller's instance, so
 * nothing here goes through remote calls.
 */
#include "game/player/player_move_control_offline.h"

#include <cmath>

#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_settings.h"
#include "game/player/shop_show.h"

namespace game {

MatchController* PlayerMoveControlOffline::Match() const { return OfflineMatchController::Instance(); }

void PlayerMoveControlOffline::OnCreate() {
    OnCreateCommon();
}

void PlayerMoveControlOffline::OnStart() {
    ifAutoFire = false;
    auto& settings = world().settings();
    playerName = cf::Get(settings, keys::kPlayerName);
    maxHp = static_cast<float>(keys::ChosenCharacterMaxHp(settings));
    Hp(maxHp);
    FirstRunCommon();
    HelmetInit();
    handAttack();
    BindHudButtons();
    world().Log("player").info("{} ready (offline)", gameObject().name());
}

void PlayerMoveControlOffline::OnFrame() {
    RunFrameSteps();
    // Written after the frame steps, so health lost during them is back at 100 before this call
    // ends.
    if (isVip) hp = 100;  // the slider keeps the last value written through Hp
}

void PlayerMoveControlOffline::OnPhysicsStep() {
    // Nothing at all while the body rides a mount (its controller is off then).
    if (isDrive || !player || !player->enabled()) return;
    Move();
}

void PlayerMoveControlOffline::Describe(cf::TypeBuilder<PlayerMoveControlOffline>& t) {
    t.Base<PlayerCore>();
    CF_FIELD(t, PrefabID);
    CF_FIELD(t, isVip);
    CF_PROPERTY(t, Hp, float);
    CF_FIELD(t, hurtTarget);
    CF_METHOD(t, SetHurtUI);
}

}  // namespace game
