#pragma once
// Logging as every Circlefall program does it: one line pattern, the same level names
// behind one `--log-level` option, and named loggers for code that runs without a world
// (the services, and the engine's clients used on their own). The line a service prints
// once it serves, and that a parent reads to learn where, is here too.
//
//   std::string level = "info";
//   cf::AddLogLevelOption(app, level);
//   CLI11_PARSE(app, argc, argv);
//   auto log = cf::ProcessLogger("rooms");
//   log->set_level(*cf::ParseLogLevel(level));
//   std::puts(cf::ReadyLine(address, port).c_str());
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

namespace cf {

// "[name] level: message"; the logger's name says who speaks, so no message repeats it.
inline constexpr std::string_view kLogPattern = "[%n] %^%l%$: %v";

// trace, debug, info, warn, error, critical, off.
std::optional<spdlog::level::level_enum> ParseLogLevel(std::string_view name);
CLI::Option* AddLogLevelOption(CLI::App& app, std::string& level);

// A logger of this process writing to stderr in kLogPattern, registered under `name`
// (the same one on every call).
std::shared_ptr<spdlog::logger> ProcessLogger(const std::string& name);

// "listening on ADDRESS:PORT": the first line a service prints on stdout once it serves.
std::string ReadyLine(std::string_view address, uint16_t port);
// The port of a ready line, or nothing for any other line.
std::optional<uint16_t> ReadyPort(std::string_view line);

}  // namespace cf
