// The owner's per-frame loop of the online bot: the poison, the target search, the choice
// of a target, the attack or chase, the patrol, the two escapes, and the periodic clean-up
// of the candidates. Copies that do not own the bot run none of it.
//
// The costly work keeps its own rhythm: the search walks the participants once per search
// interval (2 to 6 s), the candidates are checked every 0.5 s, and the line test runs only
// while a target stands beyond the weapon's reach.

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/rotation.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/core/content.h"
#include "game/bots/ai_anim.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/bot_links.h"
#include "game/bots/character_target_list.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"

namespace game {

namespace {

// Together these take 2 points every 2 seconds, so a bot with 100 health lives through 49 ticks
// outside the circle and dies at the 50th.
constexpr float kPoisonTick = 2;
constexpr std::int32_t kPoisonDamage = 2;
constexpr float kTargetCheckSeconds = 0.5f;
constexpr float kPatrolStop = 0.5f;
// At most one target call a second per bot: 99 unarmed bots drawing every frame would
// otherwise send ~3000 calls a second, far over the room service's cap of a client.
constexpr double kTargetCallGap = 1.0;

float Sqr(float v) { return v * v; }
// Distances are compared as squares to spare the root, so the other side of each comparison has to
// be squared as well: a limit of 15 is tested as 225.
float DistanceSqr(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Both helpers pass a null object through as null, so a caller can look up and test in one step.
AIMotor* BotOf(const cf::GameObject* o) { return o ? o->GetComponent<AIMotor>() : nullptr; }
PlayerMoveControl* PlayerOf(const cf::GameObject* o) { return o ? o->GetComponent<PlayerMoveControl>() : nullptr; }

}  // namespace

void AIMotor::OnFrame() {
    if (!IsMine()) return;
    // Covers the time between the fatal hit and the body's removal: the agent goes off, so the bot
    // stops walking and makes no more decisions.
    if (HP <= 0) {
        if (nav && nav->enabled()) nav->SetEnabled(false);
        return;
    }
    const float dt = world().time().deltaTime;
    UpdateAIMotion();
    // A target choice that came too soon after the last call is offered again each frame until the
    // gap has passed.
    if (targetCallPending_) TellAttackTarget();
    // Lowered after `UpdateAIMotion`, so the frame that fires already counts towards the wait for
    // the next shot.
    if (shootTimer > 0) shootTimer -= dt;
    SoundDirTimer += dt;
    const auto& links = world().Service<BotMatchLinks>();
    glm::vec3 centre;
    float radius = 0;
    // The condition relies on its order: `poisonCircle` fills `centre` and `radius`, and the
    // distance is read only once it has succeeded. Without a circle the bot counts as inside.
    if (links.Live() && links.poisonCircle && links.poisonCircle(world(), centre, radius) &&
        glm::distance(transform().position(), centre) > radius) {
        // The timer pauses inside the circle and is not refilled. A bot that has spent 1.5 of its
        // 2 seconds outside and comes back later takes damage after another 0.5.
        poisonTimer -= dt;
        if (poisonTimer <= 0) {
            PoisonDamage();
            poisonTimer = kPoisonTick;
        }
        // `UpdateAIMotion` reads this flag in the next frame, since it has already run in this
        // one.
        safePos = false;
    } else {
        safePos = true;
    }
}

void AIMotor::PoisonDamage() {
    // Poison goes straight to health and passes by armour and helmet.
    HP -= kPoisonDamage;
    RPCSender::CallRPC<&AIMotor::UpdateHP>(view.get(), *this, RpcTargets::All, HP);
    if (HP <= 0) {
        // Must be set before the call, because `ReportDeath` reads it to name the smog and to
        // leave out the kill credit.
        deathReason = kDeathByPoison;
        RPCSender::CallRPC<&AIMotor::AIDeath>(view.get(), *this, RpcTargets::All);
    }
}

void AIMotor::WalkTo(cf::GameObject* point) {
    if (point) SetDestination(point->transform().position());
}

void AIMotor::UpdateAIMotion() {
    if (!cTargetsList) return;
    CharacterTargetList& targets = *cTargetsList;
    const float dt = world().time().deltaTime;
    // Flight from an attacker comes before everything else, even a target within reach. It lasts
    // as long as `enemyTarget` is set; once that is gone, the next line drops the flag.
    if (targets.enemyTarget && isInjuredEsc) {
        InjuredEscape(false);
        return;
    }
    if (!targets.enemyTarget) isInjuredEsc = false;

    // With no more than one known enemy the bot fights or patrols. From two on it skips the search
    // and the attack and just looks for a place to go.
    if (targets.enemyTargetList.size() < 2) {
        // The timer is reset inside the search. With an interval of 4 s, the participants are
        // walked in the first frame after it has passed 4.
        if (SearchTimer > RandomTimer) SearchAttackTargetMotion();
        else SearchTimer += dt;
        cf::GameObject* target = targets.attackTarget.get();
        if (target && weapon) {
            const glm::vec3 at = target->transform().position();
            // Squared to match `DistanceSqr`: a range of 40 is tested as 1600.
            const float reach = static_cast<float>(weapon->shootRange * weapon->shootRange);
            // The bot stands and shoots within the weapon's range, or beyond it when nothing
            // blocks the line. Otherwise it walks closer.
            if (DistanceSqr(transform().position(), at) <= reach || CheckCanShootEnemy()) {
                moveTimer += dt;
                if (nav && nav->enabled()) nav->SetStopped(true);
                if (shootTimer <= 0) {
                    AttackMotion();
                    // The pause starts even if the call only began a reload, so an empty weapon is
                    // tried at the same pace as a loaded one.
                    shootTimer = weapon ? weapon->shootTime : 0;
                }
            } else {
                if (nav) {
                    nav->SetStoppingDistance(static_cast<float>(weapon->shootRange));
                    // The shooting branch stops the agent, so the chase has to release it before a
                    // new destination has any effect.
                    if (nav->isStopped()) nav->SetStopped(false);
                }
                SetDestination(at);
            }
            const glm::vec3 targetDir = at - transform().position();
            // With both at the same point there is no direction to look in, so the bot keeps its
            // rotation.
            if (glm::dot(targetDir, targetDir) > 0) {
                const glm::quat tempRota = cf::LookRotation(targetDir);
                // Turns half of the remaining angle each frame: 90 degrees off becomes 45, then
                // 22.5. Shots do not wait for the turn, since they aim at the target itself.
                transform().SetRotation(glm::slerp(transform().rotation(), tempRota, 0.5f));
            }
            // A bot that has begun to flee is let go, and the next frame goes on without a target.
            if (AIMotor* bot = BotOf(targets.attackTarget.get()); bot && bot->isInjuredEsc) targets.attackTarget = nullptr;
        } else {
            // Undoes the long stopping distance of a chase, with which the bot would halt far from
            // its patrol point.
            if (nav) nav->SetStoppingDistance(kPatrolStop);
            if (!targets.attackTargetList.empty()) ChooseTargetMotion();
            PatrolMotion();
        }
        return;
    }

    const auto& links = world().Service<BotMatchLinks>();
    const bool shrinking = links.Live() && links.poisonState && *links.poisonState;
    // Poison rules the choice of the way when the circle is shrinking or the bot is already
    // outside it.
    if (shrinking || !safePos) {
        glm::vec3 centre;
        float radius = 0;
        auto* safe = SafeArea::Instance();
        const bool circle = links.Live() && links.poisonCircle && links.poisonCircle(world(), centre, radius);
        // An escape point that still lies within the circle's radius of the safe area is kept;
        // without this test a new one would be drawn every frame and the bot would turn about on
        // the spot.
        if (escapeTarget && safe && circle &&
            DistanceSqr(escapeTarget->transform().position(), safe->transform().position()) <= Sqr(radius))
            return;
        auto* registry = AIPath::_Instance();
        cf::GameObject* point = registry ? registry->GetRandomPathInCurZone(1) : nullptr;
        if (!point) return;  // no way point to flee to: keep going where it goes
        escapeTarget = point;
        patrolTarget = nullptr;
        if (nav && nav->enabled()) nav->ResetPath();
        WalkTo(point);
        return;
    }
    EscapeMotion();
}

void AIMotor::SearchAttackTargetMotion() {
    if (auto* control = OnlineControlSyem::Instance(); control && cTargetsList) {
        // A participant counts as seen by distance alone, here 150 units; walls are not tested.
        // This fills the candidate list, and the choice among them is made in
        // `ChooseTargetMotion`.
        for (const auto& o : control->playerObjList)
            if (o && IsTargetInSight(o.get())) cTargetsList->AddAttackTargetList(o.get());
    }
    SearchTimer = 0;
}

bool AIMotor::IsTargetInSight(const cf::GameObject* TargetTr) const {
    if (!TargetTr || TargetTr == &gameObject()) return false;
    // The bot itself is refused above, or it would always be its own nearest candidate. At exactly
    // the search distance a target is already out of sight.
    return DistanceSqr(transform().position(), TargetTr->transform().position()) < Sqr(searchTargetDis);
}

bool AIMotor::CheckCanShootEnemy() {
    if (!shootPoint || !cTargetsList || !cTargetsList->attackTarget) return false;
    // The line is free when the cast meets nothing between the muzzle and the target's origin.
    // Without a target or a shoot point the answer is false, and the bot walks on.
    return !cf::Physics(world()).Linecast(shootPoint->transform().position(),
                                          cTargetsList->attackTarget->transform().position(), nullptr,
                                          cf::DefaultRaycastLayers(world().content()));
}

void AIMotor::ChooseTargetMotion() {
    CharacterTargetList& targets = *cTargetsList;
    const cf::GameObject* before = targets.attackTarget.get();
    // `CurTargetsList` is a scratch list: filled here with players and with bots that are not
    // fleeing, drawn from, then emptied. If nobody qualifies, the earlier target stays.
    // `cTargetsList` is not tested, so the caller must have done it, as `UpdateAIMotion` does.
    for (const auto& o : targets.attackTargetList) {
        if (!o) continue;
        AIMotor* bot = BotOf(o.get());
        if ((bot && !bot->isInjuredEsc) || PlayerOf(o.get())) CurTargetsList.push_back(o);
    }
    if (!CurTargetsList.empty()) {
        targets.attackTarget =
            CurTargetsList[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(CurTargetsList.size())))];
        CurTargetsList.clear();
    }
    cf::GameObject* target = targets.attackTarget.get();
    if (!target) return;
    // The copies hold the target this copy held before the draw (every other change of it
    // reaches all copies alike), unless a telling is still held back.
    if (target == before && !targetCallPending_) return;
    TellAttackTarget();
}

