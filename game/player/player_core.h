#pragma once
// What the online player and its offline twin share: the fields (in their declared names),
// the per-frame step in its fixed order, movement, stances, the sky-dive and the landing.
// The twins differ only where the game says so; those places test `online_` or call one
// of the few virtual members below, so each difference reads next to the common rule.
//
// The methods live in one source file per concern, named after it: player_core.cpp holds
// creation, the frame order and the helpers; player_movement.cpp, player_weapons.cpp,
// player_damage.cpp, player_mounts.cpp and player_look.cpp (the camera's look point and
// the free look) the rest.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/step.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/ray.h"
#include "engine/render/renderer.h"
#include "engine/sound/sound.h"
#include "engine/ui/graphic.h"

namespace game {

class MatchController;
class PlayerCamera;
// Components of the body that the player refers to by type.
class PlayerAudioPlay;
class ShopShow;
class RandomFakeImpact;
class WeaponData;
class ComPonentControl;

// The ground and environment layer, by its name in data/layers.json, that the online
// landing ray looks for.
inline constexpr std::string_view kGroundLayerName = "Environment";

// Answers the match screen's questions about the local player and the match's about its
// participants.
void LinkPlayerToHud(cf::World& world);

class PlayerCore : public cf::Component {
public:
    // --- identity and score
    std::string playerName;
    std::int32_t killCount = 0;
    bool isDeath = false;

    // --- movement and stances (speeds from the template)
    float moveSpeed = 0;
    float jumpSpeed = 0;
    float fallSpeed = 0;
    float fastMoveSpeed = 0;
    float tempMoveSpeed = 0;
    float y = 0;  // the model's yaw during the sky-dive
    float horizontal = 0;
    float vertical = 0;
    glm::vec3 moveDirection{0};
    bool isGround = false;
    float fallTimer = 0;
    bool isJump = false, isStandJump = false, isCrouch = false, isCrawl = false;
    bool isAutoMove = false;
    cf::Ref<cf::GameObject> StandPos, CrawlPos, CrouchPos, ParachutePos;
    cf::Ref<cf::CharacterController> player;
    cf::Ref<cf::Animator> playerAni;

    // --- weapons, aiming and firing (per-slot lists hold one entry per slot)
    std::vector<cf::Ref<cf::GameObject>> weapons, BackWapons;  // by weapon id
    std::vector<std::int32_t> weaponIDs;
    std::int32_t useWeaponID = 0;  // the slot drawn last, not a weapon id
    bool weapon01IsUse = false, weapon02IsUse = false, weapon03IsUse = false;
    std::vector<float> damage, HeadShotDamage, fireTime;
    std::vector<std::int32_t> fireRange;
    std::vector<float> realUseBullet, useBullet, weaponBulletCount;
    std::vector<std::int32_t> AimPointLevel;
    std::vector<float> FireOffset;
    std::vector<cf::TemplateRef> AimPointPrefab;
    cf::TemplateRef shootBloodFX, rpgBullet;
    cf::Ref<cf::GameObject> bulletMark;  // the bullet mark last taken from the pool
    float fireDistance = 1000;
    float meleeAttackDis = 0;
    float nextFire = 0;
    float aimOffsetValue = 0;
    glm::vec3 fireRayDir{0};
    cf::Ray fireRay;
    cf::RaycastHit fireHit;
    bool isShoot = false;
    bool canShoot = false;
    bool isAim = false, isReload = false;
    bool isMeleeAttack = false;
    bool isRPGShoot = false, autoFire = false, isAimEnemy = false;
    bool ifAutoFire = true;
    bool SetAimLerp = false;
    float aimFv = 0;
    float aimFvSpeed = 8;

    // --- hands and weapon holder poses: rest (read at creation) and out
    cf::Ref<cf::GameObject> LeftHand, RightHand;
    cf::Ref<cf::GameObject> RigPistolRight;
    glm::vec3 LeftHandPos{0}, RightHandPos{0}, WeaponsPos{0};
    glm::quat LeftHandRot{1, 0, 0, 0}, RightHandRot{1, 0, 0, 0}, WeaponsRot{1, 0, 0, 0};
    glm::vec3 OutLeftHandPos{0}, OutRightHandPos{0}, OutWeaponsPos{0};
    glm::quat OutLeftHandRot{1, 0, 0, 0}, OutRightHandRot{1, 0, 0, 0}, OutWeaponsRot{1, 0, 0, 0};

