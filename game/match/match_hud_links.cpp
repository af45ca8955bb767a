// The match subsystem's answer to the match screen: the music source of the current mode.
#include "game/hud/hud_links.h"
#include "game/match/match_controller.h"
#include "game/online/net.h"

namespace game {

namespace {

cf::AudioSource* MusicSource(cf::World& world) {
    MatchController* c = nullptr;
    if (Net(world).InRoom()) c = OnlineControlSyem::Instance();
    else c = OfflineMatchController::Instance();
    return c ? c->GetComponent<cf::AudioSource>() : nullptr;
}

}  // namespace

void LinkMatchToHud(cf::World& world) { world.Service<HudLinks>().musicSource = &MusicSource; }

}  // namespace game
