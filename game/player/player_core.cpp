#include "game/player/player_core.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/rotation.h"
#include "engine/math/smoothing.h"
#include "engine/physics/physics_world.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_settings.h"
#include "engine/input/input.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kWalkSlope = 65;
constexpr float kOpenSlope = 90;  // sprinting, moving by itself, jumping
constexpr float kWalkStep = 0.8f;
constexpr float kSprintFactor = 1.8f;

glm::vec3 Normalized(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0);
}

void Tint(const cf::Ref<cf::Image>& image, const cf::Color& colour) {
    if (image) image->color = colour;
}

cf::InputService& Input(cf::World& world) { return world.Service<cf::InputService>(); }
}  // namespace

const std::array<PlayerCore::FrameStep, 13> PlayerCore::kOnlineFrameSteps = {{
    {"SetIsGrounded", &PlayerCore::SetIsGrounded},
    {"Summon", &PlayerCore::Summon},
    {"Pick", &PlayerCore::Pick},
    {"SetUseWeaponID", &PlayerCore::SetUseWeaponID},
    {"SetReload", &PlayerCore::SetReload},
    {"SetBulletText", &PlayerCore::SetBulletText},
    {"SetAim", &PlayerCore::SetAim},
    {"UseMedical", &PlayerCore::UseMedical},
    {"SetLookAround", &PlayerCore::SetLookAround},
    {"PoisonDamage", &PlayerCore::PoisonDamage},
    {"Fire", &PlayerCore::Fire},
    {"FireButtonOff", &PlayerCore::FireButtonOff},
    {"AimOffsetChange", &PlayerCore::AimOffsetChange},
}};

const std::array<PlayerCore::FrameStep, 13> PlayerCore::kOfflineFrameSteps = {{
    {"SetIsGrounded", &PlayerCore::SetIsGrounded},
    {"Pick", &PlayerCore::Pick},
    {"SetUseWeaponID", &PlayerCore::SetUseWeaponID},
    {"SetReload", &PlayerCore::SetReload},
    {"SetBulletText", &PlayerCore::SetBulletText},
    {"SetAim", &PlayerCore::SetAim},
    {"UseMedical", &PlayerCore::UseMedical},
    {"SetLookAround", &PlayerCore::SetLookAround},
    {"PoisonDamage", &PlayerCore::PoisonDamage},
    {"Summon", &PlayerCore::Summon},
    {"Fire", &PlayerCore::Fire},
    {"FireButtonOff", &PlayerCore::FireButtonOff},
    {"AimOffsetChange", &PlayerCore::AimOffsetChange},
}};

// ---------------------------------------------------------------- properties

void PlayerCore::KillCount(std::int32_t value) {
    killCount = value;
    if (!Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillText(std::to_string(value));
}

void PlayerCore::InPoison(bool value) {
    inPoison = value;
    if (!Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) {
        if (value) hud->SetPosionOn();
        else hud->SetPosionOff();
    }
}

// ---------------------------------------------------------------- creation and first run

void PlayerCore::OnCreateCommon() {
    cameraTurnspeed = keys::CameraTurnSpeed(world().settings());
    // The hands' rest pose, for the hand pose of the weapon code.
    if (!Controlling()) return;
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
        cf::GameObject* holder = weapons[0]->parent() ? weapons[0]->parent()->parent() : nullptr;
        if (holder) {
            WeaponsPos = holder->transform().localPosition();
            WeaponsRot = holder->transform().localRotation();
        }
    }
}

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
    fastMoveSpeed = moveSpeed * kSprintFactor;
    player = GetComponent<cf::CharacterController>();
    playerAni = gameObject().GetComponentInChildren<cf::Animator>(true);
    playerAudio = GetComponent<cf::AudioSource>();
}

void PlayerCore::BindHudButtons() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud) return;
    const cf::Ref<PlayerCore> self(this);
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

