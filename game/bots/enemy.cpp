/*
 * Gives an offline bot its stats, links and equipment, takes damage off its armour or health, and
 * turns its death into a kill report, a corpse and a crate of loot. `OnStart` prepares the bot and
 * `SetWeaponOnActive` equips it, at once or through delayed calls. `TakeDamage` only marks the bot
 * as dead by its state; `Death` does the work and ends with `DropItem`. The steps share
 * `hurtTarget`, which decides the credit and the corpse's push, and `ownWeapon`, `DropAR` and
 * `DropHl`, which decide the loot.
 */
#include "game/bots/enemy.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/bots/ai_path.h"
#include "game/bots/player_locked.h"
#include "game/bots/ragdoll_replace.h"
#include "game/core/localization.h"
#include "game/core/name_library_system.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/poison_circle.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

constexpr float kDistanceEvery = 0.3f;  // seconds between the distance and view-angle samples
constexpr int kEquipRoll = 10;          // armour and helmet on 8 or 9
constexpr int kEquipFrom = 8;
constexpr int kLateEquipFrom = 30, kLateEquipTo = 50;  // a parachuted bot's delays, whole seconds
// Used twice in `Death`: as the push away from the killer and as the push upwards.
constexpr float kCorpsePush = 25;
constexpr float kCorpseSeconds = 4;
// The crate and the armour and helmet among the offline drop items.
constexpr std::size_t kCrateItem = 30, kArmourItem = 24, kHelmetItem = 25;

// What one roll of a weapon settles together: the model's place in `enemyWeapons`, the animation
// family, and the three states that belong to that family.
struct Family {
    std::int32_t slot;
    WeaponIndex index;
    WeaponType shot, idle, reload;
};

// The family of a position in `weaponIdArr`: pistols first, then shotguns, then rifles.
Family FamilyAt(std::int32_t i) {
    // The position decides, not the item number. In the default list positions 0 to 2 hold 5, 10
    // and 11, positions 3 and 4 hold 13 and 14, and the rest hold 16 to 18. Reordering or resizing
    // `weaponIdArr` therefore means changing these bounds too.
    if (i <= 2) return {1, WeaponIndex::HandGun, WeaponType::HandGun_Shoot, WeaponType::HandGun_Idle, WeaponType::HandGun_Reload};
    if (i <= 4) return {4, WeaponIndex::Shotgun, WeaponType::Shotgun_Shoot, WeaponType::Shotgun_Idle, WeaponType::Shotgun_Reload};
    return {2, WeaponIndex::Auto, WeaponType::Auto_SingleShot, WeaponType::Auto_Idle, WeaponType::Auto_Reload};
}

}  // namespace

// The stats with a getter and setter pair are registered as properties, since their storage is
// private; `hp` is a public field and goes in directly.
void EnemyBase::Describe(cf::TypeBuilder<EnemyBase>& t) {
    CF_FIELD(t, hp);
    CF_PROPERTY(t, MoveSpeed, float);
    CF_PROPERTY(t, RunSpeed, float);
    CF_PROPERTY(t, Bullets, float);
    CF_PROPERTY(t, PatrolDistance, float);
    CF_PROPERTY(t, AttackDistance, float);
    CF_PROPERTY(t, FindPlayerDistance, float);
    CF_PROPERTY(t, AttackMoveDiatance, float);
}

void Enemy::Init() {
    MoveSpeed(3.5f);
    RunSpeed(8);
    hp = 100;
    Bullets(6);
    PatrolDistance(5);
    AttackDistance(30);
    FindPlayerDistance(60);
    AttackMoveDiatance(15);
}

// Leaves `hp`, `Bullets` and `AttackMoveDiatance` as they were. `OnStart` calls the other
// overload, so values given here before the start are replaced by the defaults.
void Enemy::Init(float patrolDis, float attackDis, float runSpeed, float moveSpeed, float findPlayerDis) {
    PatrolDistance(patrolDis);
    AttackDistance(attackDis);
    RunSpeed(runSpeed);
    MoveSpeed(moveSpeed);
    FindPlayerDistance(findPlayerDis);
}

