// The account panel: its input checks and messages in three languages, the guest's account,
// a registration that ends signed in with its data on the account, and the remembered
// password, which lives only in the protected credential store.
#include <thread>

#include <gtest/gtest.h>

#include "engine/accounts/accounts.h"
#include "engine/all/engine.h"
#include "engine/host/host.h"
#include "engine/settings/stored_settings.h"
#include "game/online/account_controller.h"
#include "game/online/net_details.h"
#include "game/types/game_types.h"
#include "tests/services/accounts/account_server_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// The panel tree the tests load, with components wired by object path, so renaming an object here
// means changing its "ref" strings and the paths used in the tests too. Panel starts inactive,
// which lets a test change settings before opening it. Inside it Login is active and Register is
// not, and both Tip objects start hidden.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Account", "components": [{"type": "AccountController", "LoginObj": {"ref": "Account/Panel"},
      "LoadingObj": {"ref": "Account/Loading"}, "LoginedObj": {"ref": "Account/Logined"}}],
   "children": [
    {"name": "Loading", "active": false}, {"name": "Logined", "active": false},
    {"name": "Panel", "active": false, "components": [{"type": "NetDetails",
        "LoginObj": {"ref": "Account/Panel/Login"}, "RegisterObj": {"ref": "Account/Panel/Register"},
        "LoginUserId": {"ref": "Account/Panel/Login/User"}, "LoginPassword": {"ref": "Account/Panel/Login/Password"},
        "RegisterUserId": {"ref": "Account/Panel/Register/User"},
        "RegisterPassword": {"ref": "Account/Panel/Register/Password"},
        "RegisterPasswordConfirm": {"ref": "Account/Panel/Register/Confirm"},
        "LoginTipText": {"ref": "Account/Panel/Login/Tip"}, "RegisterTipText": {"ref": "Account/Panel/Register/Tip"},
        "ShowPasswordToggle": {"ref": "Account/Panel/Login/Show"}}],
     "children": [
      {"name": "Login", "children": [
        {"name": "User", "components": [{"type": "InputField"}]},
        {"name": "Password", "components": [{"type": "InputField", "contentType": "Password"}]},
        {"name": "Tip", "active": false, "components": [{"type": "Text"}]},
        {"name": "Show", "components": [{"type": "Toggle", "isOn": false}]}]},
      {"name": "Register", "active": false, "children": [
        {"name": "User", "components": [{"type": "InputField"}]},
        {"name": "Password", "components": [{"type": "InputField"}]},
        {"name": "Confirm", "components": [{"type": "InputField"}]},
        {"name": "Tip", "active": false, "components": [{"type": "Text"}]}]}]}]}]})";

// Fixture with its own account server, temporary directory and world. Members are built in
// declaration order and destroyed in reverse, so the server and directory exist before the
// constructor body reads their URL and path, and they outlive the world that uses them.
struct Panel {
    Panel() : w(7, "panel") {
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        cf::AccountClient::Options o;
        o.base_url = server.url();
        // The account client gets the test server's address before the scene is loaded, so
        // requests from the panel go to this fixture's server.
        w->Service<cf::Accounts>().Configure(o);
        cf::DeviceOptions device;
        device.persistentDataPath = dir.path();
        w->Service<cf::Device>().Configure(device);
        cf::World::Scope scope(w.world());
        w.Load(kPanel);
        w.RunFrames(1);
    }
    NetDetails& panel() { return w.Get<NetDetails>("Account/Panel"); }
    cf::InputField& Field(const char* path) { return w.Get<cf::InputField>(path); }
    // Takes "Login" or "Register" and returns what a player could read there. An inactive tip
    // gives "(hidden)" whatever text it still holds, so a leftover message cannot pass for a shown
    // one.
    std::string Tip(const char* view) {
        auto& t = w.Find(std::string("Account/Panel/") + view + "/Tip");
        return t.activeSelf() ? t.GetComponent<cf::Text>()->text : "(hidden)";
    }
    void Open() {
        cf::World::Scope scope(w.world());
        w.Find("Account/Panel").SetActive(true);
    }
    // Runs the world until the condition holds and records a failure if it never does. ASSERT_TRUE
    // leaves only this helper, so the calling test goes on after a timeout. The scope is opened
    // here, which is why callers close their own block first.
    void Until(const std::function<bool()>& done) {
        cf::World::Scope scope(w.world());
        ASSERT_TRUE(w->RunUntil(
            [&] {
                // The frames run on simulated steps while the server answers in real time, so each
                // check waits 2 ms to let a reply arrive.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return done();
            },
            2500, 1.0f / 30.0f));
    }
    // Requests the account client still has open. A test can read this straight after a button
    // press, without running a frame, to tell whether the press sent anything.
    std::size_t pending() { return w->Service<cf::Accounts>().client().pending(); }

