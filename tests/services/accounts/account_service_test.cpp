/*
 * Drives the account service over HTTP and checks status, error code and error details for
 * registration, log-in, sessions, player data, display names, attempt limits and malformed bodies.
 * Each service test starts its own server on an empty folder, so accounts and spent attempts do
 * not carry over from one test to the next. Limits are set through the config tweak, and expiry
 * and refill happen when the test moves the clock. Log-ins from differing addresses go through
 * LogInFrom. A few tests go past HTTP to the store, the password hasher, the display name rule or
 * the files on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "services/accounts/password_hasher.h"
#include "services/accounts/rules.h"
#include "tests/services/accounts/account_server_fixture.h"
#include "tests/services/accounts/loopback_client.h"

namespace cf::accounts::test {
namespace {

using nlohmann::json;
using testing::HasSubstr;

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(AccountService, RegisterThenLogInOpensASession) {
    TestServer server;
    const auto registered = server.Register("alice", "secret1", "PlayerAlice");
    ASSERT_EQ(registered.status, 200) << registered.body.dump();
    const std::string id = registered.body["AccountId"];
    // The expression has to match the whole text, so this fixes the length as well as the
    // alphabet: 16 upper-case hex digits for an id, 64 lower-case ones for a token.
    EXPECT_THAT(id, testing::MatchesRegex("[0-9A-F]{16}"));

    const auto login = server.LogIn("alice", "secret1");
    ASSERT_EQ(login.status, 200) << login.body.dump();
    EXPECT_EQ(login.body["AccountId"], id);
    const std::string token = login.body["SessionToken"];
    EXPECT_THAT(token, testing::MatchesRegex("[0-9a-f]{64}"));

    const auto session = server.Call("GET", "/v1/session", nullptr, token);
    ASSERT_EQ(session.status, 200);
    EXPECT_EQ(session.body["AccountId"], id);
    EXPECT_EQ(session.body["DisplayName"], "PlayerAlice");
    // The same request without a token: code 1100 stands for no valid session.
    EXPECT_EQ(server.Call("GET", "/v1/session").code(), 1100);
}

// One refused request, used for both registration and log-in. The detail is checked as a key only;
// its text is free to change.
struct RegisterCase {
    const char* name;
    json body;
    int code;
    const char* detail;  // key expected in the error's details
};

TEST(AccountService, RegisterRefusesWithTheFixedCodes) {
    TestServer server;
    ASSERT_EQ(server.Register("taken", "secret1", "PlayerTaken").status, 200);
    // Lengths are taken one step outside the limits: 2 and 101 characters for a user name, 5 and
    // 101 for a password. A field that is missing or not text gives 1000, while a present but
    // unfit one gives 1007 or 1008. The non-ASCII literal is split in two because a hex escape
    // would otherwise swallow the b that follows it.
    const RegisterCase cases[] = {
        {"user name missing", {{"Password", "secret1"}, {"DisplayName", "a"}}, 1000, "Username"},
        {"password not text", {{"Username", "bob"}, {"Password", 123456}, {"DisplayName", "b"}}, 1000, "Password"},
        {"display name missing", {{"Username", "bob"}, {"Password", "secret1"}}, 1000, "DisplayName"},
        {"user name of 2", {{"Username", "ab"}, {"Password", "secret1"}, {"DisplayName", "c"}}, 1007, "Username"},
        {"user name of 101", {{"Username", Repeat('u', 101)}, {"Password", "secret1"}, {"DisplayName", "d"}}, 1007, "Username"},
        {"user name with a space", {{"Username", "bo b"}, {"Password", "secret1"}, {"DisplayName", "e"}}, 1007, "Username"},
        {"user name with a tab", {{"Username", "bo\tb"}, {"Password", "secret1"}, {"DisplayName", "f"}}, 1007, "Username"},
        {"user name not ASCII", {{"Username", "b\xC3\xB6" "b"}, {"Password", "secret1"}, {"DisplayName", "g"}}, 1007, "Username"},
        {"password of 5", {{"Username", "bob"}, {"Password", "12345"}, {"DisplayName", "h"}}, 1008, "Password"},
        {"password of 101", {{"Username", "bob"}, {"Password", Repeat('p', 101)}, {"DisplayName", "i"}}, 1008, "Password"},
        {"password with a newline", {{"Username", "bob"}, {"Password", "secret\n1"}, {"DisplayName", "j"}}, 1008, "Password"},
        {"display name empty", {{"Username", "bob"}, {"Password", "secret1"}, {"DisplayName", ""}}, 1000, "DisplayName"},
        {"display name with a control", {{"Username", "bob"}, {"Password", "secret1"}, {"DisplayName", "a\x01"}}, 1000, "DisplayName"},
        {"user name taken", {{"Username", "taken"}, {"Password", "secret1"}, {"DisplayName", "k"}}, 1009, "Username"},
        {"user name taken in other case", {{"Username", "TAKEN"}, {"Password", "secret1"}, {"DisplayName", "l"}}, 1009, "Username"},
        {"display name taken", {{"Username", "bob"}, {"Password", "secret1"}, {"DisplayName", "PlayerTaken"}}, 1058, "DisplayName"},
    };
    for (const auto& c : cases) {
        const auto answer = server.Call("POST", "/v1/register", c.body);
        EXPECT_EQ(answer.code(), c.code) << c.name << ": " << answer.body.dump();
        EXPECT_TRUE(answer.details().contains(c.detail)) << c.name << ": " << answer.body.dump();
    }
    // None of the refusals created an account.
    EXPECT_EQ(server.LogIn("bob", "secret1").code(), 1001);
}

TEST(AccountService, RegisterAcceptsTheEdgesOfTheRules) {
    TestServer server;
    // The other side of the limits: user names of 3 and 100 characters, passwords of 6 and 100, a
    // display name of 100. A space is allowed in a password and a display name, though not in a
    // user name.
    const struct {
        std::string user, password, display;
    } cases[] = {
        {"abc", "123456", "Player abc"},
        {Repeat('u', 100), Repeat('p', 100), Repeat('d', 100)},
        {"!~#$%", "pass word", "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"},  // Japanese name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server.Register(c.user, c.password, c.display).status, 200) << c.user;
        // Logging in again shows that the long password was kept whole and that the unusual name
        // can be found again.
        EXPECT_EQ(server.LogIn(c.user, c.password).status, 200) << c.user;
    }
}

TEST(AccountService, LogInRefusesWithTheFixedCodes) {
    TestServer server;
    ASSERT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 200);
    ASSERT_EQ(server.Register("banned", "secret1", "PlayerBanned").status, 200);
    // Disabling goes straight to the store, by user name.
    ASSERT_TRUE(server.server().store().SetDisabled("banned", true));
    // A name or password of unfit length gives the general 1000 here, not the 1007 and 1008 of
    // registration. The last row needs the password to be checked before the disabled flag: the
    // other order would answer 1002.
    const RegisterCase cases[] = {
        {"user name missing", {{"Password", "secret1"}}, 1000, "Username"},
        {"user name of 2", {{"Username", "al"}, {"Password", "secret1"}}, 1000, "Username"},
        {"password of 5", {{"Username", "alice"}, {"Password", "12345"}}, 1000, "Password"},
        {"no such user", {{"Username", "nobody"}, {"Password", "secret1"}}, 1001, "Username"},
        {"wrong password", {{"Username", "alice"}, {"Password", "secret2"}}, 1003, "Password"},
        {"disabled", {{"Username", "banned"}, {"Password", "secret1"}}, 1002, "Username"},
        // Only the rightful owner learns that an account is disabled.
        {"disabled, wrong password", {{"Username", "banned"}, {"Password", "secret2"}}, 1003, "Password"},
    };
    for (const auto& c : cases) {
        const auto answer = server.Call("POST", "/v1/login", c.body);
        EXPECT_EQ(answer.code(), c.code) << c.name << ": " << answer.body.dump();
        EXPECT_TRUE(answer.details().contains(c.detail)) << c.name << ": " << answer.body.dump();
        // A refusal must not carry a session token beside its error.
        EXPECT_FALSE(answer.body.contains("SessionToken")) << c.name;
    }
    EXPECT_EQ(server.LogIn("ALICE", "secret1").status, 200) << "user names compare without case";
}

TEST(AccountService, WritesMergeAndReadBackExactly) {
    TestServer server;
    const auto [id, token] = server.SignedInAccount("alice");
    const json six = {{"ParachuteID", "0:3:12"}, {"CharacterID", "0"},  {"PlayerMoney", "200"},
                      {"Diamond", "0"},          {"Consumption", "0"}, {"UnlockHelmet", ""}};
    ASSERT_EQ(server.Call("PUT", "/v1/accounts/" + id + "/data", json{{"Data", six}}, token).status, 200);
    // Values are kept byte for byte, whatever they look like.
    const json odd = {{"PlayerMoney", "1500"},
                      {"Note", "'); DROP TABLE player_data; --"},
                      {"Name", "\xE3\x81\x82 \"quoted\" \\ back"},
                      {"Zero", std::string("a\0b", 3)}};
    // This write overlaps the first in PlayerMoney only. The value of Zero was built with its
    // length given, since a plain literal would end at the null byte; it comes back whole only if
    // nothing on the way treats it as a C string.
    ASSERT_EQ(server.Call("PUT", "/v1/accounts/" + id + "/data", json{{"Data", odd}}, token).status, 200);

    // Reading is open: no session needed.
    const auto read = server.Call("GET", "/v1/accounts/" + id + "/data");
    ASSERT_EQ(read.status, 200);
    json expected = six;
    // Merging the two writes gives nine keys: the five untouched ones of the first, PlayerMoney
    // changed from 200 to 1500, and the three new ones.
    expected.update(odd);
    EXPECT_EQ(read.body["Data"], expected);
    // A well-formed id without an account gives 1001, unlike a malformed id, which gives 1103.
    EXPECT_EQ(server.Call("GET", "/v1/accounts/0000000000000000/data").code(), 1001);
}

TEST(AccountService, WritesAreRefusedWholeAndLeaveNothingBehind) {
    TestServer server([](ServerConfig& c) {
        // Small limits keep the rows short: 17 bytes is one over the value limit. The four-key
        // write would fit an empty account, but together with Kept it makes five.
        c.service.data_limits.max_keys = 4;
        c.service.data_limits.max_value_bytes = 16;
    });
    const auto [id, token] = server.SignedInAccount("alice");
    const auto [other_id, other_token] = server.SignedInAccount("bobby");
    const std::string path = "/v1/accounts/" + id + "/data";
    ASSERT_EQ(server.Call("PUT", path, json{{"Data", {{"Kept", "1"}}}}, token).status, 200);

    // Most bad rows put a valid A before the faulty entry. A server that stored entries one by one
    // until it met the fault would leave A behind, and the read at the end would show it.
    const struct {
        const char* name;
        json body;
        std::string token;
        int code;
    } cases[] = {
        {"no session", {{"Data", {{"A", "1"}}}}, "", 1100},
        {"unknown session", {{"Data", {{"A", "1"}}}}, std::string(64, 'a'), 1100},
        {"another account's session", {{"Data", {{"A", "1"}}}}, other_token, 1101},
        {"no data", json::object(), token, 1000},
        {"a value not text", {{"Data", {{"A", "1"}, {"B", 2}}}}, token, 1000},
        {"a key with a space", {{"Data", {{"A", "1"}, {"B C", "2"}}}}, token, 1000},
        {"an empty key", {{"Data", {{"A", "1"}, {"", "2"}}}}, token, 1000},
        {"a value over the cap", {{"Data", {{"A", "1"}, {"B", std::string(17, 'v')}}}}, token, 1000},
        {"more keys than an account holds", {{"Data", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}}}, token, 1000},
    };
    for (const auto& c : cases) {
        const auto answer = server.Call("PUT", path, c.body, c.token);
        EXPECT_EQ(answer.code(), c.code) << c.name << ": " << answer.body.dump();
    }
    // Neither account may have changed. The second one is read too, because its session was used
    // in a refused write and that data must not land under the session's own account either.
    EXPECT_EQ(server.Call("GET", path).body["Data"], (json{{"Kept", "1"}}));
    EXPECT_EQ(server.Call("GET", "/v1/accounts/" + other_id + "/data").body["Data"], json::object());
}

TEST(AccountService, DisplayNameBelongsToOneAccount) {
    TestServer server;
    const auto [id, token] = server.SignedInAccount("alice");
    const auto [other_id, other_token] = server.SignedInAccount("bobby");
    const auto path = "/v1/accounts/" + id + "/display-name";
    EXPECT_EQ(server.Call("PUT", path, json{{"DisplayName", "Ace"}}, token).status, 200);
    EXPECT_EQ(server.Call("PUT", path, json{{"DisplayName", "Ace"}}, token).status, 200) << "renaming to itself";
    // Playerbobby is the display name that SignedInAccount gave the second account.
    EXPECT_EQ(server.Call("PUT", path, json{{"DisplayName", "Playerbobby"}}, token).code(), 1058);
    // The session is valid but belongs to the other account, so the answer is 1101 and not the
    // 1100 of a missing session.
    EXPECT_EQ(server.Call("PUT", path, json{{"DisplayName", "Other"}}, other_token).code(), 1101);
    EXPECT_EQ(server.Call("PUT", path, json{{"DisplayName", ""}}, token).code(), 1000);
    // Still the name from the first change: none of the three refused renames took effect.
    EXPECT_EQ(server.Call("GET", "/v1/session", nullptr, token).body["DisplayName"], "Ace");
}

TEST(AccountService, SessionsEndAtLogOutAndExpiryAndOutliveRestarts) {
    TestServer server([](ServerConfig& c) { c.service.session_lifetime = std::chrono::hours(1); });
    const auto [id, token] = server.SignedInAccount("alice");
    const std::string path = "/v1/accounts/" + id + "/data";
    ASSERT_EQ(server.Call("PUT", path, json{{"Data", {{"PlayerMoney", "5"}}}}, token).status, 200);

    // The restart keeps the tweak, the clock and the database folder, so the session must come
    // from the database and not from the memory of the first server.
    server.Restart();
    EXPECT_EQ(server.Call("GET", "/v1/session", nullptr, token).status, 200);
    EXPECT_EQ(server.Call("GET", path).body["Data"]["PlayerMoney"], "5");

    // One minute past the lifetime of an hour.
    server.clock().Advance(std::chrono::minutes(61));
    EXPECT_EQ(server.Call("PUT", path, json{{"Data", {{"PlayerMoney", "6"}}}}, token).code(), 1100);

    const auto second = server.LogIn("alice", "secret1").body["SessionToken"].get<std::string>();
    EXPECT_EQ(server.Call("DELETE", "/v1/session", nullptr, second).status, 200);
    EXPECT_EQ(server.Call("GET", "/v1/session", nullptr, second).code(), 1100);
    // The first log-out removed the session, so a second one is refused like any request with an
    // unknown token.
    EXPECT_EQ(server.Call("DELETE", "/v1/session", nullptr, second).code(), 1100);
    // The write of 6 came with an expired session, so the 5 from the beginning still stands.
    EXPECT_EQ(server.Call("GET", path).body["Data"]["PlayerMoney"], "5");
}

TEST(AccountService, LogInAttemptsAreLimitedPerUserNameAndPerAddress) {
    TestServer server([](ServerConfig& c) {
        // A limit is a number of attempts and the rate per second at which they come back: here
        // three, and one more every 10 seconds.
        c.service.per_name_and_address = {3, 1.0 / 10};
        c.service.per_address = {8, 1.0 / 10};
    });
    // Address tokens left after each step in the comments.
    ASSERT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 200);  // 7
    // These three use up the attempts of this name at this address, and also take three from the
    // address's own count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.LogIn("alice", "wrong-1").code(), 1003) << i;  // 4
    // Spent: even the right password is refused, in any letter case.
    const auto refused = server.LogIn("Alice", "secret1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.code(), 1102);
    // The clock stands still, so a whole attempt is missing, and at a tenth per second it takes
    // exactly 10 seconds. The refusal itself costs the address nothing: the count is still 4 when
    // nobody1 takes it to 3.
    EXPECT_EQ(refused.retry_after, "10");
    EXPECT_EQ(refused.details()["RetryAfter"], "10");
    // Another name from the same address still gets through until the address is spent too.
    EXPECT_EQ(server.LogIn("nobody1", "secret1").code(), 1001);  // 3
    // 11 seconds bring back 1.1 attempts, enough for one more log-in as alice and a little spare
    // against rounding.
    server.clock().Advance(std::chrono::seconds(11));              // 4.1, and one back for alice
    // Success still costs the address one attempt. Were it given back, nobody5 below would get
    // through.
    EXPECT_EQ(server.LogIn("alice", "secret1").status, 200);       // 3.1
    EXPECT_EQ(server.LogIn("nobody2", "secret1").code(), 1001);
    EXPECT_EQ(server.LogIn("nobody3", "secret1").code(), 1001);
    EXPECT_EQ(server.LogIn("nobody4", "secret1").code(), 1001);    // 0.1
    EXPECT_EQ(server.LogIn("nobody5", "secret1").code(), 1102);
    EXPECT_EQ(server.Register("carol", "secret1", "PlayerCarol").code(), 1102) << "registrations draw on the address";
}

// Five wrong passwords from anywhere used to refuse the player's right one from everywhere.
TEST(AccountService, FailuresFromOneAddressDoNotLockThePlayerOutOfAnother) {
    TestServer server;
    ASSERT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 200);
    // Each loopback address stands for another client machine. Without a tweak the server allows
    // five failures for one name at one address and holds the sixth attempt.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LogInFrom("127.0.4.1", server.port(), "alice", "wrong-1").code(), 1003) << i;
    // The other letter case draws on the same count, so varying the case buys no further guesses.
    // The password is right here and is refused all the same.
    EXPECT_EQ(LogInFrom("127.0.4.1", server.port(), "ALICE", "secret1").code(), 1102) << "the guessing address is held";
    EXPECT_EQ(LogInFrom("127.0.4.2", server.port(), "alice", "secret1").status, 200);
    // A correct password gives its attempt back: a player who signs in often is never held.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(LogInFrom("127.0.4.3", server.port(), "alice", "secret1").status, 200) << i;
}

TEST(AccountService, GuessingSpreadOverManyAddressesMeetsThePerNameCeiling) {
    // Ten attempts per name over all addresses, with ten back per hour, which is one every 360
    // seconds.
    TestServer server([](ServerConfig& c) { c.service.per_name = {10, 10.0 / 3600}; });
    ASSERT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 200);
    // This has to come before the guessing: a successful sign-in is what exempts the address from
    // the ceiling, as the check further down relies on.
    ASSERT_EQ(LogInFrom("127.0.5.1", server.port(), "alice", "secret1").status, 200) << "the player's usual address";
    // Five addresses with two failures each make the ten. Two per address stays below the limit
    // for a name at one address, so the next refusal can only come from the ceiling.
    for (int a = 1; a <= 5; ++a) {
        const std::string address = "127.0.6." + std::to_string(a);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(LogInFrom(address, server.port(), "alice", "wrong-1").code(), 1003) << address;
    }
    const auto held = LogInFrom("127.0.6.100", server.port(), "alice", "wrong-1");
    EXPECT_EQ(held.code(), 1102);
    EXPECT_FALSE(held.retry_after.empty());
    EXPECT_EQ(LogInFrom("127.0.6.101", server.port(), "alice", "secret1").code(), 1102)
        << "a new address waits, even with the right password";
    EXPECT_EQ(LogInFrom("127.0.5.1", server.port(), "alice", "secret1").status, 200)
        << "an address that signed in to the name is not held by the ceiling";
    // There is no account bobby, so 1001 shows that the attempt reached the lookup and was not
    // held.
    EXPECT_EQ(LogInFrom("127.0.6.102", server.port(), "bobby", "secret1").code(), 1001) << "other names are not held";
    // One second more than the 360 that a single attempt takes to come back.
    server.clock().Advance(std::chrono::seconds(361));
    EXPECT_EQ(LogInFrom("127.0.6.101", server.port(), "alice", "secret1").status, 200);
}

TEST(AccountService, BodiesNestedPastTheDepthLimitAreRefusedUnparsed) {
    TestServer server;
    // An object holding `levels` - 1 nested arrays: `levels` levels in all.
    const auto nested = [](std::size_t levels) {
        // The outer object is one level itself, so nested(3) is {"Username":[[1]]}. 256 levels is
        // the last depth accepted and 257 the first refused.
        return R"({"Username":)" + Repeat('[', levels - 1) + "1" + Repeat(']', levels - 1) + "}";
    };
    // All rows answer 1000, since even the shallow ones have no usable user name. Only the text
    // under Body tells a refusal for depth from an ordinary one. The row with 1000 brackets inside
    // a string makes sure that the count skips brackets in text.
    const struct {
        const char* name;
        std::string body;
        bool refused_for_depth;
    } cases[] = {
        {"200,000 levels", Repeat('[', 200000) + Repeat(']', 200000), true},
        {"257 levels", nested(257), true},
        {"256 levels", nested(256), false},
        {"brackets inside a text", R"({"Username":")" + Repeat('[', 1000) + R"("})", false},
    };
    for (const auto& c : cases) {
        const auto answer = server.CallRaw("POST", "/v1/login", c.body);
        EXPECT_EQ(answer.code(), 1000) << c.name;
        const bool for_depth = answer.details().value("Body", "") == "nested deeper than 256 levels";
        EXPECT_EQ(for_depth, c.refused_for_depth) << c.name << ": " << answer.details().dump();
    }
}

TEST(AccountService, MalformedRequestsGetProtocolErrors) {
    TestServer server([](ServerConfig& c) { c.max_body_bytes = 1024; });
    EXPECT_EQ(server.CallRaw("POST", "/v1/login", std::string("{not json")).code(), 1000);
    // This is valid JSON but not an object, so the fault is reported for the body as a whole and
    // not for one field.
    EXPECT_EQ(server.CallRaw("POST", "/v1/login", std::string("[1, 2]")).details().count("Body"), 1u);
    // 4096 bytes against a limit of 1024. The content is only spaces, so the size has to be the
    // reason for the refusal.
    const auto big = server.CallRaw("POST", "/v1/login", std::string(4096, ' '));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(big.code(), 1104);
    EXPECT_EQ(server.Call("GET", "/v1/nowhere").code(), 1103);
    // An id of the wrong shape is answered like an unknown path, not like an unknown account.
    EXPECT_EQ(server.Call("GET", "/v1/accounts/not-an-id/data").code(), 1103);
}

// Opened in binary mode so that the bytes of a database file arrive unchanged. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AccountService, PasswordsAndTokensAreNeverStoredOrLoggedInClear) {
    std::ostringstream log;
    auto previous = spdlog::default_logger();
    auto capture = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    // The lowest level lets even the most detailed lines through, so a secret logged at trace
    // would be caught.
    capture->set_level(spdlog::level::trace);
    spdlog::set_default_logger(capture);

    std::string token;
    {
        // The server lives in an inner block, so it has shut down before the former logger is put
        // back and before the stream it logs to goes away.
        TestServer server;
        // Unusual enough that finding it in a file or a log line cannot be chance.
        const std::string password = "unmistakable-Pa55";
        ASSERT_EQ(server.Register("alice", password, "PlayerAlice").status, 200);
        token = server.LogIn("alice", password).body["SessionToken"];
        std::string files;
        // Reads all entries of the folder while the server is still running, so files it keeps
        // beside the database are searched as well.
        for (const auto& entry : std::filesystem::directory_iterator(server.dir().path())) {
            files += ReadAll(entry.path());
            // Masks out the rights of group and others; nothing may remain, so only the owning
            // user can open the files.
            EXPECT_EQ(std::filesystem::status(entry.path()).permissions() &
                          (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                      std::filesystem::perms::none)
                << entry.path();
        }
        // Proves that the stored hash is among the bytes read. Without it the two checks for
        // absence would also pass on empty or unreadable files.
        EXPECT_THAT(files, HasSubstr("$argon2id$"));
        EXPECT_THAT(files, testing::Not(HasSubstr(password)));
        EXPECT_THAT(files, testing::Not(HasSubstr(token)));
        EXPECT_THAT(log.str(), testing::Not(HasSubstr(password)));
        EXPECT_THAT(log.str(), testing::Not(HasSubstr(token)));
    }
    spdlog::set_default_logger(previous);
    EXPECT_THAT(log.str(), HasSubstr("signed in"));  // the capture did see the service's log
}

TEST(PasswordHasher, DefaultsToTheOwaspMinimumAndRehashesOtherCosts) {
    PasswordHasher safe(PasswordCost{}, 1);
    const auto hash = safe.Hash("secret1");
    // m is the memory in KiB, so 19456 is 19 MiB, and t is the number of passes. The prefix stops
    // before the parallelism, which is left open here.
    EXPECT_THAT(hash, testing::StartsWith("$argon2id$v=19$m=19456,t=2,"));
    EXPECT_TRUE(safe.Verify(hash, "secret1"));
    EXPECT_FALSE(safe.Verify(hash, "secret2"));
    EXPECT_FALSE(safe.NeedsRehash(hash));

    PasswordHasher cheap(PasswordCost::CheapForTests(), 1);
    const auto cheap_hash = cheap.Hash("secret1");
    EXPECT_TRUE(safe.NeedsRehash(cheap_hash));
    // An encoded argon2 hash carries its own cost, so a hasher set to another cost can still
    // verify it. That is what lets old hashes be replaced one at a time.
    EXPECT_TRUE(safe.Verify(cheap_hash, "secret1"));
}

TEST(AccountService, LogInUpgradesAHashMadeAtAnotherCost) {
    TestServer server;
    ASSERT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 200);
    // The account was registered at the fixture's cheap cost. The new tweak puts the default cost
    // in place, and the database with the cheap hash stays.
    server.Restart([](ServerConfig& c) { c.service.password_cost = PasswordCost{}; });
    // Rehashing needs the password in clear, and a successful log-in is the moment when the server
    // has it again.
    ASSERT_EQ(server.LogIn("alice", "secret1").status, 200);
    // The hash is read from the store directly, since no answer of the service carries it.
    const auto account = server.server().store().FindByUsername("alice");
    ASSERT_TRUE(account);
    EXPECT_THAT(account->password_hash, testing::StartsWith("$argon2id$v=19$m=19456,t=2,"));
}

}  // namespace
}  // namespace cf::accounts::test

namespace cf::accounts::test {
namespace {

TEST(AccountRules, DisplayNamesCountCharactersNotBytes) {
    // 100 characters of three bytes are 300 bytes, so a limit that counted bytes would refuse a
    // name that is allowed.
    std::string hundred, hundred_one;
    for (int i = 0; i < 100; ++i) hundred += "\xE3\x81\x82";  // three bytes each
    hundred_one = hundred + "\xE3\x81\x82";
    // The refused rows are control characters and byte sequences that are not valid UTF-8. The C1
    // control takes two bytes, so a check for single bytes below a space would miss it. The
    // four-byte character shows that characters outside the basic plane are accepted.
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"100 three-byte characters", hundred, true},
        {"101 three-byte characters", hundred_one, false},
        {"a C1 control", "a\xC2\x85" "b", false},
        {"DEL", "a\x7F", false},
        {"an overlong slash", "a\xC0\xAF", false},
        {"a lone surrogate", "a\xED\xA0\x80", false},
        {"a truncated sequence", "a\xE3\x81", false},
        {"a four-byte character", "\xF0\x9F\x8E\xAE", true},
    };
    // CheckDisplayName returns its complaint, and nothing for a good name, hence the negation.
    for (const auto& c : cases) EXPECT_EQ(!CheckDisplayName(c.text), c.accepted) << c.name;
}

// Random edits of valid requests: every answer keeps the protocol's shape and none is an internal error.
TEST(AccountService, MutatedRequestsAlwaysGetAProtocolAnswer) {
    TestServer server([](ServerConfig& c) {
        // A million attempts in each limit, so 400 rounds from one address never meet a 429 that
        // would hide the answer under test.
        c.service.per_name_and_address = {1e6, 1};
        c.service.per_name = {1e6, 1};
        c.service.per_address = {1e6, 1};
    });
    const auto [id, token] = server.SignedInAccount("alice");
    // Each seed is a well-formed request, so a few edits give bodies that are nearly right and get
    // further into the server than random bytes would. The rounds take the four in turn, 100 each.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"/v1/register", R"({"Username":"bob12","Password":"secret1","DisplayName":"Bob"})"},
        {"/v1/login", R"({"Username":"alice","Password":"secret1"})"},
        {"/v1/accounts/" + id + "/data", R"({"Data":{"PlayerMoney":"200","UnlockHelmet":"0:5"}})"},
        {"/v1/accounts/" + id + "/display-name", R"({"DisplayName":"Ace"})"},
    };
    // A fixed seed, and plain remainders instead of the standard distributions, whose results
    // differ between libraries: the same bodies are sent everywhere.
    std::mt19937 random(12345);
    // JSON punctuation, digits and letters, a control character, and two bytes that break UTF-8
    // when they stand alone.
    const std::string alphabet = "{}[]\":,\\0a\x01\xC3\xFF 9-e.";
    for (int round = 0; round < 400; ++round) {
        const auto& [path, seed] = seeds[static_cast<std::size_t>(round) % seeds.size()];
        std::string body = seed;
        // One to four edits. The loop also ends once the body is empty, since the remainder by its
        // size would then divide by zero.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0 && !body.empty(); --edits) {
            const std::size_t at = random() % body.size();
            switch (random() % 3) {
                case 0: body.erase(at, 1); break;
                case 1: body.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                default: body[at] = alphabet[random() % alphabet.size()]; break;
            }
        }
        const auto method = path.starts_with("/v1/accounts/") ? "PUT" : "POST";
        const auto answer = server.CallRaw(method, path, body, token);
        // Status 0 means no answer came at all, as when the server has died or dropped the
        // connection, so going on would tell nothing more.
        ASSERT_NE(answer.status, 0) << body;
        // Some edits leave a valid request, for instance another letter in a display name, and
        // success is then the right answer.
        if (answer.status == 200) continue;
        const int code = answer.code();
        const bool known = std::any_of(std::begin(account_protocol::kErrorTable), std::end(account_protocol::kErrorTable),
                                       [&](const auto& row) { return static_cast<int>(row.code) == code; });
        EXPECT_TRUE(known) << body << " -> " << answer.body.dump();
        // Checked apart from the table, because a code listed there would pass the check above
        // even if it stood for an internal error.
        EXPECT_NE(code, 1500) << body;
    }
    // After all rounds the server still works, and none of the changed requests has altered
    // alice's password.
    EXPECT_EQ(server.LogIn("alice", "secret1").status, 200);
}

}  // namespace
}  // namespace cf::accounts::test