void PlayerCore::handAttack() {
    canShoot = false;
    weapon03IsUse = true;
    weapon01IsUse = weapon02IsUse = false;
    useWeaponID = 2;
    isMeleeAttack = true;
    SetAnimInt("WeaponType_int", 0);
    ChangeGun();
}

// ---------------------------------------------------------------- per frame

void PlayerCore::RunFrameSteps() {
    const float dt = world().time().deltaTime;
    medicalTimer += dt;
    agentiaTimer += dt;
    for (const FrameStep& s : online_ ? kOnlineFrameSteps : kOfflineFrameSteps) (this->*s.run)();
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->AimOffset();
        hud->AimColorChange(isAimEnemy);
    }
    SafeZoneLine();
}

void PlayerCore::SafeZoneLine() {
    auto* line = MapLine::Instance();
    auto* safe = SafeArea::Instance();
    if (!line || !safe || IsFlying()) return;
    const glm::vec3 me = transform().position();
    const glm::vec3 zone = safe->transform().position();
    const glm::vec3 d = me - zone;
    if (glm::dot(d, d) > safe->SafeAreaRadiusSqr()) line->SetLine(me, zone, 200, 1);
    else line->SetLine(glm::vec3(0), glm::vec3(1), 0, 0);
}

void PlayerCore::SetIsGrounded() {
    if (IsFlying() || !player) return;
    if (player->isGrounded()) {
        isGround = true;
        fallTimer = 0;
        return;
    }
    // A short hop off an edge still counts as standing.
    fallTimer += world().time().deltaTime;
    isGround = fallTimer < (online_ ? 0.5f : 1.0f);
}

void PlayerCore::SetLookAround() {
    auto& in = Input(world());
    auto* cam = PlayerCamera::Instance();
    const float dt = world().time().deltaTime;
    if (lookaroundReturn && cam) {
        cam->x = cf::SmoothDampAngle(cam->x, TempX, a, 0.15f, dt);
        cam->y = cf::SmoothDampAngle(cam->y, TempY, b, 0.15f, dt);
    }
    const bool flying = IsFlying();
    if (in.GetButtonDown("LookAround") && !flying && cam) {
        TempX = cam->x;
        TempY = cam->y;
    }
    if (in.GetButton("LookAround") && !flying) {
        lookAround = true;
        canShoot = false;
        if (cam) cam->turnSpeed = cameraTurnspeed * 4;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetAimOff();
    }
    // Offline a release during the sky-dive is not handled.
    if (in.GetButtonUp("LookAround") && (online_ || !flying)) {
        lookAround = false;
        // The trigger stays with a reload or a weapon switch that is still running.
        canShoot = (weapon01IsUse || weapon02IsUse || weapon03IsUse) && !isReload && !changeGunRunning;
        if (cam) cam->turnSpeed = cameraTurnspeed;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetAimOn();
        lookaroundReturn = true;
        CallLater<&PlayerCore::SetLookAroundReturnDone>(0.5f);
    }
}

void PlayerCore::SetLookAroundReturnDone() {
    lookaroundReturn = false;
    lookAround = false;
}

// ---------------------------------------------------------------- physics step

void PlayerCore::Move() {
    auto& in = Input(world());
    horizontal = in.GetAxis("Horizontal");
    vertical = in.GetAxis("Vertical");
    if (!online_ && isAutoMove) vertical = 1;
    MatchController* match = Match();
    if (match && match->isFly) SkyDive(*match);
    else OnFoot();
    BelowSeaLevel();
    if (!lookAround && playerCamera) {
        // Walking is relative to the camera heading.
        const float yaw = playerCamera->transform().localEulerAngles().y;
        transform().SetRotation(cf::Euler(0, yaw, 0));
    }
}

void PlayerCore::SkyDive(MatchController& match) {
    const float reach = online_ ? 2.0f : 1.5f;
    const cf::LayerMask mask = online_ ? cf::LayerBit(kGroundLayer) : cf::kAllLayers;
    if (cf::Physics(world()).Raycast(transform().position(), -kUp, nullptr, reach, mask)) Land(match);
    else Fall();
}

