#pragma once
// Where the frames' time goes. While a profile is attached (World::SetProfile), the world
// times each part of its frame with a steady clock and files it under the subsystem that
// ran it; what no part claims is "the rest". Detached, a frame pays one pointer test.
//
//     FrameProfile profile;
//     world.SetProfile(&profile);
//     world.RunFrames(9000, 1.0f / 30.0f);
//     std::fputs(profile.Report().c_str(), stdout);

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum class FrameSection : std::uint8_t {
    Physics,     // the physics step of the world's bodies and colliders, with its callbacks
    Navigation,  // the agents' step
    Animation,   // animators and tweens
    Interface,   // the interface: layout, input routing to buttons
    Network,     // rooms, account and web traffic
    Game,        // the components' frame and physics steps, first-runs, delayed calls, step functions
    Rest,        // everything else: input, sound, destruction, scene changes, the loop itself
    Count
};

inline constexpr std::size_t kFrameSectionCount = static_cast<std::size_t>(FrameSection::Count);

std::string_view FrameSectionName(FrameSection s);

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    void BeginFrame() {
        current_ = {};
        frameStart_ = Clock::now();
    }
    void Add(FrameSection s, Clock::duration d) { current_[static_cast<std::size_t>(s)] += d.count(); }
    void EndFrame();

    std::size_t frames() const { return frameTicks_.size(); }
    // Milliseconds per frame: the mean, a percentile (0..100) and a section's mean share.
    double meanMs() const;
    double percentileMs(double p) const;
    double sectionMs(FrameSection s) const;
    // The figures above as lines of text, one section per line.
    std::string Report() const;

private:
    Clock::time_point frameStart_{};
    std::array<Clock::rep, kFrameSectionCount> current_{};
    std::array<Clock::rep, kFrameSectionCount> totals_{};
    std::vector<Clock::rep> frameTicks_;
};

}  // namespace cf
