// The account-data format and its mirror into the stored settings, then the controller
// against a real account service on loopback.
#include <clocale>
#include <locale>
#include <thread>

#include <gtest/gtest.h>

#include "engine/accounts/accounts.h"
#include "engine/all/engine.h"
#include "engine/settings/stored_settings.h"
#include "game/online/account_controller.h"
#include "game/online/account_data.h"
#include "game/types/game_types.h"
#include "tests/services/accounts/account_server_fixture.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Checks the colon-separated account lists and their number text in both directions, then the
// controller that carries them to and from a service. The writer turns stored flags and balances
// into a row of values, and the mirror turns account entries back into flags, reporting what it
// skipped. The controller tests sign in over loopback, write, and wait for the read-back to pass
// through that mirror. Callbacks arrive only while frames run, so each request is followed by a
// wait.
struct Settings {
    cf::test::TestWorld w;
    cf::StoredSettings& s = w->settings();
};

TEST(AccountData, TheWriterListsOwnedItemsAndTheCurrencies) {
    const struct {
        const char* what;
        std::vector<const char*> owned;  // int settings set to 1
        // Position in the row the writer returns: 0 parachutes, 1 characters, 5 helmets. Positions
        // 2 to 4 hold the balances checked further down.
        std::size_t key;
        const char* value;
    } cases[] = {
        {"parachutes 0, 3, 12", {"UnlockParachute0", "UnlockParachute3", "UnlockParachute12"}, 0, "0:3:12"},
        {"parachute 39, the writer's last", {"UnlockParachute39", "UnlockParachute40"}, 0, "0:39"},
        {"characters", {"0", "2", "23", "24"}, 1, "0:2:23"},
        {"no helmet", {}, 5, ""},
        {"helmets 0 and 5", {"UnlockHelmet0", "UnlockHelmet5"}, 5, "0:5"},
        {"helmets 3 and 5", {"UnlockHelmet3", "UnlockHelmet5"}, 5, "3:5"},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps one case's flags out of the next. The lists stop at
        // fixed ends: parachute 40 and character 24 are set but left out. Parachute 0 is listed
        // even when the case did not set it, while an empty set of helmets gives empty text.
        Settings t;
        for (const char* k : c.owned) t.s.SetInt(k, 1);
        EXPECT_EQ(CompleteAccountValues(t.s)[c.key], c.value) << c.what;
    }
    Settings t;
    // Eight digits need more than the six that default stream formatting keeps, which would give
    // 1.23457e+07.
    t.s.SetFloat("Money", 12345678);
    t.s.SetFloat("Crystel", 20);
    t.s.SetInt("Consumption", 7);
    const auto v = CompleteAccountValues(t.s);
    EXPECT_EQ(v[2], "12345678");
    EXPECT_EQ(v[3], "20");
    EXPECT_EQ(v[4], "7");
}

TEST(AccountData, BalancesRoundTripExactlyAndReadTheSameUnderACommaLocale) {
    // The text must carry enough digits to parse back to the very same float. 16777216 is 2^24,
    // the end of the range where a float holds every whole number; 0.1 has no exact binary form.
    for (float money : {12345678.0f, 10000001.0f, 1500.5f, 0.1f, 200.0f, 16777216.0f})
        EXPECT_EQ(ParseFloatText(FloatText(money)), money) << FloatText(money);
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = before ? before : "C";
    // On a machine with neither locale installed these checks are passed over.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(ParseFloatText("1500.5"), 1500.5f);
        EXPECT_EQ(FloatText(1500.5f), "1500.5");
    }
    // The locale belongs to the whole process, so later tests would inherit the comma.
    std::setlocale(LC_ALL, saved.c_str());
    // The whole text must be a number: 12abc is refused, not read as 12.
    for (const char* bad : {"", "1,5", "12abc", "abc"}) EXPECT_FALSE(ParseFloatText(bad)) << bad;
}

