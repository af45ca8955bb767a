// The online bot's body: what happens each time it is enabled (first creation and every
// reuse), the timed equipment, arming, the body's remote-call receivers and the pool of
// dead bots.

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/content.h"
#include "game/bots/ai_anim.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/bot_links.h"
#include "game/bots/character_target_list.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/core/name_library_system.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {

// The position of an id in this table is its index in `weaponModels`, so the two must keep the
// same order. Id 13 stands at position 3 and shows `weaponModels[3]`.
constexpr std::int32_t kModelIds[] = {5, 10, 11, 13, 14, 16, 17, 18};

// Brings a bot back from the pool. Activation goes first because the owner's `OnEnemyObjActive`
// switches the navigation agent back on, and `Warp` is called only on an enabled agent. `Warp`
// moves the agent along with the transform, so that it does not steer on from the spot where the
// bot last stood.
void Wake(cf::GameObject& bot, const glm::vec3& position) {
    bot.SetActive(true);
    if (auto* motor = bot.GetComponent<AIMotor>()) motor->SetWeaponOnActive(false);
    bot.transform().SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
    if (auto* nav = bot.GetComponent<cf::NavMeshAgent>(); nav && nav->enabled()) nav->Warp(position);
}

// Compares by object identity. Both the participant list and the pool use it to keep a bot from
// being entered twice.
bool Holds(const std::vector<cf::Ref<cf::GameObject>>& list, const cf::GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const cf::Ref<cf::GameObject>& e) { return e.get() == o; });
}

void SetChildrenOff(cf::GameObject& part) {
    for (std::size_t i = 0; i < 3; ++i)
        if (cf::GameObject* c = part.child(i)) c->SetActive(false);
}

}  // namespace

// Id 5 gives 0 and id 18 gives 7. An id between the entries, such as 12, gives -1, which
// `InitWeapon` must test before it indexes.
std::int32_t AIMotor::WeaponModelOf(std::int32_t weaponId) {
    for (std::size_t i = 0; i < std::size(kModelIds); ++i)
        if (kModelIds[i] == weaponId) return static_cast<std::int32_t>(i);
    return -1;
}

// ---------------------------------------------------------------- activation

void AIMotor::OnEnemyObjActive() {
    auto& links = world().Service<BotMatchLinks>();
    // Each activation installs the hook again, so it is in place before any bot can reach the pool
    // through `OnDisable`.
    links.wake = &Wake;
    if (const int layer = world().content().LayerFromName("Enemy"); layer >= 0) gameObject().SetLayer(layer);
    FetchParts();
    wayPaths = gameObject().GetComponentInChildren<AIWayPaths>(true);
    auto& random = world().random();
    // `RandomTimer` is this life's search interval: `UpdateAIMotion` counts `SearchTimer` up to
    // it. Drawing it per bot keeps the bots from all searching in the same frame.
    RandomTimer = random.Range(2.0f, 6.0f);
    const std::int32_t draw = random.Range(0, 10);
    // The integer range excludes its upper end, so the draw is 0 to 9: 0-2 give Low (three in
    // ten), 3-7 Mid (five in ten), 8-9 High (two in ten). The owner's draw is the one that counts,
    // since `Init` carries it to the other copies.
    aIType = draw <= 2 ? AIType::Low : draw <= 7 ? AIType::Mid : AIType::High;
    // Both flags must fall on every copy, not just the owner's. A `dead_` left from the last life
    // would make `AIDeath` return at once, and a `dropped_` left set would keep the next crate
    // away.
    dead_ = false;
    dropped_ = false;
    if (IsMine()) {
        // A reused bot starts its new life whole: full health, walking, and with no memory of
        // how its last life ended.
        HP = MaxHP = 100;
        if (nav) nav->SetEnabled(true);
        deathReason = 0;
        lastHitEnemy = nullptr;
        hitDir = glm::vec3(0);
        if (auto* names = NameLibrarySystem::Instance()) AIID = names->GetNameBySystemLanguage();
        // The buffered target also serves clients that join later. The -1 fills the mask index,
        // which `Init` does not read.
        RPCSender::CallRPC<&AIMotor::Init>(view.get(), *this, RpcTargets::OthersBuffered, 100, 100,
                                           static_cast<std::int32_t>(aIType), -1, AIID);
        // In a room the call reaches only the others; the owner's own list holds the name
        // too, so that its next bot is not given it again.
        if (Net(world()).InRoom()) {
            if (auto* relay = GameControlReceiver::_instance()) relay->useNameList.push_back(AIID);
        }
    }
    if (auto* control = OnlineControlSyem::Instance()) {
        // Searches, target choice and `FindParticipant` all walk this list, so a bot missing from
        // it can be neither seen nor named. `DestroyDeathBody` takes it out again.
        if (!Holds(control->playerObjList, &gameObject())) control->playerObjList.emplace_back(&gameObject());
    }
    // The counterpart of `OnDisable`: a living bot must not stay in the pool, or it could be woken
    // a second time in the middle of its life.
    if (links.Live() && links.deathAIObjList)
        std::erase_if(*links.deathAIObjList, [this](const cf::Ref<cf::GameObject>& o) { return o.get() == &gameObject(); });
    if (auto* marker = EnemyCreatTrigger::_instance()) enemyCreatTrigger = marker;
    // The check is an endless loop, so an earlier one has to stop before a new one starts.
    // Otherwise each activation would add another loop over the same candidates.
    if (targetCheck_.id != 0) StopStep(targetCheck_);
    targetCheck_ = StartStep(CheckAttackTargetStatus());
    if (IsMine() && AIPath::_Instance() && enemyCreatTrigger) {
        patrolTarget = AIPath::_Instance()->GetRandomPathInCurZone(enemyCreatTrigger->triggerID);
        if (patrolTarget) SetDestination(patrolTarget->transform().position());
    }
    // Cleared per life, so that the crate does not hold armour or a helmet given in an earlier
    // one.
    OwnAr = OwnHl = false;
    // A reused body stands up again: its animator still holds the pose of its last death.
    if (aiAnim && aiAnim->animator) aiAnim->animator->SetBool("Death_b", false);
    baseMesh = gameObject().GetComponentInChildren<cf::SkinnedMeshRenderer>(true);
}

