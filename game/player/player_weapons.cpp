// Weapon slots: the fists at the start, the models in the hands and on the back, and the
// weapon handed back after a sprint or an automatic run.

#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/online/rpc_sender.h"

namespace game {

void PlayerCore::handAttack() {
    canShoot = false;
    weapon03IsUse = true;
    weapon01IsUse = weapon02IsUse = false;
    useWeaponID = 2;
    isMeleeAttack = true;
    SetAnimInt("WeaponType_int", 0);
}

void PlayerCore::GiveWeaponBack(bool withRemoteCalls) {
    const std::int32_t id = WeaponInHand();
    if (weapon01IsUse || weapon02IsUse) {
        SetAnimInt("WeaponType_int", changeWeaponType(id));
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
    } else if (weapon03IsUse) {
        SetAnimInt("WeaponType_int", 10);
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
        if (id == 0) SetAnimInt("WeaponType_int", 0);  // fists
    }
}

std::int32_t PlayerCore::changeWeaponType(std::int32_t id) {
    switch (id) {
        case 5: case 10: case 11: return 1;
        case 6: case 12: case 15: return 2;
        case 13: case 14: return 4;
        case 1: case 3: case 4: case 7: return 6;
        case 8: case 9: case 16: case 17: case 18: return 7;
        case 2: return 8;
        case 19: case 20: case 21: case 22: case 23: return 10;
        default: return 0;
    }
}

void PlayerCore::SetWeaponShow(std::int32_t index, bool state) {
    // The index may come off the wire: a model that does not exist is left alone.
    if (index < 0 || static_cast<std::size_t>(index) >= weapons.size() || !weapons[index]) return;
    weapons[index]->SetActive(state);
}

void PlayerCore::SetBackWeapon(std::int32_t index, bool state) {
    if (index < 0 || static_cast<std::size_t>(index) >= BackWapons.size() || !BackWapons[index]) return;
    BackWapons[index]->SetActive(state);
}

std::int32_t PlayerCore::WeaponInHand() const {
    if (useWeaponID < 0 || static_cast<std::size_t>(useWeaponID) >= weaponIDs.size()) return 0;
    return weaponIDs[useWeaponID];
}

void PlayerMoveControl::SendWeaponShow(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetWeaponShow>(View(), *this, RpcTargets::All, id, state);
}

void PlayerMoveControl::SendBackWeapon(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetBackWeapon>(View(), *this, RpcTargets::All, id, state);
}

}  // namespace game
