// circlefall-rooms: the room server as its own process.
#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "protocol/rooms/call_policy.h"
#include "services/rooms/server.h"

namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnStopSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
    cf::rooms::ServerConfig config;
    std::string log_level = "info";
    CLI::App app{"Circlefall room server: lobbies, rooms and the relay between the clients of a match."};
    app.add_option("--address", config.address, "IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", config.port, "UDP port; 0 picks a free one (the bound port is printed)")
        ->capture_default_str();
    app.add_option("--max-rooms", config.max_rooms, "rooms open at once")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--max-clients", config.max_clients, "clients connected at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 4000));
    app.add_option("--log-level", log_level, "trace, debug, info, warn, error or off")
        ->capture_default_str()
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    CLI11_PARSE(app, argc, argv);

    // Logs go to stderr; stdout carries only the line that tells where the server listens.
    spdlog::set_default_logger(spdlog::stderr_color_mt("rooms"));
    spdlog::set_level(spdlog::level::from_str(log_level));

    config.policy = cf::rooms::DefaultCallPolicy();
    for (const std::string& problem : config.policy.Validate()) spdlog::warn("receiver table: {}", problem);

    cf::rooms::Server server(std::move(config));
    std::string error;
    if (!server.Start(&error)) {
        spdlog::error("{}", error);
        return 1;
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::printf("listening on %s:%u\n", app.get_option("--address")->as<std::string>().c_str(),
                static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    spdlog::info("room server up on port {}", server.Port());
    server.Run(g_stop);
    spdlog::info("room server stopped");
    return 0;
}
