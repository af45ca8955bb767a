#pragma once
// The one component that talks to the account service about the player's data: it writes
// keys and values, reads the whole set back after every write and after a login, and
// mirrors what it read into the stored settings. Its loading cover shows while a write runs.
//
// Trust: the values come from the phone's stored settings and the service stores them as
// public per-player data without checks of its own; the account is a copy of local progress,
// not an authority over it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/accounts/account_client.h"
#include "engine/core/world.h"

namespace game {

class AccountController : public cf::Component, public cf::SingleInstance<AccountController> {
public:
    static AccountController* _instance() { return Instance(); }

    using GetDataSuccessDelegate = std::function<void()>;
    // Raised after a read has been mirrored.
    std::vector<GetDataSuccessDelegate> OnGetDataSuccessEvent;

    // --- the panels this controller shows and hides (scene values)
    cf::Ref<cf::GameObject> LoginObj;
    cf::Ref<cf::GameObject> LoadingObj;
    cf::Ref<cf::GameObject> LoginedObj;

    // --- the last read and the write in progress
    std::vector<std::string> HadParachuteIndex, HadCharacterIndex;
    std::string ParachuteIds, CharacterIds;
    std::map<std::string, std::string> DataDic;
    std::vector<std::string> InitDataKey1;
    std::vector<std::string> InitUserDataValue1;

    AccountController();

    // Writes entry i of Key with entry i of Value, then reads the account written to back.
    void UpdatePlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value);
    // Writes without the read-back.
    void InitPlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value);
    void GetUserData(std::string id);
    // The read after a sign-in: when it fails the login view comes back, so the player can try again.
    void GetUserDataAfterLogin(std::string id);
    void UpdatePlayerNickname(std::string Nickname);

    void OnCreate();
    static void Describe(cf::TypeBuilder<AccountController>& t);

private:
    cf::AccountClient& Client();
    void Write(const std::vector<std::string>& Key, const std::vector<std::string>& Value, bool readBack);
    void Read(std::string id, bool afterLogin);
    void OnUpdateFail(const cf::AccountError& e);
    void Mirror(const cf::PlayerDataMap& data);
};

}  // namespace game
