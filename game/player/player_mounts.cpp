// Mounts: the summoned mount and the sky-dive mount of the stored parachute, the summon
// clip's events, the vehicle seat and the parachute taken off at the landing.

#include <string>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_service.h"
#include "game/core/audio_clip_manager.h"
#include "game/core/character_settings.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/summon_data.h"

namespace game {

namespace {
// The glm constructor takes w first, so this is the identity rotation.
constexpr glm::quat kNoRotation{1, 0, 0, 0};
constexpr float kRidingFarClip = 420;
// Mounts 3 and 10 are ridden standing ("SummonType" 1), the others seated.
int SummonTypeOf(std::int32_t mountIndex) { return mountIndex == 3 || mountIndex == 10 ? 1 : 0; }

// Gives null both for an empty reference and for a mount without SummonData, so callers test one
// pointer for the two cases.
SummonData* MountOf(const cf::Ref<cf::GameObject>& mount) {
    return mount ? mount->GetComponent<SummonData>() : nullptr;
}

// The parent is set first because the zero position is local to the seat. Rotation and scale are
// not touched here.
void SeatAt(cf::GameObject& body, cf::GameObject& seat) {
    body.SetParent(&seat);
    body.transform().SetLocalPosition(glm::vec3(0));
}
}  // namespace

// ---------------------------------------------------------------- which mount

const cf::TemplateRef* PlayerCore::ChosenMount(std::int32_t& index) const {
    // The index is an output that is written only when the match has a list of mounts, so callers
    // must test the returned pointer before they use it.
    MatchController* match = Match();
    if (!match || match->SummonPrefab.empty()) return nullptr;
    index = keys::ChosenParachute(world().settings(), static_cast<int>(match->SummonPrefab.size()));
    // The index is used as it comes, so ChosenParachute has to answer within 0 to size - 1 for the
    // size it is given.
    const cf::TemplateRef& mount = match->SummonPrefab[static_cast<std::size_t>(index)];
    // An empty entry counts as no mount, although the index is already set by then. The pointer
    // leads into the match's own list and is valid only while that list is unchanged.
    return mount.empty() ? nullptr : &mount;
}

void PlayerCore::SetMountPose(std::int32_t mountIndex) { SetAnimInt("SummonType", SummonTypeOf(mountIndex)); }

// Restarts the wait at zero and takes its length from the mount. A mount without SummonData still
// restarts the timer, but the former length stays in force.
void PlayerCore::TakeMountCoolDown(cf::GameObject& mount) {
    SummonTimer = 0;
    if (auto* data = mount.GetComponent<SummonData>()) {
        data->player = &gameObject();
        SummonColdDownTime = data->ColdDownTime;
    }
}

// ---------------------------------------------------------------- the summon step

bool PlayerCore::SummonAllowed() {
    // The first reason that applies is the one reported; the later tests are then skipped.
    auto* hud = MatchHudPanel::Instance();
    const char* refused = nullptr;
    // Without a cool-down image there is nothing to wait for.
    if (hud && hud->SummonClodDown && hud->SummonClodDown->GetFillAmount() != 1) refused = "the cool-down is not over";
    else if (playerAni && playerAni->GetBool("Summon")) refused = "it still rides a mount";
    else if (isCrawl || isCrouch) refused = "it crouches or crawls";
    else if (playerAni && playerAni->GetInteger("WeaponType_int") != 0) refused = "a gun is drawn";
    else if (cf::Physics(world()).Raycast(transform().position(), transform().up(), nullptr, cf::kUnbounded, groundMask_))
        refused = "a roof is above it";
    if (refused) Report(std::string("cannot call a mount: ") + refused);
    return refused == nullptr;
}

void PlayerCore::Summon() {
    // The timer counts up and stops once it has reached the cool-down, so it may end past it by
    // less than one frame.
    if (SummonTimer < SummonColdDownTime) SummonTimer += world().time().deltaTime;
    // The conditions are checked only in the frame of the press, so a refusal is reported once per
    // press and not in each frame.
    if (world().Service<cf::InputService>().GetButtonDown("Summon") && SummonAllowed()) {
        std::int32_t index = 0;
        const cf::TemplateRef* prefab = ChosenMount(index);
        const glm::vec3 at = transform().position();
        auto* clips = AudioClipManager::Instance();
        // Online the wind sounds even if no mount can be created; offline it waits until there is
        // one.
        if (online_ && audioPlay) audioPlay->Wind();
        cf::GameObject* mount = prefab ? CreateMount(*prefab, at) : nullptr;
        if (mount) {
            // Must be set before SeatOnSummonedMount, because SetParentSummon takes the mount from
            // curSummon and does nothing without it.
            curSummon = mount;
            if (!online_ && audioPlay) audioPlay->Wind();
            if (clips) clips->PlayerCallSound(index);
            // Offline the look point is moved before the body is seated, online after it.
            // RideSkyDiveMount keeps the same two orders.
            if (!online_) LooKPosSetParachutePos();
            SeatOnSummonedMount(*mount);
            // Reached only with a mount in hand, so a press that brings none does not start the
            // cool-down.
            TakeMountCoolDown(*mount);
            if (player) player->SetEnabled(false);
            SetAnimBool("Summon", true);
            if (online_) LooKPosSetParachutePos();
            else if (clips) clips->playSummonJump();
            SetMountPose(index);
            Report("calls mount " + std::to_string(index) + " (" + mount->name() + ")");
        } else {
            Report("cannot call a mount: the match has none");
        }
    }
    if (auto* hud = MatchHudPanel::Instance(); hud && hud->SummonClodDown) {
        // A mount without a cool-down leaves the button full.
        hud->SummonClodDown->SetFillAmount(SummonColdDownTime > 0 ? SummonTimer / SummonColdDownTime : 1.0f);
    }
}

// ---------------------------------------------------------------- the sky-dive mount

void PlayerCore::RideSkyDiveMount() {
    // Takes the same chosen mount as Summon, but without a button press and without the tests of
    // SummonAllowed.
    std::int32_t index = 0;
    const cf::TemplateRef* prefab = ChosenMount(index);
    cf::GameObject* mount = prefab ? CreateMount(*prefab, transform().position()) : nullptr;
    if (!mount) {
        if (!mountMissingReported_) world().Log("player").warn("{}: no sky-dive mount to ride", gameObject().name());
        // The flag is not cleared here, so repeated attempts without a mount warn only once.
        mountMissingReported_ = true;
        return;
    }
    if (audioPlay) audioPlay->Wind();
    curSummon = mount;
    if (auto* data = mount->GetComponent<SummonData>(); data && data->audioSource && !data->audioSource->clip.empty())
        data->audioSource->PlayOneShot(data->audioSource->clip);
    if (online_) {
        // The body is seated directly here, without the RPCs of SeatOnSummonedMount.
        SeatAt(gameObject(), *mount);
        LooKPosSetParachutePos();
    } else {
        LooKPosSetParachutePos();
        SeatAt(gameObject(), *mount);
    }
    // The cool-down starts here as it does for a called mount, so the Summon button has to wait
    // after a sky-dive as well.
    TakeMountCoolDown(*mount);
    if (online_) {
        if (player) player->SetEnabled(false);
        SetAnimBool("Summon", true);
        SetMountPose(index);
        hasParachute = true;
    } else {
        SetAnimBool("Summon", true);
        if (player) player->SetEnabled(false);
    }
    Report("rides mount " + std::to_string(index) + " (" + mount->name() + ") down");
}

// ---------------------------------------------------------------- the summon clip's events

void PlayerCore::CallSummon() {
    SummonData* mount = MountOf(curSummon);
    if (!curSummon) return;
    // Online the clip plays on all copies, so the sound is left to the controlling one. The
    // mount's own animation below starts on each copy that has a mount.
    if (!online_ || Controlling())
        if (auto* clips = AudioClipManager::Instance()) clips->playSummonCall();
    if (mount && mount->animator) mount->animator->SetBool("Call", true);
}

// Moves the body to the mount's attachment point, or to the mount's own origin when none is set.
void PlayerCore::AttachSummon() {
    if (curSummon) {
        SummonData* mount = MountOf(curSummon);
        cf::GameObject* seat = mount && mount->AttachmentPoint ? mount->AttachmentPoint.get() : curSummon.get();
        SeatAt(gameObject(), *seat);
    }
    // Online the controlling copy widens the view even without a mount; offline only with one.
    if (online_ ? !Controlling() : !curSummon) return;
    auto* cam = PlayerCamera::Instance();
    if (!cam) return;
    // The largest camera distance is overwritten, while the far plane is only ever raised: 300
    // becomes 420, and 1000 stays.
    cam->distanceMax = SummonViewDis;
    if (auto* view = cam->GetComponent<cf::Camera>(); view && view->farClipPlane < kRidingFarClip)
        view->farClipPlane = kRidingFarClip;
}

// ---------------------------------------------------------------- online

cf::GameObject* PlayerMoveControl::CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) {
    const std::string& path = mount.path;
    // Only the last part of the path is kept: "a/b/Horse" becomes "GameProps/Mounts/Horse".
    // Without a slash the search returns npos, and adding 1 wraps to 0, so the whole path is used.
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    return Net(world()).Instantiate("GameProps/Mounts/" + leaf, at, kNoRotation);
}

