// circlefall-accounts: the account service as its own process. Prints "listening on ADDRESS:PORT"
// on stdout once it answers (so a parent that asked for port 0 learns the port), logs to stderr,
// and stops cleanly on SIGINT or SIGTERM.

#include <signal.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "engine/process/process_log.h"
#include "services/accounts/server.h"

int main(int argc, char** argv) {
    cf::accounts::ServerConfig config;
    std::string log_level = "info";
    std::string certificate, private_key, database = config.database.string();

    CLI::App app{"circlefall-accounts: player accounts, sign-in and per-player data over HTTP"};
    app.add_option("--address", config.address, "address to listen on")->capture_default_str();
    app.add_option("--port", config.port, "port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--database", database, "SQLite database file (created when missing)")->capture_default_str();
    cf::AddLogLevelOption(app, log_level);
    auto* cert_option = app.add_option("--cert", certificate, "PEM certificate chain: serve HTTPS");
    auto* key_option = app.add_option("--key", private_key, "PEM private key of --cert");
    cert_option->needs(key_option);
    key_option->needs(cert_option);
    CLI11_PARSE(app, argc, argv);

    spdlog::set_default_logger(cf::ProcessLogger("accounts"));
    spdlog::set_level(*cf::ParseLogLevel(log_level));
    config.database = database;
    config.certificate = certificate;
    config.private_key = private_key;

    // Block the stop signals before any thread starts, so every thread inherits the mask and the main
    // thread alone receives them through sigwait.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        cf::accounts::Server server(config);
        const auto port = server.Start();
        std::cout << cf::ReadyLine(config.address, port) << std::endl;
        int received = 0;
        sigwait(&stop_signals, &received);
        spdlog::info("signal {}: stopping", received);
        server.Stop();
    } catch (const std::exception& e) {
        spdlog::critical("{}", e.what());
        return 1;
    }
    return 0;
}
