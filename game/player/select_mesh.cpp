/*
 * Turns the wearer's maximum helmet or armour points into a level from 1 to 3 and shows the
 * matching look. ChangeMesh runs whenever the component is enabled and reads the points from the
 * player component on the root object. Without a room it calls Open directly; in a room only the
 * owner sends a buffered call, and OpenL1 to OpenL3 lead each receiver to the same Open.
 */
#include "game/player/select_mesh.h"

#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/shop_show.h"

namespace game {

// The maximum points must be set before this object is enabled, since they are read just once per
// call.
void SelectMesh::ChangeMesh() {
    const bool inRoom = Net(world()).InRoom();
    cf::GameObject* root = gameObject().root();
    const PlayerCore* wearer = inRoom ? static_cast<const PlayerCore*>(root->GetComponent<PlayerMoveControl>())
                                      : static_cast<const PlayerCore*>(root->GetComponent<PlayerMoveControlOffline>());
    if (!wearer) return;
    const bool helmet = thisType == ItemType::Helmet;
    const float max = helmet ? wearer->hlMaxHp : wearer->arMaxHp;
    // Matched exactly, not as ranges: armour with 150 is level 2, while a helmet with 120 matches
    // nothing and keeps its present look.
    const float thresholds[3] = {helmet ? 100.0f : 120.0f, 150.0f, helmet ? 250.0f : 200.0f};
    int level = 0;
    for (int i = 0; i < 3 && level == 0; ++i)
        if (max == thresholds[i]) level = i + 1;
    if (level == 0) return;
    if (!inRoom) {
        Open(level);
        return;
    }
    // Ownership is asked of the player's root view, but the call travels through this object's own
    // view. Without the owner test every client would add its own buffered call.
    auto* own = root->GetComponent<NetworkView>();
    auto* view = GetComponent<NetworkView>();
    if (!own || !own->IsMine() || !view) return;
    switch (level) {
        case 1: RPCSender::CallRPC<&SelectMesh::OpenL1>(view, *this, RpcTargets::AllBuffered); break;
        case 2: RPCSender::CallRPC<&SelectMesh::OpenL2>(view, *this, RpcTargets::AllBuffered); break;
        default: RPCSender::CallRPC<&SelectMesh::OpenL3>(view, *this, RpcTargets::AllBuffered); break;
    }
}

void SelectMesh::Open(int level) {
    const cf::Ref<cf::GameObject>* looks[] = {&Level1, &Level2, &Level3};
    for (int i = 0; i < 3; ++i)
        if (*looks[i]) (*looks[i])->SetActive(i + 1 == level);
    // Offline a worn level helmet replaces the shop's helmet model.
    const std::string& scene = world().activeScene();
    // In these two scenes the shop helmet stays; elsewhere -1 hides it so that two helmets do not
    // overlap.
    if (thisType == ItemType::Helmet && scene != "MainScene" && scene != "WaitScene")
        if (auto* match = OfflineMatchController::Instance(); match && match->myHelmet) match->myHelmet->selectHelmet(-1);
}

void SelectMesh::Describe(cf::TypeBuilder<SelectMesh>& t) {
    CF_FIELD(t, thisType);
    CF_FIELD(t, Level1);
    CF_FIELD(t, Level2);
    CF_FIELD(t, Level3);
    GAME_RPC_RECEIVER(t, SelectMesh, OpenL1);
    GAME_RPC_RECEIVER(t, SelectMesh, OpenL2);
    GAME_RPC_RECEIVER(t, SelectMesh, OpenL3);
}

}  // namespace game
