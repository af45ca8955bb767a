/*
 * Ties a program's log output and its start-up handshake together. The table of level names feeds
 * both the option check and the parser, so a name the option accepts also parses. ReadyLine and
 * ReadyPort are a pair around one shared prefix: a service prints the line, its parent reads the
 * port back.
 */
#include "engine/process/process_log.h"

#include <array>
#include <charconv>

#include <spdlog/sinks/stdout_color_sinks.h>

namespace cf {

namespace {

// The order is spdlog's own numbering, since ParseLogLevel casts the index: "warn" at 3 becomes
// level 3.
constexpr std::array<std::string_view, 7> kLevelNames = {"trace", "debug", "info", "warn", "error", "critical", "off"};
constexpr std::string_view kReady = "listening on ";

}  // namespace

std::optional<spdlog::level::level_enum> ParseLogLevel(std::string_view name) {
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (kLevelNames[i] == name) return static_cast<spdlog::level::level_enum>(i);
    }
    return std::nullopt;
}

CLI::Option* AddLogLevelOption(CLI::App& app, std::string& level) {
    return app.add_option("--log-level", level, "trace, debug, info, warn, error, critical or off")
        ->check(CLI::IsMember(std::vector<std::string>(kLevelNames.begin(), kLevelNames.end())))
        ->capture_default_str();
}

std::shared_ptr<spdlog::logger> ProcessLogger(const std::string& name) {
    // spdlog throws when a name is registered twice, so a known logger is returned first.
    if (auto existing = spdlog::get(name)) return existing;
    auto logger = spdlog::stderr_color_mt(name);
    logger->set_pattern(std::string(kLogPattern));
    return logger;
}

std::string ReadyLine(std::string_view address, uint16_t port) {
    return std::string(kReady).append(address).append(":").append(std::to_string(port));
}

std::optional<uint16_t> ReadyPort(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // The last colon counts, as an IPv6 address has its own: "listening on ::1:8080" gives 8080.
    const auto colon = line.rfind(':');
    if (!line.starts_with(kReady) || colon == std::string_view::npos) return std::nullopt;
    unsigned port = 0;
    const char* end = line.data() + line.size();
    auto [at, ec] = std::from_chars(line.data() + colon + 1, end, port);
    // Digits must reach the end of the line: "80x", "0" and "65536" yield nothing.
    if (ec != std::errc{} || at != end || port == 0 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

}  // namespace cf