    cf::accounts::test::TestServer server;
    cf::test::TempDir dir;
    cf::test::TestWorld w;
};

// The cases sit on both sides of each limit. At login a name of 2 characters is refused and 3
// pass, and a password of 5 is refused and 6 pass. Registration refuses a name of 5 and takes 6.
// French shows the English text, so a language without its own messages falls back to English.
TEST(NetDetails, InputChecksShowTheirMessageInTheChosenLanguageAndSendNothing) {
    const struct {
        const char* language;
        const char* view;  // "Login" or "Register"
        const char* user;
        const char* password;
        const char* confirm;
        const char* message;  // empty: the request is sent
    } cases[] = {
        {"", "Login", "", "secret1", "", "Username cannot be empty"},
        {"", "Login", "ab", "secret1", "", "Username must be 6 digits or had invalid characters"},
        {"", "Login", "abc", "", "", "Password cannot be empty"},
        {"", "Login", "abc", "12345", "", "Password must be 6 digits or had invalid characters"},
        {"", "Login", "abc", "123456", "", ""},  // 3 characters are enough, whatever the message says
        {"Japanese", "Login", "", "x", "", "ユーザー名は空っぽにならない"},
        {"Portuguese", "Login", "abc", "", "", "A senha não Pode ser vazio"},
        {"French", "Login", "abc", "", "", "Password cannot be empty"},
        {"", "Register", "abcde", "123456", "123456", "Username must be in 6 digit -100 bit or invalid character"},
        {"", "Register", "abcdef", "12345", "12345", "Password must be in 6 digit -100 bit or invalid character"},
        {"", "Register", "abcdef", "123456", "123457", "Password entered two times is not consistent"},
        {"", "Register", "abcdef", "123456", "123456", ""},
    };
    // A new Panel for each case keeps the language, the tips and the open requests of one case out
    // of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.user + "/" + c.password + " " + c.language);
        Panel p;
        // An empty language leaves the setting unset, so those cases test the default. It is
        // written before Open so that it is already there when the panel becomes active.
        if (*c.language) p.w->settings().SetString("Language", c.language);
        p.Open();
        cf::World::Scope scope(p.w.world());
        const bool login = std::string(c.view) == "Login";
        if (login) {
            p.Field("Account/Panel/Login/User").SetText(c.user);
            p.Field("Account/Panel/Login/Password").SetText(c.password);
            p.panel().OnLoginBtnDown();
        } else {
            // The register view starts inactive, so it is opened through its button before its
            // fields are filled, as a player would do.
            p.panel().OnLoginViewRegisterBtnDown();
            p.Field("Account/Panel/Register/User").SetText(c.user);
            p.Field("Account/Panel/Register/Password").SetText(c.password);
            p.Field("Account/Panel/Register/Confirm").SetText(c.confirm);
            p.panel().OnRegisterBtnDown();
        }
        if (*c.message) {
            EXPECT_EQ(p.Tip(c.view), c.message);
            EXPECT_EQ(p.pending(), 0u);
        } else {
            EXPECT_EQ(p.Tip(c.view), "(hidden)");
            // No frame has run since the press, so the one request is still counted as open.
            // Running frames before this line could let it finish and drop the count to 0.
            EXPECT_EQ(p.pending(), 1u);
        }
    }
}