void PlayerMoveControl::SeatOnSummonedMount(cf::GameObject& mount) {
    // The other clients link the mount to this player before they seat the body on it.
    if (auto* view = mount.GetComponent<NetworkView>()) {
        if (auto* data = mount.GetComponent<SummonData>())
            RPCSender::CallRPC<&SummonData::SetMyOwner>(view, *data, RpcTargets::Others);
    }
    // No mount is passed along: each copy uses its own curSummon, which Summon has already set on
    // this client.
    RPCSender::CallRPC<&PlayerMoveControl::SetParentSummon>(View(), *this, RpcTargets::All);
}

void PlayerMoveControl::SetParentSummon() {
    if (curSummon) gameObject().SetParent(curSummon.get(), true);
}

void PlayerMoveControl::SetParachuteMaterial(std::int32_t MaterialIndex) {
    if (parachute.empty() || !ParachutePos || !world().HasTemplate(parachute.path)) return;
    cf::GameObject& canopy = world().Instantiate(parachute.path, ParachutePos.get());
    parachuteTemp = &canopy;
    // From here on the canopy stays even if the material cannot be set; it then keeps the look of
    // its template.
    hasParachute = true;
    // Heroes (characters 6 and up) wear the last canopy material.
    const std::size_t entry = PrefabID < 6 ? static_cast<std::size_t>(MaterialIndex) : 31;
    // The cloth is found by its place among the children, so their order in the template matters.
    cf::GameObject* cloth = canopy.child(2);
    auto* renderer = cloth ? cloth->GetComponent<cf::Renderer>() : nullptr;
    if (!renderer || MaterialIndex < 0 || entry >= parachuteMaterials.size() || parachuteMaterials[entry].empty()) return;
    if (auto* render = world().FindService<cf::RenderService>())
        renderer->SetMaterial(render->FindMaterial(parachuteMaterials[entry].name));
}