TEST(AccountData, TheMirrorReplacesTheFlagsWithinItsRangesFromTheAccountsLists) {
    Settings t;
    t.s.SetInt("UnlockParachute5", 1);   // cleared: not in the list
    t.s.SetInt("UnlockParachute35", 1);  // beyond the cleared range: kept
    // A character's key is its bare number, with no prefix.
    t.s.SetInt("5", 1);
    t.s.SetInt("UnlockHelmet2", 1);
    t.s.SetFloat("Money", 99);
    // Of the character list only 1 and 7 are taken. Money, isDisconnect, -1, 007 and 20 are the
    // five skipped entries: not a number, not in plain form, or outside 0 to 19.
    const auto skipped = MirrorAccountData({{"ParachuteID", "0:3:12"},
                       {"CharacterID", "1:7:Money:isDisconnect:-1:007:20"},
                       {"PlayerMoney", "1500"},
                       {"Diamond", "20"},
                       {"Consumption", "4"},
                       {"UnlockHelmet", ""}},
                      t.s);
    // Every flag from 0 to 30 is rewritten, so parachute 5 goes to 0 although the account never
    // mentions it.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(t.s.GetInt("UnlockParachute" + std::to_string(i)), i == 0 || i == 3 || i == 12) << "parachute " << i;
    EXPECT_EQ(t.s.GetInt("UnlockParachute35"), 1);
    EXPECT_EQ(t.s.GetString("ParachuteID"), "0:3:12");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(t.s.GetInt(std::to_string(i)), i == 1 || i == 7) << "character " << i;
    // Account text never picks a key of its own.
    for (const char* k : {"isDisconnect", "-1", "007", "20"}) EXPECT_FALSE(t.s.HasKey(k)) << k;
    EXPECT_FLOAT_EQ(t.s.GetFloat("Money"), 1500);
    EXPECT_FLOAT_EQ(t.s.GetFloat("Crystel"), 20);
    EXPECT_EQ(t.s.GetInt("Consumption"), 4);
    // An empty helmet list names the bare prefix.
    EXPECT_EQ(t.s.GetInt("UnlockHelmet"), 1);
    // The key is present though its list is empty, so the old helmet flags are still cleared.
    EXPECT_EQ(t.s.GetInt("UnlockHelmet2"), 0);
    EXPECT_EQ(skipped.size(), 5u);
}

TEST(AccountData, AKeyTheAccountLacksOrANumberItGarblesLeavesItsSettingsAsTheyWere) {
    Settings t;
    t.s.SetInt("UnlockHelmet4", 1);
    t.s.SetFloat("Money", 300);
    // One entry is skipped, the unreadable balance, and the parachute list beside it is still
    // applied. A missing helmet key differs from an empty one: it clears nothing.
    EXPECT_EQ(MirrorAccountData({{"PlayerMoney", "lots"}, {"ParachuteID", "0"}}, t.s).size(), 1u);
    EXPECT_EQ(t.s.GetInt("UnlockHelmet4"), 1);
    EXPECT_FLOAT_EQ(t.s.GetFloat("Money"), 300);
    EXPECT_EQ(t.s.GetInt("UnlockParachute0"), 1);
}

// A world with the account controller and its three panels, and a signed-in client of a
// real account service.
struct AccountWorld {
    // Types are registered before the scene text names AccountController, and the service address
    // is set before the component exists. The server is declared ahead of the world, so its url is
    // ready here and it outlives the client.
    AccountWorld() {
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        cf::AccountClient::Options o;
        o.base_url = server.url();
        w->Service<cf::Accounts>().Configure(o);
        cf::World::Scope scope(w.world());
        w.Load(R"({"objects": [{"name": "Account", "components": [{"type": "AccountController",
            "LoginObj": {"ref": "Account/Login"}, "LoadingObj": {"ref": "Account/Loading"}, "LoginedObj": {"ref": "Account/Logined"}}],
            "children": [{"name": "Login"}, {"name": "Loading", "active": false}, {"name": "Logined", "active": false}]}]})");
        w.RunFrames(1);
    }
    AccountController& controller() { return w.Get<AccountController>("Account"); }
    cf::AccountClient& client() { return w->Service<cf::Accounts>().client(); }
    // Registers, then logs in from the success callback. A failure in either step ends the wait at
    // once and gives an empty id, which the caller has to check for itself.
    std::string SignIn(const std::string& user) {
        std::string id;
        bool failed = false;
        client().Register(user, "secret1", "P" + user, [&](const std::string&) {
            client().LogIn(user, "secret1", [&](const cf::AccountSignIn& s) { id = s.account_id; }, [&](const auto&) { failed = true; });
        }, [&](const auto&) { failed = true; });
        Until([&] { return !id.empty() || failed; });
        return id;
    }
    // An assertion that fails here leaves only this function, so the caller carries on after a
    // timeout. With 2 ms slept at each check, 2500 frames allow at least five seconds of real
    // time.
    void Until(const std::function<bool()>& done) {
        cf::World::Scope scope(w.world());
        // The service answers in real time; each frame waits a little for it.
        ASSERT_TRUE(w->RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return done();
            },
            2500, 1.0f / 30.0f));
    }
    bool Shown(const char* path) { return w.Find(path).activeSelf(); }

    cf::accounts::test::TestServer server;
    cf::test::TestWorld w;
};

