// The offline bot's state machine: one step a frame on its navigation agent (patrol, notice
// the player, chase, attack, flee, fight another bot), the distances sampled every 0.3 s,
// and the poison ticks outside the circle.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/math/rotation.h"
#include "engine/math/vector.h"
#include "game/bots/enemy.h"
#include "game/bots/player_locked.h"
#include "game/match/poison_circle.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

constexpr float kStuckSample = 1, kStuckTest = 2;  // seconds of the patrol's stuck check
constexpr float kStuckDistance = 1;
constexpr float kFlightBeyond = 10;  // the flight point lies this far past the notice distance
constexpr float kGiveUpSeconds = 5;  // the flight and the bot fight end by then
constexpr float kTurnAwayDegrees = 30;
constexpr float kPoisonDamage = 5;
constexpr float kPoisonEvery = 1;
constexpr float kAimRaise = 0.5f;  // a bot aims at another bot's waist
// A new path is asked for when the goal has moved this far; a moving player or a strafe
// otherwise asks for one every frame.
constexpr float kGoalMoved = 0.5f;

}  // namespace

void Enemy::OnFrame() {
    auto* player = PlayerMoveControlOffline::Instance();
    if (player && player->isDeath) {
        if (m_BehaviorState) m_BehaviorState->SetNoWeapon();
        return;
    }
    if (isWait) {
        RunAnimation();
        Speed(RunSpeed());
        if (!isPathNavigation) {
            SetRangdomPath();
            isPathNavigation = true;
        }
        m_PathDistance = glm::distance(transform().position(), m_PathSave);
        if (m_PathDistance <= PatrolDistance()) isPathNavigation = false;
    }
    if (m_Paths.empty()) return;
    if (!isWait) {
        StateStep();
        auto* circle = DuQuanTrigger::Instance();
        IsPoisoning = circle && glm::distance(transform().position(), circle->transform().position()) > circle->duQuanRadius();
    }
    if (!m_Target && player) m_Target = &player->gameObject();
    // The aim point is a child of the player: there is none to look for before the player.
    if (!playerTarget && player) playerTarget = world().FindWithTag("PlayerTrigger");
    if (m_weaponIndex == WeaponIndex{}) m_state = EnemyState::Move;
    PoisonStep(world().time().deltaTime);
}

void Enemy::StateStep() {
    switch (m_state) {
        case EnemyState::Move: Move(); break;
        case EnemyState::Run: Run(); break;
        case EnemyState::Attack: Attack(); break;
        case EnemyState::Escape: Escape(); break;
        case EnemyState::AttackAI: AttackAI(); break;
        case EnemyState::Death: Death(); break;
        default: break;  // nothing enters the others
    }
}

void Enemy::PoisonStep(float dt) {
    if (!IsPoisoning) return;
    // Kept running back inside the circle: the next tick outside may come at once.
    poisonTimer -= dt;
    if (poisonTimer > 0) return;
    if (auto* circle = DuQuanTrigger::Instance()) hurtTarget = &circle->gameObject();
    TakeDamage(kPoisonDamage);
    poisonTimer = kPoisonEvery;
}

void Enemy::ComputingDistance() {
    if (!playerTarget || !m_Target) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 target = m_Target->transform().position();
    m_PlayerDistance = glm::distance(target, here);
    m_PathDistance = glm::distance(m_PathSave, here);
    m_angle = cf::Angle(target - here, transform().forward());
}

// Both tests are strict: on the exact borders the player is neither seen nor out of sight.
bool Enemy::PlayerSeen() const {
    return m_PlayerDistance < FindPlayerDistance() && m_minAngle < m_angle && m_angle < m_maxAngle;
}

bool Enemy::PlayerOutOfSight() const {
    return m_PlayerDistance > FindPlayerDistance() || m_angle < m_minAngle || m_angle > m_maxAngle;
}

