// The offline bot's shot: a ray from its muzzle, at most one every 1 or 2 s; the player is
// hit in three shots of ten and otherwise sees a near miss.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/physics_world.h"
#include "game/bots/enemy.h"
#include "game/core/effect_pools.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/weapon_models.h"
#include "game/vehicles/vehicles.h"

namespace game {

namespace {

constexpr float kArrowRange = 300;  // the player sees the shot's direction from this near
constexpr float kPlayerDamage = 20, kOtherDamage = 10;
constexpr std::int32_t kHitFrom = 8;  // of 1 to 10

// The HUD arrow of a shot from `bot` as the player faces: 2 ahead, 3 behind, 1 right, 0 left.
std::int32_t ShotSide(const cf::Transform& player, const glm::vec3& bot) {
    glm::vec3 u = bot - player.position();
    const float length = glm::length(u);
    if (length > 0) u /= length;
    const float a = glm::dot(player.forward(), u);
    const float b = glm::dot(player.right(), u);
    if (std::fabs(a) > std::fabs(b)) return a > 0 ? 2 : 3;
    return b > 0 ? 1 : 0;
}

}  // namespace

void Enemy::ShotRay(glm::vec3 target) {
    auto& random = world().random();
    hurtTime = static_cast<float>(random.Range(1, 3));
    const auto now = static_cast<float>(world().time().time);
    if (!(now > nextFire)) return;
    nextFire = now + hurtTime;
    if (!m_RayPoint) return;
    const glm::vec3 from = m_RayPoint->transform().position();
    auto* player = PlayerMoveControlOffline::Instance();
    if (player && glm::distance(transform().position(), player->transform().position()) < kArrowRange) {
        if (auto* hud = MatchHudPanel::Instance()) hud->SetSoundDirShow(ShotSide(player->transform(), transform().position()));
    }
    cf::RaycastHit hit;
    if (!cf::Physics(world()).Raycast(from, target - from, &hit) || (player && player->isDeath)) return;
    if (ActiveWeapon) {
        if (auto* flash = ActiveWeapon->GetComponent<ComPonentControl>()) flash->SetIE();
    }
    cf::GameObject& struck = *hit.gameObject();
    if (struck.CompareTag("Player")) {
        if (auto* victim = struck.GetComponentInParent<PlayerMoveControlOffline>()) {
            victim->hurtTarget = &gameObject();
            if (random.Range(1, 11) >= kHitFrom) {
                victim->TakeDamage(kPlayerDamage);
                victim->SetHurtUI();
            } else if (victim->RandomFakeImpact) {
                victim->RandomFakeImpact->GetFakePos();
            }
        }
    } else if (struck.CompareTag("Enemy")) {
        // Another bot's own last hurter stays as it was.
        if (auto* other = struck.GetComponentInParent<Enemy>(); other && other != this) other->TakeDamage(kOtherDamage);
    } else if (struck.CompareTag("Tank")) {
        if (auto* tank = struck.GetComponentInParent<TankControl>()) tank->takeTankDamage(kOtherDamage);
    } else if (struck.CompareTag("Car")) {
        if (auto* car = struck.GetComponentInParent<CarControll>()) car->takeCarDamage(kOtherDamage);
    }
    ++m_bullet;
}

}  // namespace game
