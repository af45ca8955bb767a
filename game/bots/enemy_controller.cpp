/*
 * Runs the creature as a state machine, one step per OnFrame call: the state moves or turns the
 * body, then its check method measures distances and may choose the next state. Measure fills the
 * two distance fields, so it comes first in the checks that compare them. Face stores a goal in
 * targetRotation, and Turn eases the body towards it. OnStart has to order the radii before the
 * checks rely on them. TakeDamage stops the machine through dead_, updates the match counts and
 * leaves a pushed ragdoll in place of the creature.
 */
#include "game/bots/enemy_controller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/math/rotation.h"
#include "game/bots/bot_links.h"
#include "game/bots/ragdoll_replace.h"
#include "game/match/match_controller.h"
#include "game/player/player_move_control.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
// ReturnCheck ends the run home inside this distance, since a moving body would rarely hit the
// exact point.
constexpr float kHomeReach = 0.5f;
constexpr float kRagdollPush = 25;
constexpr float kRagdollSeconds = 4;

// A body of the death template by its fixed child path, counted from 0.
cf::Rigidbody* BodyAt(cf::GameObject& root, std::initializer_list<std::size_t> path) {
    // Returns null when a child on the path is missing or the last object has no rigid body, so
    // the caller has to test the result.
    cf::GameObject* o = &root;
    for (std::size_t i : path)
        if (!(o = o->child(i))) return nullptr;
    return o->GetComponent<cf::Rigidbody>();
}
}  // namespace

void EnemyController::OnCreate() {
    // Replaces whatever hp held before, so starting health is set through maxHp.
    hp = maxHp;
    enemyAni = GetComponent<cf::Animator>();
}

void EnemyController::OnStart() {
    playerUnit = world().FindWithTag("Player");
    initialPosition = transform().position();
    // The order matters: attackRange is held against the defendRadius that was just limited. With
    // alert 10, defend 15 and attack 12, defend becomes 10 and then attack becomes 10.
    // WarningCheck relies on defendRadius not exceeding alertRadius.
    defendRadius = std::min(alertRadius, defendRadius);
    attackRange = std::min(defendRadius, attackRange);
    wanderRadius = std::min(chaseRadius, wanderRadius);
    RandomAction();
}

// Draws one of the three calm states by weight and restarts the rest timer. The weights need no
// fixed sum: with 3000, 3000 and 4000, a draw of 2500 gives STAND, 5000 gives ESCAPE and 8000
// gives MOVE.
void EnemyController::RandomAction() {
    lastActTime = Now();
    const float w0 = actionWeight[0], w1 = actionWeight[1], w2 = actionWeight[2];
    const float r = world().random().Range(0.0f, w0 + w1 + w2);
    float speed = 0;
    if (r <= w0) {
        currentState = AIState::STAND;
    } else if (r <= w0 + w1) {
        currentState = AIState::ESCAPE;
        speed = 0.3f;
    } else {
        currentState = AIState::MOVE;
        // The integer upper bound is exclusive, so k is 1 to 4 and the heading is 90, 180, 270 or
        // 360 degrees.
        const std::int32_t k = world().random().Range(1, 5);
        targetRotation = cf::Euler(0, static_cast<float>(k * 90), 0);
        speed = 1;
    }
    if (enemyAni) enemyAni->SetFloat("Speed", speed);
}

void EnemyController::Measure() {
    const glm::vec3 here = transform().position();
    // Without a player the last distance stays in the field, so callers must check playerUnit
    // before acting on it.
    if (playerUnit) diatanceToPlayer = glm::distance(here, playerUnit->transform().position());
    diatanceToInitial = glm::distance(here, initialPosition);
}

void EnemyController::Turn() {
    // turnSpeed is the blend factor of a single call: 0 keeps the heading and 1 snaps to the goal.
    transform().SetRotation(cf::Slerp(transform().rotation(), targetRotation, turnSpeed));
}

void EnemyController::StepForward(float speed) {
    transform().SetPosition(transform().position() + transform().forward() * speed * world().time().deltaTime);
}

void EnemyController::Face(const glm::vec3& point) {
    const glm::vec3 d = point - transform().position();
    // A zero vector has no direction, so standing exactly on the point keeps the earlier goal.
    if (glm::dot(d, d) > 0) targetRotation = cf::LookRotation(d, kUp);
}

// Sorts the player's distance into rings. With attack 2, defend 5 and alert 10, a distance of 3
// gives CHASE and 7 gives ATTACK, while 1 and 12 leave the state as it is.
void EnemyController::PlayerTest() {
    if (!playerUnit) return;
    if (diatanceToPlayer < attackRange) return;
    if (diatanceToPlayer < defendRadius) currentState = AIState::CHASE;
    else if (diatanceToPlayer < alertRadius) currentState = AIState::ATTACK;
}

void EnemyController::EnemyDistanceCheck() {
    Measure();
    PlayerTest();
}

void EnemyController::WanderRadiusCheck() {
    Measure();
    PlayerTest();
    // Runs last so that the heading home replaces a random one drawn earlier in the same frame.
    if (diatanceToInitial > wanderRadius) Face(initialPosition);
}

// Leaves the ATTACK state inwards to CHASE or outwards to a calm state. Both tests cannot pass in
// one call, because defendRadius is at most alertRadius; between the two radii the creature keeps
// watching.
void EnemyController::WarningCheck() {
    Measure();
    if (diatanceToPlayer < defendRadius) {
        is_Warned = false;
        currentState = AIState::CHASE;
    }
    if (diatanceToPlayer > alertRadius) {
        is_Warned = false;
        RandomAction();
    }
}

