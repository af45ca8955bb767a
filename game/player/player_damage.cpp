// Hits on the player: the shield that turns a hit away, armour, helmet and health in that
// order, poison, the hurt arrow, the health message the owner's copy sends to every copy,
// and the kill credit.

#include <cmath>

#include <glm/geometric.hpp>

#include "game/core/audio_clip_manager.h"
#include "game/core/effect_pools.h"
#include "game/core/world_environment.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/player_calls.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool UsableDamage(float d) { return std::isfinite(d) && d >= 0; }
}  // namespace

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

// ---------------------------------------------------------------- the shield and the arrow

bool PlayerCore::ShieldShown(bool inHand) const {
    const auto& models = inHand ? weapons : BackWapons;
    return models.size() > static_cast<std::size_t>(kShieldId) && models[kShieldId] &&
           models[kShieldId]->activeSelf();
}

bool PlayerCore::ShieldCovers(const glm::vec3& attacker, bool inHand) const {
    const cf::Transform& t = transform();
    const glm::vec3 to = attacker - t.position();
    if (glm::dot(to, to) == 0) return false;
    const glm::vec3 d = glm::normalize(to);
    const float f = glm::dot(t.forward(), d);
    const float r = glm::dot(t.right(), d);
    // Exactly on a diagonal the shield does not cover.
    if (std::abs(f) <= std::abs(r)) return false;
    return inHand ? f > 0 : f <= 0;
}

void PlayerCore::HurtArrow(const glm::vec3& attacker) {
    const cf::Transform& t = transform();
    const glm::vec3 to = attacker - t.position();
    const glm::vec3 d = glm::dot(to, to) > 0 ? glm::normalize(to) : glm::vec3(0);
    const float f = glm::dot(t.forward(), d);
    const float r = glm::dot(t.right(), d);
    auto* hud = MatchHudPanel::Instance();
    if (std::abs(f) > std::abs(r)) {
        if (f > 0) {
            if (ShieldShown(true)) return;
            if (hud) hud->SetUpHurtOn();
        } else {
            if (ShieldShown(false)) return;
            if (hud) hud->SetDownHurtOn();
        }
    } else if (hud) {
        if (r > 0) hud->SetRightHurtOn();
        else hud->SetLeftHurtOn();
    }
    if (auto* clips = AudioClipManager::Instance(); clips && playerAudio && !clips->hurt.empty())
        playerAudio->PlayOneShot(clips->hurt);
    if (shootBloodFX.empty() || !hurtPos) return;
    if (cf::GameObject* blood = FXPoolManager::GetInstance()->FXInstantiate(shootBloodFX)) {
        blood->transform().SetPosition(hurtPos->transform().position());
        blood->transform().SetRotation(hurtPos->transform().rotation());
    }
}

// ---------------------------------------------------------------- poison