    // --- health, armour and poison
    float maxHp = 0;
    cf::Ref<cf::GameObject> hurtPos;
    cf::Ref<cf::GameObject> Armour, Helmet;
    bool hasArmour = false;
    float arHp = 0, arMaxHp = 0, hlMaxHp = 0, hlHp = 0;
    float poisonTime = 1;
    float posionDamage = 1;
    bool inPoison = false;
    float nextPoison = 0;

    // --- pickups and medicine
    float pickDistance = 0;
    glm::vec3 pickRayDir{0};
    cf::Ray pickRay;
    cf::RaycastHit pickhit;
    std::int32_t medical = 0;
    std::int32_t agentia = 0;
    bool AddHpFull = false;
    bool AddHpHalf = false;
    float medicalColdTime = 15, medicalTimer = 15;
    bool isMedicalCold = false;
    float agentiaColdTime = 15, agentiaTimer = 15;
    bool isAgentiaCold = false;

    // --- mounts: vehicles, the parachute and the summoned sky-dive mount
    bool inTank = false;
    bool isDrive = false;
    cf::TemplateRef parachute;
    std::vector<cf::AssetRef<cf::MaterialAsset>> parachuteMaterials;
    cf::Ref<cf::GameObject> parachuteTemp;
    bool hasParachute = false;
    cf::Ref<cf::GameObject> curSummon;
    float SummonViewDis = 12;
    float SummonTimer = 1;
    float SummonColdDownTime = 1;

    // --- camera and free look
    cf::Ref<cf::Camera> playerCamera;
    float cameraTurnspeed = 2;
    bool lookAround = false;
    bool lookaroundReturn = false;
    float a = 0;  // angular speeds of the free-look swing back
    float b = 0;
    float TempX = 0, TempY = 0;

    // --- sound
    cf::Ref<cf::AudioSource> playerAudio;
    // The body's sound player, `_AudioPlay` in the game's own words (a leading underscore
    // and capital is reserved in C++).
    cf::Ref<PlayerAudioPlay> audioPlay;

    std::int32_t KillCount() const { return killCount; }
    void KillCount(std::int32_t value);
    bool InPoison() const { return inPoison; }
    void InPoison(bool value);

    // --- movement: the physics step and what it calls
    void Move();
    void SetIsGrounded();
    void Jump();
    void Fast();
    // HUD button handlers.
    void Crouch();
    void Crawl();
    void AutoMoveBtn();
    // Animation events of the jump clips.
    void SetJumpOn();
    void SetJumpDown();
    void SetStandJumpOn();
    void SetStandJumpDown();
    void delayToOne();

    // --- camera: the look point and the free look
    void SetLookAround();
    void SetLookAroundReturnDone();
    void LooKPosReset();
    void LooKPosSetParachutePos();

    // --- damage: health lost without a killer name (the sea, poison ticks, a sinking vehicle)
    virtual void TakeDamage(float damage) = 0;

    // --- summoned mounts and the sky-dive mount (player_mounts.cpp)
    // The summon step: the button "Summon" under open sky once the cool-down is full.
    void Summon();
    // Animation events of the summon clip.
    void CallSummon();
    void AttachSummon();
    // Creates the chosen mount at the body and seats the body on it for the way down.
    void RideSkyDiveMount();

    // --- damage, death and equipment (player_damage.cpp, player_death.cpp,
    // player_equipment.cpp). Worn equipment is its model's object shown.
    static constexpr std::int32_t kShieldId = 23;
    float ArHp() const { return arHp; }
    void ArHp(float value);
    float HlHp() const { return hlHp; }
    void HlHp(float value);
    std::int32_t Medical() const { return medical; }
    void Medical(std::int32_t value);
    std::int32_t Agentia() const { return agentia; }
    void Agentia(std::int32_t value);
    bool IsEquipArmour() const;
    bool IsEquipHelmet() const;
    // Remote-call receivers online, direct calls offline.
    void SetArValue(float hp, float maxhp);
    void SetHlValue(float hp, float maxhp);
    void EquipArmour();
    void EquipHelmet();
    void UnEquipArmour();
    void UnEquipHelmet();
    // The shop's one-match purchases, the shop helmet and a hero's own equipment.
    void HelmetInit();
    // Per-frame steps of the controlling copy.
    void UseMedical();
    void PoisonDamage();
    // The result panel: place, score, reward.
    virtual void EndPanel() = 0;
    cf::Step DeathWait();
    // --- pickups (player_pickups.cpp): the pick list and taking items
    void Pick();
    void cheakItem(cf::GameObject* temp, std::int32_t index);

