#pragma once
// The online player. Every client holds a copy of every participant's player; only the
// controlling copy, on the participant's own client, reads input, moves and keeps the
// state, and mirrors it to the other copies by remote calls.

#include <cstdint>
#include <string>
#include <vector>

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

    // --- weapons: the mirrors of the slots and the shots (remote-call receivers)
    void ChangeGunModel(std::vector<std::int32_t> WeaponIDs, std::int32_t ModelIndex, std::int32_t UseWeaponID);
    void SendWeaponAbout(std::int32_t _useWeaponID, std::vector<float> _weaponBulletCount,
                         std::vector<float> _realUseBullet, std::vector<std::int32_t> _weaponIDs);
    void SentSoundDir();
    void ShootSoundDir();
    // The arrow a shot from `shooter` shows the listener: 0 left, 1 right, 2 ahead, 3 behind;
    // -1 for none (300 units or more away, or the listener's own shot).
    static std::int32_t ShotArrow(const cf::Transform& listener, const glm::vec3& shooter);
    void RPGShoot(glm::vec3 Pos, glm::quat Rota);

    // --- damage, death and the result panel (player_damage.cpp, player_death.cpp)
    bool resultReported = false;  // the host has had this match's statistics
    void TakeDamage(float Damage, std::string KillerName);
    void SetHurtUI(glm::vec3 Pos);
    void UpdateHP(float HP, float ArHP, bool HasArmour, std::string HurtTargetName);
    void AddKillCount();
    void FakeAttack();
    void SetInPoison(bool isInPoison, float PoisonDamage);
    void EndPanel() override;
    // The player's own network view.
    NetworkView* View() const;

    // --- dropped items and the crate of the dead, on the master (player_items.cpp)
    bool crateDropped = false;
    void CreatSceneObject(std::string name, glm::vec3 pos, glm::quat rotation);
    void CreatSceneObject(std::string name, glm::vec3 pos, glm::quat rotation, float _weaponBulletCount,
                          float _realUseBullet);
    void PlayerDropItem(std::vector<std::int32_t> _weaponIDs, glm::vec3 pos);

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
    void SendChangeGunModel() override;
    void SendShotDirection() override;
    void LaunchRocket(const glm::vec3& at, const glm::quat& rotation) override;
    void ResolveHitOn(cf::GameObject& hit, const cf::RaycastHit& ray, float body, float head, bool timerShot) override;
    cf::GameObject* CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) override;
    void SeatOnSummonedMount(cf::GameObject& mount) override;

private:
    float CurrentHp() const override { return Hp; }
    void WriteHp(float value) override { Hp = value; }
    void DeathEvent() override;
    ShopShow* ShopHelmet() const override;
    std::int32_t ModelIndex() const override { return PrefabID; }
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
