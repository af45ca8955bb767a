#pragma once
// The offline bot: the base `EnemyBase` with its stats and the bot `Enemy`, one scene object
// walking on a navigation agent with an animated body (child "SA_Character"), a muzzle
// ("RayPoint"), weapon models, armour and helmet. Its body (set-up, equipment, damage, death
// and crate) is in enemy.cpp; the state machine that drives it every frame in
// enemy_states.cpp and its shot in enemy_shot.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/bots/enemy_behavior_state.h"
#include "game/player/bot_target.h"

namespace game {

enum class EnemyState : std::int32_t { Move = 0, Idel, Attack, Run, Death, Escape, AttackAI, LockAI, Hurt };

class EnemyBase : public cf::Component {
public:
    float hp = 0;

    float MoveSpeed() const { return moveSpeed_; }
    void MoveSpeed(float v) { moveSpeed_ = v; }
    float RunSpeed() const { return runSpeed_; }
    void RunSpeed(float v) { runSpeed_ = v; }
    float HP() const { return hp; }
    void HP(float v) { hp = v; }
    float Bullets() const { return bullets_; }
    void Bullets(float v) { bullets_ = v; }
    float PatrolDistance() const { return patrolDistance_; }
    void PatrolDistance(float v) { patrolDistance_ = v; }
    float AttackDistance() const { return attackDistance_; }
    void AttackDistance(float v) { attackDistance_ = v; }
    float FindPlayerDistance() const { return findPlayerDistance_; }
    void FindPlayerDistance(float v) { findPlayerDistance_ = v; }
    float AttackMoveDiatance() const { return attackMoveDistance_; }
    void AttackMoveDiatance(float v) { attackMoveDistance_ = v; }

    virtual void Attack() {}
    virtual void Move() {}
    virtual void Death() {}
    virtual void Idel() {}
    virtual void Run() {}
    virtual void TakeDamage(float) {}
    virtual void AttackAI() {}

    static void Describe(cf::TypeBuilder<EnemyBase>& t);

protected:
    EnemyBase() = default;

private:
    float moveSpeed_ = 0, runSpeed_ = 0, bullets_ = 0, patrolDistance_ = 0, attackDistance_ = 0,
          findPlayerDistance_ = 0, attackMoveDistance_ = 0;
};

class Enemy : public EnemyBase, public BotTargetOffline {
public:
    // --- identity, equipment and loot
    std::int32_t enemyID = 0;  // the corpse among the controller's `enemyDeathPrefabs`
    std::int32_t ownWeapon = 0;
    cf::Ref<cf::GameObject> Armour, Helmet;  // worn while the model is active
    // The last thing that hurt the bot; whatever damages it writes itself here first.
    cf::Ref<cf::GameObject> hurtTarget;
    cf::Ref<cf::Rigidbody> enemyRigi;  // the corpse's body, pushed away from the killer
    std::string enemyName;
    std::vector<cf::Ref<cf::GameObject>> enemyWeapons;  // weapon models by slot (1, 2, 4)
    std::int32_t randomWeapon = 0;                      // the slot carried; also its sounds' index
    cf::Ref<cf::GameObject> ActiveWeapon;
    std::vector<std::int32_t> weaponIdArr{5, 10, 11, 13, 14, 16, 17, 18};
    float arHp = 0, hlHp = 0;
    bool DropAR = false, DropHl = false;  // worn at least once: they go into the crate
    bool isDeath = false;
    bool isWait = true;  // a waiting-room figure

    // --- animation
    WeaponIndex m_weaponIndex{};  // 0: no weapon
    WeaponType m_weaponShot{}, m_weaponIdel{}, m_weaponReload{};
    cf::Ref<EnemyBehaviorState> m_BehaviorState;

