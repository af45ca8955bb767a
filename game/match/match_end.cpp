// Deaths, the kill feed and the alive count, the spectator after the local death, the win,
// the result panel's buttons that bank the reward, pause and the reward video.
#include <cmath>

#include "engine/accounts/accounts.h"
#include "engine/host/host.h"
#include "engine/physics/physics_world.h"
#include "engine/settings/setting_key.h"
#include "engine/text/number_text.h"
#include "game/core/localization.h"
#include "game/core/name_library_system.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/match_names.h"
#include "game/online/account_controller.h"
#include "game/online/account_data.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {
// Carries a match from a falling alive count to the banked reward. Deaths reach each client as
// feed lines and as a count the master sends; SetAliveCount holds that count at 1 or more, and 1
// is the value WinCheck waits for. A win, or a spectator with too few left to watch, leads to the
// same result panel, whose buttons then bank or abandon the reward. aliveCount is shared by all
// these steps: it gates the invented kills, decides the win and sets the crystals, so it has to be
// up to date before any of them runs.
inline constexpr cf::SettingKey<std::int32_t> kBuyHelmet{"BuyHelmet", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyArmour{"BuyArmour", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyMedical{"BuyMedical", 0};
constexpr float kWinPanelDelay = 2;

// The one-match consumables are used up by the match, whatever its end.
void UseUpConsumables(cf::StoredSettings& s) {
    cf::Set(s, kBuyHelmet, 0);
    cf::Set(s, kBuyArmour, 0);
    cf::Set(s, kBuyMedical, 0);
}

// Crystals by the alive count at the press.
float Crystals(float alive) {
    // The first limit that fits wins, so the tests must stay in rising order. A count of 3 gives
    // 30, 5 falls through to the limit of 6 and gives 15, and 11 gives nothing.
    if (alive <= 1) return 100;
    if (alive <= 2) return 50;
    if (alive <= 3) return 30;
    if (alive <= 6) return 15;
    if (alive <= 10) return 10;
    return 0;
}
}  // namespace

// ---------------------------------------------------------------- deaths and the feed

void OnlineControlSyem::SendAliveCount() {
    // Other clients fall out here, so a caller need not ask who is master. The field is sent as it
    // stands, so it must be changed before this call.
    if (!IsMasterClient()) return;
    RPCSender::CallRPC<&OnlineControlSyem::SetAliveCount>(View(), *this, RpcTargets::All, aliveCount);
}

void OnlineControlSyem::SetAliveCount(float LeftAliveCount) {
    // A count that is not a number would fail every comparison below and be stored, after which no
    // win test could match; such a message is dropped whole.
    if (!std::isfinite(LeftAliveCount)) return;
    AliveCount(LeftAliveCount);
    // Zero and negative counts are raised to 1, because WinCheck compares for exactly 1 and would
    // miss a count that jumped from 2 to 0.
    if (aliveCount <= 1) AliveCount(1);
    // The master's win test sees only its own player; a survivor elsewhere learns of its win
    // from the count the master sends.
    if (aliveCount == 1 && !IsMasterClient() && Net(world()).InRoom()) WinCheck();
}

void OnlineControlSyem::SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType) {
    RPCSender::CallRPC<&OnlineControlSyem::ReportDeathInfo>(View(), *this, RpcTargets::All, std::move(KillerName),
                                                             std::move(VictimName), KillType);
}

void OnlineControlSyem::ReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t KillType) {
    std::string me;
    auto* links = world().FindService<ParticipantLinks>();
    const bool known = links && links->localName && links->localName(world(), me);
    // The type is worked out per client: for a kill of B by A, A's client gets 1, B's gets 2 and
    // the rest get 0. The killer is tested first, so a player named as both gets 1. The sent
    // KillType counts only while the local name is unknown.
    const std::int32_t type = !known ? KillType : me == KillerName ? 1 : me == VictimName ? 2 : 0;
    // Logging comes before the panel call, which moves both names away.
    world().Log("match").info("kill feed: {} -> {} ({})", KillerName, VictimName, type);
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillReport(std::move(KillerName), std::move(VictimName), type);
    // A real kill also restarts the wait for an invented one: with isReport set, RandomKillRerport
    // draws a new delay on its next call.
    reportTimer = 0;
    isReport = true;
}

