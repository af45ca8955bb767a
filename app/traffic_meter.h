#pragma once
// What the program sends to the room service, as `--profile` reports it: the messages and
// bytes of the run, of its busiest second of wall time (the service's rate caps count wall
// time), and the kinds and calls that make them up.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/net/net_client.h"

namespace cf::app {

class TrafficMeter {
public:
    using Clock = std::chrono::steady_clock;
    explicit TrafficMeter(const NetClient& client) : client_(client) {}
    // Once a frame.
    void Sample(Clock::time_point now);
    // "" when nothing was sent.
    std::string Report(double wallSeconds) const;

private:
    const NetClient& client_;
    Clock::time_point windowStart_{};
    std::uint64_t windowMessages_ = 0;
    std::uint64_t windowBytes_ = 0;
    std::uint64_t peakMessages_ = 0;
    std::uint64_t peakBytes_ = 0;
};

}  // namespace cf::app
