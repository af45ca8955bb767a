/*
 * Creates or wakes bots at the zone's points as the number alive falls, and clears the zone's bots
 * when no player is left in it. CheckAICreate picks the moment, CreatWait delays it, and
 * CreatEnemy reads the alive count afresh and does the work on the master client. The upper bands
 * share the latch aliveCountCreate, while isCreat belongs to the final zone. OnCreate has to fill
 * enemyCreatPos first, because CreatEnemy walks that list.
 */
#include "game/bots/enemy_creat_trigger.h"

#include <glm/gtc/quaternion.hpp>

#include "game/bots/ai_motor.h"
#include "game/bots/bot_links.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_sender.h"

namespace game {

void EnemyCreatTrigger::OnCreate() {
    enemyCreatPos.clear();
    gameObject().Walk(
        [this](cf::GameObject& o) {
            // The walk also visits the marker itself, which is not a spawn point.
            if (&o != &gameObject()) enemyCreatPos.emplace_back(&o);
        },
        true);
}

// Turns a method pointer into one of the two compile-time calls; a pointer to another method is
// ignored.
void EnemyCreatTrigger::DoInvokeRepeating(InvokeAction T, float WaitSec, float RepeatingSec) {
    // The spawner's one repeated action; the others are started from it.
    if (T == &EnemyCreatTrigger::CheckAICreate) CallRepeating<&EnemyCreatTrigger::CheckAICreate>(WaitSec, RepeatingSec);
    else if (T == &EnemyCreatTrigger::CheckAIInTrigger)
        CallRepeating<&EnemyCreatTrigger::CheckAIInTrigger>(WaitSec, RepeatingSec);
}

void EnemyCreatTrigger::CheckAICreate() {
    auto* control = OnlineControlSyem::Instance();
    const auto& links = world().Service<BotMatchLinks>();
    if (!control) return;
    const float A = control->AliveCount();
    const bool anyPlayer = !playerObjs.empty();
    const bool finalZone = isEnter && links.Live() && links.triggerID && static_cast<float>(triggerID) == *links.triggerID;
    // A spawn sets the latch, and the range below clears it for the next band. For example, 68
    // alive spawns, 60 re-arms, 48 spawns, 43 re-arms and 20 spawns. After that last band nothing
    // here clears the latch.
    if (A > 65 && A <= 70 && !aliveCountCreate && anyPlayer) {
        StartStep(CreatWait(false));
        aliveCountCreate = true;
    } else if (A > 50 && A <= 65 && aliveCountCreate) {
        aliveCountCreate = false;
    }
    if (A > 45 && A <= 50 && !aliveCountCreate && anyPlayer) {
        StartStep(CreatWait(false));
        aliveCountCreate = true;
    } else if (A > 40 && A <= 45 && aliveCountCreate) {
        aliveCountCreate = false;
    }
    if (A > 15 && A <= 25 && !aliveCountCreate && anyPlayer) {
        StartStep(CreatWait(false));
        aliveCountCreate = true;
    }
    if (A <= 9 && !isCreat && finalZone) {
        StartStep(CreatWait(false));
        isCreat = true;
    }
    // No latch is tested here, so a spawn starts on each check while the count is 6 or less.
    // CreatEnemy limits the result by comparing the players listed with the number alive.
    if (A <= 6 && finalZone) {
        StartStep(CreatWait(false));
        isCreat = true;
    }
    if (A <= 3 && finalZone) StartStep(CreatWait(false));
    if (A > 10 && A <= 15) CheckAIInTrigger();
}

cf::Step EnemyCreatTrigger::CreatWait(bool IsAllPos) {
    co_await cf::Wait(0.5f);
    CreatEnemy(IsAllPos);
}

void EnemyCreatTrigger::CreatEnemy(bool IsAllPos) {
    auto* control = OnlineControlSyem::Instance();
    auto& links = world().Service<BotMatchLinks>();
    if (!control || !control->IsMasterClient()) return;
    const float A = control->AliveCount();
    std::int32_t n = static_cast<std::int32_t>(enemyCreatPos.size());
    // Above 40 alive a random part of the points is used: 8 points give 1 to 7, taken from the
    // front of the list. A single point gives 1, and so does an empty list, which the loop bound
    // then handles.
    if (A > 40) n = n > 1 ? world().random().Range(1, n) : 1;
    if (IsAllPos) n = static_cast<std::int32_t>(enemyCreatPos.size());
    for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(enemyCreatPos.size()); ++i) {
        const auto& spot = enemyCreatPos[static_cast<std::size_t>(i)];
        const auto live = static_cast<float>(control->playerObjList.size());
        // The list size is read again for each point, so bots that join it during the loop count
        // against the limit. The point is skipped once the list holds as many as are alive, or 40.
        if (!spot || !(A > live) || control->playerObjList.size() >= 40) continue;
        const glm::vec3 at = spot->transform().position();
        auto* pool = links.Live() ? links.deathAIObjList : nullptr;
        // Dead references go first, so that the pool counts as empty when nothing in it can be
        // woken.
        if (pool) std::erase_if(*pool, [](const cf::Ref<cf::GameObject>& o) { return !o; });
        // An empty pool means a new networked bot; otherwise a pooled one is woken at the point
        // through its view id.
        if (!pool || pool->empty()) {
            if (!links.Live() || !links.enemyPrefabs || links.enemyPrefabs->empty()) continue;
            const auto& prefabs = *links.enemyPrefabs;
            const auto& pick = prefabs[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(prefabs.size())))];
            cf::GameObject* bot = Net(world()).Instantiate(pick.path, at, glm::quat(1, 0, 0, 0), true);
            if (auto* motor = bot ? bot->GetComponent<AIMotor>() : nullptr) motor->SetWeaponOnActive(false);
        } else if (links.setAIActive) {
            const auto& pick = (*pool)[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(pool->size())))];
            if (auto* view = pick->GetComponent<NetworkView>()) links.setAIActive(world(), view->ViewId(), at);
        }
    }
}

void EnemyCreatTrigger::CheckAIInTrigger() {
    if (!Net(world()).IsMasterClient()) return;
    // References to vanished players are dropped first, or they would still count as presence and
    // keep the bots.
    std::erase_if(playerObjs, [](const cf::Ref<cf::GameObject>& o) { return !o; });
    if (!playerObjs.empty() || AIObjs.empty()) return;
    for (const auto& o : AIObjs) {
        if (!o) continue;
        // The removal is sent to all clients, and the list is cleared afterwards so the same bots
        // are not removed twice.
        if (auto* motor = o->GetComponent<AIMotor>())
            RPCSender::CallRPC<&AIMotor::DestroyDeathBody>(motor->view.get(), *motor, RpcTargets::All);
    }
    AIObjs.clear();
}

void EnemyCreatTrigger::Describe(cf::TypeBuilder<EnemyCreatTrigger>& t) {
    CF_FIELD(t, triggerID);
    CF_FIELD(t, playerObjs);
    CF_FIELD(t, AIObjs);
    CF_FIELD(t, enemyCreatPos);
    CF_FIELD(t, boats);
    CF_FIELD(t, path);
    CF_FIELD(t, isCreat);
    CF_FIELD(t, aliveCountCreate);
    CF_FIELD(t, isEnter);
    CF_FIELD(t, hasCreated);
    CF_FIELD(t, normalEnter);
    CF_METHOD(t, CheckAICreate);
    CF_METHOD(t, CheckAIInTrigger);
}

}  // namespace game