TEST(AccountController, AWriteShowsTheCoverThenReadsBackTheSessionsAccountEvenWithAStaleStoredId) {
    AccountWorld a;
    const std::string other = a.SignIn("stale1");
    // The second sign-in replaces the first as the client's session, which makes the first account
    // the stale one.
    const std::string mine = a.SignIn("fresh1");
    ASSERT_FALSE(mine.empty());
    auto& s = a.w->settings();
    // Points the stored id at the other account; a write that trusted it would land there.
    s.SetString("AccountId", other);
    s.SetInt("UnlockParachute3", 1);  // the account does not own it: the read-back clears it
    int raised = 0;
    a.controller().OnGetDataSuccessEvent.push_back([&] { ++raised; });
    {
        cf::World::Scope scope(a.w.world());
        // This write only logs its success. It must finish before the next one, which is the one
        // expected to raise the event.
        a.controller().InitPlayerData(a.controller().InitDataKey1, a.controller().InitUserDataValue1);
    }
    a.Until([&] { return a.w.LogContains("Update Data Success"); });
    EXPECT_EQ(raised, 0);  // no read-back
    {
        cf::World::Scope scope(a.w.world());
        // Names and values pair up by position, so PlayerMoney gets 12345678 and Diamond gets 20.
        a.controller().UpdatePlayerData({"PlayerMoney", "Diamond"}, {"12345678", "20"});
    }
    // No frame has run since the call, so the cover is raised by the call itself and not by a
    // reply.
    EXPECT_TRUE(a.Shown("Account/Loading"));
    a.Until([&] { return raised == 1; });
    EXPECT_FALSE(a.Shown("Account/Loading"));
    EXPECT_FALSE(a.Shown("Account/Login"));
    EXPECT_FLOAT_EQ(s.GetFloat("Money"), 12345678);
    EXPECT_FLOAT_EQ(s.GetFloat("Crystel"), 20);
    EXPECT_EQ(s.GetInt("UnlockParachute3"), 0);
    EXPECT_EQ(s.GetInt("UnlockParachute0"), 1);
    EXPECT_EQ(a.controller().ParachuteIds, "0");
    // The write went to the signed-in account, and the stale one still has nothing.
    auto read = a.server.Call("GET", "/v1/accounts/" + mine + "/data");
    ASSERT_EQ(read.status, 200) << read.body.dump();
    EXPECT_NE(read.body.dump().find("12345678"), std::string::npos) << read.body.dump();
    auto stale = a.server.Call("GET", "/v1/accounts/" + other + "/data");
    EXPECT_EQ(stale.body.dump().find("12345678"), std::string::npos) << stale.body.dump();
}

TEST(AccountController, AFailedReadAfterALoginUncoversTheLoginViewAndChangesNoSetting) {
    AccountWorld a;
    a.SignIn("reader1");
    auto& s = a.w->settings();
    s.SetFloat("Money", 77);
    {
        cf::World::Scope scope(a.w.world());
        // Sets the panels by hand to the state in the middle of a login: the cover up and the
        // login view hidden.
        a.w.Find("Account/Login").SetActive(false);
        a.w.Find("Account/Loading").SetActive(true);
        // An id the service does not know makes the read fail, which has to bring the login view
        // back.
        a.controller().GetUserDataAfterLogin("no-such-account");
    }
    a.Until([&] { return a.Shown("Account/Login"); });
    EXPECT_FALSE(a.Shown("Account/Loading"));
    EXPECT_FLOAT_EQ(s.GetFloat("Money"), 77);
}

}  // namespace
}  // namespace game
