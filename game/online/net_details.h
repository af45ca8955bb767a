#pragma once
// The menu's account panel: a login view and a registration view, a guest button that
// registers a random account and signs in with it, and the messages for wrong input and
// service errors in English, Japanese or Portuguese. The last signed-in user name is kept in
// the stored settings and its password in the protected credential store only; both fill
// the login view when the panel opens.

#include <cstdint>
#include <string>

#include "engine/accounts/account_client.h"
#include "engine/core/world.h"
#include "engine/settings/setting_key.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/widgets.h"

namespace game {

namespace keys {
// "Japanese" and "Portuguese" select those messages, anything else English.
inline constexpr cf::SettingKey<std::string> kMessageLanguage{"Language", "English"};
inline constexpr cf::SettingKey<std::string> kUserId{"UserId", ""};
inline constexpr cf::SettingKey<std::int32_t> kShowPassword{"ShowPassword", 0};
inline constexpr cf::SettingKey<std::int32_t> kIsGuests{"IsGuests", 0};
}  // namespace keys

// The panel's messages, each in its three languages.
enum class AccountMessage {
    RegisterUserName,
    RegisterPassword,
    RegisterConfirmation,
    UserNameEmpty,
    UserNameInvalid,
    PasswordEmpty,
    PasswordInvalid,
    WrongPassword,
    UserDisabled,
    UserNotFound,
    DisplayNameTaken,
    Unknown,
    UserNameTaken,
};
std::string_view MessageText(AccountMessage m, std::string_view language);
// The login view's message for a failed login, and the registration's (none for codes the
// panel does not name).
AccountMessage LoginFailMessage(const cf::AccountError& e);
std::optional<AccountMessage> RegisterFailMessage(const cf::AccountError& e);

class NetDetails : public cf::Component {
public:
    static constexpr std::size_t kGuestLength = 6;

    // --- scene values
    cf::Ref<cf::GameObject> LoginObj;
    cf::Ref<cf::GameObject> RegisterObj;
    cf::Ref<cf::InputField> LoginUserId, LoginPassword;
    cf::Ref<cf::InputField> RegisterUserId, RegisterPassword, RegisterPasswordConfirm;
    cf::Ref<cf::Text> LoginTipText, RegisterTipText;
    cf::Ref<cf::Toggle> ShowPasswordToggle;

    // --- state
    std::string RandCode = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string GuestsUserId, GuestsUserPassword;
    std::string UserId, UserPassword;
    std::string Nickname;
    std::string CurLanguage;
    std::int32_t Index = 0;

    // --- button handlers
    void OnLoginBtnDown();
    void OnRegisterBtnDown();
    void OnGuestsBtnDown();
    void OnLoginViewRegisterBtnDown();
    void OnRegisterBackBtnDown();
    void OnLoginViewBackBtnDown();
    void OnShowPasswordToggle(cf::UiSender toggle);

    // --- service results
    void OnLoginSuccess(const cf::AccountSignIn& result, const std::string& password);
    void OnLoginFail(const cf::AccountError& error);
    void OnRegisterSuccess();
    void OnGuestsRegisterSuccess();
    void OnRegisterFail(const cf::AccountError& error);

    // Writes the complete account data from the stored settings; nothing when not signed in.
    static void UploadUserData(cf::World& world);

    void OnEnable();
    static void Describe(cf::TypeBuilder<NetDetails>& t);

private:
    void ShowMessage(const cf::Ref<cf::Text>& line, AccountMessage m);
    void Register(const std::string& user, const std::string& password, bool guest);
    void SetPasswordShown(bool shown);
    // A registration's data goes to its own account once it is signed in.
    bool uploadAfterLogin_ = false;
};

}  // namespace game
