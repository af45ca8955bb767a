/*
 * Keeps the lines of an spdlog logger in memory, so a test can hand `logger` to the code under
 * test and then search what was written.
 */
#pragma once
#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace cf::test {

// A logger whose lines a test can read back.
struct LogCapture {
    // Declared before `logger`, since members are initialised in declaration order and the logger
    // takes this sink. Only the last 256 lines are kept.
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("settings", sink);

    LogCapture() { sink->set_pattern("%l %v"); }
    std::vector<std::string> Lines() const { return sink->last_formatted(); }
    // Counts matching lines, not matches: a line holding `part` twice adds one.
    std::size_t Count(const std::string& part) const {
        auto lines = Lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

}  // namespace cf::test