void AIMotor::TellAttackTarget() {
    const double now = world().time().time;
    // After a call at 10.0 s, a choice at 10.3 s is just marked. `OnFrame` sends it at 11.0 s,
    // with the target that holds then, so several choices within the gap become one call.
    if (now < nextTargetCall_) {
        targetCallPending_ = true;
        return;
    }
    targetCallPending_ = false;
    cf::GameObject* target = cTargetsList ? cTargetsList->attackTarget.get() : nullptr;
    // A target that has vanished meanwhile sends nothing and does not start a new gap, so the next
    // choice can go out at once.
    if (!target) return;
    nextTargetCall_ = now + kTargetCallGap;
    if (AIMotor* bot = BotOf(target))
        RPCSender::CallRPC<&AIMotor::GetAttackTarget>(view.get(), *this, RpcTargets::All, bot->AIID, false);
    else if (PlayerMoveControl* player = PlayerOf(target))
        RPCSender::CallRPC<&AIMotor::GetAttackTarget>(view.get(), *this, RpcTargets::All, player->playerName, true);
}

void AIMotor::GetAttackTarget(std::string TargetID, bool isPlayer) {
    if (!cTargetsList) return;
    // The name is looked up among the candidates this copy already holds. If it is not there, the
    // current target stays.
    for (const auto& o : cTargetsList->attackTargetList) {
        if (!o) continue;
        if (isPlayer) {
            if (PlayerMoveControl* p = PlayerOf(o.get()); p && p->playerName == TargetID) cTargetsList->attackTarget = o;
        } else if (AIMotor* b = BotOf(o.get()); b && b->AIID == TargetID) {
            cTargetsList->attackTarget = o;
        }
    }
}

