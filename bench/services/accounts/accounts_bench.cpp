// Account service throughput and latency, in-process over loopback HTTP.
//   LogIns: bounded by the argon2id cost; the run measures the hash time itself and reports it beside
//           the log-in rate (hash_ms) with the bound it implies (hash_bound_per_s).
//   DataWrites / DataReads: 16 concurrent clients, each on its own keep-alive connection.
// Every run prints requests per second and p50/p99 latency in microseconds.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "services/accounts/password_hasher.h"
#include "services/accounts/server.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace acc = cf::accounts;

// Three benchmarks load one account server that runs inside the benchmark process. The first call
// to BenchServer::Get starts it on a temporary database, registers kClients accounts and logs each
// in; later calls reuse the server, the accounts and their session tokens. Each benchmark hands
// Drive one request as a lambda, and Drive runs it from one thread per client, each with its own
// connection and account. The client count must therefore stay within kClients.
constexpr int kClients = 16;
// Serves both as the service's limit on parallel hashes and in the log-in bound that LogIns
// reports, so the two stay in step.
constexpr unsigned kParallelHashes = 4;

struct Account {
    std::string username, id, token;
};

// One server for the whole run: the safe argon2id cost, rate limits lifted so the load is not refused.
class BenchServer {
public:
    BenchServer() {
        // mkdtemp writes over the six X in place, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/circlefall-accounts-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) throw std::runtime_error("mkdtemp failed");
        dir_ = made;
        spdlog::set_level(spdlog::level::warn);
        acc::ServerConfig config;
        config.port = 0;
        config.database = dir_ / "accounts.db";
        config.worker_threads = 2 * kClients;
        config.service.max_parallel_hashes = kParallelHashes;
        config.service.per_name_and_address = {1e9, 1e9};
        config.service.per_name = {1e9, 1e9};
        config.service.per_address = {1e9, 1e9};
        server_ = std::make_unique<acc::Server>(config);
        port_ = server_->Start();
        httplib::Client http("127.0.0.1", port_);
        for (int i = 0; i < kClients; ++i) {
            Account a{"bench" + std::to_string(i), "", ""};
            http.Post("/v1/register",
                      json{{"Username", a.username}, {"Password", "secret1"}, {"DisplayName", "P" + a.username}}.dump(),
                      "application/json");
            const auto login = json::parse(
                http.Post("/v1/login", json{{"Username", a.username}, {"Password", "secret1"}}.dump(), "application/json")
                    ->body);
            a.id = login["AccountId"];
            a.token = login["SessionToken"];
            accounts_.push_back(a);
        }
    }
    ~BenchServer() {
        // The server goes first, so that its database is no longer in use when the directory is
        // deleted. The error_code overload reports a failed deletion without throwing, which a
        // destructor must not do.
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    static BenchServer& Get() {
        static BenchServer server;
        return server;
    }
    std::uint16_t port() const { return port_; }
    const std::vector<Account>& accounts() const { return accounts_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<acc::Server> server_;
    std::uint16_t port_ = 0;
    std::vector<Account> accounts_;
};

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    // Rounds the rank down: for 64 values, p = 0.99 gives 0.99 * 63 = 62.37 and so index 62, the
    // second largest.
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    // Puts only the value of that rank in its sorted place, which costs less than a full sort. The
    // caller's vector is reordered, which does not affect a second call with another p.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Runs `clients` threads, each making `per_client` requests with `request(http, account)`; reports
// the request rate and the latency percentiles over all iterations.
template <class Request>
void Drive(benchmark::State& state, int clients, int per_client, Request request) {
    // Called ahead of the timed loop, so that starting the server and logging the accounts in stay
    // out of the measured time.
    auto& server = BenchServer::Get();
    std::vector<double> latencies_us;
    std::mutex merge;
    std::int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            // c is copied because the loop goes on changing it while the thread runs; the other
            // captures outlive the threads, which are joined within the iteration.
            threads.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", server.port());
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);
                const Account& account = server.accounts()[static_cast<std::size_t>(c)];
                std::vector<double> mine;
                std::int64_t failed = 0;
                for (int i = 0; i < per_client; ++i) {
                    const auto start = Clock::now();
                    // A failed request still adds its latency and counts in req_per_s, so the
                    // figures describe served load only while the failed counter is 0.
                    if (!request(http, account, i)) ++failed;
                    mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                }
                // Taken once per thread, after its last request, so waiting for the lock does not
                // enter a latency.
                std::lock_guard guard(merge);
                latencies_us.insert(latencies_us.end(), mine.begin(), mine.end());
                failures += failed;
            });
        }
        for (auto& t : threads) t.join();
        requests += std::int64_t{clients} * per_client;
    }
    // kIsRate divides the total by the elapsed time, which is wall time because the benchmarks
    // register UseRealTime. Starting and joining the threads is part of it.
    state.counters["req_per_s"] = benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    state.counters["p50_us"] = Percentile(latencies_us, 0.50);
    state.counters["p99_us"] = Percentile(latencies_us, 0.99);
    state.counters["failed"] = static_cast<double>(failures);
}

void LogIns(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    BenchServer::Get();
    // The hash alone, at the service's cost, in this same run.
    acc::PasswordHasher hasher(acc::PasswordCost{}, 1);
    const auto start = Clock::now();
    constexpr int kHashes = 5;
    for (int i = 0; i < kHashes; ++i) benchmark::DoNotOptimize(hasher.Hash("secret1"));
    const double hash_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kHashes;

    Drive(state, clients, 4, [](httplib::Client& http, const Account& a, int) {
        auto r = http.Post("/v1/login", json{{"Username", a.username}, {"Password", "secret1"}}.dump(), "application/json");
        return r && r->status == 200;
    });
    state.counters["hash_ms"] = hash_ms;
    // At most kParallelHashes hashes run at once, and fewer clients keep fewer busy. With a hash
    // of 50 ms, 1 client is bound to 20 log-ins a second and 16 clients to 4 * 1000 / 50 = 80.
    state.counters["hash_bound_per_s"] = std::min<double>(clients, kParallelHashes) * 1000.0 / hash_ms;
}
BENCHMARK(LogIns)->Arg(1)->Arg(kClients)->ArgName("clients")->UseRealTime()->Unit(benchmark::kMillisecond);

void DataWrites(benchmark::State& state) {
    Drive(state, kClients, 50, [](httplib::Client& http, const Account& a, int i) {
        const httplib::Headers auth{{"Authorization", "Bearer " + a.token}};
        // The values follow the request index, so a client's successive writes within an iteration
        // differ.
        const json body = {{"Data", {{"PlayerMoney", std::to_string(i)}, {"Diamond", std::to_string(i)}}}};
        auto r = http.Put(("/v1/accounts/" + a.id + "/data").c_str(), auth, body.dump(), "application/json");
        return r && r->status == 200;
    });
}
BENCHMARK(DataWrites)->UseRealTime()->Unit(benchmark::kMillisecond);

void DataReads(benchmark::State& state) {
    Drive(state, kClients, 200, [](httplib::Client& http, const Account& a, int) {
        auto r = http.Get(("/v1/accounts/" + a.id + "/data").c_str());
        return r && r->status == 200;
    });
}
BENCHMARK(DataReads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
