// circlefall-rooms: the room server as its own process.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/process/process_log.h"
#include "protocol/rooms/call_table.h"
#include "services/rooms/server.h"

namespace {

// Ctrl-C or a termination request only raises this flag; main passes it to Server::Run, so the
// shutdown work happens outside the signal handler.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnStopSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
    cf::rooms::ServerConfig config;
    std::string log_level = "info";
    std::string calls_file;
    CLI::App app{"Circlefall room server: lobbies, rooms and the relay between the clients of a match."};
    app.add_option("--address", config.address, "IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", config.port, "UDP port; 0 picks a free one (the bound port is printed)")
        ->capture_default_str();
    // The limit is later cast to an unsigned size in the CreateRoom handler, where -1 would turn
    // into an enormous number, so values below 1 are turned away here.
    app.add_option("--max-rooms", config.max_rooms, "rooms open at once")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--max-clients", config.max_clients, "clients connected at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 4000));
    app.add_option("--calls", calls_file, "the receiver table (data/calls.json); without it every remote call is refused")
        ->check(CLI::ExistingFile);
    app.add_option("--latency-ms", config.latency_ms, "hold every message to a client this long (for trying the game on loopback)")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000));
    app.add_option("--loss", config.loss, "drop each unreliable message (state) with this probability")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    cf::AddLogLevelOption(app, log_level);
    // On a bad option or --help this macro returns from main, so nothing below runs with values
    // that failed their checks.
    CLI11_PARSE(app, argc, argv);

    // Logs go to stderr; stdout carries only the line that tells where the server listens.
    spdlog::set_default_logger(cf::ProcessLogger("rooms"));
    spdlog::set_level(*cf::ParseLogLevel(log_level));

    if (calls_file.empty()) {
        spdlog::warn("no receiver table (--calls): every remote call and network creation is refused");
    } else {
        std::ifstream in(calls_file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::string error;
        auto policy = cf::rooms::ReadCallTable(text, &error);
        // The stream buffer iterator leaves the stream's state bits alone, so reaching the end of
        // the file does not make the stream false. A failed open does, and it is then reported
        // instead of the parse error that the empty text may give.
        if (!in || !policy) {
            spdlog::error("receiver table {}: {}", calls_file, in ? error : "cannot be read");
            return 1;
        }
        config.policy = std::move(*policy);
        // Problems found here are only logged; the server still starts with the table as read.
        for (const std::string& problem : config.policy.Validate()) spdlog::warn("receiver table: {}", problem);
    }

    cf::rooms::Server server(std::move(config));
    std::string error;
    if (!server.Start(&error)) {
        spdlog::error("{}", error);
        return 1;
    }
    // Installed before the ready line is printed, so a parent process may send a signal as soon as
    // it has read that line.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // The config was moved into the server, so the address is read back from the option, which
    // gives its captured default when the flag was absent. The port comes from the server because
    // the option may have been 0.
    std::printf("%s\n", cf::ReadyLine(app.get_option("--address")->as<std::string>(), server.Port()).c_str());
    // Output to a pipe is normally buffered; without the flush a waiting parent might not see the
    // line until exit.
    std::fflush(stdout);
    server.Run(g_stop);
    spdlog::info("stopped");
    return 0;
}