void AIMotor::ChangeTarget(cf::GameObject* AttackTarget) {
    if (!cTargetsList || !AttackTarget) return;
    // The target has to be in the candidate list as well, because the periodic check looks only at
    // list entries when it clears a target that has gone too far.
    cTargetsList->AddAttackTargetList(AttackTarget);
    cTargetsList->attackTarget = AttackTarget;
}

void AIMotor::PatrolMotion() {
    const glm::vec3 here = transform().position();
    // A chase or an escape may have sent the agent elsewhere, so it is pointed back at the patrol
    // point. `HeadsFor` spares setting the same destination every frame.
    if (patrolTarget && nav && nav->enabled() && !HeadsFor(patrolTarget->transform().position()))
        WalkTo(patrolTarget.get());
    // Within 15 units the point counts as reached and a new one is drawn from the bot's zone. If
    // none can be had, the old one stays.
    if (patrolTarget && DistanceSqr(patrolTarget->transform().position(), here) >= Sqr(patrolTargetDis)) return;
    if (!nav || !nav->enabled() || !enemyCreatTrigger) return;
    auto* registry = AIPath::_Instance();
    cf::GameObject* point = registry ? registry->GetRandomPathInCurZone(enemyCreatTrigger->triggerID) : nullptr;
    if (!point) return;
    patrolTarget = point;
    escapeTarget = nullptr;
    WalkTo(point);
}

