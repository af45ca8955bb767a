/*
 * Deals the airstrike shell's damage to whatever enters its volume: online a bot takes a package
 * directly and a player a remote call to all copies, while offline the player's own method is
 * called at once.
 */
#include "game/player/bomb_boom.h"

#include <string>

#include "game/online/rpc_sender.h"
#include "game/player/bot_target.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {
// TakeDamage is overloaded, so the cast picks the form that takes a name; the bare name would be
// ambiguous as a template argument.
constexpr auto kTakeNamedDamage =
    static_cast<void (PlayerMoveControl::*)(float, std::string)>(&PlayerMoveControl::TakeDamage);
}  // namespace

void BombBoom::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    auto& log = world().Log("match");
    if (o.CompareTag("Enemy")) {
        if (auto* bot = o.GetComponent<BotTarget>(); bot && bot->Health() > 0) {
            DamagePackage package;
            package.Position = o.transform().position();
            package.Normal = transform().forward();
            package.Damage = static_cast<std::int32_t>(kDamage);
            // The amount is typed into the text, so a change of kDamage has to be made here too.
            log.info("airstrike hits {} for 10000", bot->ShownName());
            bot->OnHit(package);
        }
    }
    // The body's own collider, tagged "Player", not its trigger volume.
    if (o.CompareTag("Player")) {
        // A player at zero Hp is passed over.
        if (auto* victim = o.GetComponent<PlayerMoveControl>(); victim && victim->Hp > 0) {
            log.info("airstrike hits {} for 10000", victim->playerName);
            RPCSender::CallRPC<kTakeNamedDamage>(victim->View(), *victim, RpcTargets::All, kDamage, std::string());
        }
    }
}

void BombBoomOffline::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    if (!o.CompareTag("Player")) return;
    if (auto* player = o.GetComponent<PlayerMoveControlOffline>()) {
        world().Log("match").info("airstrike hits the player for 100");
        player->TakeDamage(kDamage);
    }
}

}  // namespace game