    // --- the state machine
    EnemyState m_state = EnemyState::Move;
    std::vector<cf::Ref<cf::GameObject>> m_Paths;  // patrol points of the bot's zone
    cf::Ref<cf::NavMeshAgent> m_NavMeshAgent;
    cf::Ref<cf::GameObject> m_RayPoint;
    cf::Ref<cf::GameObject> m_Target, playerTarget;  // the player's body and its aim point
    float m_PlayerDistance = 0;
    float m_angle = 0;
    float m_minAngle = -90, m_maxAngle = 90;
    glm::vec3 m_PathSave{0};
    float m_PathDistance = 0;
    bool isPathNavigation = false;
    float unusualTimer = 0;  // the stuck check's, the flight's and the bot fight's
    float tempDis = 0;
    bool isSendMsg = false;  // holds a place in the lock list
    glm::vec3 v{0};          // the flight point
    float m_EscapeDistance = 0;
    std::int32_t m_bullet = 0;
    float ReloadTimer = 0;
    float m_attackTimer = 0;
    bool m_AttackMove = true;
    cf::Ref<cf::GameObject> m_AITarget;
    float aiDistance = 0;
    bool IsPoisoning = false;
    float poisonTimer = 1;
    // --- the shot
    float hurtTime = 2;
    float nextFire = 0;

    static constexpr float kArmourPoints = 120;
    static constexpr float kHelmetPoints = 100;

    // --- body (enemy.cpp)
    float ArHp() const { return arHp; }
    void ArHp(float v) { arHp = v; }
    float HlHp() const override { return hlHp; }
    void HlHp(float v) override { hlHp = v; }
    void EquipArmour();
    void UnEquipArmour();
    bool IsEquipArmour() const { return Armour && Armour->activeSelf(); }
    void EquipHelmet();
    void UnEquipHelmet() override;
    bool IsEquipHelmet() const override { return Helmet && Helmet->activeSelf(); }

    // Equips a bot just made in the match: at once, or (parachuted) after 30 to 49 s each,
    // and one in ten parachuted bots never gets a weapon.
    void SetWeaponOnActive(bool IsDownCreate);
    void OnRandomWeapon();
    void OnRandomArmour();
    void OnRandomHelmet();
    using InvokeAction = void (Enemy::*)();
    void DoInvoke(InvokeAction A, float WaitSec);

    // Armour takes a hit first and loses what it cannot hold; health only without armour.
    void TakeDamage(float damage) override;
    float Health() const override { return hp; }
    const std::string& ShownName() const override { return enemyName.empty() ? gameObject().name() : enemyName; }
    void HurtBy(cf::GameObject& attacker) override { hurtTarget = &attacker; }
    void Death() override;
    void DropItem();
    void Init();
    void Init(float patrolDis, float attackDis, float runSpeed, float moveSpeed, float findPlayerDis);
    void SetCanFound(bool b) { canFound_ = b; }

    // --- state machine (enemy_states.cpp)
    void ComputingDistance();
    void Move() override;
    void Run() override;
    void Attack() override;
    void AttackAI() override;
    void Escape();
    void SetEscapePath();
    void UnlockPlayer();
    void SetRangdomPath();
    void Reload();
    void AttackMove();
    void AttackAI_AI() {}
    bool PlayerSeen() const;
    bool PlayerOutOfSight() const;
    // --- the shot (enemy_shot.cpp)
    void ShotRay(glm::vec3 target);

    void OnStart();
    void OnFrame();
    void OnDestroy();
    static void Describe(cf::TypeBuilder<Enemy>& t);

private:
    void TakeAnimator();
    void StateStep();
    void PoisonStep(float dt);
    void FaceTowards(const glm::vec3& point);
    // Asks the agent for a path only when the point differs from the one it walks to.
    void GoTo(const glm::vec3& point);
    void Stopping(float distance);
    void Speed(float speed);
    void RunAnimation();
    void Gun(WeaponType type);
    cf::GameObject* DropCrate(cf::GameObject*& crate, std::size_t entry);

    bool canFound_ = false;
    bool hasGoal_ = false;
    glm::vec3 goal_{0};
};

}  // namespace game

template <>
struct cf::EnumNames<game::EnemyState> {
    static constexpr std::pair<game::EnemyState, std::string_view> values[] = {
        {game::EnemyState::Move, "Move"},     {game::EnemyState::Idel, "Idel"},
        {game::EnemyState::Attack, "Attack"}, {game::EnemyState::Run, "Run"},
        {game::EnemyState::Death, "Death"},   {game::EnemyState::Escape, "Escape"},
        {game::EnemyState::AttackAI, "AttackAI"}, {game::EnemyState::LockAI, "LockAI"},
        {game::EnemyState::Hurt, "Hurt"}};
};
