// The online bot's fighting side: one shot, a hit (armour, helmet, health, blood, turning on
// the attacker), the death with its body, loot crate, alive count and kill report, and the
// removal of the dead body into the pool.

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content.h"
#include "engine/math/rotation.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/bots/ai_anim.h"
#include "game/bots/ai_motor.h"
#include "game/bots/bot_links.h"
#include "game/bots/character_target_list.h"
#include "game/bots/ragdoll_replace.h"
#include "game/core/effect_pools.h"
#include "game/core/localization.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"

namespace game {

namespace {

constexpr glm::vec3 kUp{0, 1, 0};
// Seconds that must pass between two `ShootEffect` calls of a bot, however fast its weapon fires,
// to hold down the number of remote calls.
constexpr float kShootEffectGap = 1.5f;
constexpr float kSoundHintReach = 300;
constexpr float kBodyPush = 16;
constexpr float kBodySeconds = 4;
// Stands in for the camera's far plane in `DistanceDamage` when there is no player camera to ask.
constexpr float kDefaultFarClip = 320;

// Vectors in a hit may come from another client. One NaN or infinity would spread into rotations
// and stored directions, so receivers turn such a vector away.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 Direction(const glm::vec3& v) {
    const float l = glm::length(v);
    // A zero vector stays zero instead of becoming NaN, so callers may pass the difference of two
    // equal positions.
    return l > 0 ? v / l : glm::vec3(0);
}

// The last path segment of a template's resource path: the name the loot paths are built of.
std::string TemplateName(const cf::TemplateRef& t) {
    // "A/B/Gun" gives "Gun"; a path without a slash is returned whole.
    const auto slash = t.path.rfind('/');
    return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- the shot

void AIMotor::AttackMotion() {
    if (!weapon) return;
    // An empty magazine only starts the reload animation. The rounds come back in `ReloadOver`, so
    // until that runs each further call ends here.
    if (weapon->ammo <= 0) {
        if (aiAnim) aiAnim->OnReloadAnim(true);
        return;
    }
    // The round is spent before the ray is cast, so a miss, or a bot without a shoot point, costs
    // ammunition as well.
    weapon->ammo -= 1;
    // `OnFrame` lets the timer grow. A weapon firing every 0.3 s thus announces about one shot in
    // six, while every shot still casts its ray.
    if (SoundDirTimer > kShootEffectGap) {
        RPCSender::CallRPC<&AIMotor::ShootEffect>(view.get(), *this, RpcTargets::All);
        SoundDirTimer = 0;
    }
    if (!shootPoint) return;
    const glm::vec3 origin = shootPoint->transform().position();
    cf::GameObject* target = cTargetsList ? cTargetsList->attackTarget.get() : nullptr;
    // The aim goes one unit above the target's origin, or straight ahead without a target. The
    // target gives just the direction: damage goes to whatever the ray meets first, which may be
    // another participant standing in between.
    const glm::vec3 dir = target ? target->transform().position() + kUp - origin : shootPoint->transform().forward();
    cf::RaycastHit hit;
    if (!cf::Physics(world()).Raycast(origin, dir, &hit, static_cast<float>(weapon->shootRange),
                                      cf::DefaultRaycastLayers(world().content())) ||
        !hit.collider)
        return;
    cf::GameObject& struck = hit.collider->gameObject();
    if (struck.GetComponent<AIMotor>()) {
        // Bots take the weapon's full damage at any distance.
        DamagePackage dp{hit.point, transform().forward(), hit.normal, weapon->weaponDamage, AIID, kTeamAI};
        const cf::Value args[] = {cf::Record::Of(std::move(dp))};
        // Runs `OnHit` on this client's copy of the struck bot. That copy works out the damage and
        // tells the others the outcome.
        struck.SendMessage("OnHit", args);
        return;
    }
    // A player at zero health is not hit again; the shot falls through to the tag tests below.
    if (auto* player = struck.GetComponent<PlayerMoveControl>(); player && player->Hp > 0) {
        HitPlayer(*player);
        return;
    }
    // A tank takes 10 from every shot. A car takes it only when a draw of 1 to 10 gives 9 or 10,
    // so two shots in ten count.
    if (struck.CompareTag("Tank")) {
        const cf::Value args[] = {10.0f};
        struck.SendMessage("takeTankDamage", args);
    } else if (struck.CompareTag("Car") && world().random().Range(1, 11) >= 9) {
        const cf::Value args[] = {10.0f};
        struck.SendMessage("takeCarDamage", args);
    }
}

void AIMotor::ReloadOver() {
    // The magazine is filled before the animation ends, so the next `AttackMotion` finds rounds
    // and does not start a reload again. An unarmed bot just leaves the animation.
    if (weapon) weapon->ammo = weapon->ammoMax;
    if (aiAnim) aiAnim->OnReloadAnim(false);
}

float AIMotor::DistanceDamage(float value, const glm::vec3& tempPos, std::int32_t type) {
    // In double: the square of a tiny distance must not vanish before the division.
    const glm::dvec3 offset = glm::dvec3(tempPos) - glm::dvec3(transform().position());
    const float d = static_cast<float>(glm::length(offset));
    float result = 0;
    // Type 0 divides the value by half the distance: 30 points give 6 at distance 10 and 30 at
    // distance 2, and closer than 2 the result exceeds the value. At distance zero there is no
    // divisor and the result is 0. A type other than 0 and 1 also gives 0.
    if (type == 0) {
        const float divisor = d * 0.5f;
        result = divisor > 0 ? value / divisor : 0;
    } else if (type == 1) {
        float F = kDefaultFarClip;
        if (auto* cam = PlayerCamera::Instance()) {
            if (auto* c = cam->GetComponent<cf::Camera>()) F = c->farClipPlane;
        }
        // Type 1 falls off with the far plane. With F = 320 the factor is 1 - 80/240, about 0.67,
        // at distance 0, then 1 - 80/160 = 0.5 at 80, nearing 0 towards 160. From 160 on the
        // result is a flat 3. This return also keeps the divisor below from reaching zero, since
        // it would do so at 240.
        if (d >= F * 0.5f) return 3;
        result = value * (1 - 0.25f * F / (0.75f * F - d));
    }
    // The wire carries an integer's worth at most.
    constexpr float kMax = 2147483647.0f;
    // Written as a negation so that NaN, which fails every comparison, ends up as 0 too.
    if (!(result > 0)) return 0;
    return std::min(result, kMax);
}

// Runs on every copy and shows the local player where the shot came from. The sound hint needs a
// local player within 300 units, but the flash of the weapon model is triggered at any distance.
void AIMotor::ShootEffect() {
    auto* control = OnlineControlSyem::Instance();
    PlayerMoveControl* local = control ? control->playingCharacter.get() : nullptr;
    if (local) {
        const glm::vec3 toBot = transform().position() - local->transform().position();
        if (glm::length(toBot) <= kSoundHintReach) {
            const glm::vec3 v = Direction(toBot);
            const float f = glm::dot(v, local->transform().forward());
            const float r = glm::dot(v, local->transform().right());
            // The larger share wins: 2 is ahead, 3 behind, 1 right, 0 left. A bot 3 units ahead
            // and 4 to the right gives f = 0.6 and r = 0.8, so 1. A tie is decided by the side,
            // and a bot on the very same spot gives 0.
            const std::int32_t index = std::abs(f) > std::abs(r) ? (f > 0 ? 2 : 3) : (r > 0 ? 1 : 0);
            if (auto* hud = MatchHudPanel::Instance()) hud->SetSoundDirShow(index);
        }
    }
    if (curWeaponModel) curWeaponModel->SendMessage("SetIE");
}

// ---------------------------------------------------------------- hits

void AIMotor::OnHit(DamagePackage dp) {
    // A hit that arrives after the fatal one is dropped, so it sends no second round of calls.
    if (HP <= 0) return;
    // A negative damage would heal the bot and refill its armour, so the packet is refused as a
    // whole.
    if (dp.Damage < 0 || !Finite(dp.Position) || !Finite(dp.Normal)) return;
    std::int32_t damage = dp.Damage;
    // Damage goes through armour, then helmet, then health, and just the excess passes on. With 30
    // armour points left, a hit of 50 breaks the armour and 20 goes to the helmet. A hit equal to
    // the points left brings them to 0 but leaves the piece on; it absorbs nothing more and comes
    // off at the next hit that does damage.
    if (IsEquipArmour()) {
        if (arHp >= static_cast<float>(damage)) {
            arHp -= static_cast<float>(damage);
        } else {
            const float left = arHp;
            arHp = 0;
            // Runs here at once: the armour is off before the helmet and health steps.
            RPCSender::CallRPC<&AIMotor::UnEquipArmour>(view.get(), *this, RpcTargets::All);
            damage -= static_cast<std::int32_t>(left);
        }
    }
    // Asks afresh whether the armour is on, since it may have come off just above. While it holds,
    // the helmet is left untouched.
    if (IsEquipHelmet() && !IsEquipArmour()) {
        if (hlHp >= static_cast<float>(damage)) {
            hlHp -= static_cast<float>(damage);
        } else {
            const float left = hlHp;
            hlHp = 0;
            RPCSender::CallRPC<&AIMotor::UnEquipHelmet>(view.get(), *this, RpcTargets::All);
            damage -= static_cast<std::int32_t>(left);
        }
    }
    // Reached with whatever damage is left over. If either piece still holds, health stays as it
    // is. The result may fall below zero.
    if (!IsEquipArmour() && !IsEquipHelmet()) HP -= damage;
    if (!bloodFX.empty()) {
        if (cf::GameObject* blood = FXPoolManager::GetInstance()->FXInstantiate(bloodFX)) {
            // A zero normal has no direction to look along, so the blood then keeps the identity
            // rotation.
            const glm::quat facing = glm::dot(dp.Normal, dp.Normal) > 0 ? cf::LookRotation(dp.Normal) : glm::quat(1, 0, 0, 0);
            blood->transform().SetPositionAndRotation(dp.Position, facing);
        }
    }
    // This call must go out before `AIDeath`: it stores `enemyID`, `lastHitEnemy` and `hitDir`,
    // from which the death takes the killer's name and the push of the body. The odds are drawn
    // once here and sent along, so every copy weighs the same number.
    RPCSender::CallRPC<&AIMotor::OnHitGetTarget>(view.get(), *this, RpcTargets::All, dp.ID,
                                                 world().random().Range(0, 10), dp.Normal, dp.Team);
    RPCSender::CallRPC<&AIMotor::UpdateHP>(view.get(), *this, RpcTargets::All, HP);
    if (HP <= 0) RPCSender::CallRPC<&AIMotor::AIDeath>(view.get(), *this, RpcTargets::All);
}

bool AIMotor::TurnsOnAttacker(std::int32_t FindTargetOdds) const {
    switch (aIType) {
        // The odds run from 0 to 9, so a High bot turns on its attacker nine times in ten, a Mid
        // bot six times and a Low bot three times.
        case AIType::High: return FindTargetOdds >= 1;
        case AIType::Mid: return FindTargetOdds >= 4;
        case AIType::Low: return FindTargetOdds >= 7;
    }
    return false;
}

// Looks up a bot by `AIID` and a player by `playerName`, in whichever groups the caller allows.
// The walk does not stop at the first match, so with equal names the last entry wins. An empty
// name finds nobody.
cf::GameObject* AIMotor::FindParticipant(const std::string& name, bool players, bool bots) const {
    auto* control = OnlineControlSyem::Instance();
    if (!control || name.empty()) return nullptr;
    cf::GameObject* found = nullptr;
    for (const auto& o : control->playerObjList) {
        if (!o) continue;
        if (auto* b = o->GetComponent<AIMotor>()) {
            if (bots && b->AIID == name) found = o.get();
        } else if (auto* p = o->GetComponent<PlayerMoveControl>()) {
            if (players && p->playerName == name) found = o.get();
        }
    }
    return found;
}

void AIMotor::OnHitGetTarget(std::string enemyID_, std::int32_t FindTargetOdds, glm::vec3 HitDir, std::string EnemyTeam) {
    if (!Finite(HitDir)) return;
    // A hit from another bot makes this one flee half of the time (draws 5 to 9). A hit from a
    // player never sets the flag. `UpdateAIMotion` acts on it while there is an `enemyTarget`, and
    // other bots pass over a fleeing bot when they choose a target.
    if (EnemyTeam == kTeamAI && world().random().Range(0, 10) > 4) isInjuredEsc = true;
    hitDir = HitDir;
    enemyID = enemyID_;
    hitEnemy = FindParticipant(enemyID_, true, true);
    // The attacker enters the list of enemies in any case, and two entries there are enough to
    // turn the owner from fighting to escaping. The attack target changes only if the odds say so.
    if (hitEnemy && cTargetsList) {
        cTargetsList->AddEnemyTargetList(hitEnemy.get());
        cTargetsList->SetEnemyTarget(hitEnemy.get());
        lastHitEnemy = hitEnemy;
        if (TurnsOnAttacker(FindTargetOdds)) ChangeTarget(hitEnemy.get());
    }
    // `hitEnemy` lives just for this call; `lastHitEnemy` is what the death reads later.
    hitEnemy = nullptr;
}

// ---------------------------------------------------------------- death

void AIMotor::AIDeath() {
    // One death counts once, whatever number of copies of the call arrive.
    if (dead_) return;
    dead_ = true;
    // The body has to come before `DestroyDeathBody`, which switches the object off: it asks
    // whether the mesh is visible and takes over the bot's position and rotation.
    ShowDeathBody();
    // Each copy runs its own `AIDeath`, so without this test the alive count would drop once per
    // client.
    if (Net(world()).IsMasterClient()) ReportDeath();
    if (auto* relay = GameControlReceiver::_instance()) {
        auto& names = relay->useNameList;
        // Gives the name back for later bots. One entry goes per death, matching the one added at
        // activation.
        if (auto it = std::find(names.begin(), names.end(), AIID); it != names.end()) names.erase(it);
    }
    DestroyDeathBody();
}

void AIMotor::ShowDeathBody() {
    const auto& links = world().Service<BotMatchLinks>();
    // The falling body is for show, so a client that does not see the bot creates none. The bot's
    // `ModelID` picks the prefab, and one out of range or without a template is skipped.
    if (!baseMesh || !baseMesh->isVisible() || !links.Live() || !links.enemyDeathPrefabs) return;
    if (ModelID < 0 || ModelID >= static_cast<std::int32_t>(links.enemyDeathPrefabs->size())) return;
    const cf::TemplateRef& prefab = (*links.enemyDeathPrefabs)[static_cast<std::size_t>(ModelID)];
    if (prefab.empty() || !world().HasTemplate(prefab.path)) return;
    cf::GameObject& body = world().Instantiate(prefab.path, transform().position(), transform().rotation());
    // Without a known attacker the body falls along the last hit's direction.
    const glm::vec3 push = lastHitEnemy ? Direction(body.transform().position() - lastHitEnemy->transform().position())
                                        : Direction(hitDir);
    if (auto* ragdoll = body.GetComponent<RagdollReplace>()) {
        // The pose is copied before the force is applied, so the ragdoll starts from where the bot
        // stood. `VelocityChange` ignores mass: the body gains 16 along the push and 16 upwards,
        // or just the upward part when the push is zero.
        ragdoll->CopyTransformsRecurse(push);
        ragdoll->SetEnabled(false);
        if (ragdoll->rb) ragdoll->rb->AddForce(push * kBodyPush + kUp * kBodyPush, cf::ForceMode::VelocityChange);
    }
    world().Destroy(body, kBodySeconds);
}

void AIMotor::ReportDeath() {
    // Goes out first because `DropItem` reads the bot's position and what it was given, and
    // because the crate should appear even when the match controller is missing.
    RPCSender::CallRPC<&AIMotor::DropItem>(view.get(), *this, RpcTargets::MasterClient);
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    control->AliveCount(control->AliveCount() - 1);
    control->SendAliveCount();
    const bool poison = deathReason == kDeathByPoison;
    // `enemyID` is the name from the last hit. For a poison death the localized "Smog" text
    // replaces it if the panel can supply one.
    std::string killer = enemyID;
    if (poison) {
        auto* hud = MatchHudPanel::Instance();
        auto* text = hud && hud->killReport ? hud->killReport->GetComponent<Localization>() : nullptr;
        if (auto smog = text ? text->GetText("Smog") : std::nullopt) killer = *smog;
    }
    control->SetKillReport(killer, AIID, 0);
    // A poison death credits nobody, even after a player's hit.
    if (!poison) CreditKill();
}

void AIMotor::DestroyDeathBody() {
    if (aiAnim) {
        aiAnim->OnDeathAnim();
        aiAnim->OnRunAnim(0);
        aiAnim->OnShootAnim(false);
    }
    // Takes the body out of the way of shots; the next activation puts the "Enemy" layer back.
    if (const int layer = world().content().LayerFromName("Ignore Raycast"); layer >= 0) gameObject().SetLayer(layer);
    // Zone, way points and targets belong to the life that ended. A reused bot would otherwise
    // walk to an old point or attack an old enemy.
    enemyCreatTrigger = nullptr;
    escapeTarget = patrolTarget = InjuredEscTarget = nullptr;
    if (cTargetsList) cTargetsList->Clear();
    if (nav) nav->SetEnabled(false);
    if (auto* control = OnlineControlSyem::Instance()) {
        // Empty references of other participants are swept out in the same pass.
        std::erase_if(control->playerObjList,
                      [this](const cf::Ref<cf::GameObject>& o) { return !o || o.get() == &gameObject(); });
    }
    // Must stay last: switching the object off leads to `OnDisable`, which stops the timers and
    // puts the bot into the pool, so everything above has to be settled by then.
    gameObject().SetActive(false);
}

void AIMotor::DropItem() {
    // One crate per death, whatever number of copies of the call arrive.
    if (!Net(world()).IsMasterClient() || dropped_) return;
    // Set before the checks below, so a drop that finds no loot list is not tried again.
    dropped_ = true;
    const auto& links = world().Service<BotMatchLinks>();
    if (!links.Live() || !links.dropItem || links.dropItem->size() <= static_cast<std::size_t>(kCrateItem)) return;
    const auto& items = *links.dropItem;
    std::vector<std::pair<std::int32_t, std::string>> entries;
    // `ownWeapon` starts at 0, and 0 drops no weapon. The upper bound guards the index into this
    // client's own list.
    if (ownWeapon > 0 && ownWeapon < static_cast<std::int32_t>(items.size()))
        entries.emplace_back(0, "GameProps/Weapons/" + TemplateName(items[static_cast<std::size_t>(ownWeapon)]));
    // The first number is the kind of entry, not its place in the list: a crate with just a helmet
    // still gets entry 2.
    if (OwnAr) entries.emplace_back(1, "GameProps/Props/Armour");
    if (OwnHl) entries.emplace_back(2, "GameProps/Props/Helmet");
    // A bot that was given nothing leaves no crate at all.
    if (entries.empty()) return;
    cf::GameObject* crate = Net(world()).Instantiate("GameProps/Props/" + TemplateName(items[kCrateItem]),
                                                     transform().position(), glm::quat(1, 0, 0, 0), true);
    if (!crate) return;
    for (const auto& [index, path] : entries) FillCrate(*crate, index, path);
}

}  // namespace game