TEST(NetDetails, ServiceErrorsChooseTheirMessage) {
    using M = AccountMessage;
    // Builds a service error by hand, with an optional entry in its details. The entry's key
    // matters: code 1000 gives PasswordInvalid with "Password" and UserNameInvalid with
    // "Username".
    auto error = [](int code, const char* detail = nullptr) {
        cf::AccountError e;
        e.code = code;
        if (detail) e.details[detail] = "bad";
        return e;
    };
    EXPECT_EQ(LoginFailMessage(error(1000, "Password")), M::PasswordInvalid);
    EXPECT_EQ(LoginFailMessage(error(1000, "Username")), M::UserNameInvalid);
    EXPECT_EQ(LoginFailMessage(error(1003)), M::WrongPassword);
    EXPECT_EQ(LoginFailMessage(error(1002)), M::UserDisabled);
    EXPECT_EQ(LoginFailMessage(error(1001)), M::UserNotFound);
    EXPECT_EQ(LoginFailMessage(error(1058)), M::DisplayNameTaken);
    // A code without a login message of its own still gives Unknown, so a failed login has
    // something to show.
    EXPECT_EQ(LoginFailMessage(error(1102)), M::Unknown);
    EXPECT_EQ(RegisterFailMessage(error(1007)), M::UserNameInvalid);
    EXPECT_EQ(RegisterFailMessage(error(1000, "Username")), M::UserNameInvalid);
    EXPECT_EQ(RegisterFailMessage(error(1008)), M::PasswordInvalid);
    EXPECT_EQ(RegisterFailMessage(error(1009)), M::UserNameTaken);
    EXPECT_EQ(RegisterFailMessage(error(1058)), M::DisplayNameTaken);
    // Registration differs from login here: 1003, a wrong password at login, gives no message at
    // all, so callers must handle an empty optional.
    EXPECT_EQ(RegisterFailMessage(error(1003)), std::nullopt);
}

TEST(NetDetails, AGuestRegistersARandomAccountNamedAfterItAndEndsSignedInWithItsData) {
    Panel p;
    // Set before the guest account exists, so the 1500 read back from the server at the end must
    // have come from these local settings.
    p.w->settings().SetFloat("Money", 1500);
    p.Open();
    {
        cf::World::Scope scope(p.w.world());
        p.panel().OnGuestsBtnDown();
    }
    // The id and password are ready as soon as the button handler returns. The id is copied here,
    // and the later checks compare the settings with this copy after sign-in.
    const std::string id = p.panel().GuestsUserId;
    ASSERT_EQ(id.size(), 6u);
    ASSERT_EQ(p.panel().GuestsUserPassword.size(), 6u);
    // The cast is needed because std::isalnum is undefined for a negative char value.
    for (char ch : id + p.panel().GuestsUserPassword) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << ch;
    EXPECT_EQ(p.panel().Nickname, "Player" + id);
    // The panel closing itself is the sign that registration and the sign-in after it have
    // finished. The settings checked next are read only after that.
    p.Until([&] { return !p.w.Find("Account/Panel").activeSelf(); });
    auto& s = p.w->settings();
    EXPECT_EQ(s.GetString("UserId"), id);
    EXPECT_EQ(s.GetString("Nickname"), "Player" + id);
    EXPECT_TRUE(p.w->Service<cf::Accounts>().client().IsSignedIn());
    // The new account holds the six keys, written once it was the signed-in one.
    p.Until([&] { return p.pending() == 0; });
    // Asks the server directly instead of the client, so the check covers what was stored and not
    // what the client believes it sent.
    auto data = p.server.Call("GET", "/v1/accounts/" + s.GetString("AccountId") + "/data");
    ASSERT_EQ(data.status, 200) << data.body.dump();
    for (const char* key : {"ParachuteID", "CharacterID", "PlayerMoney", "Diamond", "Consumption", "UnlockHelmet"})
        EXPECT_TRUE(data.body["Data"].contains(key)) << key << " in " << data.body.dump();
    EXPECT_EQ(data.body["Data"]["PlayerMoney"], "1500");
}

