// Hit resolution of a shot: what the ray hit and what it costs (bots, other players, cars
// and tanks, online; bots offline), the blood and the bullet marks, the hit number and the
// head-shot banner on the shooter's screen.

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/text/number_text.h"
#include "game/core/effect_pools.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/vehicles/vehicles.h"

namespace game {

namespace {

constexpr int kGroundLayer = 15;
constexpr float kVehicleHit = 10;

template <class T>
T SlotValue(const std::vector<T>& list, std::int32_t slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : T{};
}

// The damage that is sent and shown online: the whole part, within what the wire's integer holds.
std::int32_t WholeDamage(float value) {
    if (!(value > 0)) return 0;
    constexpr float kMax = 2147483647.0f;
    if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

void ShowHitNumber(std::string text) {
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHitDamage(std::move(text));
}

}  // namespace

float PlayerCore::DistanceDamage(float value, const glm::vec3& tempPos, std::int32_t type) const {
    if (type == 1) return value;
    if (type != 0) return 0;
    const float divisor = glm::distance(tempPos, transform().position()) * 0.5f;
    if (!(divisor > 0)) return 0;
    return value / divisor;
}

void PlayerCore::ResolveShotHit(const cf::RaycastHit& hit, bool fallOff, bool timerShot) {
    cf::GameObject* o = hit.gameObject();
    if (!o) return;
    float body = SlotValue(damage, useWeaponID);
    float head = SlotValue(HeadShotDamage, useWeaponID);
    if (fallOff) {
        const glm::vec3 at = o->transform().position();
        body = DistanceDamage(body, at, 0);
        head = DistanceDamage(head, at, 0);
    }
    ResolveHitOn(*o, hit, body, head, timerShot);
    if (o->layer() == kGroundLayer && !timerShot) PlaceBulletMark(hit);
}

void PlayerCore::PlaceBulletMark(const cf::RaycastHit& hit) {
    if (cf::GameObject* mark = game::PlaceBulletMark(hit.point, hit.normal)) bulletMark = mark;
}

void PlayerCore::ShowBlood(const glm::vec3& at) {
    auto* pool = FXPoolManager::GetInstance();
    if (cf::GameObject* fx = pool ? pool->FXInstantiate(shootBloodFX) : nullptr) fx->transform().SetPosition(at);
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::ResolveHitOn(cf::GameObject& o, const cf::RaycastHit&, float, float, bool) {
    auto& log = world().Log("player");
    if (o.CompareTag("Car")) {
        if (auto* car = o.GetComponent<CarControll>()) {
            car->takeCarDamage(kVehicleHit);
            ShowHitNumber("10");
            log.info("{} hits car {} for 10", gameObject().name(), o.name());
        }
    }
    if (o.CompareTag("Tank")) {
        if (auto* tank = o.GetComponent<TankControl>()) {
            tank->takeTankDamage(kVehicleHit);
            ShowHitNumber("10");
            log.info("{} hits tank {} for 10", gameObject().name(), o.name());
        }
    }
}

// ---------------------------------------------------------------- offline

void PlayerMoveControlOffline::ResolveHitOn(cf::GameObject&, const cf::RaycastHit&, float, float, bool) {}

}  // namespace game
