// Movement: the physics step on foot and in the sky-dive, the landing, sprinting, jumps,
// stances and the automatic run.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kWalkSlope = 65;
constexpr float kOpenSlope = 90;  // sprinting, moving by itself, jumping
constexpr float kWalkStep = 0.8f;

// Near-zero input gives a zero vector instead of a division by zero, which lets a standing jump
// without a push go straight up.
glm::vec3 Normalized(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0);
}

void Tint(const cf::Ref<cf::Image>& image, const cf::Color& colour) {
    if (image) image->color = colour;
}

cf::InputService& Input(cf::World& world) { return world.Service<cf::InputService>(); }
}  // namespace

// In flight or without a controller isGround keeps its last value. Otherwise contact resets
// fallTimer, and time off the ground builds up to the limit: offline, 0.9 s in the air still
// counts as standing and 1.1 s does not.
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

// ---------------------------------------------------------------- physics step

void PlayerCore::Move() {
    auto& in = Input(world());
    // The axes are read afresh each physics step, so whatever Fast or the automatic run writes
    // over them lasts for this step only.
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
        // Comes after the move, so moveDirection used the heading the body had before this turn.
        // Only yaw is taken, which keeps the body upright when the camera tilts.
        transform().SetRotation(cf::Euler(0, yaw, 0));
    }
}

void PlayerCore::SkyDive(MatchController& match) {
    const float reach = online_ ? 2.0f : 1.5f;
    const cf::LayerMask mask = online_ ? groundMask_ : cf::kAllLayers;
    // One ray straight down decides between landing and falling on each step. It starts at the
    // body's own position, so offline the landing begins within 1.5 units of whatever lies below,
    // online within 2 units of something in the ground mask.
    if (cf::Physics(world()).Raycast(transform().position(), -kUp, nullptr, reach, mask)) Land(match);
    else Fall();
}

// Ends the dive: clearing isFly sends the next Move to OnFoot. The match flags and the timer are
// settled before AnnounceBegin is called.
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
    // A manager whose LodState is already set skips this whole block, the marker and the animator
    // flag included; OnFoot sets IsGround itself once isGround holds.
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
    // Online the mount is taken before the first fall step, offline after it.
    if (online_ && !hasParachute) RideSkyDiveMount();
    ModelYaw();
    if (auto* cam = PlayerCamera::Instance()) cam->distance = 15;
    moveDirection = transform().TransformDirection(glm::vec3(horizontal, 0, vertical));
    if (player && player->enabled()) {
        // Steering is a fixed distance per physics step, while the fall below is scaled by the
        // step's length: with a step of 0.02 and a fallSpeed of 10 the body drops 0.7 units.
        player->Move(moveDirection * 2.0f);
        player->Move(-kUp * fallSpeed * world().time().fixedDeltaTime * 3.5f);
    }
    SetAnimBool("IsGround", false);
    if (!online_ && !curSummon) RideSkyDiveMount();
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
        // Crawling goes at a quarter of moveSpeed and crouching at half, so a moveSpeed of 8
        // becomes 2 and 4. Standing places no look point because the grounded branch below resets
        // it.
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

void PlayerCore::ModelYaw() {
    if (auto* model = gameObject().child(0)) model->transform().SetRotation(cf::Euler(0, y, 0));
}

// ---------------------------------------------------------------- sprint and automatic run

void PlayerCore::Fast() {
    auto& in = Input(world());
    if (in.GetButtonDown("Fast")) Report("sprints");
    // Reapplied on each step the button is held, because Move has just overwritten the axes. With
    // horizontal zeroed, the heading comes from the camera yaw alone.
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
        // The switch sequence hands the trigger back at its end.
        StartChangeGun();
        SetSlopeLimit(kWalkSlope);
        GiveWeaponBack(online_);
    }
}

void PlayerCore::AutoMoveBtn() {
    isAutoMove = !isAutoMove;
    Report(isAutoMove ? "runs by itself" : "stops running by itself");
    auto* hud = MatchHudPanel::Instance();
    if (isAutoMove) {
        if (hud) Tint(hud->AutoMovesBtn, cf::colors::kYellow);
        // The speed, slope limit and trigger are set once and stay, while the two axis values are
        // overwritten by the next Move; the lasting push comes from the isAutoMove checks there
        // and in OnFoot.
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
        StartChangeGun();
        GiveWeaponBack(false);
    }
}

void PlayerCore::EndAutoMove() {
    isAutoMove = false;
    Report("stops running by itself");
    if (auto* hud = MatchHudPanel::Instance()) Tint(hud->AutoMovesBtn, cf::colors::kWhite);
    moveSpeed = tempMoveSpeed;
    SetSlopeLimit(kWalkSlope);
    StartChangeGun();
    GiveWeaponBack(false);
}

// ---------------------------------------------------------------- jumps

void PlayerCore::Jump() {
    // A press while isJump is set is ignored. The press itself lifts nothing: OnFoot moves the
    // body up only once SetJumpOn or SetStandJumpOn has raised its flag.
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
    // With both flags clear, the grounded branch of OnFoot resets the look point later in the same
    // step, so it is not placed here.
    isCrouch = isCrawl = false;
    if (auto* hud = MatchHudPanel::Instance()) {
        Tint(hud->CrawlBtn, cf::colors::kWhite);
        Tint(hud->CrouchBtn, cf::colors::kWhite);
    }
}

// Both jumps leave and meet the ground the same way; they differ only in their flag.
void PlayerCore::LeaveGround() {
    // With no step offset the controller does not climb ledges in the air, and weight 0 takes
    // animator layer 1 out of the pose. BackOnGround undoes all three, the layer last, after 0.6
    // s.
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
    // Until this is cleared OnFoot adds jumpSpeed upward on every physics step.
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

// ---------------------------------------------------------------- stances

void PlayerCore::Crouch() {
    if (IsFlying()) return;
    // Crouch and Crawl each clear the other's flag, so at most one stays set. Pressing crouch
    // while crawling raises isCrouch, drops isCrawl and moves the look point to CrouchPos; a
    // second press goes to StandPos.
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

}  // namespace game