void PlayerCore::Land(MatchController& match) {
    RemoveSkyDiveMount();
    ModelYaw();
    auto* cam = PlayerCamera::Instance();
    if (cam) {
        cam->distance = 6;
        if (online_) cam->distanceMax = 6;
        else cam->SetClippingPlanesFar();
    }
    if (auto* fog = WuXiaoControl::Instance()) {
        fog->transform().SetLocalScale(glm::vec3(0.38f));
        fog->highOffset = 140;
    }
    match.isBegin = true;
    match.gameTimer = 0;
    // Without a quality switch in the scene there is nothing to switch, but the rest of the
    // on-ground set-up still belongs to the landing.
    auto* lod = LODManager::Instance();
    if (!lod || !lod->LodState) {
        if (lod) lod->OpenLOD();
        if (auto* safe = SafeArea::Instance()) safe->ShowMarker();
        SetAnimBool("IsGround", true);
        LooKPosReset();
        if (online_ && cam) cam->SetClippingPlanesFar();
    }
    match.isFly = false;
    AnnounceBegin();
    world().Log("player").info("{} landed at ({:.1f}, {:.1f}, {:.1f}); the match has begun for it",
                               gameObject().name(), transform().position().x, transform().position().y,
                               transform().position().z);
}

void PlayerCore::Fall() {
    // Online the mount comes before the fall movement, offline after it.
    if (online_ && !hasParachute) SkyDiveMount();
    ModelYaw();
    if (auto* cam = PlayerCamera::Instance()) cam->distance = 15;
    moveDirection = transform().TransformDirection(glm::vec3(horizontal, 0, vertical));
    if (player && player->enabled()) {
        player->Move(moveDirection * 2.0f);
        player->Move(-kUp * fallSpeed * world().time().fixedDeltaTime * 3.5f);
    }
    if (!online_ && !curSummon) SkyDiveMount();
    SetAnimBool("IsGround", false);
}

void PlayerCore::OnFoot() {
    // Any sideways push ends the automatic run; forward and back do not.
    if (isAutoMove && horizontal != 0) EndAutoMove();
    Fast();
    if (online_ && isAutoMove) vertical = 1;
    moveDirection = transform().TransformDirection(glm::vec3(horizontal, 0, vertical));
    const float speed = std::max(std::abs(horizontal), std::abs(vertical));
    if ((speed > 0) != walking_) {
        walking_ = speed > 0;
        Report(walking_ ? "walks" : "stands still");
    }
    SetAnimFloat("Speed", speed);
    SetAnimFloat("h", horizontal);
    SetAnimFloat("v", vertical);
    Jump();
    if (player) {
        // Jumps are displacements per physics step, not speeds.
        if (isJump) player->Move(kUp * jumpSpeed);
        if (isStandJump) player->Move((kUp + Normalized(moveDirection)) * jumpSpeed);
        if (isCrawl) {
            player->SimpleMove(moveDirection * moveSpeed * 0.25f);
            PlaceLookPoint(CrawlPos);
        } else if (isCrouch) {
            player->SimpleMove(moveDirection * moveSpeed * 0.5f);
            PlaceLookPoint(CrouchPos);
        } else {
            player->SimpleMove(moveDirection * moveSpeed);
        }
    }
    if (isGround) {
        SetAnimBool("IsGround", true);
        const bool bodyOn = player && player->enabled();
        if (!isCrouch && !isCrawl && (!online_ || bodyOn)) LooKPosReset();
    }
}

void PlayerCore::BelowSeaLevel() {
    auto* terrain = TerrainManager::Instance();
    if (!terrain) return;
    // Repeats every physics step until the player is dead.
    if (transform().position().y < terrain->seaLevelAltitude) TakeDamage(online_ ? 1000.0f : 10000.0f);
}

void PlayerCore::ModelYaw() {
    if (auto* model = gameObject().child(0)) model->transform().SetRotation(cf::Euler(0, y, 0));
}