void OnlineControlSyem::RandomReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t KillType) {
    // The names are invented, so they are not compared with the local player's and the sent type
    // is shown unchanged.
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillReport(std::move(KillerName), std::move(VictimName), KillType);
    reportTimer = 0;
    isReport = true;
}

void OnlineControlSyem::RandomKillRerport() {
    // The delay is drawn once per feed line and kept in temp. Drawing it on each call would let an
    // early low number end the wait too soon.
    if (isReport) {
        temp = static_cast<float>(world().random().Range(10, 30));
        isReport = false;
    }
    // Invented deaths stop at 9 alive and never take the count below the number of listed player
    // objects. With 12 objects, a count of 13 may still drop to 12, but no further.
    if (temp < reportTimer && aliveCount > 9 && aliveCount > static_cast<float>(playerObjList.size()) &&
        IsMasterClient()) {
        auto* names = NameLibrarySystem::Instance();
        // Leaving here changes nothing: isReport stays false and temp is kept, so the next call
        // tries again with the same delay.
        if (!names) return;
        std::string killer = names->GetNameBySystemLanguage();
        std::string victim = names->GetNameBySystemLanguage();
        RPCSender::CallRPC<&OnlineControlSyem::RandomReportDeathInfo>(View(), *this, RpcTargets::All, std::move(killer),
                                                                       std::move(victim), 0);
        // The count is lowered first because SendAliveCount sends the field: from 40, the clients
        // receive 39.
        AliveCount(aliveCount - 1);
        SendAliveCount();
    }
}

// ---------------------------------------------------------------- spectating

void OnlineControlSyem::SetDeathViewCamera() {
    spectating = true;
    auto* links = world().FindService<ParticipantLinks>();
    struct Watched {
        std::string name;
        cf::GameObject* look;
        bool local;
    };
    // Only objects that still exist, answer as players and have a look point are kept, so the size
    // tested below is the number that can really be watched, not the length of playerObjList.
    std::vector<Watched> players;
    if (links && links->player) {
        for (const auto& obj : playerObjList) {
            Watched w{{}, nullptr, false};
            if (!obj || !links->player(*obj, w.name, w.look) || !w.look) continue;
            w.local = links->controlled && links->controlled(*obj);
            players.push_back(std::move(w));
        }
    }
    // With one or none to watch, spectating is cleared again before the result panel comes up
    // through ExitGame.
    if (players.size() <= 1) {
        spectating = false;
        ExitGame();
        return;
    }
    // Points into `players`, which must not grow or be reordered from here on. If several players
    // share the killer's name, the first in the list is taken.
    const Watched* watched = nullptr;
    for (const auto& w : players)
        if (!watched && !w.local && w.name == HurtTargetName) watched = &w;
    const bool randomPick = watched == nullptr;
    if (randomPick) watched = world().random().Pick(players);
    if (links->watch) links->watch(world(), *watched->look, randomPick);
    if (auto* minimap = MiniMapCamera::Instance()) minimap->target = watched->look;
    if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = watched->look;
    if (auto* hud = MatchHudPanel::Instance())
        if (hud->SpectatingPanel) hud->SpectatingPanel->Show();
    world().Log("match").info("spectating {}", watched->name);
}

void OnlineControlSyem::ExitGame() {
    auto* hud = MatchHudPanel::Instance();
    if (hud && hud->SpectatingPanel) hud->SpectatingPanel->Hide();
    if (hud) hud->SetDeathpanel();
    // The panel is opened and filled before the connection is dropped below.
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->endPanel) links->endPanel(world());
    Net(world()).client().Disconnect();
}

// ---------------------------------------------------------------- the win

void OnlineControlSyem::WinCheck() {
    // The cheap tests come first, and winStarted_ makes repeated calls harmless. It is needed
    // because the result panel is not yet up during the delay in WinSequence, so the panel test
    // further down could not hold off a second win.
    if (winStarted_ || aliveCount != 1) return;
    auto* links = world().FindService<ParticipantLinks>();
    if (!links || !links->localAlive || !links->localAlive(world())) return;
    // A player whose result panel is already up (it died, or the match ended for it) has no win.
    if (auto* hud = MatchHudPanel::Instance(); hud && hud->deathPanel && hud->deathPanel->activeSelf()) return;
    winStarted_ = true;
    world().Log("match").info("the last one alive: the local player wins");
    if (auto* hud = MatchHudPanel::Instance())
        if (hud->EndTips)
            if (auto* text = hud->EndTips->GetComponent<Localization>()) {
                // The win text is put in place before the sequence starts, so it is ready when the
                // panel opens.
                text->Key = "isFirst";
                text->SetText();
            }
    UseUpConsumables(world().settings());
    StartStep(WinSequence());
}