void EnemyController::ChaseRadiusCheck() {
    Measure();
    // Either limit ends the chase: too far from home, or the player out of sight range. RETURN has
    // no player test, so the creature runs all the way home before it can notice the player again.
    if (diatanceToInitial > chaseRadius || diatanceToPlayer > alertRadius) currentState = AIState::RETURN;
}

void EnemyController::ReturnCheck() {
    Measure();
    if (diatanceToInitial < kHomeReach) {
        is_Running = false;
        RandomAction();
    }
}

void EnemyController::OnFrame() {
    if (dead_) return;
    if (!playerUnit) playerUnit = world().FindWithTag("Player");
    const bool watching = static_cast<bool>(playerUnit);
    switch (currentState) {
        case AIState::STAND:
        case AIState::ESCAPE:
            // The random draw comes before the distance check, so a player in range overrides the
            // new state in the same frame.
            if (Now() - lastActTime > actRestTme) RandomAction();
            EnemyDistanceCheck();
            break;
        case AIState::MOVE:
            StepForward(walkSpeed);
            Turn();
            if (Now() - lastActTime > actRestTme) RandomAction();
            WanderRadiusCheck();
            break;
        case AIState::CHASE:
            // With no player the state is kept and nothing moves; the chase resumes when one is
            // found.
            if (!watching) break;
            is_Running = true;
            // The step uses the heading of the previous frame; the turn follows it.
            StepForward(runSpeed);
            Face(playerUnit->transform().position());
            Turn();
            ChaseRadiusCheck();
            break;
        case AIState::ATTACK:
            if (!watching) break;
            // ATTACK turns on the spot to face the player; it neither steps nor deals damage here.
            is_Warned = true;
            Face(playerUnit->transform().position());
            Turn();
            WarningCheck();
            break;
        case AIState::RETURN:
            Face(initialPosition);
            Turn();
            StepForward(runSpeed);
            ReturnCheck();
            break;
    }
}

void EnemyController::TakeDamage(float damage) {
    // Later hits on a dead creature stop here, so one death changes the kill and alive counts
    // once.
    if (dead_) return;
    hp -= damage;
    if (hp > 0) return;
    hp = 0;
    dead_ = true;
    if (auto* player = hurtTarget ? hurtTarget->GetComponent<PlayerMoveControl>() : nullptr)
        player->KillCount(player->KillCount() + 1);
    // The alive count drops even when no player gets the kill.
    if (auto* control = OnlineControlSyem::Instance()) control->AliveCount(control->AliveCount() - 1);
    // The pose is copied before Destroy because the ragdoll is placed with it. The code below
    // still reads enemyID and hurtTarget, so this component has to outlive the Destroy call.
    const glm::vec3 at = transform().position();
    const glm::quat rotation = transform().rotation();
    world().Destroy(gameObject());
    const auto& links = world().Service<BotMatchLinks>();
    // An enemyID outside the list means no ragdoll; the death itself has already been counted.
    if (!links.Live() || !links.enemyDeathPrefabs || enemyID < 0 ||
        enemyID >= static_cast<std::int32_t>(links.enemyDeathPrefabs->size()))
        return;
    const cf::TemplateRef& prefab = (*links.enemyDeathPrefabs)[static_cast<std::size_t>(enemyID)];
    if (prefab.empty() || !world().HasTemplate(prefab.path)) return;
    cf::GameObject& body = world().Instantiate(prefab.path, at, rotation);
    auto* ragdoll = body.GetComponent<RagdollReplace>();
    if (ragdoll) ragdoll->SetEnabled(false);
    if (hurtTarget) {
        const glm::vec3 d = body.transform().position() - hurtTarget->transform().position();
        // Normalizing a zero vector would divide by zero, so a killer at the same position leaves
        // just the upward push.
        const glm::vec3 dir = glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0);
        for (cf::Rigidbody* rb : {BodyAt(body, {0, 10, 0, 0, 0, 0}), BodyAt(body, {0, 10, 0})}) {
            if (!rb) continue;
            // Adds a push away from the killer to an equal one upwards: for a direction of (1, 0,
            // 0) the sum is (25, 25, 0).
            rb->AddForce(dir * kRagdollPush + kUp * kRagdollPush, cf::ForceMode::VelocityChange);
            enemyRigi = rb;
        }
    }
    // Switched back on after both pushes, so the component stays off while they are applied.
    if (ragdoll) ragdoll->SetEnabled(true);
    world().Destroy(body, kRagdollSeconds);
}

void EnemyController::Describe(cf::TypeBuilder<EnemyController>& t) {
    CF_FIELD(t, maxHp);
    CF_FIELD(t, hp);
    CF_FIELD(t, hurtTarget);
    CF_FIELD(t, enemyWeapons);
    CF_FIELD(t, enemyID);
    CF_FIELD(t, enemyAni);
    CF_FIELD(t, enemyRigi);
    CF_FIELD(t, enemyAgent);
    CF_FIELD(t, playerUnit);
    CF_FIELD(t, thisAnimator);
    CF_FIELD(t, initialPosition);
    CF_FIELD(t, wanderRadius);
    CF_FIELD(t, alertRadius);
    CF_FIELD(t, defendRadius);
    CF_FIELD(t, chaseRadius);
    CF_FIELD(t, attackRange);
    CF_FIELD(t, walkSpeed);
    CF_FIELD(t, runSpeed);
    CF_FIELD(t, turnSpeed);
    CF_FIELD(t, currentState);
    CF_FIELD(t, actionWeight);
    CF_FIELD(t, actRestTme);
    CF_FIELD(t, lastActTime);
    CF_FIELD(t, diatanceToPlayer);
    CF_FIELD(t, diatanceToInitial);
    CF_FIELD(t, targetRotation);
    CF_FIELD(t, is_Warned);
    CF_FIELD(t, is_Running);
    CF_METHOD(t, TakeDamage);
}

}  // namespace game