void PlayerCore::Fast() {
    auto& in = Input(world());
    if (in.GetButtonDown("Fast")) Report("sprints");
    if (in.GetButton("Fast")) {
        moveSpeed = fastMoveSpeed;
        horizontal = 0;
        vertical = 1;
        SetSlopeLimit(kOpenSlope);
        const std::int32_t id = WeaponInHand();
        // The gun is slung while running.
        if (online_) {
            SendWeaponShow(id, false);
            SendBackWeapon(id, true);
        } else {
            SetWeaponShow(id, false);
        }
        SetAnimInt("WeaponType_int", 0);
        canShoot = false;
    }
    if (in.GetButtonUp("Fast")) {
        Report("stops sprinting");
        moveSpeed = tempMoveSpeed;
        ChangeGun();
        SetSlopeLimit(kWalkSlope);
        GiveWeaponBack(online_);
    }
}

void PlayerCore::GiveWeaponBack(bool withRemoteCalls) {
    const std::int32_t id = WeaponInHand();
    if (weapon01IsUse || weapon02IsUse) {
        SetAnimInt("WeaponType_int", changeWeaponType(id));
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
    } else if (weapon03IsUse) {
        SetAnimInt("WeaponType_int", 10);
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
        if (id == 0) SetAnimInt("WeaponType_int", 0);  // fists
    }
}

void PlayerCore::Jump() {
    if (!Input(world()).GetButtonDown("Jump") || isJump) return;
    if (!isCrouch && !isCrawl) {
        SetAnimBool("Jump", true);  // the clip's events do the rest
        Report("jumps");
        return;
    }
    Report("stands up");
    // A jump press in a stance only stands the player up.
    SetAnimBool("Crouch", false);
    SetAnimBool("Crawl", false);
    isCrouch = isCrawl = false;
    if (auto* hud = MatchHudPanel::Instance()) {
        Tint(hud->CrawlBtn, cf::colors::kWhite);
        Tint(hud->CrouchBtn, cf::colors::kWhite);
    }
}

// Both jumps leave and meet the ground the same way; they differ only in their flag.
void PlayerCore::LeaveGround() {
    SetStepOffset(0);
    SetSlopeLimit(kOpenSlope);
    if (playerAni) playerAni->SetLayerWeight(1, 0);
}

void PlayerCore::BackOnGround() {
    SetStepOffset(kWalkStep);
    SetSlopeLimit(kWalkSlope);
    SetAnimBool("Jump", false);
    CallLater<&PlayerCore::delayToOne>(0.6f);
}

void PlayerCore::SetJumpOn() {
    isJump = true;
    LeaveGround();
}

void PlayerCore::SetJumpDown() {
    isJump = false;
    BackOnGround();
}

void PlayerCore::SetStandJumpOn() {
    isStandJump = true;
    LeaveGround();
}

void PlayerCore::SetStandJumpDown() {
    isStandJump = false;
    BackOnGround();
}

void PlayerCore::delayToOne() {
    if (playerAni) playerAni->SetLayerWeight(1, 1);
}

void PlayerCore::Crouch() {
    if (IsFlying()) return;
    isCrouch = !isCrouch;
    SetAnimBool("Crouch", isCrouch);
    auto* hud = MatchHudPanel::Instance();
    if (isCrawl) {
        isCrawl = false;
        SetAnimBool("Crawl", false);
        if (hud) Tint(hud->CrawlBtn, cf::colors::kWhite);
    }
    PlaceLookPoint(isCrouch ? CrouchPos : StandPos);
    if (hud) Tint(hud->CrouchBtn, isCrouch ? cf::colors::kYellow : cf::colors::kWhite);
    Report(isCrouch ? "crouches" : "stands up");
}

