#include "game/player/bullet_trigger.h"

#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void RocketBlast::OnStart() { world().Destroy(gameObject(), lifeTime); }

void RocketBlast::ShowDamage(bool toLocalPlayer) {
    if (!toLocalPlayer) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHitDamage("1000");
}

void RocketBlast::Describe(cf::TypeBuilder<RocketBlast>& t) { CF_FIELD(t, lifeTime); }

void BulletTrigger::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    (void)o;
}

void BulletTrigger::Describe(cf::TypeBuilder<BulletTrigger>& t) {
    t.Base<RocketBlast>();
    CF_FIELD(t, curPlayer);
}

void BulletTriggerOffline::OnTriggerEnter(cf::Collider& other) {
    cf::GameObject& o = other.gameObject();
    (void)o;
}

}  // namespace game