void AIMotor::EscapeMotion() {
    // Keeps walking until it is within 15 units of the escape point. The points come from zone 1,
    // as in the poison branch, not from the bot's own zone.
    if (escapeTarget && DistanceSqr(escapeTarget->transform().position(), transform().position()) >= Sqr(patrolTargetDis))
        return;
    auto* registry = AIPath::_Instance();
    cf::GameObject* point = registry ? registry->GetRandomPathInCurZone(1) : nullptr;
    if (!point) return;
    escapeTarget = point;
    patrolTarget = nullptr;
    WalkTo(point);
}

void AIMotor::InjuredEscape(bool IsAttack) {
    if (!cTargetsList) return;
    // The flag says whom to run from: the bot's own attack target, or the enemy that hit it. The
    // loop in `UpdateAIMotion` passes false.
    cf::GameObject* threat = IsAttack ? cTargetsList->attackTarget.get() : cTargetsList->enemyTarget.get();
    if (!threat) return;
    const glm::vec3 here = transform().position();
    if (!InjuredEscTarget || DistanceSqr(InjuredEscTarget->transform().position(), here) < Sqr(patrolTargetDis)) {
        if (!wayPaths) return;
        cf::GameObject* best = nullptr;
        // Starts below zero so that even a point right at the threat, at distance 0, can be taken.
        // The point farthest from the threat wins, however far it is from the bot.
        float bestDistance = -1;
        for (const auto& p : wayPaths->Points()) {
            if (!p) continue;
            const float d = DistanceSqr(p->transform().position(), threat->transform().position());
            if (d > bestDistance) bestDistance = d, best = p.get();
        }
        if (!best) return;
        InjuredEscTarget = best;
        // One goal at a time: with the other two cleared, patrol and escape draw fresh points once
        // the flight is over.
        escapeTarget = patrolTarget = nullptr;
    }
    if (!HeadsFor(InjuredEscTarget->transform().position())) WalkTo(InjuredEscTarget.get());
}

void AIMotor::AttackMove() {
    // `moveTimer` grows only while the bot stands and shoots, so a step aside comes after at least
    // half a second of that.
    if (moveTimer < 0.5f || !wayPaths) return;
    moveTimer = 0;
    if (nav) nav->SetStoppingDistance(kPatrolStop);
    const auto& points = wayPaths->Points();
    if (points.empty()) return;
    WalkTo(points[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(points.size())))].get());
}

cf::Step AIMotor::CheckAttackTargetStatus() {
    for (;;) {
        // The wait comes first in the loop, so the `continue` below cannot spin without giving up
        // the frame. The loop has no end of its own; `OnDisable` stops it.
        co_await cf::Wait(kTargetCheckSeconds);
        if (!cTargetsList) continue;
        CharacterTargetList& targets = *cTargetsList;
        // Drops vanished entries, the bot itself and whoever has gone beyond the search distance.
        // If the dropped one is the current target, the target is cleared with it, so the bot does
        // not chase somebody who is no longer a candidate.
        std::erase_if(targets.attackTargetList, [&](const cf::Ref<cf::GameObject>& o) {
            if (!o) return true;
            if (o.get() == &gameObject()) {
                targets.attackTarget = nullptr;
                return true;
            }
            if (IsTargetInSight(o.get())) return false;
            if (targets.attackTarget == o) targets.attackTarget = nullptr;
            return true;
        });
    }
}

}  // namespace game