void PlayerMoveControl::DestroyParachute() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

void PlayerMoveControl::SetDriveOn(bool IsInTank) {
    isDrive = true;
    inTank = IsInTank;
    // The body is shrunk to a tenth and not switched off, so its components go on running. The
    // isDrive flag keeps OnPhysicsStep from moving it meanwhile.
    transform().SetLocalScale(glm::vec3(0.1f));
    SetAnimFloat("Speed", 0);
    if (player) player->SetEnabled(false);
}

// The scale is set from the character and not restored from a stored value, so a size given before
// the drive is lost.
void PlayerMoveControl::SetDriveOff() {
    isDrive = inTank = false;
    // Character 2 is drawn at twice the size, the others at 0.8.
    transform().SetLocalScale(glm::vec3(PrefabID == 2 ? 2.0f : 0.8f));
    if (player) player->SetEnabled(true);
}

void PlayerMoveControl::RemoveSkyDiveMount() {
    // Each client has made its own canopy in SetParachuteMaterial, so each has to destroy its own.
    RPCSender::CallRPC<&PlayerMoveControl::DestroyParachute>(View(), *this, RpcTargets::All);
}

// ---------------------------------------------------------------- offline

cf::GameObject* PlayerMoveControlOffline::CreateMount(const cf::TemplateRef& mount, const glm::vec3& at) {
    // Checked first because Instantiate returns a reference and so has no null with which to
    // report a missing template.
    if (!world().HasTemplate(mount.path)) {
        world().Log("player").warn("no mount template \"{}\"", mount.path);
        return nullptr;
    }
    return &world().Instantiate(mount.path, at, kNoRotation);
}

// The body goes to the mount's origin at once; AttachSummon moves it to the attachment point
// later.
void PlayerMoveControlOffline::SeatOnSummonedMount(cf::GameObject& mount) { SeatAt(gameObject(), mount); }

void PlayerMoveControlOffline::RemoveSkyDiveMount() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

}  // namespace game
