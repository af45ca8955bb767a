/*
 * Carries a mount from launch to removal. OnStart gives one upward impulse and opens the collider
 * a second later; OnFrame then steers for as long as `player` is set. The first ground contact
 * freezes the body and calls Release, which frees the rider, clears `player` and so ends steering,
 * and sets `willDestroy`. From then on OnFrame counts the delay and destroys the object. In a
 * room, SetMyOwner fills in `player` by matching network owners, while Steer lets just the
 * controlling client apply forces.
 */
#include "game/player/summon_data.h"

#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/math/smoothing.h"
#include "engine/physics/physics_world.h"
#include "game/core/world_environment.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
constexpr int kGroundLayer = 15;
constexpr float kLift = 3;             // the continuous upward force while steered
constexpr float kZeroGravityPull = 9.81f;
constexpr float kHeadingSmoothing = 0.2f;
constexpr float kShowcaseTurn = -10;  // degrees per second per unit of "SummonHorizontal"
constexpr float kOnFootViewDistance = 6;
constexpr float kOnFootFarClip = 320;
constexpr float kSeaDamage = 1000;
}  // namespace

bool SummonData::InShowcase() const { return world().activeSceneIndex() == kShowcaseSceneIndex; }

// The animator is looked up on the mount itself, then on its first child and no deeper. With
// neither, it stays null, which Release allows for.
void SummonData::OnCreate() {
    animator = GetComponent<cf::Animator>();
    if (!animator)
        if (cf::GameObject* first = gameObject().child(0)) animator = first->GetComponent<cf::Animator>();
    audioSource = GetComponent<cf::AudioSource>();
    if (audioSource && InShowcase()) audioSource->SetSpatialBlend(0);
}

void SummonData::OnStart() {
    pv = GetComponent<NetworkView>();
    rib = GetComponent<cf::Rigidbody>();
    if (rib && InShowcase()) {
        rib->SetUseGravity(false);
        rib->SetKinematic(true);
    }
    // While this collider is off, the ground under a mount called on foot cannot count as a
    // landing through it and trigger Release during the launch.
    if (_collider) _collider->SetEnabled(false);
    ribUp();
}

void SummonData::ribUp() {
    // An impulse changes speed at once by power over mass: 50 on a mass of 10 gives 5 units per
    // second upward.
    if (rib) rib->AddForce(kUp * InitialPower, cf::ForceMode::Impulse);
    CallLater<&SummonData::OpenBoxCollider>(1.0f);
}

void SummonData::OpenBoxCollider() {
    if (_collider) _collider->SetEnabled(true);
}

void SummonData::MoveAudio() {
    if (audioSource && !MoveingAudioClip.empty()) audioSource->PlayOneShot(MoveingAudioClip);
}

void SummonData::DestroySummon() { Net(world()).Destroy(gameObject()); }

void SummonData::ResetRiderScale(cf::GameObject& rider) const {
    // Character 2 is drawn at twice the size, the others at 0.8.
    if (auto* online = rider.GetComponent<PlayerMoveControl>())
        rider.transform().SetLocalScale(glm::vec3(online->PrefabID == 2 ? 2.0f : 0.8f));
    else if (auto* offline = rider.GetComponent<PlayerMoveControlOffline>())
        rider.transform().SetLocalScale(glm::vec3(offline->PrefabID == 2 ? 2.0f : 0.8f));
}

void SummonData::OnFrame() {
    const float dt = world().time().deltaTime;
    if (InShowcase()) {
        // A full stick at a frame time of 0.02 turns the model by 1 * 0.02 * -10 = -0.2 degrees.
        const float turn = world().Service<cf::InputService>().GetAxis("SummonHorizontal") * dt * kShowcaseTurn;
        transform().SetRotation(cf::Euler(0, turn, 0) * transform().rotation());
    }
    if (willDestroy) {
        DestroyTimer += dt;
        // Release has already detached a linked rider. This takes off whatever still sits on the
        // seat, one child per frame, so that it is not destroyed along with the mount.
        if (AttachmentPoint && AttachmentPoint->childCount() > 0) {
            cf::GameObject& seated = *AttachmentPoint->child(0);
            seated.SetParent(nullptr);
            ResetRiderScale(seated);
        }
        // The test is strict: with frames of 0.5 s the timer reads 2.0 on the fourth frame and the
        // mount goes on the fifth. Clearing the flag keeps Destroy from being called again.
        if (DestroyTimer > kDestroyDelay) {
            willDestroy = false;
            world().Destroy(gameObject());
        }
    }
    Steer();
}