// May run more than once: the driver component is added only the first time, while the animator is
// looked up on each call. Without a "SA_Character" child the driver keeps the animator it had.
void Enemy::TakeAnimator() {
    if (!m_BehaviorState) m_BehaviorState = &gameObject().AddComponent<EnemyBehaviorState>();
    cf::GameObject* body = gameObject().FindChild("SA_Character");
    if (body) m_BehaviorState->m_Animator = body->GetComponent<cf::Animator>();
}

void Enemy::OnStart() {
    if (world().activeScene() == "MainScene_Offline") {
        // Cleared before the patrol points are handled below, so a bot in the match scene does not
        // copy them here.
        isWait = false;
        if (auto* names = NameLibrarySystem::Instance()) enemyName = names->GetNameBySystemLanguage();
        m_state = EnemyState::Move;
    } else {
        // In the match scene this is left to `SetWeaponOnActive`, which takes the animator itself.
        TakeAnimator();
    }
    m_NavMeshAgent = GetComponent<cf::NavMeshAgent>();
    m_RayPoint = gameObject().FindChild("RayPoint");
    auto* control = OfflineMatchController::Instance();
    // The player is looked up here only if `isLeave` is already set when the bot starts; otherwise
    // `m_Target` and `playerTarget` stay as they are.
    if (control && control->isLeave) {
        m_Target = world().FindWithTag("Player");
        if (m_Target) playerTarget = m_Target->FindChild("PlayerTrigger");
    }
    if (isWait) {
        if (auto* group = Paths::Instance())
            for (const auto& p : group->m_Paths) m_Paths.push_back(p);
    }
    Init();
    // Sampled once by hand, because the repeating call first fires after 0.3 s and the distance
    // would stay at its initial 0 until then.
    ComputingDistance();
    CallRepeating<&Enemy::ComputingDistance>(kDistanceEvery, kDistanceEvery);
}

void Enemy::SetWeaponOnActive(bool IsDownCreate) {
    // Must come before any weapon roll: `OnRandomWeapon` sets the carrying pose through
    // `m_BehaviorState` and skips it when there is none.
    TakeAnimator();
    if (!IsDownCreate) {
        OnRandomWeapon();
        OnRandomArmour();
        OnRandomHelmet();
        return;
    }
    auto& random = world().random();
    // The upper bound is exclusive, so the roll is 0 to 9 and only a 9 leaves the bot unarmed.
    // Armour and helmet are still scheduled then, each with its own delay and its own later roll.
    const bool armed = random.Range(0, 10) < 9;
    if (armed) DoInvoke(&Enemy::OnRandomWeapon, static_cast<float>(random.Range(kLateEquipFrom, kLateEquipTo)));
    DoInvoke(&Enemy::OnRandomArmour, static_cast<float>(random.Range(kLateEquipFrom, kLateEquipTo)));
    DoInvoke(&Enemy::OnRandomHelmet, static_cast<float>(random.Range(kLateEquipFrom, kLateEquipTo)));
}

// `CallLater` takes the method as a template argument, so a pointer known only at run time has to
// be matched against each candidate. A pointer to another method schedules nothing.
void Enemy::DoInvoke(InvokeAction A, float WaitSec) {
    if (A == &Enemy::OnRandomWeapon) CallLater<&Enemy::OnRandomWeapon>(WaitSec);
    else if (A == &Enemy::OnRandomArmour) CallLater<&Enemy::OnRandomArmour>(WaitSec);
    else if (A == &Enemy::OnRandomHelmet) CallLater<&Enemy::OnRandomHelmet>(WaitSec);
}