// Runs whenever the object is switched off, which `DestroyDeathBody` does as its last step.
// Pending calls and steps are dropped first, so a bot lying in the pool is not armed or equipped
// by a timer of its last life. Then the bot enters the pool, once at most.
void AIMotor::OnDisable() {
    CancelCalls();
    StopAllSteps();
    // The handle's step is already gone. Clearing it makes the next activation skip `StopStep`.
    targetCheck_ = {};
    auto& links = world().Service<BotMatchLinks>();
    if (links.Live() && links.deathAIObjList && !Holds(*links.deathAIObjList, &gameObject()))
        links.deathAIObjList->emplace_back(&gameObject());
}

bool AIMotor::CheckEscapeToSafe() {
    auto* registry = AIPath::_Instance();
    // `poisonGasCount` is a running sum that `SetPoisoningStatus` raises or lowers. Without a zone
    // marker or a way point registry the answer is false.
    return poisonGasCount > 0 && enemyCreatTrigger && registry && !registry->IsInSafeZone(enemyCreatTrigger->triggerID);
}

// ---------------------------------------------------------------- timed equipment

void AIMotor::SetWeaponOnActive(bool IsDownCreate) {
    // Only the owner rolls equipment; the copies learn the results through the remote calls that
    // the three actions send.
    if (!IsMine()) return;
    auto& random = world().random();
    if (IsDownCreate) {
        // This path starts one step per item, each with its own wait of 30 to 49 whole seconds.
        // The other path below uses delayed calls of 25 to 39 seconds.
        const InvokeAction steps[] = {&AIMotor::OnRandomWeapon, &AIMotor::OnRandomArmour, &AIMotor::OnRandomHelmet};
        for (std::size_t i = 0; i < 3; ++i) {
            const float wait = static_cast<float>(random.Range(30, 50));
            // The lambda captures nothing and takes all it needs as parameters, because a
            // coroutine copies its parameters into its frame, while captures would die with the
            // temporary lambda at the end of this statement. `self` is a reference; `OnDisable`
            // ends the step before it could act on a pooled bot.
            equipSteps_[i] = StartStep([](AIMotor& self, InvokeAction action, float seconds) -> cf::Step {
                co_await cf::Wait(seconds);
                (self.*action)();
            }(*this, steps[i], wait));
        }
        return;
    }
    DoInvoke(&AIMotor::OnRandomWeapon, static_cast<float>(random.Range(25, 40)));
    DoInvoke(&AIMotor::OnRandomArmour, static_cast<float>(random.Range(25, 40)));
    DoInvoke(&AIMotor::OnRandomHelmet, static_cast<float>(random.Range(25, 40)));
}

