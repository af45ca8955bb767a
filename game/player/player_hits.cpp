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
#include "game/player/bot_target.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/vehicles/vehicles.h"

namespace game {

namespace {

constexpr int kGroundLayer = 15;
constexpr float kVehicleHit = 10;
// TakeDamage is overloaded, and a template argument needs one exact function, so the cast picks
// the form with the name.
constexpr auto kTakeNamedDamage =
    static_cast<void (PlayerMoveControl::*)(float, std::string)>(&PlayerMoveControl::TakeDamage);

template <class T>
T SlotValue(const std::vector<T>& list, std::int32_t slot) {
    // An invalid slot reads as zero damage.
    return slot >= 0 && static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : T{};
}

// The damage that is sent and shown online: the whole part, within what the wire's integer holds.
std::int32_t WholeDamage(float value) {
    // Written as a negated test so that NaN gives 0 as well as negative values.
    if (!(value > 0)) return 0;
    // As a float this constant rounds up to 2147483648, so the test below catches every value the
    // cast could not hold. Ordinary values lose their fraction: 33.9 becomes 33.
    constexpr float kMax = 2147483647.0f;
    if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

void ShowHitNumber(std::string text) {
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHitDamage(std::move(text));
}

}  // namespace

// Type 1 returns the value unchanged and type 0 divides it by half the distance; other types give
// 0. A value of 100 becomes 20 at distance 10, but 200 at distance 1, since closer than 2 the
// divisor drops below one.
float PlayerCore::DistanceDamage(float value, const glm::vec3& tempPos, std::int32_t type) const {
    if (type == 1) return value;
    if (type != 0) return 0;
    const float divisor = glm::distance(tempPos, transform().position()) * 0.5f;
    // Stops the division at distance zero, where the result is no damage.
    if (!(divisor > 0)) return 0;
    return value / divisor;
}

// Looks up both damages for the slot in use, weakens them if asked, and leaves the choice between
// body and head to the online or offline ResolveHitOn.
void PlayerCore::ResolveShotHit(const cf::RaycastHit& hit, bool fallOff, bool timerShot) {
    cf::GameObject* o = hit.gameObject();
    if (!o) return;
    float body = SlotValue(damage, useWeaponID);
    float head = SlotValue(HeadShotDamage, useWeaponID);
    if (fallOff) {
        // The distance runs to the position of the object that was hit, not to the point where the
        // ray met it.
        const glm::vec3 at = o->transform().position();
        body = DistanceDamage(body, at, 0);
        head = DistanceDamage(head, at, 0);
    }
    ResolveHitOn(*o, hit, body, head, timerShot);
    // Marks are left only on the ground layer, and an automatic sniper shot leaves none.
    if (o->layer() == kGroundLayer && !timerShot) PlaceBulletMark(hit);
}

void PlayerCore::PlaceBulletMark(const cf::RaycastHit& hit) {
    // The qualifier reaches the free function; without it the name would mean this method.
    // bulletMark keeps its earlier value when no mark was made.
    if (cf::GameObject* mark = game::PlaceBulletMark(hit.point, hit.normal)) bulletMark = mark;
}

void PlayerCore::ShowBlood(const glm::vec3& at) {
    auto* pool = FXPoolManager::GetInstance();
    if (cf::GameObject* fx = pool ? pool->FXInstantiate(shootBloodFX) : nullptr) fx->transform().SetPosition(at);
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::ResolveHitOn(cf::GameObject& o, const cf::RaycastHit& ray, float body, float head,
                                     bool timerShot) {
    auto& log = world().Log("player");
    auto* hud = MatchHudPanel::Instance();
    auto hitBot = [&](BotTarget& bot, std::int32_t d, const char* where) {
        ShowBlood(ray.point);
        DamagePackage package;
        package.Position = ray.point;
        package.Normal = ray.normal;
        package.Damage = d;
        package.ID = playerName;
        package.Team = kTeamPlayer;
        log.info("{} hits {} in the {} for {}", gameObject().name(), bot.ShownName(), where, d);
        // Health is read before OnHit takes the damage. With 40 health and a hit of 40, 0 is left,
        // which is below 1, so the banner shows.
        if (std::string_view(where) == "head" && bot.Health() - d < 1 && hud) hud->SetHeadShotText();
        bot.OnHit(package);
        ShowHitNumber(std::to_string(d));
    };
    if (o.CompareTag("Enemy"))
        if (auto* bot = o.GetComponent<BotTarget>()) hitBot(*bot, WholeDamage(body), "body");
    // The head is a part of the bot, so the component is looked up at the root of its hierarchy.
    if (o.CompareTag("EnemyHead"))
        if (auto* bot = o.root()->GetComponent<BotTarget>()) hitBot(*bot, WholeDamage(head), "head");

    // Another player: every copy of the victim is told who shot from where and how hard.
    // A body whose death has run on this client is spent: no blood, no number, no calls.
    auto hitPlayer = [&](PlayerMoveControl& victim, std::int32_t d, bool isHead) {
        // An automatic shot is also refused once Hp has reached zero, even if the death has not
        // yet run here.
        if (victim.isDeath || (timerShot && !(victim.Hp > 0))) return;
        ShowBlood(ray.point);
        // Uses the Hp known to this client before the damage call below goes out.
        if (isHead && victim.Hp - static_cast<float>(d) <= 0 && hud) hud->SetHeadShotText();
        victim.lastHitEnemy = this;
        log.info("{} hits {} in the {} for {}", gameObject().name(), victim.playerName, isHead ? "head" : "body", d);
        RPCSender::CallRPC<&PlayerMoveControl::SetHurtUI>(victim.View(), victim, RpcTargets::All,
                                                          transform().position());
        // The whole number is sent, so the damage the victim is told equals the number shown to
        // the shooter.
        RPCSender::CallRPC<kTakeNamedDamage>(victim.View(), victim, RpcTargets::All, static_cast<float>(d), playerName);
        ShowHitNumber(std::to_string(d));
    };
    if (o.CompareTag("Player") && &o != &gameObject())
        if (auto* victim = o.GetComponent<PlayerMoveControl>()) hitPlayer(*victim, WholeDamage(body), false);
    // The head is recognised by its object name, and the victim's component sits on its parent.
    // The parent is also what is compared to keep the shooter from hitting itself.
    if (o.name() == "PlayerHead" && o.parent() && o.parent() != &gameObject())
        if (auto* victim = o.parent()->GetComponent<PlayerMoveControl>()) hitPlayer(*victim, WholeDamage(head), true);

    if (o.CompareTag("Car")) {
        if (auto* car = o.GetComponent<CarControll>()) {
            // Vehicles take a fixed amount whatever the weapon or distance. The shown and logged
            // 10 are written out as text, so they must change together with kVehicleHit.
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

void PlayerMoveControlOffline::ResolveHitOn(cf::GameObject& o, const cf::RaycastHit& ray, float body, float head,
                                            bool) {
    auto& log = world().Log("player");
    auto* hud = MatchHudPanel::Instance();
    const std::int32_t id = WeaponInHand();
    // A sniper's number shows the damage as it is; the others its whole part.
    auto number = [id](float d) {
        // A damage of 37.5 is shown as 37.5 for ids 5 and 11, and as 37 for the rest.
        return id == 5 || id == 11 ? cf::FormatFloatShortest(d) : std::to_string(static_cast<std::int64_t>(d));
    };
    if (o.CompareTag("Enemy")) {
        if (auto* bot = o.GetComponent<BotTargetOffline>()) {
            ShowBlood(ray.point);
            bot->HurtBy(gameObject());
            log.info("{} hits {} in the body for {}", gameObject().name(), bot->ShownName(), number(body));
            // The bot loses the full value with its fraction, even where the number shown is cut.
            bot->TakeDamage(body);
            ShowHitNumber(number(body));
        }
    }
    if (o.CompareTag("EnemyHead")) {
        if (auto* bot = o.root()->GetComponent<BotTargetOffline>()) {
            ShowBlood(ray.point);
            bot->HurtBy(gameObject());
            // Without a helmet the head damage reaches the bot. While the helmet has points, it
            // takes the body damage and the bot's health is untouched. At zero or below, the hit
            // only removes the helmet. With 30 points and a body damage of 20, two hits leave -10,
            // the third knocks it off and the fourth reaches the head.
            if (!bot->IsEquipHelmet()) {
                if (bot->Health() - head <= 0 && hud) hud->SetHeadShotText();
                log.info("{} hits {} in the head for {}", gameObject().name(), bot->ShownName(), number(head));
                bot->TakeDamage(head);
                ShowHitNumber(number(head));
            } else if (bot->HlHp() > 0) {
                // The helmet takes the body damage and may go below nothing.
                bot->HlHp(bot->HlHp() - body);
                log.info("{} hits {}'s helmet for {}", gameObject().name(), bot->ShownName(), number(body));
                ShowHitNumber(number(body));
            } else {
                log.info("{} knocks {}'s helmet off", gameObject().name(), bot->ShownName());
                bot->UnEquipHelmet();
            }
        }
    }
}

}  // namespace game
