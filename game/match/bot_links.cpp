// The match's side of the bots: the controller's state the bots read, the zone markers on
// the circle centres, the poison flags and the reuse of pooled dead bots.
#include <nlohmann/json.hpp>

#include "engine/core/type.h"
#include "game/bots/ai_base.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/bot_links.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {

void SendAIActive(cf::World&, std::int32_t viewId, const glm::vec3& position) {
    if (auto* c = OnlineControlSyem::Instance())
        RPCSender::CallRPC<&OnlineControlSyem::SetAIActive>(c->View(), *c, RpcTargets::All, viewId, position);
}

bool PoisonCircle(cf::World&, glm::vec3& centre, float& radius) {
    auto* circle = DuQuanTrigger::Instance();
    if (!circle) return false;
    centre = circle->transform().position();
    radius = circle->duQuanRadius();
    return true;
}

}  // namespace

void LinkMatchToBots(OnlineControlSyem& c) {
    auto& links = c.world().Service<BotMatchLinks>();
    links.owner = &c;
    links.deathAIObjList = &c.deathAIObjList;
    links.enemyDeathPrefabs = &c.enemyDeathPrefabs;
    links.dropItem = &c.dropItem;
    links.poisonState = &c.poisonState;
    links.triggerID = &c.triggerID;
    links.enemyPrefabs = &c.enemyPrefabs;
    links.setAIActive = &SendAIActive;
    links.poisonCircle = &PoisonCircle;
}

bool ZoneOf(cf::GameObject& centre, float& triggerID) {
    auto* zone = centre.GetComponent<EnemyCreatTrigger>();
    if (!zone) return false;
    triggerID = static_cast<float>(zone->triggerID);
    return true;
}

bool OfflineZoneOf(cf::GameObject& centre, float& triggerID) {
    // The zone is read by its registered fields, as scene files and tools see it.
    for (const auto& c : centre.components()) {
        for (const cf::ComponentType* t = &c->type(); t; t = t->base) {
            if (t->name != "EnemyCreatTriggerOffline") continue;
            const cf::FieldEntry* f = t->FindField("triggerID");
            if (!f) return false;
            nlohmann::json j;
            f->write(*c, j);
            if (!j.is_number()) return false;
            triggerID = j.get<float>();
            return true;
        }
    }
    return false;
}

void BotCrossedPoison(cf::GameObject& bot, bool online, bool outside) {
    // The offline bot keeps its own flag; only the online bot's count is kept here.
    if (online) {
        if (auto* b = bot.GetComponent<AIBase>()) b->poisonGasCount = outside ? 1 : 0;
    }
}

void PruneWayPoints() {
    if (auto* paths = AIPath::_Instance()) paths->GetSafePos();
}

void WakeBot(cf::World& world, cf::GameObject& bot, const glm::vec3& at) {
    auto& links = world.Service<BotMatchLinks>();
    if (links.wake) {
        links.wake(bot, at);
        return;
    }
    bot.Show();
    bot.transform().SetPosition(at);
}

}  // namespace game