void Enemy::SetRangdomPath() {
    if (m_Paths.empty()) return;
    const auto& pick = m_Paths[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(m_Paths.size())))];
    if (!pick) return;
    m_PathSave = pick->transform().position();
    GoTo(m_PathSave);
}

void Enemy::Move() {
    const float dt = world().time().deltaTime;
    unusualTimer += dt;
    if (unusualTimer < kStuckSample) tempDis = m_PathDistance;
    if (unusualTimer > kStuckTest) {
        if (std::fabs(tempDis - m_PathDistance) <= kStuckDistance) m_state = EnemyState::Run;
        unusualTimer = 0;
    }
    if (!m_Target) return;
    RunAnimation();
    Speed(RunSpeed());
    if (PlayerSeen() && !isSendMsg) {
        auto* limiter = PlayerLocked::_instance();
        if (limiter && m_Target->CompareTag("Player")) limiter->AddLockedEnemy(gameObject());
        if (limiter && limiter->IsLocked(gameObject())) m_state = EnemyState::Run;
        else SetEscapePath();
    }
    if (PlayerOutOfSight() && !isPathNavigation) {
        SetRangdomPath();
        isPathNavigation = true;
    }
    if (PatrolDistance() >= m_PathDistance) isPathNavigation = false;
}

void Enemy::SetEscapePath() {
    Stopping(PatrolDistance());
    v = transform().position() - transform().forward() * (FindPlayerDistance() - m_PlayerDistance + kFlightBeyond);
    isSendMsg = false;
    isPathNavigation = false;
    m_state = EnemyState::Escape;
}

void Enemy::Escape() {
    unusualTimer += world().time().deltaTime;
    if (unusualTimer >= kGiveUpSeconds) {
        m_state = EnemyState::Run;
        unusualTimer = 0;
    }
    m_EscapeDistance = glm::distance(transform().position(), v);
    if (m_NavMeshAgent && m_EscapeDistance < m_NavMeshAgent->stoppingDistance()) m_state = EnemyState::Move;
    isPathNavigation = false;
    Speed(RunSpeed());
    GoTo(v);
    RunAnimation();
}

void Enemy::Run() {
    if (!m_Target) return;
    Stopping(PatrolDistance());
    Speed(RunSpeed());
    GoTo(m_Target->transform().position());
    RunAnimation();
    Gun(m_weaponIdel);
    if (PlayerOutOfSight()) UnlockPlayer();
    auto* limiter = PlayerLocked::_instance();
    const auto locked = limiter ? static_cast<std::int32_t>(limiter->LockedEnemys.size()) : 0;
    if (limiter && locked == limiter->maxLockByEnemy && locked > 1 && limiter->LockedEnemys.back().get() == &gameObject()) {
        // The newest of a full list turns on the oldest locker.
        Stopping(AttackDistance());
        limiter->RemoveLockedEnemy(gameObject());
        m_state = EnemyState::AttackAI;
    } else if (AttackDistance() > m_PlayerDistance) {
        Stopping(AttackDistance());
        m_state = EnemyState::Attack;
    }
}

void Enemy::UnlockPlayer() {
    m_state = EnemyState::Move;
    Stopping(PatrolDistance());
    if (auto* limiter = PlayerLocked::_instance(); limiter && m_Target) limiter->RemoveLockedEnemy(gameObject());
    isSendMsg = false;
    isPathNavigation = false;
}

void Enemy::Attack() {
    if (!m_Target) {
        UnlockPlayer();
        return;
    }
    if (static_cast<float>(m_bullet) < Bullets()) {
        Gun(m_weaponShot);
        if (m_BehaviorState) m_BehaviorState->SetIdleAnimation(-1);
        if (playerTarget) ShotRay(playerTarget->transform().position());
    } else {
        Reload();
    }
    FaceTowards(m_Target->transform().position());
    if (m_PlayerDistance > AttackDistance()) m_state = EnemyState::Run;
    if (m_angle > kTurnAwayDegrees && m_PlayerDistance > AttackMoveDiatance()) UnlockPlayer();
    if (m_PlayerDistance > AttackMoveDiatance()) AttackMove();
}