TEST(NetDetails, TheRememberedPasswordIsOnlyInTheCredentialStoreAndRefillsTheField) {
    Panel p;
    p.Open();
    {
        cf::World::Scope scope(p.w.world());
        p.panel().OnLoginViewRegisterBtnDown();
        // The password is a word that would not turn up by chance, so finding it as a substring in
        // a setting or a log line means it leaked.
        p.Field("Account/Panel/Register/User").SetText("walter");
        p.Field("Account/Panel/Register/Password").SetText("Unmistakable9");
        p.Field("Account/Panel/Register/Confirm").SetText("Unmistakable9");
        p.panel().OnRegisterBtnDown();
    }
    p.Until([&] { return p.w.LogContains("Login Success!"); });
    // Searches the keys as well as the values. Values of other types cannot hold the text, so only
    // the string alternative of the variant is opened.
    for (const auto& [key, value] : p.w->settings().Snapshot()) {
        EXPECT_EQ(key.find("Unmistakable9"), std::string::npos) << key;
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(text->find("Unmistakable9"), std::string::npos) << key;
        }
    }
    for (const auto& line : p.w->capturedLog()) EXPECT_EQ(line.find("Unmistakable9"), std::string::npos) << line;

    // Reopened, the panel fills both fields; the toggle shows the remembered one, whatever was typed.
    {
        cf::World::Scope scope(p.w.world());
        p.w.Find("Account/Panel").SetActive(false);
    }
    p.Open();
    EXPECT_EQ(p.Field("Account/Panel/Login/User").text, "walter");
    EXPECT_EQ(p.Field("Account/Panel/Login/Password").text, "Unmistakable9");
    EXPECT_EQ(p.Field("Account/Panel/Login/Password").contentType, cf::InputContentType::Password);
    cf::World::Scope scope(p.w.world());
    // Different text is typed first, so the next check can tell a refill with the remembered
    // password from a field that was merely unmasked.
    p.Field("Account/Panel/Login/Password").SetText("typed-other");
    p.w.Get<cf::Toggle>("Account/Panel/Login/Show").SetIsOn(true);
    // The handler is called by hand with the toggle as its argument, after the toggle has been set
    // on.
    p.panel().OnShowPasswordToggle({cf::Ref<cf::Component>(&p.w.Get<cf::Toggle>("Account/Panel/Login/Show"))});
    EXPECT_EQ(p.Field("Account/Panel/Login/Password").text, "Unmistakable9");
    EXPECT_EQ(p.Field("Account/Panel/Login/Password").contentType, cf::InputContentType::Standard);
    EXPECT_EQ(p.w->settings().GetInt("ShowPassword"), 1);

    // A remembered name that is not the sealed one gets no password.
    p.w->settings().SetString("UserId", "someone");
    p.w.Find("Account/Panel").SetActive(false);
    p.w.Find("Account/Panel").SetActive(true);
    // The field held the remembered password a moment ago, so an empty text proves that reopening
    // clears it when the name "someone" does not match.
    EXPECT_EQ(p.Field("Account/Panel/Login/Password").text, "");
}

// Calls the failure handler directly, without a server. With IsGuests set to 1 the message for
// code 1009 goes to the login view, where the guest button was pressed, and the register tip stays
// hidden.
TEST(NetDetails, AGuestsRegistrationFailureShowsOnTheLoginView) {
    Panel p;
    p.Open();
    cf::World::Scope scope(p.w.world());
    p.w->settings().SetInt("IsGuests", 1);
    cf::AccountError taken;
    taken.code = 1009;
    p.panel().OnRegisterFail(taken);
    EXPECT_EQ(p.Tip("Login"), "Username already exists");
    EXPECT_EQ(p.Tip("Register"), "(hidden)");
}

}  // namespace
}  // namespace game
