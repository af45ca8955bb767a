// The end of an offline match: the result panel's buttons that bank the reward into the
// stored settings and the account (money and scores, no crystals), leaving without it and the
// reward video.
#include "engine/accounts/accounts.h"
#include "engine/host/host.h"
#include "engine/physics/physics_world.h"
#include "engine/settings/setting_key.h"
#include "engine/text/number_text.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/match_names.h"
#include "game/online/account_controller.h"
#include "game/online/account_data.h"

namespace game {

namespace {
inline constexpr cf::SettingKey<std::int32_t> kBuyHelmet{"BuyHelmet", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyArmour{"BuyArmour", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyMedical{"BuyMedical", 0};
}  // namespace

void OfflineMatchController::ClaimReward() {
    BankMatchTotals();
    auto& s = world().settings();
    world().Log("match").info("reward banked: money {}", cf::FormatFloat(cf::Get(s, keys::kMoney)));
    // The account gets the stored crystals as they stand: the offline match adds none.
    auto* account = AccountController::Instance();
    if (account && world().Service<cf::Accounts>().client().IsSignedIn())
        account->UpdatePlayerData({"PlayerMoney", "Diamond"}, {cf::FormatFloat(cf::Get(s, keys::kMoney)),
                                                               cf::FormatFloat(cf::Get(s, keys::kCrystel))});
}

void OfflineMatchController::ClaimRewardAndExit() {
    // No click sound on this one.
    ClaimReward();
    world().LoadScene("ToBeginLoading");
}

void OfflineMatchController::ClaimRewardAndReplay() {
    Click();
    // The plane's world switched gravity off; a new match starts from the menu's.
    cf::Physics(world()).SetGravity({0, -9.81f, 0});
    ClaimReward();
    world().LoadScene("LoadingScene");
}

void OfflineMatchController::QuitMatch() {
    Click();
    auto& s = world().settings();
    cf::Set(s, kBuyHelmet, 0);
    cf::Set(s, kBuyArmour, 0);
    cf::Set(s, kBuyMedical, 0);
    // The match may have been left from the pause panel.
    world().SetTimeScale(1);
    world().LoadScene("ToBeginLoading");
}

void OfflineMatchController::DoubleRewardVideoButton() {
    if (!world().Service<cf::Device>().isAndroid()) return;
    world().Service<cf::HostBridge>().SendInt(kHostEventMethod, kDoubleCoinBtnCode);
}

void OfflineMatchController::AndroidVideoReward(std::string) {
    getMoney *= 2;
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->JiangLi("+" + cf::FormatFloat(getMoney));
        if (hud->OfflineEndAdsBtom) hud->OfflineEndAdsBtom->gameObject().Hide();
    }
}

}  // namespace game