// One position picks both the item and its family. With the default list a roll of 3 gives
// `ownWeapon` 13, slot 4 and the shotgun states; a roll of 6 gives 17, slot 2 and the Auto states.
// An empty list leaves the bot unarmed.
void Enemy::OnRandomWeapon() {
    if (weaponIdArr.empty()) return;
    const std::int32_t i = world().random().Range(0, static_cast<std::int32_t>(weaponIdArr.size()));
    ownWeapon = weaponIdArr[static_cast<std::size_t>(i)];
    const Family f = FamilyAt(i);
    randomWeapon = f.slot;
    m_weaponIndex = f.index;
    m_weaponShot = f.shot;
    m_weaponIdel = f.idle;
    m_weaponReload = f.reload;
    // Without a model in that slot the bot still owns the weapon and takes its pose; only
    // `ActiveWeapon` is left unchanged.
    if (static_cast<std::size_t>(randomWeapon) < enemyWeapons.size()) {
        if (cf::GameObject* model = enemyWeapons[static_cast<std::size_t>(randomWeapon)].get()) {
            model->SetActive(true);
            ActiveWeapon = model;
        }
    }
    if (m_BehaviorState) {
        m_BehaviorState->SetGunAnimation(m_weaponIndex, m_weaponIdel);
        m_BehaviorState->SetIdleAnimation(-1);
    }
}

void Enemy::OnRandomArmour() {
    // The roll is 0 to 9, so armour comes in two cases out of ten; the helmet has the same odds in
    // a separate roll.
    if (world().random().Range(0, kEquipRoll) >= kEquipFrom) EquipArmour();
}

void Enemy::OnRandomHelmet() {
    if (world().random().Range(0, kEquipRoll) >= kEquipFrom) EquipHelmet();
}

void Enemy::EquipArmour() {
    if (!Armour) return;
    Armour->SetActive(true);
    if (cf::GameObject* first = Armour->child(0)) first->SetActive(true);
    // Set here and not cleared by `UnEquipArmour`, so armour that was shot off still goes into the
    // crate. `DropHl` works the same way for the helmet.
    DropAR = true;
    arHp = kArmourPoints;
}

void Enemy::UnEquipArmour() {
    if (Armour) Armour->SetActive(false);
}

void Enemy::EquipHelmet() {
    if (!Helmet) return;
    Helmet->SetActive(true);
    if (cf::GameObject* first = Helmet->child(0)) first->SetActive(true);
    DropHl = true;
    hlHp = kHelmetPoints;
}

void Enemy::UnEquipHelmet() {
    if (Helmet) Helmet->SetActive(false);
}

// With 30 armour points left, a hit of 20 leaves 10, while a hit of 50 removes the armour and the
// health stays whole. The helmet plays no part here.
void Enemy::TakeDamage(float damage) {
    if (!IsEquipArmour()) {
        hp -= damage;
    } else if (damage <= arHp) {
        arHp -= damage;
    } else {
        // What the armour cannot hold is lost with it.
        arHp = 0;
        UnEquipArmour();
    }
    // Only the state changes; the bot is not removed inside the call that hurt it.
    if (hp <= 0) m_state = EnemyState::Death;
}

