/*
 * Turns the client's running send totals into rates. Sampling holds the totals from the start of
 * the current window and raises two peaks when a window closes; the report reads the totals afresh
 * and adds those peaks. A run that sent something but never closed a window therefore shows a
 * busiest second of 0.
 */
#include "app/traffic_meter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace cf::app {

void TrafficMeter::Sample(Clock::time_point now) {
    const auto& sent = client_.Sent();
    // A default time point means no window is open yet. The first call only takes the totals as
    // its base, so traffic sent before it enters no peak.
    if (windowStart_ == Clock::time_point{}) {
        windowStart_ = now;
        windowMessages_ = sent.messages;
        windowBytes_ = sent.bytes;
        return;
    }
    // A window closes at the first sample a second or more after its start, hence the division by
    // its true length: 30 messages in 1.5 s count as 20.
    if (now - windowStart_ < std::chrono::seconds(1)) return;
    const double seconds = std::chrono::duration<double>(now - windowStart_).count();
    // The two peaks rise separately and may come from different windows.
    peakMessages_ = std::max(peakMessages_, static_cast<std::uint64_t>((sent.messages - windowMessages_) / seconds));
    peakBytes_ = std::max(peakBytes_, static_cast<std::uint64_t>((sent.bytes - windowBytes_) / seconds));
    windowStart_ = now;
    windowMessages_ = sent.messages;
    windowBytes_ = sent.bytes;
}

std::string TrafficMeter::Report(double wallSeconds) const {
    const auto& sent = client_.Sent();
    if (sent.messages == 0) return "";
    // Keeps the divisions finite when the wall time is zero.
    const double s = std::max(wallSeconds, 1e-9);
    std::string out = fmt::format(
        "sent to the room service: {} messages, {} bytes; {:.1f} messages/s and {:.0f} bytes/s over {:.1f} s of wall "
        "time, busiest second {} messages and {} bytes\n",
        sent.messages, sent.bytes, sent.messages / s, sent.bytes / s, wallSeconds, peakMessages_, peakBytes_);
    auto list = [&](const char* title, const auto& kinds) {
        // Copied into a vector to be sorted by message count; kinds with equal counts come in no
        // fixed order.
        std::vector<std::pair<std::string, NetClient::SentKind>> rows(kinds.begin(), kinds.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.messages > b.second.messages; });
        out += fmt::format("  {}:", title);
        for (const auto& [name, k] : rows) out += fmt::format(" {} {} ({:.1f}/s, {} B)", name, k.messages, k.messages / s, k.bytes);
        out += "\n";
    };
    list("by kind", sent.kinds);
    if (!sent.calls.empty()) list("calls", sent.calls);
    return out;
}

}  // namespace cf::app
