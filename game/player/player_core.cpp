/*
 * Holds the parts of a player's life that the online and offline twins share: setup at creation,
 * the first-run reset, the per-frame order and small null-tolerant helpers. Creation reads
 * settings on every copy, but only the controlling copy goes on to take the match's camera, hand
 * it a look point and record the rest poses of hands and weapon holder. The first run then sizes
 * the per-slot lists and finds the body's components. Each frame advances the medicine timers,
 * walks a fixed step table that skips the other twin's entries, and finally refreshes the
 * crosshair and the line to the safe zone. The flag `online_` picks between the twins, while
 * virtual calls answer who controls the body and which match it belongs to.
 */
#include "game/player/player_core.h"

#include <glm/geometric.hpp>

#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_settings.h"

namespace game {

namespace {
constexpr float kSprintFactor = 1.8f;
}  // namespace

// Array order is run order. Summon appears twice with opposite twin marks, so each twin runs it
// once and gets 13 of the 14 entries. Keep the size in step with the list: a missing entry would
// still compile, but leave a null `run` that RunFrameSteps would call.
const std::array<PlayerCore::FrameStep, 14> PlayerCore::kFrameSteps = {{
    {"SetIsGrounded", &PlayerCore::SetIsGrounded},
    {"Summon", &PlayerCore::Summon, Twins::OnlineOnly},
    {"Pick", &PlayerCore::Pick},
    {"SetUseWeaponID", &PlayerCore::SetUseWeaponID},
    {"SetReload", &PlayerCore::SetReload},
    {"SetBulletText", &PlayerCore::SetBulletText},
    {"SetAim", &PlayerCore::SetAim},
    {"UseMedical", &PlayerCore::UseMedical},
    {"SetLookAround", &PlayerCore::SetLookAround},
    {"PoisonDamage", &PlayerCore::PoisonDamage},
    // Offline the mount step comes after the poison step.
    {"Summon", &PlayerCore::Summon, Twins::OfflineOnly},
    {"Fire", &PlayerCore::Fire},
    {"FireButtonOff", &PlayerCore::FireButtonOff},
    {"AimOffsetChange", &PlayerCore::AimOffsetChange},
}};

// Every copy stores the number, but only the controlling one writes it to the HUD, so another
// player's kills do not overwrite the local text.
void PlayerCore::KillCount(std::int32_t value) {
    killCount = value;
    if (!Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillText(std::to_string(value));
}

// ---------------------------------------------------------------- creation and first run

void PlayerCore::OnCreateCommon() {
    // Read once here, so a later change of the stored setting does not reach this field by itself.
    cameraTurnspeed = keys::CameraTurnSpeed(world().settings());
    groundMask_ = cf::LayerMaskOf(world().content(), {kGroundLayerName});
    // Stands before the Controlling test and so runs for each copy created, not just the local
    // player.
    LinkPlayerToHud(world());
    // The hands' rest pose, for the hand pose of the weapon code.
    if (!Controlling()) return;
    JoinMatch();
    // The poses are local, so they hold relative to the parent each object has at this moment. A
    // missing hand leaves its pose at zero position and identity rotation.
    if (LeftHand) {
        if (auto* parent = LeftHand->parent()) RigPistolRight = parent;
        LeftHandPos = LeftHand->transform().localPosition();
        LeftHandRot = LeftHand->transform().localRotation();
    }
    if (RightHand) {
        RightHandPos = RightHand->transform().localPosition();
        RightHandRot = RightHand->transform().localRotation();
    }
    if (!weapons.empty() && weapons[0]) {
        // The holder is two levels above the first hand model. If either parent is missing, the
        // holder's rest pose keeps its defaults.
        cf::GameObject* holder = weapons[0]->parent() ? weapons[0]->parent()->parent() : nullptr;
        if (holder) {
            WeaponsPos = holder->transform().localPosition();
            WeaponsRot = holder->transform().localRotation();
        }
    }
}

void PlayerCore::JoinMatch() {
    MatchController* match = Match();
    if (!match) return;
    playerCamera = match->targetCamera;
    // Online the look point is the player's own; offline it is found by its tag anywhere
    // in the scene.
    cf::GameObject* look = online_ ? gameObject().FindDescendant("LookPos") : world().FindWithTag("LookPos");
    // The match gets the look point first and its own `lookPos` is read afterwards, so camera and
    // marker follow the reference the match holds. When that is empty, both keep the target they
    // had.
    match->FollowPlayer(look);
    if (const cf::Ref<cf::GameObject>& at = match->lookPos) {
        if (auto* cam = PlayerCamera::Instance()) cam->target = at;
        if (auto* marker = PlayerConvas::Instance()) marker->target = at;
    }
}

// Overwrites all per-slot lists, so it has to run before anything is put into a slot; later
// contents would be lost.
void PlayerCore::FirstRunCommon() {
    ifAutoFire = false;
    // One entry per weapon slot.
    damage.assign(3, 0);
    HeadShotDamage.assign(3, 0);
    weaponIDs.assign(3, 0);
    realUseBullet.assign(3, 0);
    useBullet.assign(3, 0);
    weaponBulletCount.assign(3, 0);
    AimPointLevel.assign(3, 0);
    fireTime.assign(3, 0);
    fireRange.assign(3, 0);
    FireOffset.assign(3, 0);
    tempMoveSpeed = moveSpeed;
    // Computed once from the speed at this moment: a moveSpeed of 5 gives 9. Changing moveSpeed
    // afterwards leaves both derived speeds as they are.
    fastMoveSpeed = moveSpeed * kSprintFactor;
    player = GetComponent<cf::CharacterController>();
    playerAni = gameObject().GetComponentInChildren<cf::Animator>(true);
    playerAudio = GetComponent<cf::AudioSource>();
    audioPlay = GetComponent<PlayerAudioPlay>();
}

// The HUD must exist by now, since without it nothing is bound and there is no retry here. No
// earlier listener is removed either, so a second call would add the handlers again.
void PlayerCore::BindHudButtons() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud) return;
    const cf::Ref<PlayerCore> self(this);
    // The listener outlives this call, so it copies `self` and `handler` instead of referring to
    // locals. It tests `self` at each click and does nothing when the reference is empty.
    auto bind = [&](const cf::Ref<cf::Image>& image, void (PlayerCore::*handler)()) {
        if (!image) return;
        if (auto* button = image->gameObject().GetComponent<cf::Button>())
            button->onClick.AddListener([self, handler] {
                if (self) (self.get()->*handler)();
            });
    };
    bind(hud->AutoMovesBtn, &PlayerCore::AutoMoveBtn);
    bind(hud->CrawlBtn, &PlayerCore::Crawl);
    bind(hud->CrouchBtn, &PlayerCore::Crouch);
}