void Enemy::Death() {
    // The object goes at the end of this frame; a second pass would count the death twice.
    if (isDeath) return;
    isDeath = true;
    auto* control = OfflineMatchController::Instance();
    auto* limiter = PlayerLocked::_instance();
    // Taken out of the match's list and both of the limiter's records first, so none of them still
    // holds the dying bot while the rest of the death is handled.
    if (control) std::erase_if(control->enemyList, [this](const cf::Ref<cf::GameObject>& o) { return o.get() == &gameObject(); });
    if (limiter) {
        limiter->RemoveEnemy(gameObject());
        limiter->RemoveLockedEnemy(gameObject());
    }
    if (m_NavMeshAgent) m_NavMeshAgent->SetEnabled(false);
    if (m_BehaviorState) {
        m_BehaviorState->SetGunAnimation(m_weaponIndex, m_weaponIdel);
        m_BehaviorState->SetIdleAnimation(-1);
    }

    // The kill counts for the player only if the last thing that hurt the bot carries the player's
    // control; for another bot or the poison circle `killer` is null.
    auto* killer = hurtTarget ? hurtTarget->GetComponent<PlayerMoveControlOffline>() : nullptr;
    if (killer) killer->KillCount(killer->KillCount() + 1);
    auto* circle = DuQuanTrigger::Instance();
    // The circle writes its own object into `hurtTarget`, so comparing addresses is enough to
    // recognise a death by poison.
    const bool poison = hurtTarget && circle && hurtTarget.get() == &circle->gameObject();
    if (auto* hud = MatchHudPanel::Instance()) {
        std::string name;
        if (poison) {
            // The name shown for the poison is the localized "Smog" text; if the report has no
            // `Localization` or the text is not found, the name stays empty.
            auto* text = hud->killReport ? hud->killReport->GetComponent<Localization>() : nullptr;
            if (auto smog = text ? text->GetText("Smog") : std::nullopt) name = *smog;
        } else if (auto* player = PlayerMoveControlOffline::Instance()) {
            name = player->playerName;
        }
        hud->SetKillReport(name, enemyName, poison ? 0 : 1);
    }
    world().Log("bots").info("{} dies{}", enemyName, killer ? ", killed by the player" : poison ? " in the poison" : "");
    if (control) {
        control->reportTimer = 0;
        control->AliveCount(control->AliveCount() - 1);
    }

    const glm::vec3 at = transform().position();
    // `enemyID` selects the corpse template. An ID outside the list, or an empty or unknown
    // template, means no corpse, but the bot is still destroyed and its loot dropped.
    if (control && enemyID >= 0 && static_cast<std::size_t>(enemyID) < control->enemyDeathPrefabs.size()) {
        const cf::TemplateRef& corpse = control->enemyDeathPrefabs[static_cast<std::size_t>(enemyID)];
        if (!corpse.empty() && world().HasTemplate(corpse.path)) {
            cf::GameObject& body = world().Instantiate(corpse.path, at, transform().rotation());
            if (auto* ragdoll = body.GetComponent<RagdollReplace>()) {
                ragdoll->SetEnabled(false);
                enemyRigi = ragdoll->rb;
                if (hurtTarget && enemyRigi) {
                    const glm::vec3 away = body.transform().position() - hurtTarget->transform().position();
                    const float length = glm::length(away);
                    // If corpse and killer stand at the same point the direction is zero instead
                    // of a division by zero, and only the upward push remains. For a killer
                    // straight to the side at the same height, the push is 25 away and 25 up.
                    const glm::vec3 dir = length > 0 ? away / length : glm::vec3(0);
                    enemyRigi->AddForce(dir * kCorpsePush + glm::vec3(0, kCorpsePush, 0), cf::ForceMode::VelocityChange);
                }
                ragdoll->SetEnabled(true);
            }
            world().Destroy(body, kCorpseSeconds);
        }
    }
    world().Destroy(gameObject());
    // Can follow `Destroy` because the object lasts until the end of the frame: `DropCrate` still
    // reads its position.
    DropItem();
}

// `crate` is shared by the calls of one `DropItem`: the first valid entry creates the box and
// later ones add to it. The entry is checked before the box is made, so an invalid item leaves no
// empty crate behind. Returns null when nothing was added.
cf::GameObject* Enemy::DropCrate(cf::GameObject*& crate, std::size_t entry) {
    auto* control = OfflineMatchController::Instance();
    if (!control || entry >= control->dropItem.size() || control->dropItem.size() <= kCrateItem) return nullptr;
    const cf::TemplateRef& item = control->dropItem[entry];
    if (item.empty()) return nullptr;
    if (!crate) {
        const cf::TemplateRef& box = control->dropItem[kCrateItem];
        if (box.empty() || !world().HasTemplate(box.path)) return nullptr;
        crate = &world().Instantiate(box.path, transform().position(), glm::quat(1, 0, 0, 0));
    }
    const cf::Value path{item.path};
    // The box receives the path of the item's template, not an object; nothing is instantiated for
    // the item here.
    crate->SendMessage("SetAIDropItemToBox", std::span<const cf::Value>(&path, 1));
    return crate;
}