void PlayerCore::PoisonDamage() {
    const double now = world().time().time;
    if (!inPoison || now <= nextPoison) return;
    nextPoison = static_cast<float>(now + poisonTime);
    TakeDamage(posionDamage);
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::SetRoleMaxHp(std::int32_t _maxhp) {
    if (_maxhp <= 0) return;  // a maximum that would leave the player dead on arrival
    maxHp = static_cast<float>(_maxhp);
    Hp = maxHp;
}

// Only the owner's copy knows the attacker's position; it is reset once a hit has passed a
// shield, so a later hit without a position is never covered.
static bool TurnedAwayOnline(PlayerMoveControl& p) {
    const glm::vec3 zero(0);
    if (p.ShieldShown(true) && p.hurtTarget != zero) {
        if (p.ShieldCovers(p.hurtTarget, true)) return true;
        p.hurtTarget = zero;
    }
    if (p.ShieldShown(false)) {
        if (p.hurtTarget != zero && p.ShieldCovers(p.hurtTarget, false)) return true;
        p.hurtTarget = zero;
    }
    return false;
}

void PlayerMoveControl::TakeDamage(float Damage, std::string KillerName) {
    // A dead body takes no more hits: its health stays at 0 and nothing is sent again.
    if (isDeath || !UsableDamage(Damage)) return;
    if (TurnedAwayOnline(*this)) return;
    const bool mine = IsMine();
    if (!inPoison) {
        if (IsEquipArmour()) {
            // While armour is worn it takes the whole hit; what it cannot hold is lost.
            if (Damage <= arHp) {
                ArHp(arHp - Damage);
                return;
            }
            ArHp(0);
            hasArmour = false;
            // Only the owner takes the armour off for everybody; another copy's view of
            // the points may differ from the owner's.
            if (mine) CallOnCopies<&PlayerCore::UnEquipArmour>(*this, RpcTargets::All);
            return;
        }
        if (IsEquipHelmet()) {
            if (Damage <= hlHp) {
                HlHp(hlHp - Damage);
            } else {
                const float held = hlHp;
                HlHp(0);
                Damage -= held;
                if (mine) CallOnCopies<&PlayerCore::UnEquipHelmet>(*this, RpcTargets::All);
            }
        }
    }
    if (inPoison || (!IsEquipArmour() && !IsEquipHelmet())) Hp -= Damage;
    if (mine) CallOnCopies<&PlayerMoveControl::UpdateHP>(*this, RpcTargets::All, Hp, arHp, hasArmour, KillerName);
}

void PlayerMoveControl::TakeDamage(float damage) {
    // The local form (the sea, poison ticks, the driven vehicle): the owner's copy only;
    // the helmet is not consulted.
    if (isDeath || !IsMine() || !UsableDamage(damage)) return;
    if (TurnedAwayOnline(*this)) return;
    if (!inPoison && IsEquipArmour()) {
        if (damage <= arHp) {
            ArHp(arHp - damage);
        } else {
            const float held = std::trunc(arHp);
            ArHp(0);
            hasArmour = false;
            CallOnCopies<&PlayerCore::UnEquipArmour>(*this, RpcTargets::All);
            damage -= held;
        }
    }
    if (inPoison || !IsEquipArmour()) Hp -= damage;
    CallOnCopies<&PlayerMoveControl::UpdateHP>(*this, RpcTargets::All, Hp, arHp, hasArmour, std::string());
}

void PlayerMoveControl::SetHurtUI(glm::vec3 Pos) {
    if (isDeath || !IsMine() || !Finite(Pos)) return;
    hurtTarget = Pos;
    HurtArrow(Pos);
}

void PlayerMoveControl::UpdateHP(float HP, float ArHP, bool HasArmour, std::string HurtTargetName) {
    if (!std::isfinite(HP) || !std::isfinite(ArHP)) return;
    Hp = HP;
    ArHp(ArHP);
    hasArmour = HasArmour;
    if (IsMine()) {
        auto* hud = MatchHudPanel::Instance();
        if (hud && hud->playerHpSlider && maxHp != 0) hud->playerHpSlider->SetValue(Hp / maxHp);
    }
    if (Hp > 0 || isDeath) return;
    OnlineDeath(HurtTargetName);
}

void PlayerMoveControl::AddKillCount() {
    if (IsMine()) KillCount(killCount + 1);
}

void PlayerMoveControl::FakeAttack() {
    const NetworkView* v = View();
    if (v && v->IsMine() && randomFakeImpact) randomFakeImpact->GetFakePos();
}

void PlayerMoveControl::SetInPoison(bool isInPoison, float PoisonDamage) {
    if (!UsableDamage(PoisonDamage)) return;
    InPoison(isInPoison);
    posionDamage = PoisonDamage;
}

// ---------------------------------------------------------------- offline

void PlayerMoveControlOffline::Hp(float value) {
    hp = value;
    auto* hud = MatchHudPanel::Instance();
    if (hud && hud->playerHpSlider && maxHp != 0) hud->playerHpSlider->SetValue(value / maxHp);
}

void PlayerMoveControlOffline::TakeDamage(float damage) {
    // An airstrike or a bot touching the body after the death leaves its health at 0.
    if (isDeath || !UsableDamage(damage)) return;
    // The bot that hit last is never forgotten offline.
    if (hurtTarget) {
        const glm::vec3 from = hurtTarget->transform().position();
        if (ShieldShown(true) && ShieldCovers(from, true)) return;
        if (ShieldShown(false) && ShieldCovers(from, false)) return;
    }
    if (!inPoison) {
        if (IsEquipArmour()) {
            if (damage <= arHp) {
                ArHp(arHp - damage);
                return;
            }
            ArHp(0);
            hasArmour = false;
            UnEquipArmour();
            return;
        }
        if (IsEquipHelmet()) {
            if (damage <= hlHp) {
                HlHp(hlHp - damage);
            } else {
                const float held = hlHp;
                HlHp(0);
                damage -= held;
                UnEquipHelmet();
            }
        }
    }
    if (inPoison || (!IsEquipArmour() && !IsEquipHelmet())) Hp(hp - damage);
    if (hp <= 0 && !isDeath) OfflineDeath();
}

void PlayerMoveControlOffline::SetHurtUI() {
    if (isDeath || !hurtTarget) return;
    HurtArrow(hurtTarget->transform().position());
}

}  // namespace game
