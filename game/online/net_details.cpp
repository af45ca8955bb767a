/*
 * Runs the account panel: checks typed names and passwords, sends registrations and logins to the
 * account client, and turns the answers into view changes and tip lines. The answers arrive in
 * callbacks that hold a reference to the panel and do nothing once it is gone. A successful
 * registration goes on through the ordinary login, and uploadAfterLogin_ carries the pending
 * upload from the first answer to the second. Nickname must be set before Register, which reads it
 * from the member. The stored IsGuests value decides whether OnRegisterBtnDown reads the login
 * fields or the registration fields.
 */
#include "game/online/net_details.h"

#include "engine/accounts/accounts.h"
#include "engine/accounts/credential_store.h"
#include "engine/host/host.h"
#include "engine/settings/stored_settings.h"
#include "game/online/account_controller.h"
#include "game/online/account_data.h"
#include "protocol/accounts/protocol.h"

namespace game {

namespace {

using Code = cf::account_protocol::ErrorCode;

// The texts are views of string literals, so a row owns nothing and the table can be constexpr.
struct MessageRow {
    AccountMessage id;
    std::string_view english, japanese, portuguese;
};

// Rows are found by id, not by position, so their order is free. A new AccountMessage needs a row
// here, or its text is empty.
constexpr MessageRow kMessages[] = {
    {AccountMessage::RegisterUserName, "Username must be in 6 digit -100 bit or invalid character",
     "6ケタ- 100ビットまたは無効文字", "Nome de usuário deve ser de 6 dígitos - 100 pouco Ou Caracter inválido"},
    {AccountMessage::RegisterPassword, "Password must be in 6 digit -100 bit or invalid character",
     "パスワードは6ケタ- 100ビットまたは無効文字", "A senha deve ser de 6 dígitos - 100 pouco Ou Caracter inválido"},
    {AccountMessage::RegisterConfirmation, "Password entered two times is not consistent",
     "2次入力のパスワードは不一緻、再入力してください", "Senha entrou duas vezes não é compatível"},
    {AccountMessage::UserNameEmpty, "Username cannot be empty", "ユーザー名は空っぽにならない",
     "Nome de usuário não Pode ser vazio"},
    {AccountMessage::UserNameInvalid, "Username must be 6 digits or had invalid characters",
     "ユーザー名は6桁以上または無効文字", "Nome de usuário deve ser de 6 dígitos ou caracteres inválidos"},
    {AccountMessage::PasswordEmpty, "Password cannot be empty", "パスワードは空っぽにならない",
     "A senha não Pode ser vazio"},
    {AccountMessage::PasswordInvalid, "Password must be 6 digits or had invalid characters",
     "パスワードは6桁以上または無効文字が必要となります", "A senha deve ser de 6 dígitos ou caracteres inválidos"},
    {AccountMessage::WrongPassword, "Password error", "パスワードエラー", "Erro de senha"},
    {AccountMessage::UserDisabled, "Username is disabled", "そのユーザー名はすでに禁止されている",
     "Este utilizador está desactivado"},
    {AccountMessage::UserNotFound, "Username does not exist", "ユーザー名は存在しない", "Nome de usuário não existe."},
    {AccountMessage::DisplayNameTaken, "Role name already exists", "キャラクター名称が存在している",
     "O Nome do Papel já existe"},
    {AccountMessage::Unknown, "Unknown error", "未知のエラー", "Erro Desconhecido"},
    {AccountMessage::UserNameTaken, "Username already exists", "ユーザー名が存在している", "Nome de usuário já existe"},
};

// Characters as the player typed them, not bytes.
std::size_t Length(std::string_view utf8) {
    std::size_t n = 0;
    // Skips UTF-8 continuation bytes, whose top two bits are 10. "não" has four bytes, 6E C3 A3
    // 6F; A3 & C0 is 80 and is not counted, so the length is 3.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool Is(const cf::AccountError& e, Code c) { return e.code == static_cast<int>(c); }
// Only the presence of the parameter's entry counts; what the service says about it is not read.
bool Names(const cf::AccountError& e, const char* parameter) { return e.details.count(parameter) > 0; }

// Loading and saving each build a store of their own; they meet because both use the device's
// persistent data path.
cf::CredentialStore Credentials(cf::World& world) {
    return cf::CredentialStore(world.Service<cf::Device>().persistentDataPath());
}

// What the log may say of an error: never a typed value.
std::string ErrorText(const cf::AccountError& e) { return std::to_string(e.code) + " " + e.message; }

}  // namespace

// The language is compared exactly, so "japanese" in lower case gives the English text.
std::string_view MessageText(AccountMessage m, std::string_view language) {
    for (const auto& row : kMessages) {
        if (row.id != m) continue;
        if (language == "Portuguese") return row.portuguese;
        if (language == "Japanese") return row.japanese;
        return row.english;
    }
    return {};
}

// The order of the tests matters: an InvalidParameter error that names both the password and the
// user name is reported as PasswordInvalid. One that names neither ends as Unknown.
AccountMessage LoginFailMessage(const cf::AccountError& e) {
    if (Is(e, Code::InvalidParameter) && Names(e, cf::account_protocol::kPassword)) return AccountMessage::PasswordInvalid;
    if (Is(e, Code::InvalidParameter) && Names(e, cf::account_protocol::kUsername)) return AccountMessage::UserNameInvalid;
    if (Is(e, Code::WrongPassword)) return AccountMessage::WrongPassword;
    if (Is(e, Code::UserDisabled)) return AccountMessage::UserDisabled;
    if (Is(e, Code::UserNotFound)) return AccountMessage::UserNotFound;
    if (Is(e, Code::DisplayNameTaken)) return AccountMessage::DisplayNameTaken;
    return AccountMessage::Unknown;
}

// Tests the user name first, so an InvalidParameter error naming both parameters gives
// UserNameInvalid here, unlike in LoginFailMessage. Without a value, OnRegisterFail leaves the tip
// line as it was.
std::optional<AccountMessage> RegisterFailMessage(const cf::AccountError& e) {
    const bool invalid = Is(e, Code::InvalidParameter);
    if ((invalid && Names(e, cf::account_protocol::kUsername)) || Is(e, Code::InvalidUsername))
        return AccountMessage::UserNameInvalid;
    if ((invalid && Names(e, cf::account_protocol::kPassword)) || Is(e, Code::InvalidPassword))
        return AccountMessage::PasswordInvalid;
    if (Is(e, Code::UsernameTaken)) return AccountMessage::UserNameTaken;
    if (Is(e, Code::DisplayNameTaken)) return AccountMessage::DisplayNameTaken;
    return std::nullopt;
}

void NetDetails::OnEnable() {
    auto& s = world().settings();
    CurLanguage = cf::Get(s, keys::kMessageLanguage);
    UserId = cf::Get(s, keys::kUserId);
    // Cleared before the load, so that a failed load or another account's entry leaves an empty
    // password instead of the one held from an earlier opening.
    UserPassword.clear();
    try {
        // The sealed name must be the remembered one, or the password belongs to someone else.
        if (auto saved = Credentials(world()).Load(); saved && !UserId.empty() && saved->username == UserId)
            UserPassword = saved->password;
    } catch (const cf::CredentialStoreError& e) {
        // The panel still opens, with the remembered name and an empty password. Other exception
        // types are not caught here.
        world().Log("accounts").warn("remembered sign-in not used: {}", e.what());
    }
    if (LoginUserId) LoginUserId->SetText(UserId);
    if (LoginPassword) LoginPassword->SetText(UserPassword);
    const bool shown = cf::Get(s, keys::kShowPassword) != 0;
    // Set without notifying, since this only mirrors the stored value and is not a player's change
    // to be handled and stored again.
    if (ShowPasswordToggle) ShowPasswordToggle->SetIsOnWithoutNotify(shown);
    SetPasswordShown(shown);
}

// Changes the login view's field only; the two password fields of the registration view are not
// touched.
void NetDetails::SetPasswordShown(bool shown) {
    if (LoginPassword) LoginPassword->SetContentType(shown ? cf::InputContentType::Standard : cf::InputContentType::Password);
}

void NetDetails::OnShowPasswordToggle(cf::UiSender toggle) {
    auto* t = toggle.As<cf::Toggle>();
    // The sender's own state comes first; ShowPasswordToggle stands in when the sender is not a
    // toggle, and with neither the password is hidden.
    const bool on = t ? t->isOn : ShowPasswordToggle && ShowPasswordToggle->isOn;
    SetPasswordShown(on);
    cf::Set(world().settings(), keys::kShowPassword, on ? 1 : 0);
    if (LoginPassword) {
        LoginPassword->SetText("");
        // The field ends up with UserPassword, the value last loaded, registered or signed in
        // with, not with what it held before.
        LoginPassword->SetText(UserPassword);
    }
}

void NetDetails::OnLoginViewRegisterBtnDown() {
    // An earlier guest press leaves this stored as 1, and OnRegisterBtnDown would then register
    // the login fields instead of the typed registration.
    cf::Set(world().settings(), keys::kIsGuests, 0);
    SetPasswordShown(false);
    if (RegisterObj) RegisterObj->Show();
    if (LoginObj) LoginObj->Hide();
}

void NetDetails::OnRegisterBackBtnDown() {
    if (LoginObj) LoginObj->Show();
    if (RegisterObj) RegisterObj->Hide();
}

void NetDetails::OnLoginViewBackBtnDown() { gameObject().Hide(); }

void NetDetails::OnGuestsBtnDown() {
    cf::Set(world().settings(), keys::kIsGuests, 1);
    // Shows the generated password in plain text for this attempt; the toggle and the stored
    // ShowPassword value stay as they are.
    SetPasswordShown(true);
    GuestsUserId.clear();
    GuestsUserPassword.clear();
    const auto n = static_cast<std::int32_t>(RandCode.size());
    // kGuestLength must stay at 6 or more, because the login that follows refuses passwords of 5
    // characters or fewer. An empty RandCode skips the loop and leaves both strings empty.
    for (std::size_t i = 0; i < kGuestLength && n > 0; ++i) {
        // Relies on Range leaving out its upper bound: with the default 62 characters the index
        // runs from 0 to 61.
        Index = world().random().Range(0, n);
        GuestsUserId += RandCode[static_cast<std::size_t>(Index)];
        Index = world().random().Range(0, n);
        GuestsUserPassword += RandCode[static_cast<std::size_t>(Index)];
    }
    if (LoginUserId) LoginUserId->SetText(GuestsUserId);
    if (LoginPassword) LoginPassword->SetText(GuestsUserPassword);
    // Must come after the fields are filled: the guest branch reads the password back from
    // LoginPassword, not from GuestsUserPassword.
    OnRegisterBtnDown();
}

void NetDetails::OnRegisterBtnDown() {
    auto& s = world().settings();
    if (cf::Get(s, keys::kIsGuests) != 0) {
        world().Log("accounts").info("Guests Register");
        // A guest is named after its user name, as a typed registration is.
        Nickname = "Player" + GuestsUserId;
        cf::Set(s, keys::kNickname, Nickname);
        // The guest pair goes out without the length checks below; the last argument selects
        // OnGuestsRegisterSuccess for the answer.
        Register(LoginUserId ? LoginUserId->text : "", LoginPassword ? LoginPassword->text : "", true);
        return;
    }
    const std::string user = RegisterUserId ? RegisterUserId->text : "";
    const std::string password = RegisterPassword ? RegisterPassword->text : "";
    const std::string confirm = RegisterPasswordConfirm ? RegisterPasswordConfirm->text : "";
    // The first failing check ends the attempt with its message. "abcde" has length 5 and is
    // refused, "abcdef" passes.
    if (user.empty() || Length(user) <= 5) return ShowMessage(RegisterTipText, AccountMessage::RegisterUserName);
    if (password.empty() || Length(password) <= 5) return ShowMessage(RegisterTipText, AccountMessage::RegisterPassword);
    if (confirm != password) return ShowMessage(RegisterTipText, AccountMessage::RegisterConfirmation);
    Nickname = "Player" + user;
    // Kept before the request is sent, because OnRegisterSuccess fills the login fields from these
    // two members.
    UserId = user;
    UserPassword = password;
    world().Log("accounts").info("{}", Nickname);
    Register(user, password, false);
    cf::Set(s, keys::kNickname, Nickname);
}

void NetDetails::Register(const std::string& user, const std::string& password, bool guest) {
    // The answer may come after the panel is destroyed, so the callbacks test this reference
    // before using it. The guest flag is captured by value, so a later change of the stored
    // IsGuests does not alter the success path.
    cf::Ref<NetDetails> self(this);
    world().Service<cf::Accounts>().client().Register(
        user, password, Nickname,
        [self, guest](const std::string&) {
            if (!self) return;
            if (guest) self->OnGuestsRegisterSuccess();
            else self->OnRegisterSuccess();
        },
        [self](const cf::AccountError& e) {
            if (self) self->OnRegisterFail(e);
        });
}

void NetDetails::OnLoginBtnDown() {
    const std::string user = LoginUserId ? LoginUserId->text : "";
    const std::string password = LoginPassword ? LoginPassword->text : "";
    // The short-name check allows 3 characters although its message speaks of 6.
    if (user.empty()) return ShowMessage(LoginTipText, AccountMessage::UserNameEmpty);
    if (Length(user) < 3) return ShowMessage(LoginTipText, AccountMessage::UserNameInvalid);
    if (password.empty()) return ShowMessage(LoginTipText, AccountMessage::PasswordEmpty);
    if (Length(password) <= 5) return ShowMessage(LoginTipText, AccountMessage::PasswordInvalid);
    cf::Ref<NetDetails> self(this);
    world().Service<cf::Accounts>().client().LogIn(
        user, password,
        [self, password](const cf::AccountSignIn& result) {
            if (self) self->OnLoginSuccess(result, password);
        },
        [self](const cf::AccountError& e) {
            if (self) self->OnLoginFail(e);
        });
    // The login view gives way to the loading display while the request runs; OnLoginFail reverses
    // both.
    if (LoginObj) LoginObj->Hide();
    if (auto* accounts = AccountController::Instance(); accounts && accounts->LoadingObj) accounts->LoadingObj->Show();
}

void NetDetails::OnLoginSuccess(const cf::AccountSignIn& result, const std::string& password) {
    auto& log = world().Log("accounts");
    log.info("Login Success!");
    log.info("Welcome {}", result.username);
    auto& s = world().settings();
    // Takes the name from the service's answer, not from the field. The same name goes into the
    // credential store below, and OnEnable uses the stored password only when the two are equal.
    cf::Set(s, keys::kUserId, result.username);
    cf::Set(s, keys::kAccountId, result.account_id);
    UserId = result.username;
    UserPassword = password;
    try {
        Credentials(world()).Save({result.username, password});
    } catch (const std::exception& e) {
        log.warn("the sign-in is not remembered: {}", e.what());
    }
    // The flag is cleared on use, so one registration leads to one upload and a later login to
    // another account does not repeat it.
    if (uploadAfterLogin_) {
        // The new account gets the player's progress now that it is the one signed in.
        uploadAfterLogin_ = false;
        UploadUserData(world());
    }
    if (auto* accounts = AccountController::Instance()) accounts->GetUserDataAfterLogin(result.account_id);
}

void NetDetails::OnLoginFail(const cf::AccountError& error) {
    world().Log("accounts").info("Login Fail: {}", ErrorText(error));
    // Drops the upload of a registration whose login failed; otherwise the next successful login,
    // perhaps to a different account, would receive that data.
    uploadAfterLogin_ = false;
    if (auto* accounts = AccountController::Instance(); accounts && accounts->LoadingObj) accounts->LoadingObj->Hide();
    if (LoginObj) LoginObj->Show();
    ShowMessage(LoginTipText, LoginFailMessage(error));
}

// A registration does not sign in: its data is written once the login that follows has made
// the new account the signed-in one, never into an account signed in before.
void NetDetails::OnRegisterSuccess() {
    uploadAfterLogin_ = true;
    if (RegisterObj) RegisterObj->Hide();
    if (LoginObj) LoginObj->Show();
    if (LoginUserId) LoginUserId->SetText(UserId);
    if (LoginPassword) LoginPassword->SetText(UserPassword);
    // OnLoginBtnDown reads the login fields, so they must be filled first, and its input checks
    // apply here as well.
    OnLoginBtnDown();
}

// Fills in nothing, because OnGuestsBtnDown has already put the generated pair into the login
// fields.
void NetDetails::OnGuestsRegisterSuccess() {
    uploadAfterLogin_ = true;
    if (RegisterObj) RegisterObj->Hide();
    if (LoginObj) LoginObj->Show();
    OnLoginBtnDown();
}

void NetDetails::OnRegisterFail(const cf::AccountError& error) {
    world().Log("accounts").info("注册失败: {}", ErrorText(error));
    if (auto* accounts = AccountController::Instance(); accounts && accounts->LoadingObj) accounts->LoadingObj->Hide();
    const auto message = RegisterFailMessage(error);
    // A code without a message changes no tip line; the log entry above still records it.
    if (!message) return;
    // A guest stays on the login view, so its failure shows there.
    const bool guest = cf::Get(world().settings(), keys::kIsGuests) != 0;
    ShowMessage(guest ? LoginTipText : RegisterTipText, *message);
}

// CurLanguage is read in OnEnable, so a changed language setting takes effect when the panel is
// next enabled.
void NetDetails::ShowMessage(const cf::Ref<cf::Text>& line, AccountMessage m) {
    if (!line) return;
    line->gameObject().Show();
    line->SetText(std::string(MessageText(m, CurLanguage)));
}

// Works from the world alone, so it can run without a panel. It also does nothing when there is no
// AccountController, which carries out the write.
void NetDetails::UploadUserData(cf::World& world) {
    auto& client = world.Service<cf::Accounts>().client();
    auto* accounts = AccountController::Instance();
    if (!client.IsSignedIn() || !accounts) return;
    const std::vector<std::string> keys(std::begin(kAccountKeys), std::end(kAccountKeys));
    accounts->UpdatePlayerData(keys, CompleteAccountValues(world.settings()));
}

void NetDetails::Describe(cf::TypeBuilder<NetDetails>& t) {
    CF_FIELD(t, LoginObj);
    CF_FIELD(t, RegisterObj);
    CF_FIELD(t, LoginUserId);
    CF_FIELD(t, LoginPassword);
    CF_FIELD(t, RegisterUserId);
    CF_FIELD(t, RegisterPassword);
    CF_FIELD(t, RegisterPasswordConfirm);
    CF_FIELD(t, LoginTipText);
    CF_FIELD(t, RegisterTipText);
    CF_FIELD(t, ShowPasswordToggle);
    CF_FIELD(t, RandCode);
    CF_FIELD(t, GuestsUserId);
    CF_FIELD(t, UserId);
    CF_FIELD(t, Nickname);
    CF_FIELD(t, CurLanguage);
    CF_FIELD(t, Index);
    // The passwords are never written out: a snapshot shows only whether one is held.
    t.Property<std::string>(
        "UserPassword", [](const NetDetails& c) { return std::string(c.UserPassword.empty() ? "" : "********"); },
        [](NetDetails&, std::string) {});
    // The mask has a fixed length and so does not tell the password's. The empty setter keeps a
    // mask that is read back from replacing the real value.
    t.Property<std::string>(
        "GuestsUserPassword",
        [](const NetDetails& c) { return std::string(c.GuestsUserPassword.empty() ? "" : "********"); },
        [](NetDetails&, std::string) {});
    CF_METHOD(t, OnLoginBtnDown);
    CF_METHOD(t, OnRegisterBtnDown);
    CF_METHOD(t, OnGuestsBtnDown);
    CF_METHOD(t, OnLoginViewRegisterBtnDown);
    CF_METHOD(t, OnRegisterBackBtnDown);
    CF_METHOD(t, OnLoginViewBackBtnDown);
    CF_METHOD(t, OnShowPasswordToggle);
}

}  // namespace game
