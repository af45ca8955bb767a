#pragma once
// The online player. Every client holds a copy of every participant's player; only the
// controlling copy, on the participant's own client, reads input, moves and keeps the
// state, and mirrors it to the other copies by remote calls.

#include <cstdint>
#include <string>

#include "game/player/player_core.h"
#include "game/online/net.h"

namespace game {

class PlayerMoveControl : public PlayerCore {
public:
    PlayerMoveControl() : PlayerCore(true) {}

    std::int32_t PrefabID = 0;
    std::int32_t rank = 0;
    cf::Ref<PlayerMoveControl> lastHitEnemy;
    cf::Ref<cf::GameObject> lookPos;
    cf::Ref<NetworkView> roomView;
    glm::vec3 hurtTarget{0};
    bool isSniperShoot = false;
    cf::Ref<ShopShow> myHelmet;  // registered by the shop helmet model itself
    cf::Ref<RandomFakeImpact> randomFakeImpact;
    cf::Ref<cf::GameObject> deathBody;
    float Hp = 0;

    // The controlling copy: this client controls the view and its owner is still in the
    // room. On the master a departed participant's player is controlled here but not mine.
    bool IsMine() const;

    // Remote-call receivers.
    void Init(std::string PlayerName);
    void SetRoleMaxHp(std::int32_t _maxhp);
    void DestroyParachute();
    void SetParentSummon();
    // Creates the old canopy model; kept for the content, nothing calls it.
    void SetParachuteMaterial(std::int32_t MaterialIndex);
    void SetDriveOn(bool IsInTank);
    void SetDriveOff();
    void TakeDamage(float damage) override;
    void Vip() { Hp = maxHp; }

    // --- damage, death and the result panel (player_damage.cpp, player_death.cpp)
    bool resultReported = false;  // the host has had this match's statistics
    void TakeDamage(float Damage, std::string KillerName);
    void SetHurtUI(glm::vec3 Pos);
    void UpdateHP(float HP, float ArHP, bool HasArmour, std::string HurtTargetName);
    void AddKillCount();
    void SetInPoison(bool isInPoison, float PoisonDamage);
    void EndPanel() override;
    // The player's own network view.
    NetworkView* View() const;

    void OnCreate();
    void OnStart();
    void OnFrame();
    void OnPhysicsStep();
    void OnDestroy();
    static void Describe(cf::TypeBuilder<PlayerMoveControl>& t);

protected:
    bool Controlling() const override { return IsMine(); }
    MatchController* Match() const override;
    void SendWeaponShow(std::int32_t id, bool state) override;
    void SendBackWeapon(std::int32_t id, bool state) override;
    void RemoveSkyDiveMount() override;
    void AnnounceBegin() override;
    void MeleeBlowOn(cf::GameObject& struck) override;
    cf::GameObject* CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) override;
    void SeatOnSummonedMount(cf::GameObject& mount) override;

private:
    float CurrentHp() const override { return Hp; }
    void WriteHp(float value) override { Hp = value; }
    void DeathEvent() override;
    ShopShow* ShopHelmet() const override;
    void OnlineDeath(const std::string& killer);
    void ThrowRagdoll(const std::string& killer);
    void RemoveDepartedPlayer();
    // The log's view of another participant's player: where its copy is, each time the
    // room's state has carried it a good way from where it was last told.
    void ReportRemoteCopy();

    bool copyReported_ = false;
    glm::vec3 copyReportedAt_{0};
    double copyReportTime_ = 0;
};

}  // namespace game
