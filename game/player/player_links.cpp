// The player's answers to the match screen (the local player of the current mode, its aim
// spread and its auto-fire flag) and to the match (a participant's name and look point, the
// camera that watches one).
#include "engine/render/camera.h"
#include "game/hud/hud_links.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {

// The online controller's playing character when that controller exists, else the offline
// player.
PlayerCore* LocalPlayer() {
    // With an online controller present, a missing character gives null and does not fall back to
    // the offline player.
    if (auto* online = OnlineControlSyem::Instance()) return online->playingCharacter.get();
    return PlayerMoveControlOffline::Instance();
}

bool AimSpread(cf::World&, float& spread) {
    PlayerCore* p = LocalPlayer();
    // On false, spread keeps the value the caller gave it.
    if (!p) return false;
    spread = p->aimOffsetValue;
    return true;
}

bool SetAutoFire(cf::World&, bool on) {
    PlayerCore* p = LocalPlayer();
    if (!p) return false;
    p->ifAutoFire = on;
    return true;
}

bool Participant(cf::GameObject& obj, std::string& name, cf::GameObject*& lookPos) {
    auto* p = obj.GetComponent<PlayerMoveControl>();
    if (!p) return false;
    name = p->playerName;
    lookPos = obj.FindDescendant("LookPos");
    return true;
}

// Both the camera and the PlayerConvas marker are pointed at the same object. Only a random pick
// also resets the view angle and the distance; otherwise the viewer's present settings stay.
void Watch(cf::World&, cf::GameObject& lookPos, bool randomPick) {
    constexpr float kSpectatorFieldOfView = 26.66f;
    constexpr float kSpectatorDistance = 6;
    if (auto* cam = PlayerCamera::Instance()) {
        cam->target = &lookPos;
        if (randomPick) {
            if (auto* camera = cam->GetComponent<cf::Camera>()) camera->fieldOfView = kSpectatorFieldOfView;
            cam->distance = cam->distanceMax = kSpectatorDistance;
        }
    }
    if (auto* marker = PlayerConvas::Instance()) marker->target = &lookPos;
}

bool LocalName(cf::World&, std::string& name) {
    auto* online = OnlineControlSyem::Instance();
    // The name exists only online, so offline this answers false.
    PlayerMoveControl* p = online ? online->playingCharacter.get() : nullptr;
    if (!p) return false;
    name = p->playerName;
    return true;
}

// The trigger may be the player's own object or a part below it, hence the search starts at the
// object itself or at its parent.
void CrossedPoison(cf::GameObject& trigger, bool outside, float damage) {
    cf::GameObject* above = trigger.CompareTag("Player") ? &trigger : trigger.parent();
    if (!above) return;
    if (Net(trigger.world()).InRoom()) {
        auto* p = above->GetComponentInParent<PlayerMoveControl>();
        // Only the client that owns the player passes the crossing on, so that the room does not
        // get the same call from every client.
        if (!p || !p->IsMine()) return;
        // Coming back inside sends a damage of 0.
        RPCSender::CallRPC<&PlayerMoveControl::SetInPoison>(p->GetComponent<NetworkView>(), *p, RpcTargets::All,
                                                            outside, outside ? damage : 0.0f);
        return;
    }
    auto* p = trigger.CompareTag("Player") ? PlayerMoveControlOffline::Instance()
                                           : above->GetComponentInParent<PlayerMoveControlOffline>();
    if (!p) return;
    p->InPoison(outside);
    // A negative damage leaves the stored value alone. With 5, outside stores 5 and inside stores
    // 0; with -1 only the InPoison state changes.
    if (damage >= 0) p->posionDamage = outside ? damage : 0;
}

void Mark(cf::World&, cf::GameObject& target) {
    if (auto* marker = PlayerConvas::Instance()) marker->target = &target;
}

bool Controlled(cf::GameObject& obj) {
    // Looks for the online component alone, so an offline player counts as not controlled.
    auto* p = obj.GetComponent<PlayerMoveControl>();
    return p && p->IsMine();
}

bool FillEndPanel(cf::World&) {
    PlayerCore* p = LocalPlayer();
    if (!p) return false;
    p->EndPanel();
    return true;
}

bool LocalAlive(cf::World&) {
    const PlayerCore* p = LocalPlayer();
    // False means either dead or no local player at all.
    return p && !p->isDeath;
}

}  // namespace

// Fills two services of this world with plain functions. They hold no player themselves and look
// it up on each call, so the links stay usable when the local character is replaced.
void LinkPlayerToHud(cf::World& world) {
    auto& links = world.Service<HudLinks>();
    links.aimSpread = &AimSpread;
    links.setAutoFire = &SetAutoFire;
    auto& participants = world.Service<ParticipantLinks>();
    participants.player = &Participant;
    participants.watch = &Watch;
    participants.localName = &LocalName;
    participants.crossedPoison = &CrossedPoison;
    participants.mark = &Mark;
    participants.localAlive = &LocalAlive;
    participants.controlled = &Controlled;
    participants.endPanel = &FillEndPanel;
}

}  // namespace game
