/*
 * Applies a rocket's blast to the colliders that touch it and removes the blast object after its
 * lifetime. The online handler sorts what it touched by tag, hits a bot with a package or a player
 * through a remote call, and passes the shooter's name along for the credit. Both handlers end in
 * the same routine, which puts the hit number on the local HUD.
 */
#include "game/player/bullet_trigger.h"

#include "game/hud/match_hud_panel.h"
#include "game/player/bot_target.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

// Reads lifeTime at the start, so a different lifetime has to be set before then.
void RocketBlast::OnStart() { world().Destroy(gameObject(), lifeTime); }

void RocketBlast::ShowDamage(bool toLocalPlayer) {
    if (!toLocalPlayer) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHitDamage("1000");
}

void RocketBlast::Describe(cf::TypeBuilder<RocketBlast>& t) { CF_FIELD(t, lifeTime); }

namespace {
constexpr auto kTakeNamedDamage =
    static_cast<void (PlayerMoveControl::*)(float, std::string)>(&PlayerMoveControl::TakeDamage);
}  // namespace

void BulletTrigger::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    // The shooter may be gone or unset; the blast still hurts, but with an empty name and no hit
    // number.
    const std::string shooter = curPlayer ? curPlayer->playerName : std::string();
    const bool mine = curPlayer && curPlayer->IsMine();
    auto& log = world().Log("player");
    if (o.CompareTag("Enemy")) {
        auto* bot = o.GetComponent<BotTarget>();
        if (bot && bot->Health() > 0) {
            DamagePackage package;
            package.Position = o.transform().position();
            package.Normal = transform().forward();
            package.Damage = static_cast<std::int32_t>(kDamage);
            package.ID = shooter;
            log.info("rocket blast hits {} for 1000", bot->ShownName());
            bot->OnHit(package);
            ShowDamage(mine);
        }
    }
    // The trigger volume is a child of the player's body, so the player component is looked for on
    // the parent.
    if (o.CompareTag("PlayerTrigger") && o.parent()) {
        auto* victim = o.parent()->GetComponent<PlayerMoveControl>();
        if (victim && victim->Hp > 0) {
            log.info("rocket blast hits {} for 1000", victim->playerName);
            RPCSender::CallRPC<kTakeNamedDamage>(victim->View(), *victim, RpcTargets::All, kDamage, shooter);
            ShowDamage(mine);
        }
    }
}

void BulletTrigger::Describe(cf::TypeBuilder<BulletTrigger>& t) {
    t.Base<RocketBlast>();
    CF_FIELD(t, curPlayer);
}

void BulletTriggerOffline::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    if (!o.CompareTag("Enemy")) return;
    auto* bot = o.GetComponent<BotTargetOffline>();
    if (!bot) return;
    if (auto* player = PlayerMoveControlOffline::Instance()) player->KillCount(player->KillCount() + 1);
    // The attacker has to be written before TakeDamage, which is the order BotTargetOffline asks
    // for.
    bot->HurtBy(gameObject());
    world().Log("player").info("rocket blast hits {} for 1000", bot->ShownName());
    bot->TakeDamage(kDamage);
    ShowDamage(true);
}

}  // namespace game
