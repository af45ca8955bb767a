// Mounts: the vehicle seat and the parachute taken off at the landing.

#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void PlayerMoveControl::DestroyParachute() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

void PlayerMoveControl::SetDriveOn(bool IsInTank) {
    isDrive = true;
    inTank = IsInTank;
    transform().SetLocalScale(glm::vec3(0.1f));
    SetAnimFloat("Speed", 0);
    if (player) player->SetEnabled(false);
}

void PlayerMoveControl::SetDriveOff() {
    isDrive = inTank = false;
    // Character 2 is drawn at twice the size, the others at 0.8.
    transform().SetLocalScale(glm::vec3(PrefabID == 2 ? 2.0f : 0.8f));
    if (player) player->SetEnabled(true);
}

void PlayerMoveControl::RemoveSkyDiveMount() {
    RPCSender::CallRPC<&PlayerMoveControl::DestroyParachute>(View(), *this, RpcTargets::All);
}

void PlayerMoveControlOffline::RemoveSkyDiveMount() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

}  // namespace game
