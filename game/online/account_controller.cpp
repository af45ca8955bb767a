/*
 * Sends player data to the account service and copies what it reads back into the stored settings.
 * Both writing methods go through Write and both reading methods through Read; a successful update
 * goes on to a read of the signed-in account, and a successful read ends in Mirror. The callbacks
 * hold a cf::Ref to the controller and test it first, since an answer can come after the
 * controller is gone. Failures meet in OnUpdateFail, which logs them and uncovers the screen.
 */
#include "game/online/account_controller.h"

#include <algorithm>

#include "engine/accounts/accounts.h"
#include "engine/settings/stored_settings.h"
#include "game/online/account_data.h"

namespace game {

// The two lists must stay aligned by index, because Write pairs them that way: entry 2,
// "PlayerMoney", goes with "200".
AccountController::AccountController()
    : InitDataKey1(std::begin(kAccountKeys), std::end(kAccountKeys)),
      InitUserDataValue1(std::begin(kInitialAccountValues), std::end(kInitialAccountValues)) {}

// Gives the two id texts a value before the first read. The split index vectors are not filled
// here; they wait for a read that carries their list.
void AccountController::OnCreate() {
    ParachuteIds = cf::Get(world().settings(), keys::kParachuteIDList);
    CharacterIds = cf::Get(world().settings(), keys::kCharacterIDList);
}

cf::AccountClient& AccountController::Client() { return world().Service<cf::Accounts>().client(); }

void AccountController::UpdatePlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value) {
    Write(Key, Value, true);
}

void AccountController::InitPlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value) {
    Write(Key, Value, false);
}

void AccountController::Write(const std::vector<std::string>& Key, const std::vector<std::string>& Value, bool readBack) {
    DataDic.clear();
    // Pairing stops at the shorter list: 6 keys with 4 values write 4 entries and log 2 keys.
    // Surplus values are dropped without a log line, and a key given twice keeps its last value.
    const std::size_t n = std::min(Key.size(), Value.size());
    for (std::size_t i = 0; i < n; ++i) DataDic[Key[i]] = Value[i];
    if (n < Key.size()) world().Log("accounts").warn("account write: {} keys without a value are not written", Key.size() - n);
    cf::Ref<AccountController> self(this);
    Client().WritePlayerData(
        {DataDic.begin(), DataDic.end()},
        [self, readBack] {
            if (!self) return;
            self->world().Log("accounts").info("Update Data Success");
            if (readBack) {
                // The account written to is the signed-in session's; a stale stored id would
                // import another account's progress.
                const std::string id = self->Client().account_id();
                if (!id.empty()) self->GetUserData(id);
                // The cover goes once the read has been requested; Mirror and OnUpdateFail also
                // hide it when the read ends.
                if (self->LoadingObj) self->LoadingObj->Hide();
            } else if (self->LoadingObj) {
                self->LoadingObj->Hide();
            }
        },
        [self](const cf::AccountError& e) {
            if (self) self->OnUpdateFail(e);
        });
    if (readBack && LoadingObj) LoadingObj->Show();
}

void AccountController::GetUserData(std::string id) { Read(std::move(id), false); }

void AccountController::GetUserDataAfterLogin(std::string id) { Read(std::move(id), true); }

void AccountController::Read(std::string id, bool afterLogin) {
    cf::Ref<AccountController> self(this);
    Client().ReadPlayerData(
        id,
        [self](const cf::PlayerDataMap& data) {
            if (self) self->Mirror(data);
        },
        [self, afterLogin](const cf::AccountError& e) {
            if (!self) return;
            self->OnUpdateFail(e);
            if (afterLogin && self->LoginObj) self->LoginObj->Show();
        });
    // Logged once the request has been handed over, so it does not tell whether the read succeeds.
    world().Log("accounts").info("Get Data");
}

void AccountController::UpdatePlayerNickname(std::string Nickname) {
    cf::Ref<AccountController> self(this);
    Client().SetDisplayName(
        Nickname,
        [self, Nickname] {
            // Stored only after the service has accepted the name, so a refused one leaves the old
            // nickname in the settings.
            if (self) cf::Set(self->world().settings(), keys::kNickname, Nickname);
        },
        [self](const cf::AccountError& e) {
            if (self) self->OnUpdateFail(e);
        });
}

void AccountController::OnUpdateFail(const cf::AccountError& e) {
    world().Log("accounts").error("account service: {} ({})", e.message, e.code);
    // A failed request must not leave the screen covered.
    if (LoadingObj) LoadingObj->Hide();
}

void AccountController::Mirror(const cf::PlayerDataMap& data) {
    auto& s = world().settings();
    for (const auto& line : MirrorAccountData(data, s)) world().Log("accounts").warn("{}", line);
    // A list missing from the account leaves its id text and its split vector as they were, just
    // as MirrorAccountData leaves the matching flags.
    if (auto it = data.find("ParachuteID"); it != data.end()) {
        ParachuteIds = it->second;
        HadParachuteIndex = SplitIndexList(it->second);
    }
    if (auto it = data.find("CharacterID"); it != data.end()) {
        CharacterIds = it->second;
        HadCharacterIndex = SplitIndexList(it->second);
    }
    // Loops over a copy, so a handler may add or remove subscribers without invalidating the
    // iteration. Handlers already see the new settings and lists, but the panels are hidden only
    // after the last one returns.
    for (const auto& handler : std::vector<GetDataSuccessDelegate>(OnGetDataSuccessEvent))
        if (handler) handler();
    if (LoadingObj) LoadingObj->Hide();
    if (LoginObj) LoginObj->Hide();
}

void AccountController::Describe(cf::TypeBuilder<AccountController>& t) {
    CF_FIELD(t, LoginObj);
    CF_FIELD(t, LoadingObj);
    CF_FIELD(t, LoginedObj);
    CF_FIELD(t, HadParachuteIndex);
    CF_FIELD(t, HadCharacterIndex);
    CF_FIELD(t, ParachuteIds);
    CF_FIELD(t, CharacterIds);
    CF_FIELD(t, DataDic);
    CF_FIELD(t, InitDataKey1);
    CF_FIELD(t, InitUserDataValue1);
}

}  // namespace game