    // --- aiming (player_scope.cpp): the scope view and the aim spread
    void SetAim();
    void AimOffsetChange();
    // The interface side of closing the scope view, shared by the "Aim" button and the
    // sniper shot: the HUD groups glide back up and the aim button turns white.
    void CloseScopeInterface();

    // The shield in hand (or on the back) is shown, and covers a hit from `attacker`.
    bool ShieldShown(bool inHand) const;
    bool ShieldCovers(const glm::vec3& attacker, bool inHand) const;

    // --- the melee blow and the hands on the gun (player_melee.cpp)
    // Animation event of the swing and punch clips, at the moment of the blow.
    void MeleeAttackAni();
    // Whether the hands may be pinned to the gun: a calm pose, no reload, no mount.
    bool CanUseIK() const;
    void OnAnimatorIK(int layer);

    // --- weapon slots, switching, reload and the ammunition text (player_weapons.cpp)
    static std::int32_t changeWeaponType(std::int32_t id);
    void SetWeaponShow(std::int32_t index, bool state);
    void SetBackWeapon(std::int32_t index, bool state);
    void handAttack();
    void SetUseWeaponID();
    // The timed switch: the model comes to the hand after 0.3 s, the trigger 0.5 s later.
    cf::Step ChangeGun();
    void SetReload();
    // Animation events of the reload and single-shot clips.
    void ReloadAniEvent();
    void SetSingleShoot();
    void SetBulletText();
    void SetAllMesh(bool value);
    void SetAimLerpOn(float fieldOfView);

    // --- firing (player_fire.cpp) and hit resolution (player_hits.cpp)
    void Fire();
    void FireButtonOff();
    void ResolveShotHit(const cf::RaycastHit& hit, bool fallOff, bool timerShot);
    // Fall-off by distance: type 0 divides by half the distance, 1 keeps the value.
    float DistanceDamage(float value, const glm::vec3& tempPos, std::int32_t type) const;

    // Which twin runs a step of the frame order.
    enum class Twins : std::uint8_t { Both, OnlineOnly, OfflineOnly };
    struct FrameStep {
        std::string_view name;
        void (PlayerCore::*run)();
        Twins twins = Twins::Both;
    };
    // The controlling copy's per-frame order. The twins share it but for the few steps the
    // one twin runs at another place than the other.
    static const std::array<FrameStep, 14> kFrameSteps;

    static void Describe(cf::TypeBuilder<PlayerCore>& t);

protected:
    explicit PlayerCore(bool online) : online_(online) {}

    // The copy that reads input and owns the state (offline: always).
    virtual bool Controlling() const = 0;
    virtual MatchController* Match() const = 0;
    // Online these are remote calls to all copies; offline direct.
    virtual void SendWeaponShow(std::int32_t id, bool state) = 0;
    virtual void SendBackWeapon(std::int32_t id, bool state) = 0;
    virtual void RemoveSkyDiveMount() = 0;
    virtual void AnnounceBegin() {}
    // --- the twins' differences in weapons and shots
    // Online the controlling copy tells the other copies the slots and the model in hand.
    virtual void SendChangeGunModel() {}
    // Online the other clients are shown where a shot came from.
    virtual void SendShotDirection() {}
    // Online every client creates the rocket; offline it is created here.
    virtual void LaunchRocket(const glm::vec3& at, const glm::quat& rotation) = 0;
    virtual void ResolveHitOn(cf::GameObject& hit, const cf::RaycastHit& ray, float body, float head,
                              bool timerShot) = 0;
    // What a blow does to the object its ray struck.
    virtual void MeleeBlowOn(cf::GameObject& struck) = 0;
    bool SlotDrawn() const;
    // A blow on a car or tank (online).
    void StrikeVehicle(cf::GameObject& struck);
    // The camera's ray through the middle of the screen; the screen point goes to `fireRayDir`.
    cf::Ray ScreenCentreRay();
    // The parent of the parent of the first hand model.
    cf::GameObject* WeaponHolder() const;
    // The chosen mount created at `at`: networked online, locally offline; null when the
    // match holds no mount templates or the room refuses it.
    virtual cf::GameObject* CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) = 0;
    // Online the summoned mount is linked on the other copies and the body seated by remote
    // calls; offline the body is parented at once.
    virtual void SeatOnSummonedMount(cf::GameObject& mount) = 0;

