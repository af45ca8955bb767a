#pragma once
// A creature that idles and wanders about its home point, watches the player who comes
// near, chases the one who comes nearer, runs home when the chase leads too far, and dies
// into a ragdoll. It moves by setting its own pose (no navigation agent) and drives the
// animator's "Speed". Until an object tagged "Player" exists it only idles, and looks for
// one each frame.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/nav/nav_agent.h"

namespace game {

class EnemyController : public cf::Component {
public:
    enum class AIState : std::int32_t { STAND = 0, ESCAPE = 1, MOVE = 2, CHASE = 3, ATTACK = 4, RETURN = 5 };

    float maxHp = 100;
    float hp = 0;
    cf::Ref<cf::GameObject> hurtTarget;
    std::vector<cf::Ref<cf::GameObject>> enemyWeapons;
    std::int32_t enemyID = 0;  // the death template in the match's `enemyDeathPrefabs`
    cf::Ref<cf::Animator> enemyAni;
    cf::Ref<cf::Rigidbody> enemyRigi;
    cf::Ref<cf::NavMeshAgent> enemyAgent;
    cf::Ref<cf::GameObject> playerUnit;
    cf::Ref<cf::Animator> thisAnimator;
    glm::vec3 initialPosition{0};
    float wanderRadius = 0, alertRadius = 0, defendRadius = 0, chaseRadius = 0, attackRange = 0;
    float walkSpeed = 0, runSpeed = 0, turnSpeed = 0;
    AIState currentState = AIState::STAND;
    std::array<float, 3> actionWeight{3000, 3000, 4000};
    float actRestTme = 0;
    float lastActTime = 0;
    float diatanceToPlayer = 0, diatanceToInitial = 0;
    glm::quat targetRotation{1, 0, 0, 0};
    bool is_Warned = false, is_Running = false;

    void TakeDamage(float damage);
    void RandomAction();
    void EnemyDistanceCheck();
    void WanderRadiusCheck();
    void WarningCheck();
    void ChaseRadiusCheck();
    void ReturnCheck();

    void OnCreate();
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<EnemyController>& t);

private:
    void Measure();
    void Turn();
    void StepForward(float speed);
    void Face(const glm::vec3& point);
    // The player test of the idle and wandering states.
    void PlayerTest();
    float Now() const { return static_cast<float>(world().time().time); }
    bool dead_ = false;
};

}  // namespace game

template <>
struct cf::EnumNames<game::EnemyController::AIState> {
    using S = game::EnemyController::AIState;
    static constexpr std::pair<S, std::string_view> values[] = {{S::STAND, "STAND"}, {S::ESCAPE, "ESCAPE"},
                                                                {S::MOVE, "MOVE"},   {S::CHASE, "CHASE"},
                                                                {S::ATTACK, "ATTACK"}, {S::RETURN, "RETURN"}};
};
