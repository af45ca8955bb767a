// Clients that connect and then send slowly, or too many at once from one address, against a real
// server on loopback. Every loop here is bounded in time and stops by itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/services/accounts/loopback_client.h"

namespace cf::accounts::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// 200 connections from 100 addresses, each sending a header line every 200 ms and reopened as soon as
// the server cuts it, for as long as the test runs: the attack that held every worker of a pool.
class Tricklers {
public:
    static constexpr int kAddresses = 100, kPerAddress = 2;

    Tricklers(std::uint16_t port, std::chrono::milliseconds run_for) : port_(port) {
        thread_ = std::thread([this, run_for] { Run(run_for); });
    }
    ~Tricklers() { Finish(); }
    void Finish() {
        if (thread_.joinable()) thread_.join();
    }

    int open() const { return open_; }
    int cut() const { return cut_; }
    std::chrono::milliseconds longest_life() const { return std::chrono::milliseconds(longest_ms_.load()); }

private:
    struct Slot {
        std::string source;
        std::optional<LoopbackConnection> connection;
        SteadyClock::time_point opened, next_line;
    };

    void Reopen(Slot& slot, SteadyClock::time_point now) {
        slot.connection.emplace(slot.source, port_);
        slot.opened = now;
        slot.next_line = now + 200ms;
        if (!slot.connection->Send("POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\n")) slot.connection.reset();
    }

    void Run(std::chrono::milliseconds run_for) {
        std::vector<Slot> slots;
        for (int a = 0; a < kAddresses; ++a) {
            for (int c = 0; c < kPerAddress; ++c) slots.push_back({"127.0.1." + std::to_string(a + 1), {}, {}, {}});
        }
        const auto end = SteadyClock::now() + run_for;
        while (SteadyClock::now() < end) {
            int open = 0;
            for (auto& slot : slots) {
                const auto now = SteadyClock::now();
                if (!slot.connection) {
                    Reopen(slot, now);
                } else if (slot.connection->ClosedWithin(0ms)) {
                    const auto life = std::chrono::duration_cast<std::chrono::milliseconds>(now - slot.opened);
                    longest_ms_ = std::max<long long>(longest_ms_, life.count());
                    ++cut_;
                    Reopen(slot, now);
                } else if (now >= slot.next_line) {
                    slot.connection->Send("X-a: b\r\n");
                    slot.next_line += 200ms;
                }
                open += slot.connection ? 1 : 0;
            }
            open_ = open;
            std::this_thread::sleep_for(20ms);
        }
    }

    std::uint16_t port_;
    std::atomic<int> open_{0}, cut_{0};
    std::atomic<long long> longest_ms_{0};
    std::thread thread_;
};

TEST(AccountServer, SlowClientsFromManyAddressesAreCutAtTheDeadlineAndStarveNoOne) {
    constexpr auto kDeadline = 1500ms;
    TestServer server([&](ServerConfig& c) {
        c.request_deadline = kDeadline;
        c.max_connections_per_address = 4;
    });
    const auto [id, token] = server.SignedInAccount("alice");
    ASSERT_FALSE(token.empty());
    {
        Tricklers tricklers(server.port(), 5s);
        for (int i = 0; i < 200 && tricklers.open() < Tricklers::kAddresses * Tricklers::kPerAddress; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(tricklers.open(), Tricklers::kAddresses * Tricklers::kPerAddress);

        int answered = 0;
        auto slowest = 0ms;
        for (const auto end = SteadyClock::now() + 3500ms; SteadyClock::now() < end; ++answered) {
            const auto asked = SteadyClock::now();
            const auto session = server.Call("GET", "/v1/session", nullptr, token);
            slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - asked));
            ASSERT_EQ(session.status, 200) << "request " << answered;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_LT(slowest, 1s) << "a normal client waited behind the slow ones";
        EXPECT_GE(answered, 10);

        // Each trickler kept sending, so a time-out per read would never have fired: the deadline bounds
        // the whole request, with the watcher's period and the tricklers' 20 ms loop as slack.
        tricklers.Finish();
        EXPECT_GE(tricklers.cut(), 2 * Tricklers::kAddresses * Tricklers::kPerAddress);
        EXPECT_LT(tricklers.longest_life(), kDeadline + 1s);
    }
}

TEST(AccountServer, ConnectionsPerAddressAreCapped) {
    TestServer server([](ServerConfig& c) { c.max_connections_per_address = 3; });
    std::vector<LoopbackConnection> held;
    for (int i = 0; i < 3; ++i) {
        held.emplace_back("127.0.2.1", server.port());
        // An answer on a kept-alive connection shows the server holds it before the next one opens.
        ASSERT_TRUE(held.back().Send(HttpRequest("GET", "/v1/session", "", /*close=*/false)));
        ASSERT_EQ(held.back().ReadAnswer(10s).code(), 1100) << i;
    }
    LoopbackConnection extra("127.0.2.1", server.port());
    EXPECT_TRUE(extra.ClosedWithin(5s)) << "a fourth connection from one address";
    EXPECT_EQ(ExchangeFrom("127.0.2.2", server.port(), "GET", "/v1/session").code(), 1100) << "another address";
    for (auto& connection : held) EXPECT_FALSE(connection.ClosedWithin(0ms));
}

}  // namespace
}  // namespace cf::accounts::test
