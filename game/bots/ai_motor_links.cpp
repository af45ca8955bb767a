// What the online bot calls of its neighbours: the player it shoots at or is killed by, and
// the loot crate of its death.

#include "engine/math/rotation.h"
#include "game/bots/ai_motor.h"
#include "game/online/rpc_sender.h"
#include "game/player/death_crate.h"
#include "game/player/player_move_control.h"

namespace game {

namespace {
NetworkView* ViewOf(PlayerMoveControl& player) {
    return player.roomView ? player.roomView.get() : player.GetComponent<NetworkView>();
}
constexpr auto kTakeNamedDamage =
    static_cast<void (PlayerMoveControl::*)(float, std::string)>(&PlayerMoveControl::TakeDamage);
}  // namespace

void AIMotor::HitPlayer(PlayerMoveControl& player) {
    // Two shots in ten reach the player, with a damage that falls off with distance.
    if (world().random().Range(1, 11) < 9) return;
    NetworkView* v = ViewOf(player);
    RPCSender::CallRPC<&PlayerMoveControl::SetHurtUI>(v, player, RpcTargets::All, transform().position());
    const std::int32_t type = ownWeapon == 5 || ownWeapon == 13 || ownWeapon == 14 ? 0 : 1;
    const float damage = DistanceDamage(static_cast<float>(weapon ? weapon->weaponDamage : 0),
                                        player.transform().position(), type);
    RPCSender::CallRPC<kTakeNamedDamage>(v, player, RpcTargets::All, damage, AIID);
}

void AIMotor::CreditKill() {
    auto* player = lastHitEnemy ? lastHitEnemy->GetComponent<PlayerMoveControl>() : nullptr;
    if (!player || player->Hp <= 0) return;
    RPCSender::CallRPC<&PlayerMoveControl::AddKillCount>(ViewOf(*player), *player, RpcTargets::All);
}

void AIMotor::FillCrate(cf::GameObject& crate, std::int32_t index, const std::string& path) {
    auto* box = crate.GetComponent<Box>();
    if (!box) return;
    RPCSender::CallRPC<&Box::SetPlayerDropItemToBox>(crate.GetComponent<NetworkView>(), *box, RpcTargets::All, index,
                                                     path, -1.0f, -1.0f);
}

}  // namespace game
