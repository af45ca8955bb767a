#pragma once
// The online bot. Every client holds a copy of each bot; only the owner's copy (the master,
// or the single phone without a room) rolls its equipment, runs the decision loop and
// shoots. Every copy applies the remote calls that the owner and the shooters send.
//
// The methods live in one source file per concern: ai_motor_body.cpp (activation, timed
// equipment, arming, the body's receivers, the pool of dead bots), ai_motor_decisions.cpp
// (the owner's per-frame loop: poison, search, target choice, chase, patrol, escapes) and
// ai_motor_combat.cpp (the shot, hits, death, the loot crate); ai_motor_links.cpp what it
// calls of the players and the loot crate.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/render/renderer.h"
#include "game/bots/ai_base.h"
#include "game/bots/ai_weapon.h"
#include "game/player/bot_target.h"

namespace game {

class AIWayPaths;
class PlayerMoveControl;
class EnemyCreatTrigger;

// The online bot's difficulty: how readily a hit bot turns on its attacker.
enum class AIType : std::int32_t { Low = 0, Mid = 1, High = 2 };

class AIMotor : public AIBase, public BotTarget {
public:
    // --- set-up and equipment (template values marked)
    AIType aIType = AIType::Low;
    cf::Ref<cf::GameObject> shootPoint;  // template
    cf::TemplateRef bloodFX;             // template
    cf::Ref<cf::GameObject> Armour;      // template; at least three children
    cf::Ref<cf::GameObject> Helmet;      // template; at least three children
    std::int32_t ownWeapon = 0;
    std::vector<cf::Ref<cf::GameObject>> weaponModels;  // template; by model index
    cf::Ref<EnemyCreatTrigger> enemyCreatTrigger;
    std::int32_t weaponModelIndex = -1;
    std::optional<AIWeapon> weapon;
    float arHp = 0, hlHp = 0;
    cf::Ref<cf::GameObject> curWeaponModel;
    cf::Ref<cf::Component> ShotEffectControl;  // the muzzle flash of the model in hand
    cf::Ref<AIWayPaths> wayPaths;
    bool OwnAr = false, OwnHl = false;  // given in this life; the death drop reads them
    cf::Ref<cf::SkinnedMeshRenderer> baseMesh;

    // --- the decision loop
    cf::Ref<cf::GameObject> patrolTarget, escapeTarget, InjuredEscTarget;
    float patrolTargetDis = 15;
    float searchTargetDis = 150;
    float shootTimer = 0;
    float poisonTimer = 2;
    float SearchTimer = 0, RandomTimer = 0;
    bool safePos = true;
    float moveTimer = 1;
    std::vector<cf::Ref<cf::GameObject>> CurTargetsList;

    // --- hits and death
    glm::vec3 hitDir{0};
    cf::Ref<cf::GameObject> lastHitEnemy;
    cf::Ref<cf::GameObject> hitEnemy;
    float SoundDirTimer = 0;

    static constexpr float kArmourPoints = 120;
    static constexpr float kHelmetPoints = 100;
    static constexpr std::int32_t kCrateItem = 28;  // `dropItem` entry of the loot crate
    // The model index of a weapon id, or -1 for an id the bot has no model of.
    static std::int32_t WeaponModelOf(std::int32_t weaponId);

    float ArHp() const { return arHp; }
    void ArHp(float v) { arHp = v; }
    float HlHp() const { return hlHp; }
    void HlHp(float v) { hlHp = v; }
    bool IsEquipArmour() const { return Armour && Armour->activeSelf(); }
    bool IsEquipHelmet() const { return Helmet && Helmet->activeSelf(); }
    bool IsDead() const { return dead_; }

    // --- body: activation and timed equipment
    void OnEnemyObjActive();
    void SetWeaponOnActive(bool IsDownCreate) override;
    void OnRandomWeapon();
    void OnRandomArmour();
    void OnRandomHelmet();
    using InvokeAction = void (AIMotor::*)();
    void DoInvoke(InvokeAction action, float WaitSec);
    void SetPoisoningStatus(std::int32_t PoisonGasCount) { poisonGasCount += PoisonGasCount; }
    bool CheckEscapeToSafe();

    // --- body: remote-call receivers
    void Init(std::int32_t HP, std::int32_t MaxHP, std::int32_t AIType, std::int32_t MaskIndex, std::string AIName);
    void setOwnWeapon(std::int32_t id);
    void InitWeapon(std::int32_t WeaponType);
    void EquipArmour();
    void UnEquipArmour();
    void EquipHelmet();
    void UnEquipHelmet();
    void UpdateHP(std::int32_t HP);

    // --- decisions (owner only)
    void UpdateAIMotion();
    void InjuredEscape(bool IsAttack);
    void SearchAttackTargetMotion();
    void ChooseTargetMotion();
    void PatrolMotion();
    void EscapeMotion();
    bool IsTargetInSight(const cf::GameObject* TargetTr) const;
    bool CheckCanShootEnemy();
    void PoisonDamage();
    void ChangeTarget(cf::GameObject* AttackTarget);
    void AttackMove();
    cf::Step CheckAttackTargetStatus();
    void GetAttackTarget(std::string TargetID, bool isPlayer);

    // --- combat, damage and death
    void AttackMotion();
    void ReloadOver();
    float DistanceDamage(float value, const glm::vec3& tempPos, std::int32_t type);
    // The entry of every hit, on the copy that produced it.
    void OnHit(DamagePackage dp) override;
    std::int32_t Health() const override { return HP; }
    const std::string& ShownName() const override { return AIID.empty() ? gameObject().name() : AIID; }
    void ShootEffect();
    void OnHitGetTarget(std::string enemyID, std::int32_t FindTargetOdds, glm::vec3 HitDir, std::string EnemyTeam);
    void AIDeath();
    void DropItem();
    void DestroyDeathBody();

    void OnEnable() { OnEnemyObjActive(); }
    void OnDisable();
    void OnFrame();
    static void Describe(cf::TypeBuilder<AIMotor>& t);

private:
    // Whether a hit of these odds turns this bot on its attacker.
    bool TurnsOnAttacker(std::int32_t FindTargetOdds) const;
    cf::GameObject* FindParticipant(const std::string& name, bool players, bool bots) const;
    void WalkTo(cf::GameObject* point);
    void ShowDeathBody();
    // The master's share of a death: crate, alive count, kill report and kill credit.
    void ReportDeath();
    void SendEquipment(bool armour);
    // What the bot calls of its neighbours (ai_motor_links.cpp): a shot's hit on a player,
    // the kill credit and the crate's entries.
    void HitPlayer(PlayerMoveControl& player);
    void CreditKill();
    void FillCrate(cf::GameObject& crate, std::int32_t index, const std::string& path);
    // Tells the copies the current attack target, or leaves it for a later frame while the
    // last telling is too recent.
    void TellAttackTarget();

    bool dead_ = false;  // set by the first AIDeath of a life, cleared at activation
    bool dropped_ = false;
    // The target choice reaches the copies at most once every gap (an unarmed bot draws again
    // every frame); a choice held back goes out when the gap has passed.
    double nextTargetCall_ = 0;
    bool targetCallPending_ = false;
    cf::StepHandle targetCheck_{};
    cf::StepHandle equipSteps_[3]{};
};

}  // namespace game

template <>
struct cf::EnumNames<game::AIType> {
    static constexpr std::pair<game::AIType, std::string_view> values[] = {
        {game::AIType::Low, "Low"}, {game::AIType::Mid, "Mid"}, {game::AIType::High, "High"}};
};