void SummonData::Steer() {
    if (!player) return;
    cf::Network& net = Net(world());
    // Other clients also hold a `player` after SetMyOwner, so this check is what keeps them from
    // steering the same mount.
    if (net.InRoom() && !(pv && pv->ControlledLocally())) return;
    auto* camera = PlayerCamera::Instance();
    const float dt = world().time().deltaTime;
    // `a` carries the turning speed from frame to frame and must not be reset between calls. Being
    // an angle version, it goes from 350 to 10 degrees through 20, not back through 340.
    if (camera) y = cf::SmoothDampAngle(y, camera->transform().localEulerAngles().y, a, kHeadingSmoothing, dt);
    const glm::quat heading = cf::Euler(0, y, 0);
    transform().SetRotation(heading);
    vertical = world().Service<cf::InputService>().GetAxis("Vertical");
    ReportSteering();
    if (rib) rib->AddForce(kUp * kLift);
    if (camera && camera->target) {
        camera->target->transform().SetLocalPosition(glm::vec3(0));
        if (rib) rib->AddForce(transform().forward() * vertical * Speed);
        player->transform().SetRotation(heading);
    }
    // Stands in for gravity in a world that has none. Together with the lift the net force is 3 -
    // 9.81 = -6.81, so the mount still comes down.
    if (rib && cf::Physics(world()).gravity() == glm::vec3(0)) rib->AddForce(-kUp * kZeroGravityPull);
    auto* terrain = TerrainManager::Instance();
    auto* rider = player->GetComponent<PlayerCore>();
    if (!terrain || !rider || transform().position().y >= terrain->seaLevelAltitude) return;
    if (net.InRoom()) {
        // One hit in a room, then the mount stops steering.
        if (rider->isDeath) return;
        rider->TakeDamage(kSeaDamage);
        SetEnabled(false);
    } else {
        rider->TakeDamage(kSeaDamage);
    }
}

void SummonData::ReportSteering() {
    // Any deflection counts as full: going from 0.2 to 0.9 logs nothing, while 0.2 to -0.1 logs a
    // change to "back".
    const int stick = vertical > 0 ? 1 : vertical < 0 ? -1 : 0;
    if (stick == reportedStick_) return;
    reportedStick_ = stick;
    auto& log = world().Log("player");
    if (stick == 0)
        log.debug("{} stops steering {} (heading {:.0f})", player->name(), gameObject().name(), y);
    else
        log.debug("{} steers {} {} (heading {:.0f})", player->name(), gameObject().name(), stick > 0 ? "ahead" : "back", y);
}

// A further ground contact finds `player` empty, so it repeats the animator, collider and flag
// settings but leaves DestroyTimer running.
void SummonData::OnContactBegin(const cf::Contact& contact) {
    if (!contact.gameObject || contact.gameObject->layer() != kGroundLayer) return;
    if (rib) rib->SetConstraints(cf::RigidbodyConstraints::FreezeAll);
    Release();
}

void SummonData::Release() {
    cf::GameObject* rider = player.get();
    if (rider) {
        rider->SetParent(nullptr);
        if (auto* controller = rider->GetComponent<cf::CharacterController>()) controller->SetEnabled(true);
        if (auto* audio = rider->GetComponent<PlayerAudioPlay>()) audio->StopWind();
        if (auto* body = rider->GetComponentInChildren<cf::Animator>(true)) body->SetBool("Summon", false);
        world().Log("player").info("{} lands at ({:.1f}, {:.1f}, {:.1f}) and releases {}", gameObject().name(),
                                   transform().position().x, transform().position().y, transform().position().z,
                                   rider->name());
    }
    if (animator) animator->SetBool("Over", true);
    if (_collider) _collider->SetEnabled(false);
    willDestroy = true;
    bool resetCamera = false;
    if (rider) {
        // Every client runs this landing, so online the camera goes back to the on-foot view just
        // where the rider is the character played here. Offline, having the offline control is
        // enough.
        if (auto* online = rider->GetComponent<PlayerMoveControl>()) {
            auto* control = OnlineControlSyem::Instance();
            resetCamera = control && control->playingCharacter == online;
        } else {
            resetCamera = rider->GetComponent<PlayerMoveControlOffline>() != nullptr;
        }
    }
    if (auto* camera = PlayerCamera::Instance(); camera && resetCamera) {
        camera->distanceMax = kOnFootViewDistance;
        if (auto* view = camera->GetComponent<cf::Camera>()) view->farClipPlane = kOnFootFarClip;
    }
    player.reset();
}

void SummonData::SetMyOwner() {
    auto* control = OnlineControlSyem::Instance();
    // The call may arrive before this copy's first run.
    NetworkView* mine = pv ? pv.get() : GetComponent<NetworkView>();
    if (!control || !mine) return;
    for (const cf::Ref<cf::GameObject>& entry : control->playerObjList) {
        if (!entry) continue;
        auto* rider = entry->GetComponent<PlayerMoveControl>();
        auto* view = entry->GetComponent<NetworkView>();
        // Owners are compared because the call carries no rider. The link is set both ways, and
        // without a match both ends stay as they were.
        if (!rider || !view || !view->SameOwner(*mine)) continue;
        rider->curSummon = &gameObject();
        player = entry;
    }
}

void SummonData::Describe(cf::TypeBuilder<SummonData>& t) {
    CF_FIELD(t, AttachmentPoint);
    CF_FIELD(t, rib);
    CF_FIELD(t, player);
    CF_FIELD(t, _collider);
    CF_FIELD(t, animator);
    CF_FIELD(t, vertical);
    CF_FIELD(t, pv);
    CF_FIELD(t, Speed);
    CF_FIELD(t, InitialPower);
    CF_FIELD(t, ColdDownTime);
    CF_FIELD(t, a);
    CF_FIELD(t, y);
    CF_FIELD(t, MoveingAudioClip);
    CF_FIELD(t, audioSource);
    CF_FIELD(t, willDestroy);
    CF_FIELD(t, DestroyTimer);
    CF_METHOD(t, MoveAudio);
    CF_METHOD(t, OpenBoxCollider);
    CF_METHOD(t, DestroySummon);
    GAME_RPC_RECEIVER(t, SummonData, SetMyOwner);
}

}  // namespace game
