// Health: the maximum from the chosen character, health lost without a killer name, the
// sea below the island and the poison flag shown on the HUD.

#include <cmath>

#include "game/core/world_environment.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void PlayerCore::InPoison(bool value) {
    inPoison = value;
    if (!Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) {
        if (value) hud->SetPosionOn();
        else hud->SetPosionOff();
    }
}

void PlayerCore::BelowSeaLevel() {
    auto* terrain = TerrainManager::Instance();
    if (!terrain) return;
    // Repeats every physics step until the player is dead.
    if (transform().position().y < terrain->seaLevelAltitude) TakeDamage(online_ ? 1000.0f : 10000.0f);
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::SetRoleMaxHp(std::int32_t _maxhp) {
    if (_maxhp <= 0) return;  // a maximum that would leave the player dead on arrival
    maxHp = static_cast<float>(_maxhp);
    Hp = maxHp;
}

void PlayerMoveControl::TakeDamage(float damage) {
    // The local form: only the owner's copy applies it. Armour and the shield are not
    // counted here; only health is lowered.
    if (!IsMine() || !std::isfinite(damage) || damage < 0) return;
    Hp -= damage;
}

// ---------------------------------------------------------------- offline

void PlayerMoveControlOffline::Hp(float value) {
    hp = value;
    auto* hud = MatchHudPanel::Instance();
    if (hud && hud->playerHpSlider && maxHp != 0) hud->playerHpSlider->SetValue(value / maxHp);
}

void PlayerMoveControlOffline::TakeDamage(float damage) {
    // Armour and the shield are not counted here; only health is lowered.
    if (!std::isfinite(damage) || damage < 0) return;
    Hp(hp - damage);
}

}  // namespace game
