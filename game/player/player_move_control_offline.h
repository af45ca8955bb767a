#pragma once
// The offline player: the single player of a match on the phone alone, reached through
// its static reference; the same job as the online player with direct calls.

#include "game/player/player_core.h"

namespace game {

class PlayerMoveControlOffline : public PlayerCore, public cf::SingleInstance<PlayerMoveControlOffline> {
public:
    PlayerMoveControlOffline() : PlayerCore(false) {}

    float PrefabID = 0;
    bool isVip = false;
    cf::Ref<cf::GameObject> hurtTarget;  // the bot that hit last
    cf::Ref<game::RandomFakeImpact> RandomFakeImpact;  // named as its type here
    float hp = 0;

    float Hp() const { return hp; }
    void Hp(float value);

    void TakeDamage(float damage) override;
    // --- damage, death and the result panel (player_damage.cpp, player_death.cpp)
    void SetHurtUI();
    void EndPanel() override;
    void SetlookAt();

    void OnCreate();
    void OnStart();
    void OnFrame();
    void OnPhysicsStep();
    static void Describe(cf::TypeBuilder<PlayerMoveControlOffline>& t);

protected:
    bool Controlling() const override { return true; }
    MatchController* Match() const override;
    void SendWeaponShow(std::int32_t id, bool state) override { SetWeaponShow(id, state); }
    void SendBackWeapon(std::int32_t id, bool state) override { SetBackWeapon(id, state); }
    void RemoveSkyDiveMount() override;
    void MeleeBlowOn(cf::GameObject& struck) override;
    void LaunchRocket(const glm::vec3& at, const glm::quat& rotation) override;
    void ResolveHitOn(cf::GameObject& hit, const cf::RaycastHit& ray, float body, float head, bool timerShot) override;
    cf::GameObject* CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) override;
    void SeatOnSummonedMount(cf::GameObject& mount) override;
    float CurrentHp() const override { return hp; }
    void WriteHp(float value) override { Hp(value); }
    void DeathEvent() override;
    ShopShow* ShopHelmet() const override;
    std::int32_t ModelIndex() const override { return static_cast<std::int32_t>(PrefabID); }
    void OfflineDeath();
};

}  // namespace game
