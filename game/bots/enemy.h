#pragma once
// The offline bot: the base `EnemyBase` with its stats and the bot `Enemy` with what the
// offline player, the blasts and the vehicles use of it: its health, armour and helmet, the
// last thing that hurt it and its display name.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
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
    std::int32_t enemyID = 0;  // the corpse among the controller's `enemyDeathPrefabs`
    std::int32_t ownWeapon = 0;
    cf::Ref<cf::GameObject> Armour, Helmet;  // worn while the model is active
    // The last thing that hurt the bot; whatever damages it writes itself here first.
    cf::Ref<cf::GameObject> hurtTarget;
    std::string enemyName;
    std::vector<cf::Ref<cf::GameObject>> enemyWeapons;  // weapon models by slot (1, 2, 4)
    std::int32_t randomWeapon = 0;                      // the slot carried; also its sounds' index
    float arHp = 0, hlHp = 0;
    bool DropAR = false, DropHl = false;
    bool isDeath = false;
    bool isWait = true;
    EnemyState m_state = EnemyState::Move;

    static constexpr float kArmourPoints = 120;
    static constexpr float kHelmetPoints = 100;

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

    // Armour takes a hit first and loses what it cannot hold; health only without armour.
    void TakeDamage(float damage) override;
    float Health() const override { return hp; }
    const std::string& ShownName() const override { return enemyName.empty() ? gameObject().name() : enemyName; }
    void HurtBy(cf::GameObject& attacker) override { hurtTarget = &attacker; }

    void OnStart();
    static void Describe(cf::TypeBuilder<Enemy>& t);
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
