// The service as its own process: started, used, stopped by signal, and killed mid-stream.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/accounts/account_client.h"
#include "engine/process/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Pairs the child process with the port it reported, which is known only after the start.
// Move-only handling in StartService hands the process to the caller, who then stops or kills it.
struct RunningService {
    cf::ChildProcess process;
    std::uint16_t port;
};

// Port 0 lets the system pick a free port, so tests do not collide; the real number is read back
// from the ready line. A TCP probe follows, so callers can send requests at once. Failures throw
// because gtest's ASSERT macros cannot be used in a function that returns a value.
RunningService StartService(const std::filesystem::path& database) {
    auto process = cf::ChildProcess::Start(CF_ACCOUNTS_EXECUTABLE,
                                           {"--port", "0", "--database", database.string(), "--log-level", "warn"});
    const auto port = process.ReadReadyPort(20s);
    if (!port) throw std::runtime_error("the service printed no ready line");
    if (!cf::WaitForTcpPort(*port, 10s)) throw std::runtime_error("the service does not answer");
    return {std::move(process), *port};
}

// Runs the frame loop until `done` or a bound, as the engine's main loop would.
template <class Done>
bool PumpUntil(cf::AccountClient& client, Done done) {
    // 3000 rounds with 5 ms of sleep give at least 15 s before giving up. The condition is tested
    // before each pump, so nothing more is pumped once it holds, and it is evaluated again for the
    // result.
    for (int frame = 0; frame < 3000 && !done(); ++frame) {
        client.Pump();
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

TEST(AccountsProcess, ServesTheClientAndStopsOnSigterm) {
    cf::test::TempDir dir;
    auto service = StartService(dir / "accounts.db");
    cf::AccountClient client({"http://127.0.0.1:" + std::to_string(service.port), 10s, {}});

    bool signed_in = false;
    std::optional<cf::PlayerDataMap> read;
    std::optional<cf::AccountError> failure;
    // Every step shares this handler, so an error anywhere in the chain ends the wait below.
    const auto fail = [&](const cf::AccountError& e) { failure = e; };
    // The calls are nested because each needs the one before: the login needs the account, the
    // write needs the login, and the read must come after the write. The id is copied into the
    // capture since s is only a reference to the callback's argument.
    client.Register("guest1", "pass12", "Playerguest1", [&](const std::string&) {
        client.LogIn("guest1", "pass12", [&](const cf::AccountSignIn& s) {
            signed_in = true;
            client.WritePlayerData({{"PlayerMoney", "200"}}, [&, id = s.account_id] {
                client.ReadPlayerData(id, [&](const cf::PlayerDataMap& data) { read = data; }, fail);
            }, fail);
        }, fail);
    }, fail);
    // Waiting for either outcome reports a failure at once, not after the full bound.
    ASSERT_TRUE(PumpUntil(client, [&] { return read || failure; }));
    ASSERT_FALSE(failure) << failure->code << " " << failure->message;
    EXPECT_TRUE(signed_in);
    EXPECT_EQ(read->at("PlayerMoney"), "200");

    service.process.Terminate();
    // An empty status means the process was still running after 10 s. A stop by SIGTERM must count
    // as a success, not as a death by signal.
    const auto status = service.process.Wait(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Succeeded()) << status->signaled << " " << status->value;
}

TEST(AccountsProcess, RefusesBadFlags) {
    // Each set must make the process exit by itself with a failure; 70000, for one, is above the
    // highest TCP port, 65535.
    const std::vector<std::vector<std::string>> cases = {
        {"--log-level", "loud"}, {"--port", "70000"}, {"--cert", "only.pem"}, {"--no-such-flag"}};
    for (const auto& args : cases) {
        auto process = cf::ChildProcess::Start(CF_ACCOUNTS_EXECUTABLE, args);
        const auto status = process.Wait(10s);
        ASSERT_TRUE(status) << args[0];
        EXPECT_FALSE(status->Succeeded()) << args[0];
    }
}

// Writers stream two-key writes; the server is killed without warning; after a restart every
// acknowledged write is there, and each write is whole (both of its keys from the same request).
TEST(AccountsProcess, KilledMidStreamLosesNoAcknowledgedWrite) {
    cf::test::TempDir dir;
    const auto database = dir / "accounts.db";
    auto service = StartService(database);

    httplib::Client setup("127.0.0.1", service.port);
    setup.Post("/v1/register", json{{"Username", "writer"}, {"Password", "secret1"}, {"DisplayName", "W"}}.dump(),
               "application/json");
    const auto login = json::parse(
        setup.Post("/v1/login", json{{"Username", "writer"}, {"Password", "secret1"}}.dump(), "application/json")->body);
    const std::string id = login["AccountId"], token = login["SessionToken"];

    constexpr int kWriters = 4;
    // One slot per writer, written by that writer's thread alone. They start at 0, so a writer
    // with no acknowledged write has a lower bound of 0.
    std::array<std::atomic<int>, kWriters> acknowledged{};
    std::atomic<int> total{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w and the port are copied because the loop variable changes while the threads run. The
        // rest is captured by reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w, port = service.port] {
            httplib::Client http("127.0.0.1", port);
            http.set_read_timeout(5s);
            const httplib::Headers auth{{"Authorization", "Bearer " + token}};
            const std::string key = "w" + std::to_string(w);
            for (int seq = 1; seq <= 100000; ++seq) {
                // Both keys carry the same number, so a write applied in part shows up as two
                // different values. Writer 0 sends w0a and w0b, and no two writers share a key.
                const json body = {{"Data", {{key + "a", std::to_string(seq)}, {key + "b", std::to_string(seq)}}}};
                auto result = http.Put(("/v1/accounts/" + id + "/data").c_str(), auth, body.dump(), "application/json");
                if (!result || result->status != 200) return;  // the server is gone
                // Recorded only after status 200 has arrived, so this number never runs ahead of
                // what the service has confirmed.
                acknowledged[w] = seq;
                ++total;
            }
        });
    }
    // Waits for 200 acknowledged writes, for roughly 10 s at most. The writers keep sending
    // meanwhile, so the kill falls into a running stream.
    for (int i = 0; i < 2000 && total < 200; ++i) std::this_thread::sleep_for(5ms);
    // The kill comes before the joins because it is what ends the writers: their next request
    // fails and they return.
    service.process.Kill();
    for (auto& t : writers) t.join();
    const auto status = service.process.Wait(10s);
    ASSERT_TRUE(status && status->signaled);
    ASSERT_GE(total.load(), 200) << "too few writes were acknowledged before the kill to prove anything";

    // The same database file is opened by a new process, so the values read below come from what
    // survived on disk.
    auto restarted = StartService(database);
    httplib::Client reader("127.0.0.1", restarted.port);
    const auto data = json::parse(reader.Get(("/v1/accounts/" + id + "/data").c_str())->body)["Data"];
    for (int w = 0; w < kWriters; ++w) {
        const std::string key = "w" + std::to_string(w);
        ASSERT_TRUE(data.contains(key + "a")) << key;
        const int a = std::stoi(data[key + "a"].get<std::string>());
        EXPECT_EQ(data[key + "b"], data[key + "a"]) << key << ": a write was half applied";
        EXPECT_GE(a, acknowledged[w].load()) << key << ": an acknowledged write was lost";
        // With 57 acknowledged, 58 may have been stored and its answer lost in the kill. 59 cannot
        // be there, since a writer sends it only after the answer to 58.
        EXPECT_LE(a, acknowledged[w].load() + 1) << key;  // at most the one in flight
    }
}

}  // namespace
