/*
 * Turns touch input into the view around a look point, and keeps a player's marker at a fixed
 * height above the map. After each frame the main camera updates its angles, then its distance if
 * wall avoidance is on, and only then its position, because placing reads all three. Recoil and
 * the aim buttons change the angles or the aim state afterwards, so their effect on the view shows
 * in the next frame. The online and offline players are looked up at each use, and either may be
 * absent. A simpler orbit camera shares the input and the pitch limits but keeps its distance.
 */
#include "game/player/player_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/settings/stored_settings.h"
#include "game/hud/hud_links.h"
#include "game/match/match_controller.h"
#include "game/online/net.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/player_settings.h"

namespace game {

namespace {

constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kTouchScale = 2.6f;
// Pitch limits are in degrees; the tank and crawl ranges lie inside this one.
constexpr float kPitchMin = -70, kPitchMax = 30;
constexpr float kTankPitchMin = -10, kTankPitchMax = 12;
constexpr float kCrawlPitchMin = -6, kCrawlPitchMax = 12;
constexpr float kEnvironmentCull = 300;
constexpr float kGroundFarClip = 320;
constexpr float kGroundNearClip = 1;
// The sniper rifles: pressing fire with one leaves the aim mode.
constexpr std::int32_t kSniperIds[] = {5, 11};
constexpr std::string_view kMenuScene = "BeginScene";

cf::InputService& Input(cf::World& w) { return w.Service<cf::InputService>(); }

// A stored sensitivity that is no number reads as the default: the camera would never come
// back from it.
float StoredLingMin(const cf::StoredSettings& s) {
    const float v = cf::Get(s, keys::kLingMin);
    return std::isfinite(v) ? v : keys::kLingMin.fallback;
}

// A slot outside the list reads as zero, so callers need no check of their own: a weapon id of 0
// is no sniper rifle, and a bullet count of 0 means nothing to fire.
template <class T>
T SlotValue(const std::vector<T>& list, std::int32_t slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : T{};
}

void SetLookSensitivity(cf::World&, float value) {
    if (auto* cam = PlayerCamera::Instance()) cam->lingMin = value;
}

}  // namespace

// ---------------------------------------------------------------- creation

void PlayerCamera::OnCreate() {
    turnSpeed = keys::CameraTurnSpeed(world().settings());
    lingMin = StoredLingMin(world().settings());
    CullDistance = kEnvironmentCull;
    // The table has to be filled before it is handed over. The environment distance is the
    // constant, while the sundries distance comes from the component's field.
    distances[kEnvironmentLayer] = kEnvironmentCull;
    distances[kSundriesLayer] = SsundriesCullDistance;
    HandCullDistancesToCamera();
    // The HUD changes the sensitivity through this pointer. The camera is looked up when the call
    // comes, so a call without a camera does nothing.
    world().Service<HudLinks>().setLookSensitivity = &SetLookSensitivity;
}

void PlayerCamera::HandCullDistancesToCamera() {
    cf::Camera* camera = GetComponent<cf::Camera>();
    // Without a camera on this object the distances go to the main one.
    if (!camera) camera = cf::Camera::Main(world());
    if (camera) camera->SetLayerCullDistances(distances);
}

void PlayerCamera::SetlayerCullDistance(std::int32_t layer, float cullDistance) {
    if (layer < 0 || layer >= static_cast<std::int32_t>(distances.size())) return;
    distances[static_cast<std::size_t>(layer)] = cullDistance;
    HandCullDistancesToCamera();
    // The two fields mirror the table after every change; writing to them alone would not reach
    // the camera.
    CullDistance = distances[kEnvironmentLayer];
    SsundriesCullDistance = distances[kSundriesLayer];
}

void PlayerCamera::SetClippingPlanesFar() {
    if (auto* camera = GetComponent<cf::Camera>()) {
        camera->farClipPlane = kGroundFarClip;
        camera->nearClipPlane = kGroundNearClip;
    }
}

// ---------------------------------------------------------------- which player

PlayerCore* PlayerCamera::OnlinePlayingCharacter() {
    auto* online = OnlineControlSyem::Instance();
    return online ? online->playingCharacter.get() : nullptr;
}

// In a room the offline player is not consulted, even when the online one is missing.
PlayerCore* PlayerCamera::ShootingPlayer() const {
    if (Net(world()).InRoom()) return OnlinePlayingCharacter();
    return PlayerMoveControlOffline::Instance();
}

// ---------------------------------------------------------------- after every frame

void PlayerCamera::OnAfterFrame() {
    // The angles follow the input even without a target; the steps inside the test below need one.
    Orbit();
    if (target) {
        if (Input(world()).GetButtonDown("Aim")) aiming = !aiming;
        // Has to come before Place, which uses the new distance. The camera still stands where the
        // last frame left it, and that position enters the measurement.
        if (AvoidanceOn()) AvoidCollisions();
        auto* offline = PlayerMoveControlOffline::Instance();
        auto* online = OnlinePlayingCharacter();
        Place((offline && offline->isCrawl) || (online && online->isCrawl));
        AimAndRecoilButtons();
    }
    LostTarget();
}

void PlayerCamera::Orbit() {
    auto& in = Input(world());
    const float dt = world().time().deltaTime;
    x += dt * lingMin * (in.GetAxis("TouchHorizontal") * turnSpeed * kTouchScale);
    const float pitch = y + dt * lingMin * (in.GetAxis("TouchVertical") * turnSpeed * kTouchScale);
    // Only half of the pitch step is taken. With lingMin 1, turnSpeed 100, a frame of 0.02 s and
    // an axis at 1, yaw turns by 5.2 degrees and pitch by 2.6.
    y = glm::mix(y, pitch, 0.5f);
    // One limit after the other: a crawling player in a tank gets the crawl limits.
    const float wanted = y;
    // A pitch of -50 passes this limit, becomes -10 in a tank and then -6 if the player also
    // crawls.
    y = std::clamp(y, kPitchMin, kPitchMax);
    auto* online = OnlinePlayingCharacter();
    auto* offline = PlayerMoveControlOffline::Instance();
    if (online && online->inTank) y = std::clamp(y, kTankPitchMin, kTankPitchMax);
    if (offline && offline->inTank) y = std::clamp(y, kTankPitchMin, kTankPitchMax);
    if (offline && offline->isCrawl) y = std::clamp(y, kCrawlPitchMin, kCrawlPitchMax);
    if (online && online->isCrawl) y = std::clamp(y, kCrawlPitchMin, kCrawlPitchMax);
    const bool atLimit = y != wanted;
    // Logged on reaching the limit, not on every frame spent there.
    if (atLimit && !atPitchLimit_)
        world().Log("camera").debug("pitch held at its limit {:.1f} (yaw {:.1f})", y, x);
    atPitchLimit_ = atLimit;
}

bool PlayerCamera::AvoidanceOn() const {
    if (auto* online = OnlineControlSyem::Instance()) {
        auto* safe = SafeArea::Instance();
        cf::GameObject* marker = safe ? safe->gameObject().child(0) : nullptr;
        // Online, avoidance waits until the first child of the safe area is active. If this test
        // fails, the offline match below can still turn it on.
        if (online->IsMine() && marker && marker->activeSelf()) return true;
    }
    auto* offline = OfflineMatchController::Instance();
    return offline && offline->isBegin;
}

void PlayerCamera::Place(bool crawling) {
    // With both angles at 0 and a distance of 4, the camera stands 4 units along +z from the look
    // point and faces back at it.
    const glm::quat r = cf::Euler(y, x, 0);
    const glm::vec3 orbit = r * glm::vec3(0, 0, distance);
    const glm::vec3 look = target->transform().position();
    cf::Transform& t = transform();
    if (crawling) {
        // For a crawling player OffSet0 raises the camera and OffSet1 raises the point it looks
        // at, so the two heights can be tuned apart.
        t.SetPosition(look + orbit + kUp * OffSet0);
        const glm::vec3 toward = look + kUp * OffSet1 - t.position();
        // Normalizing a vector of no length would give an invalid direction, so the camera keeps
        // its old facing when it sits on the point.
        if (glm::dot(toward, toward) > 1e-12f) t.SetForward(glm::normalize(toward));
    } else {
        t.SetPosition(look + orbit);
        t.LookAt(look);
    }
}

void PlayerCamera::AimAndRecoilButtons() {
    auto& in = Input(world());
    PlayerCore* p = ShootingPlayer();
    if (!p) return;
    const std::int32_t slot = p->useWeaponID;
    if (in.GetButtonDown("Fire")) {
        const std::int32_t id = SlotValue(p->weaponIDs, slot);
        if (std::find(std::begin(kSniperIds), std::end(kSniperIds), id) != std::end(kSniperIds)) aiming = false;
    }
    // Releasing fire lowers the pitch once, however many shots were fired, provided the slot has
    // bullets in either count. With an offset of 2 and a kickback of 1 it falls by between 1.7 and
    // 2.1 degrees.
    if (in.GetButtonUp("Fire") && (SlotValue(p->realUseBullet, slot) > 0 || SlotValue(p->weaponBulletCount, slot) > 0))
        y -= (SlotValue(p->FireOffset, slot) + world().random().Range(-0.3f, 0.1f)) * kickback;
}

void PlayerCamera::LostTarget() {
    if (target) return;
    cf::Network& net = Net(world());
    // Outside a room, or once Begin is set, a missing target does not end the session.
    if (net.InRoom() && !Begin) {
        world().Log("camera").warn("the camera's look point is gone before the local player started: back to the menu");
        net.client().Disconnect();
        cf::Set(world().settings(), keys::kIsDisconnect, 1);
        // The menu is not loaded again when it is already the active scene.
        if (world().activeScene() != kMenuScene) world().LoadScene(kMenuScene);
        return;
    }
    auto* online = OnlineControlSyem::Instance();
    // Runs on each frame while the target is missing, so a spectator is given a new view as soon
    // as one can be set.
    if (online && online->spectating) online->SetDeathViewCamera();
}

void PlayerCamera::AvoidCollisions() {
    if (!target || !camOrigin) return;
    cf::RaycastHit hit;
    // The line runs to camOrigin, not to the camera, so a camera already pulled in does not make
    // the view count as clear. Only the environment layer can block it.
    const bool blocked = cf::Physics(world()).Linecast(target->transform().position(), camOrigin->transform().position(),
                                                       &hit, cf::LayerBit(kEnvironmentLayer));
    if (blocked) wallHitPos = hit.point;
    if (blocked && !blocked_)
        world().Log("camera").debug("the view is blocked by {}: the camera pulls in from {:.2f} m",
                                    hit.collider ? hit.collider->gameObject().path() : std::string("?"), distance);
    if (!blocked && blocked_) world().Log("camera").debug("the view is clear again at {:.2f} m", distance);
    // Updated after both log tests, which compare this frame with the last one to report changes
    // only.
    blocked_ = blocked;
    tempDist = std::min(glm::distance(wallHitPos, transform().position()), distanceMax);
    // Covers a fifth of the gap per call: from 4 towards 2 the first step gives 3.6. The share
    // does not depend on the frame time.
    distance = glm::mix(distance, tempDist, 0.2f);
}

void PlayerCamera::SetKickback() {
    PlayerCore* p = ShootingPlayer();
    if (!p) return;
    const float o = SlotValue(p->FireOffset, p->useWeaponID);
    // With an offset of 2 and a kickback of 1 the reach is 1.5. From the hip the pitch gains 2 and
    // the yaw shifts by up to 1.5 either way; aiming scales these to 1.6 and 1.2.
    const float reach = 0.75f * o * kickback;
    auto& random = world().random();
    if (!aiming) {
        y += o * kickback;
        x += random.Range(-reach, reach);
    } else {
        y += o * 0.8f * kickback;
        x += 0.8f * random.Range(-reach, reach);
    }
}

void PlayerCamera::Describe(cf::TypeBuilder<PlayerCamera>& t) {
    CF_FIELD(t, distance);
    CF_FIELD(t, target);
    CF_FIELD(t, camOrigin);
    CF_FIELD(t, turnSpeed);
    CF_FIELD(t, x);
    CF_FIELD(t, y);
    CF_FIELD(t, lingMin);
    CF_FIELD(t, tempDist);
    CF_FIELD(t, wallHitPos);
    CF_FIELD(t, distanceMax);
    CF_FIELD(t, OffSet0);
    CF_FIELD(t, OffSet1);
    CF_FIELD(t, Begin);
    CF_FIELD(t, kickback);
    CF_FIELD(t, aiming);
    CF_FIELD(t, distances);
    CF_FIELD(t, CullDistance);
    CF_FIELD(t, SsundriesCullDistance);
    CF_METHOD(t, SetlayerCullDistance);
    CF_METHOD(t, SetClippingPlanesFar);
    CF_METHOD(t, SetKickback);
}

// ---------------------------------------------------------------- the simpler orbit camera

void SeeCamera::OnCreate() {
    turnSpeed = keys::CameraTurnSpeed(world().settings());
}

void SeeCamera::OnAfterFrame() {
    auto& in = Input(world());
    const float dt = world().time().deltaTime;
    // Neither lingMin nor the touch scale applies here, and the pitch below takes its full step.
    x += in.GetAxis("TouchHorizontal") * turnSpeed * dt;
    y += in.GetAxis("TouchVertical") * turnSpeed * dt;
    y = std::clamp(y, kPitchMin, kPitchMax);
    auto* online = OnlineControlSyem::Instance();
    const PlayerCore* onlineDriver = online ? online->playingCharacter.get() : nullptr;
    const PlayerCore* offlineDriver = PlayerMoveControlOffline::Instance();
    // Either player sitting in a tank narrows the pitch; crawling has no effect on this camera.
    if ((onlineDriver && onlineDriver->inTank) || (offlineDriver && offlineDriver->inTank))
        y = std::clamp(y, kTankPitchMin, kTankPitchMax);
    if (!target) return;
    const glm::vec3 look = target->transform().position();
    transform().SetPosition(look + cf::Euler(y, x, 0) * distance);
    transform().LookAt(look);
}

void SeeCamera::Describe(cf::TypeBuilder<SeeCamera>& t) {
    CF_FIELD(t, distance);
    CF_FIELD(t, target);
    CF_FIELD(t, turnSpeed);
    CF_FIELD(t, x);
    CF_FIELD(t, y);
}

// ---------------------------------------------------------------- name marker

void PlayerConvas::OnFrame() {
    if (!target) return;
    // The heading comes from the parent if there is one, while the position below is the target's
    // own.
    cf::GameObject* turned = target->parent() ? target->parent() : target.get();
    y = turned->transform().eulerAngles().y;
    // Tipped by 90 degrees to lie flat, the marker turns only with the heading.
    transform().SetRotation(cf::Euler(90, y, 0));
    const glm::vec3 at = target->transform().position();
    // A target at (12, 3, -5) puts the marker at x 12 and z -5; its own height of 3 is ignored.
    transform().SetPosition({at.x, kHeight, at.z});
}

void PlayerConvas::Describe(cf::TypeBuilder<PlayerConvas>& t) {
    CF_FIELD(t, target);
    CF_FIELD(t, y);
}

}  // namespace game