cf::Step OnlineControlSyem::WinSequence() {
    co_await cf::Wait(kWinPanelDelay);
    // The panel and the links are looked up after the wait rather than carried across it, since
    // either may have gone in the meantime.
    if (auto* hud = MatchHudPanel::Instance()) hud->SetDeathpanel();
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->endPanel) links->endPanel(world());
}

// ---------------------------------------------------------------- the result panel's buttons

void OnlineControlSyem::ClaimReward() {
    Click();
    // Banking comes first so that the stored money read below for the log and the account already
    // includes this match.
    BankMatchTotals();
    auto& s = world().settings();
    const float crystals = Crystals(aliveCount);
    // From 11 alive upwards Crystals gives 0: the stored amount is left untouched and the panel
    // shows "+ 0" instead.
    if (crystals > 0) cf::Set(s, keys::kCrystel, cf::Get(s, keys::kCrystel) + crystals);
    else if (auto* hud = MatchHudPanel::Instance(); hud && hud->Diamond) hud->Diamond->SetText("+ 0");
    world().Log("match").info("reward banked: money {}, crystals {}", cf::FormatFloat(cf::Get(s, keys::kMoney)),
                              cf::FormatFloat(cf::Get(s, keys::kCrystel)));
    auto* account = AccountController::Instance();
    // The settings are written whether or not anyone is signed in; the account gets a copy only
    // when signed in. It receives the new totals, not this match's gain, with names and values
    // paired by position.
    if (account && world().Service<cf::Accounts>().client().IsSignedIn())
        account->UpdatePlayerData({"PlayerMoney", "Diamond"}, {cf::FormatFloat(cf::Get(s, keys::kMoney)),
                                                               cf::FormatFloat(cf::Get(s, keys::kCrystel))});
    Net(world()).client().Disconnect();
}

void OnlineControlSyem::ClaimRewardAndExit() {
    ClaimReward();
    world().LoadScene("ToBeginLoading");
}

void OnlineControlSyem::ClaimRewardAndReplay() {
    ClaimReward();
    // Gravity is set outright, so the replay does not load with whatever value the match left
    // behind.
    cf::Physics(world()).SetGravity({0, -9.81f, 0});
    world().LoadScene("LoadingScene");
}

void OnlineControlSyem::QuitMatch() {
    Click();
    // Leaving early still costs the consumables, while money and crystals are not banked. After a
    // win they are already zero, and clearing them again changes nothing.
    UseUpConsumables(world().settings());
    Net(world()).client().Disconnect();
    world().LoadScene("ToBeginLoading");
}

// ---------------------------------------------------------------- pause and video

void OnlineControlSyem::PauseButton() {
    Click();
    // Handlers run before the flag changes, so one that reads isPause still sees the old value;
    // ContinueButton keeps the same order.
    if (!pauseEvent.empty()) pauseEvent.Raise();
    isPause = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetPausePanelOn();
}

void OnlineControlSyem::ContinueButton() {
    Click();
    if (!goOnEvent.empty()) goOnEvent.Raise();
    isPause = false;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetPausePanelOff();
}

// Pressing the button only sends the host its code; the money is doubled in AndroidVideoReward.
void OnlineControlSyem::DoubleRewardVideoButton() { TellHost(kDoubleCoinBtnCode); }

void OnlineControlSyem::AndroidVideoReward(std::string) {
    // This has to happen before ClaimReward, which empties the match's money as it banks it: 120
    // becomes 240 if doubled first, but 0 stays 0 afterwards. The button is then hidden so that
    // the offer is not repeated.
    getMoney *= 2;
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->JiangLi("+" + cf::FormatFloat(getMoney));
        if (hud->OnlineEndAdsBtom) hud->OnlineEndAdsBtom->gameObject().Hide();
    }
}

}  // namespace game