    void OnCreateCommon();
    void FirstRunCommon();
    void RunFrameSteps();
    void BindHudButtons();
    std::int32_t WeaponInHand() const;
    // Damage, death and equipment: the twins' health field, whether the shield at the
    // given side covers a hit from `attacker`, and the death that follows the result.
    virtual float CurrentHp() const = 0;
    virtual void WriteHp(float value) = 0;
    virtual void DeathEvent() = 0;
    virtual ShopShow* ShopHelmet() const = 0;
    void HurtArrow(const glm::vec3& attacker);
    // Pickups: the character's template index, what a take changes, and the drops.
    virtual std::int32_t ModelIndex() const = 0;
    void TakeGun(cf::GameObject& item);
    void TakeMelee(cf::GameObject& item);
    void TakeAmmo(cf::GameObject& item);
    void TakeScope(cf::GameObject& item);
    void TakeArmour(cf::GameObject& item);
    void TakeHelmet(cf::GameObject& item);
    void FillSlot(std::size_t slot, const WeaponData& data);
    ComPonentControl* ModelControl(std::int32_t weaponId) const;
    void RemoveItem(cf::GameObject& item);
    void DropWeapon(std::int32_t id, bool withCounts, float reserve, float magazine);
    void DropScope(std::int32_t level);
    void BackModelsFromSlots();
    void ScopeMarkers();
    static void ShowHudPair(bool worn, const cf::Ref<cf::Image>& shown, const cf::Ref<cf::Image>& none);

    bool IsFlying() const;
    void SetAnimBool(std::string_view name, bool v);
    void SetAnimInt(std::string_view name, int v);
    void SetAnimFloat(std::string_view name, float v);
    void PlaceLookPoint(const cf::Ref<cf::GameObject>& at);
    void SetSlopeLimit(float degrees);
    void SetStepOffset(float units);
    // One info line about what the controlling copy's player does.
    void Report(std::string_view what);

    // Slot buttons: true when the press put the drawn weapon away, which ends the frame's
    // handling of the buttons.
    bool PressSlot(std::int32_t slot);
    void UpdateBackGun();
    void StartChangeGun();
    bool AnySlotDrawn() const { return weapon01IsUse || weapon02IsUse || weapon03IsUse; }
    void ReleaseScope();
    void FireShot(bool timerShot, bool fallOff);
    bool CastShotRay();
    void RocketCoolDown(float now);
    // The match scene of the twin's mode, or a scene of a test overlay; asked once a scene.
    bool InFiringScene();
    void PlaceBulletMark(const cf::RaycastHit& hit);
    void ShowBlood(const glm::vec3& at);

    const bool online_;
    // Switch sequences run (several may overlap) until the latest one ends; the free-look
    // release must not hand the trigger back in the middle of one.
    double changeGunUntil_ = -1;  // game time at which the latest sequence ends
    bool ChangeGunRunning() const { return world().time().time < changeGunUntil_; }
    std::string firingSceneChecked_;
    bool firingScene_ = false;
    bool walking_ = false;
    cf::LayerMask groundMask_ = 0;  // of kGroundLayerName

private:
    // The controlling copy on its creation: takes up the match's camera, points the camera
    // and the name marker at its look point, and raises that look point to the match.
    void JoinMatch();
    void LeaveGround();
    void BackOnGround();
    void SkyDive(MatchController& match);
    void Land(MatchController& match);
    void Fall();
    void OnFoot();
    void EndAutoMove();
    void GiveWeaponBack(bool withRemoteCalls);
    void ModelYaw();
    void BelowSeaLevel();
    void SafeZoneLine();
    // The mount of the stored parachute, its index and whether the body stands for it.
    const cf::TemplateRef* ChosenMount(std::int32_t& index) const;
    bool SummonAllowed();
    void SetMountPose(std::int32_t mountIndex);
    void TakeMountCoolDown(cf::GameObject& mount);
    void LogWeaponModel(std::int32_t index, std::string_view where);
    bool mountMissingReported_ = false;
};

}  // namespace game