void AIMotor::DoInvoke(InvokeAction action, float WaitSec) {
    // `CallLater` takes the method as a template argument, so the runtime pointer has to be
    // matched against known methods. An action other than these three is ignored without a sign,
    // so a new timed action needs its own branch here.
    if (action == &AIMotor::OnRandomWeapon) CallLater<&AIMotor::OnRandomWeapon>(WaitSec);
    else if (action == &AIMotor::OnRandomArmour) CallLater<&AIMotor::OnRandomArmour>(WaitSec);
    else if (action == &AIMotor::OnRandomHelmet) CallLater<&AIMotor::OnRandomHelmet>(WaitSec);
}

void AIMotor::OnRandomWeapon() {
    AIWeapon pick;
    // `pick` serves just to draw a type. Every copy, this one included, builds its own `AIWeapon`
    // from that type in `InitWeapon`.
    pick.Init(world().random());
    RPCSender::CallRPC<&AIMotor::setOwnWeapon>(view.get(), *this, RpcTargets::All, pick.weaponType);
    RPCSender::CallRPC<&AIMotor::InitWeapon>(view.get(), *this, RpcTargets::All, pick.weaponType);
}

void AIMotor::SendEquipment(bool armour) {
    // The draw is 0 to 9 and 0-7 give nothing, so each item is handed out two times in ten. Armour
    // and helmet roll separately, so a bot may get both, one or neither.
    if (world().random().Range(0, 10) <= 7) return;
    if (armour) RPCSender::CallRPC<&AIMotor::EquipArmour>(view.get(), *this, RpcTargets::All);
    else RPCSender::CallRPC<&AIMotor::EquipHelmet>(view.get(), *this, RpcTargets::All);
}

void AIMotor::OnRandomArmour() { SendEquipment(true); }
void AIMotor::OnRandomHelmet() { SendEquipment(false); }

// ---------------------------------------------------------------- receivers

void AIMotor::Init(std::int32_t HP_, std::int32_t MaxHP_, std::int32_t AIType_, std::int32_t, std::string AIName) {
    // The whole message is judged before any field changes, so a bad one leaves the bot as it was.
    // The bound of 2 on the type keeps the cast below within the declared values of `AIType`.
    if (MaxHP_ < 1 || HP_ < 0 || HP_ > MaxHP_ || AIType_ < 0 || AIType_ > 2) return;
    HP = HP_;
    MaxHP = MaxHP_;
    AIID = std::move(AIName);
    if (auto* relay = GameControlReceiver::_instance()) relay->useNameList.push_back(AIID);
    // The owner has already fetched its parts and drawn its difficulty in `OnEnemyObjActive`, so
    // just the other copies take them here.
    if (!IsMine()) {
        FetchParts();
        aIType = static_cast<AIType>(AIType_);
    }
}

void AIMotor::setOwnWeapon(std::int32_t id) {
    if (id < 0 || id >= rpc::kDropItemCount) return;  // an index into the loot list
    ownWeapon = id;
}

void AIMotor::InitWeapon(std::int32_t WeaponType) {
    if (WeaponType < 0 || WeaponType >= rpc::kDropItemCount) return;
    weapon.emplace();
    weapon->Init(WeaponType);
    // An id without a model still yields a working weapon. `curWeaponModel` then keeps its earlier
    // value, and that model is shown again below.
    const std::int32_t index = WeaponModelOf(WeaponType);
    if (index >= 0 && index < static_cast<std::int32_t>(weaponModels.size())) {
        curWeaponModel = weaponModels[static_cast<std::size_t>(index)];
        weaponModelIndex = index;
    }
    // All models go off before the chosen one goes on, so that a change of weapon never leaves two
    // in the hand.
    for (const auto& m : weaponModels)
        if (m) m->SetActive(false);
    if (curWeaponModel) {
        curWeaponModel->SetActive(true);
        ShotEffectControl = nullptr;
        if (const auto* type = world().content().FindType("ComPonentControl"))
            ShotEffectControl = curWeaponModel->GetComponentOfType(*type);
    }
    if (aiAnim) aiAnim->Init(WeaponType, false);
}

void AIMotor::EquipArmour() {
    if (!Armour) return;
    Armour->SetActive(true);
    // `OnHit` asks whether the armour object is active, while the crate asks `OwnAr`.
    // `UnEquipArmour` leaves `OwnAr` set, so armour shot to pieces still counts as given in this
    // life. A second call while it is worn refills the points to 120.
    OwnAr = true;
    arHp = kArmourPoints;
    if (cf::GameObject* first = Armour->child(0)) first->SetActive(true);
}