void PlayerCore::Crawl() {
    if (IsFlying()) return;
    isCrawl = !isCrawl;
    SetAnimBool("Crawl", isCrawl);
    auto* hud = MatchHudPanel::Instance();
    if (isCrouch) {
        isCrouch = false;
        SetAnimBool("Crouch", false);
        if (hud) Tint(hud->CrouchBtn, cf::colors::kWhite);
    }
    PlaceLookPoint(isCrawl ? CrawlPos : StandPos);
    if (hud) Tint(hud->CrawlBtn, isCrawl ? cf::colors::kYellow : cf::colors::kWhite);
    Report(isCrawl ? "crawls" : "stands up");
}

void PlayerCore::AutoMoveBtn() {
    isAutoMove = !isAutoMove;
    Report(isAutoMove ? "runs by itself" : "stops running by itself");
    auto* hud = MatchHudPanel::Instance();
    if (isAutoMove) {
        if (hud) Tint(hud->AutoMovesBtn, cf::colors::kYellow);
        moveSpeed = fastMoveSpeed;
        horizontal = 0;
        vertical = 1;
        SetSlopeLimit(kOpenSlope);
        // Switched on this copy only: the other copies see the run, not the sling.
        const std::int32_t id = WeaponInHand();
        SetWeaponShow(id, false);
        SetBackWeapon(id, true);
        SetAnimInt("WeaponType_int", 0);
        canShoot = false;
    } else {
        if (hud) Tint(hud->AutoMovesBtn, cf::colors::kWhite);
        moveSpeed = tempMoveSpeed;
        SetSlopeLimit(kWalkSlope);
        ChangeGun();
        GiveWeaponBack(false);
    }
    UpdateBackGun();
}

void PlayerCore::EndAutoMove() {
    isAutoMove = false;
    Report("stops running by itself");
    if (auto* hud = MatchHudPanel::Instance()) Tint(hud->AutoMovesBtn, cf::colors::kWhite);
    moveSpeed = tempMoveSpeed;
    SetSlopeLimit(kWalkSlope);
    ChangeGun();
    GiveWeaponBack(false);
}

void PlayerCore::LooKPosReset() {
    if (!Controlling()) return;
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target) return;
    cam->target->SetParent(&gameObject());
    if (StandPos) cam->target->transform().SetPosition(StandPos->transform().position());
}

void PlayerCore::LooKPosSetParachutePos() {
    if (!Controlling()) return;
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target || !ParachutePos) return;
    cam->target->SetParent(ParachutePos.get(), true);
}

void PlayerCore::PlaceLookPoint(const cf::Ref<cf::GameObject>& at) {
    if (!Controlling() || !at) return;
    auto* cam = PlayerCamera::Instance();
    if (cam && cam->target) cam->target->transform().SetPosition(at->transform().position());
}

// ---------------------------------------------------------------- weapon slots

std::int32_t PlayerCore::changeWeaponType(std::int32_t id) {
    switch (id) {
        case 5: case 10: case 11: return 1;
        case 6: case 12: case 15: return 2;
        case 13: case 14: return 4;
        case 1: case 3: case 4: case 7: return 6;
        case 8: case 9: case 16: case 17: case 18: return 7;
        case 2: return 8;
        case 19: case 20: case 21: case 22: case 23: return 10;
        default: return 0;
    }
}

void PlayerCore::SetWeaponShow(std::int32_t index, bool state) {
    // The index may come off the wire: a model that does not exist is left alone.
    if (index < 0 || static_cast<std::size_t>(index) >= weapons.size() || !weapons[index]) return;
    weapons[index]->SetActive(state);
}

void PlayerCore::SetBackWeapon(std::int32_t index, bool state) {
    if (index < 0 || static_cast<std::size_t>(index) >= BackWapons.size() || !BackWapons[index]) return;
    BackWapons[index]->SetActive(state);
}

std::int32_t PlayerCore::WeaponInHand() const {
    if (useWeaponID < 0 || static_cast<std::size_t>(useWeaponID) >= weaponIDs.size()) return 0;
    return weaponIDs[useWeaponID];
}

// ---------------------------------------------------------------- helpers

bool PlayerCore::IsFlying() const {
    const MatchController* m = Match();
    return m && m->isFly;
}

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
}

}  // namespace game