// ---------------------------------------------------------------- per frame

void PlayerCore::RunFrameSteps() {
    const float dt = world().time().deltaTime;
    // Both timers advance before the steps, so a step that reads them sees this frame's time
    // included. They are not capped here.
    medicalTimer += dt;
    agentiaTimer += dt;
    // Names the mark to leave out: online skips OfflineOnly and the reverse. Steps marked Both
    // match neither value and run for both twins.
    const Twins skip = online_ ? Twins::OfflineOnly : Twins::OnlineOnly;
    for (const FrameStep& s : kFrameSteps)
        if (s.twins != skip) (this->*s.run)();
    // Comes after the loop so the HUD receives `isAimEnemy` as this frame's steps left it.
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->AimOffset();
        hud->AimColorChange(isAimEnemy);
    }
    SafeZoneLine();
}

void PlayerCore::SafeZoneLine() {
    auto* line = MapLine::Instance();
    auto* safe = SafeArea::Instance();
    // In flight the line is left untouched, neither drawn nor cleared.
    if (!line || !safe || IsFlying()) return;
    const glm::vec3 me = transform().position();
    const glm::vec3 zone = safe->transform().position();
    const glm::vec3 d = me - zone;
    // Compares squares, which spares a square root; height counts too. With a squared radius of
    // 2500, an offset of (30, 0, 40) gives exactly 2500 and still counts as inside, while (30, 10,
    // 40) gives 2600 and draws the line.
    if (glm::dot(d, d) > safe->SafeAreaRadiusSqr()) line->SetLine(me, zone, 200, 1);
    else line->SetLine(glm::vec3(0), glm::vec3(1), 0, 0);
}