void Enemy::AttackMove() {
    if (!m_AttackMove) return;
    Stopping(0);
    RunAnimation();
    m_attackTimer += world().time().deltaTime;
    // A new side every second: left, right, back, forward.
    const int k = static_cast<int>(m_attackTimer) % 4;
    const glm::vec3 side = transform().right();
    const glm::vec3 ahead = transform().forward();
    const glm::vec3 dirs[] = {-side, side, -ahead, ahead};
    GoTo(transform().position() + dirs[k]);
}

void Enemy::Reload() {
    Gun(m_weaponReload);
    ReloadTimer += world().time().deltaTime;
    // The reload lasts as long as the body's current state on its first layer.
    cf::Animator* animator = m_BehaviorState ? m_BehaviorState->m_Animator.get() : nullptr;
    const float length = animator ? animator->GetCurrentAnimatorStateInfo(0).length : 0;
    if (ReloadTimer > length) {
        Gun(m_weaponShot);
        m_bullet = 0;
        ReloadTimer = 0;
    }
}

void Enemy::AttackAI() {
    unusualTimer += world().time().deltaTime;
    if (unusualTimer >= kGiveUpSeconds) {
        m_state = EnemyState::Run;
        unusualTimer = 0;
    }
    auto* limiter = PlayerLocked::_instance();
    if (limiter && !limiter->LockedEnemys.empty()) {
        if (cf::GameObject* oldest = limiter->LockedEnemys.front().get()) {
            m_AITarget = oldest;
            FaceTowards(oldest->transform().position());
        } else {
            world().Log("bots").info("LockedEnemys[0] is Null");
        }
    }
    if (!m_AITarget) return;
    const glm::vec3 target = m_AITarget->transform().position();
    aiDistance = glm::distance(transform().position(), target);
    GoTo(target);
    if (aiDistance > AttackDistance()) {
        RunAnimation();
    } else {
        Gun(m_weaponShot);
        if (m_BehaviorState) m_BehaviorState->SetIdleAnimation(-1);
        ShotRay(target + glm::vec3(0, kAimRaise, 0));
    }
    // Tested after the shot: this magazine gives one hit more than the one at the player.
    if (static_cast<float>(m_bullet) > Bullets()) Reload();
    const auto* other = m_AITarget->GetComponent<Enemy>();
    if (!other || (other->m_state != EnemyState::Attack && other->m_state != EnemyState::Move)) {
        m_AITarget = nullptr;
        m_state = EnemyState::Move;
        aiDistance = 0;
        Stopping(PatrolDistance());
        isSendMsg = false;
        isPathNavigation = false;
    }
}

// --- the agent and the animator

void Enemy::FaceTowards(const glm::vec3& point) {
    glm::vec3 d = point - transform().position();
    d.y = 0;
    if (glm::dot(d, d) > 1e-8f) transform().SetRotation(cf::LookRotation(glm::normalize(d)));
}

void Enemy::GoTo(const glm::vec3& point) {
    if (!m_NavMeshAgent) return;
    if (hasGoal_ && glm::distance(goal_, point) < kGoalMoved) return;
    hasGoal_ = m_NavMeshAgent->SetDestination(point);
    goal_ = point;
}

void Enemy::Stopping(float distance) {
    if (m_NavMeshAgent && m_NavMeshAgent->stoppingDistance() != distance) m_NavMeshAgent->SetStoppingDistance(distance);
}

void Enemy::Speed(float speed) {
    if (m_NavMeshAgent && m_NavMeshAgent->speed() != speed) m_NavMeshAgent->SetSpeed(speed);
}

void Enemy::RunAnimation() {
    if (m_BehaviorState) m_BehaviorState->SetRun(true);
}

void Enemy::Gun(WeaponType type) {
    if (m_BehaviorState) m_BehaviorState->SetGunAnimation(m_weaponIndex, type);
}

}  // namespace game
