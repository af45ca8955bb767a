/*
 * Shows at most one of the shop's helmet models on a player. OnCreate makes the component
 * reachable through the online player or the offline match, and OnStart then applies the stored
 * choice, directly or by a buffered call from the owner. Both ways end in selectHelmet.
 */
#include "game/player/shop_show.h"

#include "game/match/match_controller.h"
#include "game/online/net.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "game/player/player_settings.h"

namespace game {

// Everything is hidden first, so -1, an index out of range or an empty entry leaves no helmet and
// IsEquip false.
void ShopShow::selectHelmet(std::int32_t index) {
    for (const auto& h : helmets)
        if (h) h->Hide();
    const bool shown = index >= 0 && static_cast<std::size_t>(index) < helmets.size() && helmets[index];
    if (shown) helmets[static_cast<std::size_t>(index)]->Show();
    IsEquip = shown;
}

void ShopShow::OnCreate() {
    if (auto* online = gameObject().root()->GetComponent<PlayerMoveControl>()) {
        online->myHelmet = this;
    } else if (auto* match = OfflineMatchController::Instance()) {
        match->myHelmet = this;
    }
}

void ShopShow::OnStart() {
    // The helmet chosen in the shop, on the owner's device; a hero character brings its
    // own helmet.
    const auto& settings = world().settings();
    // Characters up to 5 wear the shop helmet; from 6 on the choice becomes -1.
    const std::int32_t chosen = keys::ChosenCharacter(settings) <= 5 ? keys::ChosenShopHelmet(settings) : -1;
    auto* view = GetComponent<NetworkView>();
    if (!Net(world()).InRoom()) {
        selectHelmet(chosen);
        return;
    }
    // Other clients must not send, as they would read the choice from their own settings.
    if (view && view->IsMine()) RPCSender::CallRPC<&ShopShow::selectHelmet>(view, *this, RpcTargets::AllBuffered, chosen);
}

void ShopShow::Describe(cf::TypeBuilder<ShopShow>& t) {
    CF_FIELD(t, helmets);
    CF_FIELD(t, IsEquip);
    GAME_RPC_RECEIVER(t, ShopShow, selectHelmet);
}

}  // namespace game
