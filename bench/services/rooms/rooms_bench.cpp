// Room server under match load: the server as its own process, and simulated clients on
// loopback, each a real room client, sending its player's state at 20 Hz and 5 remote
// calls a second to the whole room. Reports the server's CPU per second of traffic (as a
// share of one core), the datagrams a second it takes in and sends out (counted by the
// clients' transports: on loopback nothing is lost), the delay of a remote call from its
// sender to the others, and the share of the calls sent that reached every other member.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/net_client.h"
#include "protocol/rooms/call_policy.h"
#include "tests/services/rooms/fixture/server_process.h"

namespace {

using namespace cf;
using Clock = std::chrono::steady_clock;

// Measures a room server running as a child process under the traffic of simulated clients that
// live in this process. RunScenario takes the clients through lobby, room creation, joining and
// player creation on one thread, with PumpAll awaiting each step; then a few threads each drive a
// fixed share of them as frame loops. PickTraffic and MakeArgs prepare the remote call to send,
// and one string argument of it carries the send time, from which receivers compute the delay. The
// measuring flag marks the window, and the figures are merged after the threads have joined.
constexpr int kClientsPerRoom = 100;
constexpr double kStateHz = 20;
constexpr double kCallsPerSecond = 5;
constexpr auto kWarmUp = std::chrono::seconds(2);
constexpr auto kMeasured = std::chrono::seconds(5);

// Senders and receivers share this epoch, so the difference of two readings is a delay. Counting
// from program start also keeps the text short: 10 s is 10000000.
const Clock::time_point kEpoch = Clock::now();
int64_t MicrosNow() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count(); }

// A receiver of the shipped table that a player may call on its own object, with a
// string argument to carry the send time. Found by walking the table, so the benchmark
// keeps working when the game's own table replaces the sample one.
struct Traffic {
    std::string template_path;
    std::string method;
    std::vector<rooms::ArgSpec> args;
    std::size_t clock_arg = 0;
};

Traffic PickTraffic(const rooms::CallPolicy& policy) {
    for (const auto& [path, t] : policy.Templates()) {
        for (const auto& r : policy.Receivers()) {
            // Only the first view class counts, since RunScenario sends the call on the first view
            // id of the object it creates.
            if (r.carrier != t.view_classes.front()) continue;
            for (const rooms::Overload& o : *r.overloads) {
                if (o.rule == rooms::SenderRule::Master) continue;
                for (std::size_t i = 0; i < o.args.size(); ++i) {
                    const rooms::ArgSpec& a = o.args[i];
                    // The argument must take free text: no template path, and room for 16
                    // characters, which are the one-letter mark and up to 15 digits of
                    // microseconds. A max_length of 0 is taken as no limit.
                    bool fits = a.type == rooms::ValueType::String && !a.template_path &&
                                (a.max_length == 0 || a.max_length >= 16);
                    if (fits) return {path, std::string(r.method), o.args, i};
                }
            }
        }
    }
    throw std::runtime_error("the call table has no player receiver with a string argument");
}

std::vector<rooms::Value> MakeArgs(const Traffic& traffic, const rooms::CallPolicy& policy) {
    std::vector<rooms::Value> args;
    // Each case adds exactly one value, so positions match traffic.args and clock_arg can index
    // the result.
    for (const rooms::ArgSpec& a : traffic.args) {
        // The declared minimum, or 0 without one, is used for every number: an int array with
        // exact_length 3 and min 1 becomes {1, 1, 1}.
        double low = a.min.value_or(0);
        switch (a.type) {
            case rooms::ValueType::Bool: args.emplace_back(true); break;
            case rooms::ValueType::Int: args.emplace_back(static_cast<int32_t>(low)); break;
            case rooms::ValueType::Float: args.emplace_back(static_cast<float>(low)); break;
            case rooms::ValueType::String: {
                std::string s;
                // A string that names a template gets the first one whose leading view class is
                // allowed; an empty class list allows the first of all. Other strings stay empty,
                // and the drive loop fills in the clock argument for each call.
                if (a.template_path) {
                    for (const auto& [path, t] : policy.Templates()) {
                        bool ok = a.template_classes.empty() ||
                                  std::find(a.template_classes.begin(), a.template_classes.end(),
                                            t.view_classes.front()) != a.template_classes.end();
                        if (ok) {
                            s = path;
                            break;
                        }
                    }
                }
                args.emplace_back(s);
                break;
            }
            case rooms::ValueType::Vec3: args.emplace_back(rooms::Vec3{}); break;
            case rooms::ValueType::Quat: args.emplace_back(rooms::Quat{}); break;
            case rooms::ValueType::IntArray:
                args.emplace_back(std::vector<int32_t>(a.exact_length.value_or(0), static_cast<int32_t>(low)));
                break;
            case rooms::ValueType::FloatArray:
                args.emplace_back(std::vector<float>(a.exact_length.value_or(0), static_cast<float>(low)));
                break;
        }
    }
    return args;
}

