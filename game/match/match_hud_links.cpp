// The match subsystem's answers to the match screen: the local player and the music source
// of the current mode.
#include "game/hud/hud_links.h"
#include "game/match/match_controller.h"
#include "game/online/net.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

// The online controller's playing character when that controller exists, else the offline
// player.
PlayerCore* LocalPlayer() {
    if (auto* online = OnlineControlSyem::Instance()) return online->playingCharacter.get();
    return PlayerMoveControlOffline::Instance();
}

bool AimSpread(cf::World&, float& spread) {
    PlayerCore* p = LocalPlayer();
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

cf::AudioSource* MusicSource(cf::World& world) {
    MatchController* c = nullptr;
    if (Net(world).InRoom()) c = OnlineControlSyem::Instance();
    else c = OfflineMatchController::Instance();
    return c ? c->GetComponent<cf::AudioSource>() : nullptr;
}

}  // namespace

void LinkMatchToHud(cf::World& world) {
    auto& links = world.Service<HudLinks>();
    links.aimSpread = &AimSpread;
    links.setAutoFire = &SetAutoFire;
    links.musicSource = &MusicSource;
}

}  // namespace game