void Enemy::DropItem() {
    cf::GameObject* crate = nullptr;
    // 0 is the initial `ownWeapon` and means no weapon. The value is used directly as an index
    // into the controller's `dropItem`, so the numbers in `weaponIdArr` must match that list.
    if (ownWeapon >= 1) DropCrate(crate, static_cast<std::size_t>(ownWeapon));
    if (DropAR) DropCrate(crate, kArmourItem);
    if (DropHl) DropCrate(crate, kHelmetItem);
}

// Also covers a bot destroyed without going through `Death`, which would otherwise stay with the
// limiter.
void Enemy::OnDestroy() {
    if (auto* limiter = PlayerLocked::_instance()) limiter->Forget(gameObject());
}

void Enemy::Describe(cf::TypeBuilder<Enemy>& t) {
    // Brings in the base's stats, so they are not listed again. The private walking goal and
    // `canFound_` are not registered.
    t.Base<EnemyBase>();
    CF_FIELD(t, enemyID);
    CF_FIELD(t, ownWeapon);
    CF_FIELD(t, Armour);
    CF_FIELD(t, Helmet);
    CF_FIELD(t, hurtTarget);
    CF_FIELD(t, enemyRigi);
    CF_FIELD(t, enemyName);
    CF_FIELD(t, enemyWeapons);
    CF_FIELD(t, randomWeapon);
    CF_FIELD(t, ActiveWeapon);
    CF_FIELD(t, weaponIdArr);
    CF_PROPERTY(t, ArHp, float);
    CF_PROPERTY(t, HlHp, float);
    CF_FIELD(t, DropAR);
    CF_FIELD(t, DropHl);
    CF_FIELD(t, isDeath);
    CF_FIELD(t, isWait);
    CF_FIELD(t, m_weaponIndex);
    CF_FIELD(t, m_weaponShot);
    CF_FIELD(t, m_weaponIdel);
    CF_FIELD(t, m_weaponReload);
    CF_FIELD(t, m_BehaviorState);
    CF_FIELD(t, m_state);
    CF_FIELD(t, m_Paths);
    CF_FIELD(t, m_NavMeshAgent);
    CF_FIELD(t, m_RayPoint);
    CF_FIELD(t, m_Target);
    CF_FIELD(t, playerTarget);
    CF_FIELD(t, m_PlayerDistance);
    CF_FIELD(t, m_angle);
    CF_FIELD(t, m_minAngle);
    CF_FIELD(t, m_maxAngle);
    CF_FIELD(t, m_PathSave);
    CF_FIELD(t, m_PathDistance);
    CF_FIELD(t, isPathNavigation);
    CF_FIELD(t, unusualTimer);
    CF_FIELD(t, tempDis);
    CF_FIELD(t, isSendMsg);
    CF_FIELD(t, v);
    CF_FIELD(t, m_EscapeDistance);
    CF_FIELD(t, m_bullet);
    CF_FIELD(t, ReloadTimer);
    CF_FIELD(t, m_attackTimer);
    CF_FIELD(t, m_AttackMove);
    CF_FIELD(t, m_AITarget);
    CF_FIELD(t, aiDistance);
    CF_FIELD(t, IsPoisoning);
    CF_FIELD(t, poisonTimer);
    CF_FIELD(t, hurtTime);
    CF_FIELD(t, nextFire);
    CF_METHOD(t, TakeDamage);
    CF_METHOD(t, SetWeaponOnActive);
    CF_METHOD(t, OnRandomWeapon);
    CF_METHOD(t, OnRandomArmour);
    CF_METHOD(t, OnRandomHelmet);
    CF_METHOD(t, ComputingDistance);
    CF_METHOD(t, SetEscapePath);
    CF_METHOD(t, UnlockPlayer);
    CF_METHOD(t, DropItem);
}

}  // namespace game