void AIMotor::UnEquipArmour() {
    if (!Armour) return;
    // All three children go off, though equipping turns on just the first, so the next set starts
    // from the same look whichever child was showing.
    SetChildrenOff(*Armour);
    Armour->SetActive(false);
}

void AIMotor::EquipHelmet() {
    if (!Helmet) return;
    Helmet->SetActive(true);
    OwnHl = true;
    hlHp = kHelmetPoints;
    if (cf::GameObject* first = Helmet->child(0)) first->SetActive(true);
}

void AIMotor::UnEquipHelmet() {
    if (!Helmet) return;
    SetChildrenOff(*Helmet);
    Helmet->SetActive(false);
}

void AIMotor::UpdateHP(std::int32_t HP_) {
    // Only the upper bound is checked: a killing hit may bring a value below zero, such as 10 - 25
    // = -15, and it must get through for the owner's loop to stop. `MaxHP` has to be set before,
    // by activation or by `Init`.
    if (HP_ > MaxHP) return;
    HP = HP_;
}

// ---------------------------------------------------------------- registry

void AIMotor::Describe(cf::TypeBuilder<AIMotor>& t) {
    t.Base<AIBase>();
    CF_FIELD(t, aIType);
    CF_FIELD(t, shootPoint);
    CF_FIELD(t, bloodFX);
    CF_FIELD(t, Armour);
    CF_FIELD(t, Helmet);
    CF_FIELD(t, ownWeapon);
    CF_FIELD(t, weaponModels);
    CF_FIELD(t, enemyCreatTrigger);
    CF_FIELD(t, weaponModelIndex);
    CF_FIELD(t, patrolTarget);
    CF_FIELD(t, escapeTarget);
    // Registered through the overloaded accessor pair `ArHp()` and `ArHp(float)`, not through the
    // field `arHp`.
    CF_PROPERTY(t, ArHp, float);
    CF_PROPERTY(t, HlHp, float);
    CF_FIELD(t, curWeaponModel);
    CF_FIELD(t, wayPaths);
    CF_FIELD(t, patrolTargetDis);
    CF_FIELD(t, searchTargetDis);
    CF_FIELD(t, shootTimer);
    CF_FIELD(t, poisonTimer);
    CF_FIELD(t, SearchTimer);
    CF_FIELD(t, RandomTimer);
    CF_FIELD(t, hitDir);
    CF_FIELD(t, lastHitEnemy);
    CF_FIELD(t, InjuredEscTarget);
    CF_FIELD(t, OwnAr);
    CF_FIELD(t, OwnHl);
    CF_FIELD(t, safePos);
    CF_FIELD(t, baseMesh);
    CF_FIELD(t, SoundDirTimer);
    CF_FIELD(t, moveTimer);
    CF_FIELD(t, CurTargetsList);
    CF_FIELD(t, hitEnemy);
    CF_METHOD(t, OnRandomWeapon);
    CF_METHOD(t, OnRandomArmour);
    CF_METHOD(t, OnRandomHelmet);
    CF_METHOD(t, AttackMotion);
    CF_METHOD(t, ReloadOver);
    CF_METHOD(t, AttackMove);
    // `AttackMotion` reaches a struck bot by sending the message "OnHit" by name, so this entry
    // must keep that name.
    CF_METHOD(t, OnHit);
    // Each method sent through `RPCSender::CallRPC` in the bot's sources has its entry in this
    // block. A new remote call needs one too.
    GAME_RPC_RECEIVER(t, AIMotor, Init);
    GAME_RPC_RECEIVER(t, AIMotor, setOwnWeapon);
    GAME_RPC_RECEIVER(t, AIMotor, InitWeapon);
    GAME_RPC_RECEIVER(t, AIMotor, EquipArmour);
    GAME_RPC_RECEIVER(t, AIMotor, UnEquipArmour);
    GAME_RPC_RECEIVER(t, AIMotor, EquipHelmet);
    GAME_RPC_RECEIVER(t, AIMotor, UnEquipHelmet);
    GAME_RPC_RECEIVER(t, AIMotor, UpdateHP);
    GAME_RPC_RECEIVER(t, AIMotor, OnHitGetTarget);
    GAME_RPC_RECEIVER(t, AIMotor, GetAttackTarget);
    GAME_RPC_RECEIVER(t, AIMotor, ShootEffect);
    GAME_RPC_RECEIVER(t, AIMotor, AIDeath);
    GAME_RPC_RECEIVER(t, AIMotor, DropItem);
    GAME_RPC_RECEIVER(t, AIMotor, DestroyDeathBody);
}

}  // namespace game
