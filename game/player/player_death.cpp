// Death on every copy of the player and the result panel: the kill feed and the kill
// credit, the place in the match, the crate of the dead, the ragdoll, the two-second wait,
// and the score, reward and crystal line.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <glm/geometric.hpp>

#include "engine/host/host.h"
#include "engine/physics/collider.h"
#include "engine/text/number_text.h"
#include "game/core/localization.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/player/bot_target.h"
#include "game/player/player_calls.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/player_settings.h"

namespace game {

namespace {
// Carries a player from the fatal hit to the filled result panel, by an online and an offline
// route. OnlineDeath runs on a copy whose health message brought Hp to 0 or below; it reports the
// kill, takes the place from the alive count, hides the body and throws a ragdoll. OfflineDeath is
// the shorter local form. Both start DeathWait, online on the owner's copy alone, and after the
// wait DeathEvent opens the panel and calls EndPanel. The place must be read before the alive
// count drops, because EndPanel builds the score from it.
constexpr std::string_view kStatisticMethod = "SendToHostWithStatisticInfo";
constexpr float kDeathWait = 2;

void SendStatistics(cf::World& world, std::int32_t kill, std::int32_t headshoots) {
    // On a device other than Android the call ends here and nothing is sent.
    if (!world.Service<cf::Device>().isAndroid()) return;
    world.Service<cf::HostBridge>().SendInts(kStatisticMethod, kill, headshoots);
}

// The key goes through the Localization component, so the wording follows its lookup; a text
// without that component keeps what it shows.
void ShowKey(const cf::Ref<cf::Text>& text, std::string_view key) {
    if (!text) return;
    if (auto* loc = text->GetComponent<Localization>()) {
        loc->Key = std::string(key);
        loc->SetText();
    }
}

// HelmetInit tests these keys for 1, so 0 means the next match starts without the bought helmet,
// armour and kit.
void ClearOneMatchPurchases(cf::StoredSettings& s) {
    cf::Set(s, keys::kBuyHelmet, 0);
    cf::Set(s, keys::kBuyArmour, 0);
    cf::Set(s, keys::kBuyMedical, 0);
}

// The crystals of a place.
const char* CrystalLine(std::int32_t rank) {
    // This yields only the panel's text and credits nothing. Place 5 shows + 15; places from 11
    // on, and anything below 1, fall through to + 0.
    if (rank == 1) return "+ 100";
    if (rank == 2) return "+ 50";
    if (rank == 3) return "+ 30";
    if (rank >= 4 && rank <= 6) return "+ 15";
    if (rank >= 7 && rank <= 10) return "+ 10";
    return "+ 0";
}
}  // namespace

// The wait suspends here, so the death method that started it finishes first and DeathEvent runs
// about two seconds later.
cf::Step PlayerCore::DeathWait() {
    co_await cf::Wait(kDeathWait);
    DeathEvent();
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::OnlineDeath(const std::string& killer) {
    // UpdateHP calls this only while isDeath is false, so later health messages cannot repeat the
    // death on this copy. The killer is empty for damage from the sea or poison; then there is no
    // kill report and no ragdoll.
    auto* control = OnlineControlSyem::Instance();
    const bool mine = IsMine();
    if (!killer.empty() && mine && control) {
        control->HurtTargetName = killer;
        control->SetKillReport(killer, playerName, 0);
    }
    // Counts on the client that owns the last hitter: every client that ever hit this
    // player credits its own player.
    if (lastHitEnemy) lastHitEnemy->AddKillCount();
    // The last hit may have pushed health below zero: 10 points hit for 35 arrive here as -25.
    Hp = 0;
    if (Helmet && Helmet->parent())
        if (cf::GameObject* head = Helmet->parent()->child(2))
            if (auto* volume = head->GetComponent<cf::SphereCollider>()) volume->SetEnabled(false);
    // The owner alone asks and the master client alone carries it out, so one death leads to one
    // drop. The weapon ids and the position travel with the call, so the master works with the
    // owner's values.
    if (mine)
        RPCSender::CallRPC<&PlayerMoveControl::PlayerDropItem>(View(), *this, RpcTargets::MasterClient, weaponIDs,
                                                               transform().position());
    // The index may be negative or past the list, so it is checked at both ends before use.
    const std::int32_t inHand = WeaponInHand();
    if (inHand >= 0 && static_cast<std::size_t>(inHand) < weapons.size() && weapons[inHand]) weapons[inHand]->Hide();
    SetAnimInt("WeaponType_int", -1);
    canShoot = false;
    if (control) {
        // The player leaves the list before ThrowRagdoll searches it, so the dead cannot be found
        // as their own killer.
        auto& list = control->playerObjList;
        list.erase(std::remove(list.begin(), list.end(), cf::Ref<cf::GameObject>(&gameObject())), list.end());
        // The place is the number alive with this player still counted: with 7 alive, rank becomes
        // 7 and the master then lowers the count to 6.
        rank = static_cast<std::int32_t>(control->AliveCount());
        // Only the master lowers and sends the count; if each client did so, one death would be
        // subtracted several times.
        if (Net(world()).IsMasterClient()) {
            control->AliveCount(control->AliveCount() - 1);
            control->SendAliveCount();
        }
    }
    // From here TakeDamage and SetHurtUI return at once, and EndPanel reads the flag to deny a
    // dead player first place.
    isDeath = true;
    if (mine) StartStep(DeathWait());
    std::vector<cf::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    // Only mesh and skinned mesh renderers are switched off; the ragdoll thrown next stands in for
    // the body.
    for (cf::Renderer* r : renderers)
        if (dynamic_cast<cf::MeshRenderer*>(r) || dynamic_cast<cf::SkinnedMeshRenderer*>(r)) r->SetEnabled(false);
    ThrowRagdoll(killer);
    if (auto* relay = GameControlReceiver::_instance()) {
        auto& names = relay->useNameList;
        if (auto at = std::find(names.begin(), names.end(), playerName); at != names.end()) names.erase(at);
    }
    world().Log("player").info("{} died{}{}", gameObject().name(), killer.empty() ? "" : ", killed by ", killer);
    SetEnabled(false);
    if (lookPos) world().Destroy(*lookPos);
    if (playerAni) playerAni->SetEnabled(false);
    // A body still attached to something is moved to the top level, so it no longer follows its
    // parent.
    if (gameObject().parent()) gameObject().SetParent(nullptr);
    if (auto* hud = MatchHudPanel::Instance()) hud->SetPosionOff();
}

void PlayerMoveControl::ThrowRagdoll(const std::string& killer) {
    auto* control = OnlineControlSyem::Instance();
    // A body already thrown blocks a second one, and without a named killer there is no direction
    // to throw it in.
    if (!control || killer.empty() || deathBody) return;
    cf::GameObject* killerObj = nullptr;
    for (const auto& o : control->playerObjList) {
        if (!o) continue;
        const auto* p = o->GetComponent<PlayerMoveControl>();
        const auto* bot = o->GetComponent<BotTarget>();
        // The killer is known only by name, so players are matched by playerName and bots by
        // ShownName, and the first match in the list wins.
        if ((p && p->playerName == killer) || (bot && bot->ShownName() == killer)) {
            killerObj = o.get();
            break;
        }
    }
    if (!killerObj) return;
    // PrefabID indexes the death prefabs; an index outside the list leaves the dead without a
    // ragdoll.
    if (PrefabID < 0 || static_cast<std::size_t>(PrefabID) >= control->enemyDeathPrefabs.size()) return;
    const cf::TemplateRef& prefab = control->enemyDeathPrefabs[static_cast<std::size_t>(PrefabID)];
    if (prefab.empty()) return;
    const glm::vec3 at = transform().position();
    deathBody = &world().Instantiate(prefab.path, at, transform().rotation());
    // Thrown away from the killer and upwards.
    const glm::vec3 away = at - killerObj->transform().position();
    // Distance does not matter, only direction. A killer 4 units away along -x gives away = (4, 0,
    // 0) and dir = (1.5, 1.5, 0). If both stand on the same point, normalizing would divide by
    // zero, so only the upward part (0, 1.5, 0) remains.
    const glm::vec3 dir =
        1.5f * (glm::dot(away, away) > 0 ? glm::normalize(away) : glm::vec3(0)) + 1.5f * glm::vec3(0, 1, 0);
    const cf::Value arg(dir);
    // The receiver is found by this string, so renaming its method means changing the text here
    // too.
    deathBody->SendMessage("CopyTransformsRecurse", std::span<const cf::Value>(&arg, 1));
}

void PlayerMoveControl::DeathEvent() {
    if (!IsMine()) return;
    if (auto* v = View(); v && Net(world()).InRoom()) Net(world()).RemoveBufferedCalls(*v);
    auto* hud = MatchHudPanel::Instance();
    if (hud) ShowKey(hud->EndTips, "Sorry");
    EndPanel();
    if (hud) hud->SetplayerPanelOff();
    if (auto* control = OnlineControlSyem::Instance()) control->SetDeathViewCamera();
    // An online death uses up the one-match purchases whatever helmet is chosen, unlike the
    // offline DeathEvent.
    ClearOneMatchPurchases(world().settings());
}

void PlayerMoveControl::EndPanel() {
    auto* control = OnlineControlSyem::Instance();
    // No place yet counts as 1, and the next test decides between winner and dead. A player who
    // died with rank 1 is shown as second.
    if (rank <= 0) rank = 1;
    if (rank <= 1) {
        // A dead player never takes first place; a living one with no place is the winner.
        if (isDeath) {
            rank = 2;
            if (control) control->isFirst = false;
        } else if (control) {
            control->isFirst = true;
        }
    }
    // Five points a kill plus 100 minus the place: 3 kills at place 7 give 15 + 93 = 108.
    const std::int32_t score = killCount * 5 + 100 - rank;
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->EndPlayerName();
        hud->JiShaShu(std::to_string(killCount));
        hud->JiShaDeFen("+" + std::to_string(killCount * 5));
        hud->DaPaiMing(std::to_string(rank));
        hud->XiaoPaiMing(std::to_string(rank));
        hud->PaiMingDeFen("+" + std::to_string(100 - rank));
        hud->ZongDeFen(std::to_string(score));
        hud->JiangLi("+" + std::to_string(score));
        if (hud->Diamond) hud->Diamond->SetText(CrystalLine(rank));
    }
    if (control) {
        // These are assigned, not added, so filling the panel a second time does not pay twice.
        control->getMoney = static_cast<float>(score);
        control->killSource = static_cast<float>(killCount);
    }
    // The panel is filled again when the match ends for a spectator; the host hears of
    // the match once.
    if (!resultReported) {
        resultReported = true;
        SendStatistics(world(), score, score);
    }
    SetAnimFloat("Speed", 0);
}

// ---------------------------------------------------------------- offline

void PlayerMoveControlOffline::OfflineDeath() {
    // hurtTarget is the last bot that hit, so a later death by poison or the sea is also reported
    // under its name.
    if (hurtTarget)
        if (const auto* bot = hurtTarget->GetComponent<BotTargetOffline>())
            if (auto* hud = MatchHudPanel::Instance()) hud->SetKillReport(bot->ShownName(), playerName, 2);
    // The setter is used so that the health slider drops to empty as well; the hit may have left
    // hp negative.
    Hp(0);
    SetAnimBool("Death", true);
    StartStep(DeathWait());
    const std::int32_t inHand = WeaponInHand();
    if (inHand >= 0 && static_cast<std::size_t>(inHand) < weapons.size() && weapons[inHand]) weapons[inHand]->Hide();
    SetAnimInt("WeaponType_int", 0);
    isDeath = true;
    canShoot = false;
    world().Log("player").info("{} died", gameObject().name());
    SetEnabled(false);
}

void PlayerMoveControlOffline::DeathEvent() {
    auto* hud = MatchHudPanel::Instance();
    if (hud) hud->SetDeathpanel();
    EndPanel();
    if (hud) ShowKey(hud->EndTips, "Sorry");
    auto& settings = world().settings();
    // Offline the one-match purchases survive a death while a shop helmet is chosen.
    if (cf::Get(settings, keys::kHelmet) == -1) ClearOneMatchPurchases(settings);
    // The count is lowered only after EndPanel has used it as the place: with 8 alive the panel
    // shows 8, then the count becomes 7.
    if (auto* match = OfflineMatchController::Instance()) match->AliveCount(match->AliveCount() - 1);
}

void PlayerMoveControlOffline::EndPanel() {
    auto* match = OfflineMatchController::Instance();
    // Without a match controller the place counts as 1, so the panel can still be filled.
    const float a = match ? match->AliveCount() : 1;
    const float place = 100 - a;
    // With 2 kills and 4 alive, place is 96 and the score is 10 + 96 = 106.
    const float score = static_cast<float>(killCount * 5) + std::trunc(place);
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->EndPlayerName();
        hud->JiShaShu(std::to_string(killCount));
        hud->JiShaDeFen("+" + std::to_string(killCount * 5));
        hud->DaPaiMing(cf::FormatFloatShortest(a));
        hud->XiaoPaiMing(cf::FormatFloatShortest(a));
        hud->PaiMingDeFen("+" + cf::FormatFloatShortest(place));
        hud->ZongDeFen(cf::FormatFloatShortest(score));
        SendStatistics(world(), static_cast<std::int32_t>(score), static_cast<std::int32_t>(score));
        hud->JiangLi("+" + cf::FormatFloatShortest(place + static_cast<float>(killCount * 5)));
    } else {
        // The statistics go out without a HUD too.
        SendStatistics(world(), static_cast<std::int32_t>(score), static_cast<std::int32_t>(score));
    }
    if (match) {
        match->getMoney = place + static_cast<float>(killCount * 5);
        match->killSource = static_cast<float>(killCount);
        if (a == 1) match->isFirst = true;
    }
    SetAnimFloat("Speed", 0);
    SetEnabled(false);
}

}  // namespace game