// ---------------------------------------------------------------- helpers

bool PlayerCore::IsFlying() const {
    // Having no match counts as not flying.
    const MatchController* m = Match();
    return m && m->isFly;
}

// Like the setters below, drops the call when the component is absent. Nothing is queued, so a
// value set before FirstRunCommon has found the animator is not applied later.
void PlayerCore::SetAnimBool(std::string_view name, bool v) {
    if (playerAni) playerAni->SetBool(name, v);
}
void PlayerCore::SetAnimInt(std::string_view name, int v) {
    if (playerAni) playerAni->SetInteger(name, v);
}
void PlayerCore::SetAnimFloat(std::string_view name, float v) {
    if (playerAni) playerAni->SetFloat(name, v);
}
void PlayerCore::SetSlopeLimit(float degrees) {
    if (player) player->SetSlopeLimit(degrees);
}
void PlayerCore::SetStepOffset(float units) {
    if (player) player->SetStepOffset(units);
}

void PlayerCore::Report(std::string_view what) {
    // Other copies of the same player stay silent, so one action is not logged once per copy.
    if (Controlling()) world().Log("player").info("{} {}", gameObject().name(), what);
}

void PlayerCore::Describe(cf::TypeBuilder<PlayerCore>& t) {
    CF_FIELD(t, aimOffsetValue);
    CF_FIELD(t, moveSpeed);
    CF_FIELD(t, jumpSpeed);
    CF_FIELD(t, fallSpeed);
    CF_FIELD(t, pickDistance);
    CF_FIELD(t, meleeAttackDis);
    CF_FIELD(t, fireDistance);
    CF_FIELD(t, SummonViewDis);
    CF_FIELD(t, maxHp);
    CF_FIELD(t, StandPos);
    CF_FIELD(t, CrawlPos);
    CF_FIELD(t, CrouchPos);
    CF_FIELD(t, ParachutePos);
    CF_FIELD(t, Armour);
    CF_FIELD(t, Helmet);
    CF_FIELD(t, parachuteMaterials);
    CF_FIELD(t, hurtPos);
    CF_FIELD(t, shootBloodFX);
    CF_FIELD(t, rpgBullet);
    CF_FIELD(t, weapons);
    CF_FIELD(t, BackWapons);
    CF_FIELD(t, parachute);
    CF_FIELD(t, AimPointPrefab);
    CF_FIELD(t, poisonTime);
    CF_FIELD(t, posionDamage);
    CF_FIELD(t, y);
    CF_FIELD(t, aimFvSpeed);
    CF_FIELD(t, medicalColdTime);
    CF_FIELD(t, agentiaColdTime);
    CF_FIELD(t, LeftHand);
    CF_FIELD(t, RightHand);
    CF_FIELD(t, bulletMark);
    // The state the player keeps, for snapshots and test scenes.
    CF_FIELD(t, playerName);
    // Names the KillCount accessors beside the field, whose setter also refreshes the HUD text; a
    // plain CF_FIELD names the number alone.
    CF_FIELD_SET(t, killCount, KillCount);
    CF_FIELD(t, isDeath);
    CF_FIELD(t, fastMoveSpeed);
    CF_FIELD(t, tempMoveSpeed);
    CF_FIELD(t, horizontal);
    CF_FIELD(t, vertical);
    CF_FIELD(t, moveDirection);
    CF_FIELD(t, isGround);
    CF_FIELD(t, fallTimer);
    CF_FIELD(t, isJump);
    CF_FIELD(t, isStandJump);
    CF_FIELD(t, isCrouch);
    CF_FIELD(t, isCrawl);
    CF_FIELD(t, isAutoMove);
    CF_FIELD(t, player);
    CF_FIELD(t, playerAni);
    CF_FIELD(t, weaponIDs);
    CF_FIELD(t, useWeaponID);
    CF_FIELD(t, weapon01IsUse);
    CF_FIELD(t, weapon02IsUse);
    CF_FIELD(t, weapon03IsUse);
    CF_FIELD(t, damage);
    CF_FIELD(t, HeadShotDamage);
    CF_FIELD(t, fireTime);
    CF_FIELD(t, fireRange);
    CF_FIELD(t, realUseBullet);
    CF_FIELD(t, useBullet);
    CF_FIELD(t, weaponBulletCount);
    CF_FIELD(t, AimPointLevel);
    CF_FIELD(t, FireOffset);
    CF_FIELD(t, nextFire);
    CF_FIELD(t, fireRayDir);
    CF_FIELD(t, isShoot);
    CF_FIELD(t, canShoot);
    CF_FIELD(t, isAim);
    CF_FIELD(t, isReload);
    CF_FIELD(t, isMeleeAttack);
    CF_FIELD(t, isRPGShoot);
    CF_FIELD(t, autoFire);
    CF_FIELD(t, isAimEnemy);
    CF_FIELD(t, ifAutoFire);
    CF_FIELD(t, SetAimLerp);
    CF_FIELD(t, aimFv);
    CF_FIELD(t, RigPistolRight);
    CF_FIELD(t, LeftHandPos);
    CF_FIELD(t, RightHandPos);
    CF_FIELD(t, WeaponsPos);
    CF_FIELD(t, LeftHandRot);
    CF_FIELD(t, RightHandRot);
    CF_FIELD(t, WeaponsRot);
    CF_FIELD(t, OutLeftHandPos);
    CF_FIELD(t, OutRightHandPos);
    CF_FIELD(t, OutWeaponsPos);
    CF_FIELD(t, OutLeftHandRot);
    CF_FIELD(t, OutRightHandRot);
    CF_FIELD(t, OutWeaponsRot);
    CF_FIELD(t, hasArmour);
    CF_FIELD_SET(t, arHp, ArHp);
    CF_FIELD(t, arMaxHp);
    CF_FIELD(t, hlMaxHp);
    CF_FIELD_SET(t, hlHp, HlHp);
    CF_FIELD_SET(t, inPoison, InPoison);
    CF_FIELD(t, nextPoison);
    CF_FIELD(t, pickRayDir);
    CF_FIELD_SET(t, medical, Medical);
    CF_FIELD_SET(t, agentia, Agentia);
    CF_FIELD(t, AddHpFull);
    CF_FIELD(t, AddHpHalf);
    CF_FIELD(t, medicalTimer);
    CF_FIELD(t, isMedicalCold);
    CF_FIELD(t, agentiaTimer);
    CF_FIELD(t, isAgentiaCold);
    CF_FIELD(t, inTank);
    CF_FIELD(t, isDrive);
    CF_FIELD(t, parachuteTemp);
    CF_FIELD(t, hasParachute);
    CF_FIELD(t, curSummon);
    CF_FIELD(t, SummonTimer);
    CF_FIELD(t, SummonColdDownTime);
    CF_FIELD(t, playerCamera);
    CF_FIELD(t, cameraTurnspeed);
    CF_FIELD(t, lookAround);
    CF_FIELD(t, lookaroundReturn);
    CF_FIELD(t, a);
    CF_FIELD(t, b);
    CF_FIELD(t, TempX);
    CF_FIELD(t, TempY);
    CF_FIELD(t, playerAudio);
    CF_FIELD(t, audioPlay);
    // Besides the three handlers that BindHudButtons attaches, this list holds methods called as
    // animation events, such as SetJumpOn and ReloadAniEvent.
    CF_METHOD(t, Crouch);
    CF_METHOD(t, Crawl);
    CF_METHOD(t, AutoMoveBtn);
    CF_METHOD(t, SetJumpOn);
    CF_METHOD(t, SetJumpDown);
    CF_METHOD(t, SetStandJumpOn);
    CF_METHOD(t, SetStandJumpDown);
    CF_METHOD(t, delayToOne);
    CF_METHOD(t, SetLookAroundReturnDone);
    CF_METHOD(t, LooKPosReset);
    CF_METHOD(t, LooKPosSetParachutePos);
    CF_METHOD(t, ReloadAniEvent);
    CF_METHOD(t, SetSingleShoot);
    CF_METHOD(t, SetAllMesh);
    CF_METHOD(t, SetAimLerpOn);
    CF_METHOD(t, CallSummon);
    CF_METHOD(t, AttachSummon);
    CF_METHOD(t, MeleeAttackAni);
}

}  // namespace game