// One simulated player. During the traffic a single thread drives it, so its fields need no lock;
// the main thread reads its counts once that thread has joined.
struct SimClient {
    NetClient net;
    int room = 0;
    int32_t view = 0;
    std::vector<int64_t>* delays = nullptr;
    Clock::time_point next_frame{};
    Clock::time_point next_state{};
    Clock::time_point next_call{};
    // The transport's counts when the measured period started and ended, read by the
    // thread that drives the client.
    std::optional<NetClient::Traffic> traffic_start;
    std::optional<NetClient::Traffic> traffic_end;
    uint64_t calls_sent = 0;
};

struct Result {
    double cpu_share = 0;
    double p50_ms = 0;
    double p99_ms = 0;
    double delivered_per_second = 0;
    double delivered_share = 0;  // of the calls sent, times the other members
    double datagrams_in_per_second = 0;
    double datagrams_out_per_second = 0;
};

template <class Done>
bool PumpAll(std::vector<std::unique_ptr<SimClient>>& clients, Done done, std::chrono::seconds limit) {
    // Pumps the clients in turn on the calling thread. The condition is tested after a full round,
    // so it sees what was just read, and on a timeout the caller decides whether that is an error.
    auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        for (auto& c : clients) c->net.Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

Result RunScenario(int rooms_count, int client_fps) {
    spdlog::set_level(spdlog::level::err);
    const rooms::CallPolicy& policy = test::ShippedCallPolicy();
    const Traffic traffic = PickTraffic(policy);
    const int total = rooms_count * kClientsPerRoom;
    test::ServerProcess server(CF_ROOMS_SERVER_PATH,
                               {"--calls", test::ShippedCallsFile(), "--log-level", "error", "--max-clients", std::to_string(total + 16)});

    std::vector<std::unique_ptr<SimClient>> clients;
    for (int i = 0; i < total; ++i) {
        auto c = std::make_unique<SimClient>();
        c->room = i / kClientsPerRoom;
        c->net.SetCallPolicy(&policy);
        NetSettings s;
        s.port = server.port();
        s.app_version = "bench";
        s.player_name = "sim" + std::to_string(i);
        if (!c->net.Connect(s)) throw std::runtime_error("connect failed");
        clients.push_back(std::move(c));
    }
    auto all = [&](auto pred) { return std::all_of(clients.begin(), clients.end(), [&](auto& c) { return pred(*c); }); };
    if (!PumpAll(clients, [&] { return all([](SimClient& c) { return c.net.InLobby(); }); }, std::chrono::seconds(20))) {
        int in = 0;
        std::string states;
        for (auto& c : clients) {
            in += c->net.InLobby();
            if (!c->net.InLobby()) states += std::string(NetStateName(c->net.State())) + "; ";
        }
        throw std::runtime_error("clients did not reach the lobby: " + std::to_string(in) + " of " + std::to_string(total) +
                                 " others: " + states);
    }
    // The first client of each block of 100 creates the room. The others ask to join only after
    // all creators are in, so that the room they name exists.
    for (int r = 0; r < rooms_count; ++r) clients[r * kClientsPerRoom]->net.CreateRoom("BenchRoom" + std::to_string(r), {});
    if (!PumpAll(clients, [&] {
            for (int r = 0; r < rooms_count; ++r) {
                if (!clients[r * kClientsPerRoom]->net.InRoom()) return false;
            }
            return true;
        }, std::chrono::seconds(30))) {
        throw std::runtime_error("rooms were not created");
    }
    for (auto& c : clients) {
        if (!c->net.InRoom()) c->net.JoinRoom("BenchRoom" + std::to_string(c->room));
    }
    if (!PumpAll(clients, [&] { return all([](SimClient& c) { return c.net.InRoom(); }); }, std::chrono::seconds(60))) {
        throw std::runtime_error("clients did not join their rooms");
    }
    for (auto& c : clients) {
        auto created = c->net.CreateObject(traffic.template_path, {}, {}, {}, false);
        if (!created) throw std::runtime_error("player creation failed");
        c->view = created->view_ids.front();
    }
    if (!PumpAll(clients, [&] {
            return all([&](SimClient& c) {
                // Each client must know all 100 players and its own view before the traffic
                // starts, or the delivered share would count members who were not there yet.
                return c.net.Players().size() == kClientsPerRoom &&
                       c.net.FindView(c.view) != nullptr;
            });
        }, std::chrono::seconds(60))) {
        throw std::runtime_error("rooms did not fill");
    }

    // The traffic: threads own slices of the clients and drive them in turn.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u));
    std::vector<std::vector<int64_t>> delays(static_cast<std::size_t>(threads));
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    std::mt19937 rng(42);
    const auto state_period = std::chrono::microseconds(static_cast<int64_t>(1e6 / kStateHz));
    const auto call_period = std::chrono::microseconds(static_cast<int64_t>(1e6 / kCallsPerSecond));
    // Each simulated client runs like a game frame loop: read and deliver, send what is
    // due, flush. Its frame rate bounds how soon it sees what arrived.
    const auto frame_period = std::chrono::microseconds(static_cast<int64_t>(1e6 / client_fps));
    const std::vector<rooms::Value> base_args = MakeArgs(traffic, policy);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        SimClient& c = *clients[i];
        // This must follow the same split as the loop in drive, so that each list is written only
        // by the thread that owns the client. With 8 threads, clients 1, 9 and 17 share list 1.
        c.delays = &delays[i % static_cast<std::size_t>(threads)];
        auto now = Clock::now();
        // Random offsets within one period spread the clients out, so that they do not all send in
        // one burst. The fixed seed repeats the same offsets from run to run.
        c.next_frame = now + std::chrono::microseconds(rng() % frame_period.count());
        c.next_state = now + std::chrono::microseconds(rng() % state_period.count());
        c.next_call = now + std::chrono::microseconds(rng() % call_period.count());
        // Calls sent in the measured period carry "m" and their send time.
        c.net.callbacks.call = [&c, &traffic](const NetCall& call, const rooms::Overload*) {
            if (call.method != traffic.method) return;
            const auto* text = std::get_if<std::string>(&call.args[traffic.clock_arg]);
            // Calls marked "t" fall outside the window and are skipped. Otherwise the text after
            // the mark is the send time: "m7000000" read at 7012000 gives a delay of 12000
            // microseconds.
            if (text && text->size() > 1 && (*text)[0] == 'm') c.delays->push_back(MicrosNow() - std::stoll(text->substr(1)));
        };
    }
    auto drive = [&](int t) {
        while (!stop.load()) {
            for (std::size_t i = static_cast<std::size_t>(t); i < clients.size(); i += static_cast<std::size_t>(threads)) {
                SimClient& c = *clients[i];
                auto now = Clock::now();
                if (now < c.next_frame) continue;
                // Advancing from the due time and not from now keeps the average rate when a pass
                // runs late; a client that fell behind catches up by one frame per pass.
                c.next_frame += frame_period;
                // Read once per frame, so that the mark in the call and the count in calls_sent
                // agree even if the flag flips meanwhile.
                bool counting = measuring.load(std::memory_order_relaxed);
                if (counting && !c.traffic_start) c.traffic_start = c.net.TransportTraffic();
                if (!counting && c.traffic_start && !c.traffic_end) c.traffic_end = c.net.TransportTraffic();
                c.net.Pump();
                // At most one state goes out per frame, so at 30 frames a second the 50 ms period
                // shows as gaps of about 33 and 67 ms that average 50.
                if (now >= c.next_state) {
                    NetStateEntry e{c.view, 0, {1, 0, 1}, {0, 0, 0, 1}, {0.5f, 1.0f}};
                    c.net.SendState({&e, 1});
                    c.next_state += state_period;
                }
                if (now >= c.next_call) {
                    std::vector<rooms::Value> args = base_args;
                    // The time is taken before Flush and compared in the receiver's callback, so
                    // the delay includes the wait for the receiver's next frame.
                    args[traffic.clock_arg] = (counting ? "m" : "t") + std::to_string(MicrosNow());
                    c.net.SendCall(c.view, traffic.method, rooms::TargetGroup::All, std::move(args));
                    c.next_call += call_period;
                    if (counting) ++c.calls_sent;
                }
                c.net.Flush();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(drive, t);
    std::this_thread::sleep_for(kWarmUp);
    measuring = true;
    double cpu_before = server.CpuSeconds();
    auto start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    double cpu_after = server.CpuSeconds();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // From here calls carry "t" again, and each client takes traffic_end on its next frame. The
    // threads have to keep running for that: a client without both snapshots is left out of the
    // datagram counts.
    measuring = false;
    // Calls sent just before the end still travel; the frames go on a little to see them in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (auto& t : pool) t.join();

    std::vector<int64_t> merged;
    for (auto& d : delays) merged.insert(merged.end(), d.begin(), d.end());
    std::sort(merged.begin(), merged.end());
    Result result;
    result.cpu_share = (cpu_after - cpu_before) / seconds;
    if (!merged.empty()) {
        result.p50_ms = static_cast<double>(merged[merged.size() / 2]) / 1000.0;
        // The index rounds down and stays below the size: 200 delays give 198, the second largest.
        result.p99_ms = static_cast<double>(merged[merged.size() * 99 / 100]) / 1000.0;
    }
    result.delivered_per_second = static_cast<double>(merged.size()) / seconds;
    uint64_t sent = 0, datagrams_in = 0, datagrams_out = 0;
    for (auto& c : clients) {
        sent += c->calls_sent;
        if (!c->traffic_start || !c->traffic_end) continue;
        // What the clients send is what the server takes in, and the reverse, hence the crossed
        // names.
        datagrams_in += c->traffic_end->datagrams_sent - c->traffic_start->datagrams_sent;
        datagrams_out += c->traffic_end->datagrams_received - c->traffic_start->datagrams_received;
    }
    // One room of 100 clients at 5 calls a second sends about 2500 calls in 5 s, so 2500 * 99 =
    // 247500 deliveries make a share of 1.
    if (sent > 0) result.delivered_share = static_cast<double>(merged.size()) / static_cast<double>(sent * (kClientsPerRoom - 1));
    result.datagrams_in_per_second = static_cast<double>(datagrams_in) / seconds;
    result.datagrams_out_per_second = static_cast<double>(datagrams_out) / seconds;
    for (auto& c : clients) c->net.Disconnect();
    // Gives the disconnects up to 5 s to finish before the server is stopped; a timeout is
    // ignored, as the figures are already taken.
    PumpAll(clients, [&] { return all([](SimClient& c) { return c.net.State() == NetState::Disconnected; }); },
            std::chrono::seconds(5));
    server.StopWith(SIGTERM);
    return result;
}

void BM_RoomsUnderMatchLoad(benchmark::State& state) {
    const int rooms_count = static_cast<int>(state.range(0));
    const int fps = static_cast<int>(state.range(1));
    Result r;
    for (auto _ : state) {
        try {
            r = RunScenario(rooms_count, fps);
        } catch (const std::exception& e) {
            // A set-up step that fails or times out arrives here as an exception; the run is
            // marked as failed and reports no counters.
            state.SkipWithError(e.what());
            return;
        }
    }
    state.counters["clients"] = rooms_count * kClientsPerRoom;
    state.counters["client_fps"] = fps;
    state.counters["server_core_pct"] = r.cpu_share * 100.0;
    state.counters["server_core_pct_per_room"] = r.cpu_share * 100.0 / rooms_count;
    state.counters["call_p50_ms"] = r.p50_ms;
    state.counters["call_p99_ms"] = r.p99_ms;
    state.counters["calls_delivered_per_s"] = r.delivered_per_second;
    state.counters["calls_delivered_share"] = r.delivered_share;
    state.counters["datagrams_in_per_s"] = r.datagrams_in_per_second;
    state.counters["datagrams_out_per_s"] = r.datagrams_out_per_second;
}

// Clients at the game's 30 frames a second, and one room of clients that poll every
// millisecond, which shows the relay's own delay without the frame wait.
BENCHMARK(BM_RoomsUnderMatchLoad)
    ->ArgNames({"rooms", "client_fps"})
    ->Args({1, 30})
    ->Args({10, 30})
    ->Args({1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
