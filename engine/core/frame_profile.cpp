/*
 * Turns clock ticks collected per frame into averages, percentiles and a text report. BeginFrame
 * clears the current frame's sections, Add fills them, and EndFrame folds them into running totals
 * and stores the frame's length. Everything stays in raw ticks until a figure is asked for, when
 * ToMs converts it.
 */
#include "engine/core/frame_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cf {

namespace {

// Takes a double so that averages keep their fraction. With a nanosecond clock, 2,500,000 ticks
// give 2.5 ms.
double ToMs(double ticks) {
    using Period = FrameProfile::Clock::period;
    return ticks * 1000.0 * static_cast<double>(Period::num) / static_cast<double>(Period::den);
}

}  // namespace

std::string_view FrameSectionName(FrameSection s) {
    switch (s) {
        case FrameSection::Physics: return "physics";
        case FrameSection::Navigation: return "navigation";
        case FrameSection::Animation: return "animation";
        case FrameSection::Interface: return "interface";
        case FrameSection::Network: return "network";
        case FrameSection::Game: return "game frame steps";
        case FrameSection::Rest: return "the rest";
        case FrameSection::Count: break;
    }
    return "?";
}

// Needs its own BeginFrame each time, because current_ is not cleared here.
void FrameProfile::EndFrame() {
    const Clock::rep total = (Clock::now() - frameStart_).count();
    Clock::rep claimed = 0;
    for (std::size_t i = 0; i < kFrameSectionCount; ++i) {
        totals_[i] += current_[i];
        claimed += current_[i];
    }
    // Of 100 ticks with 70 claimed, 30 go to Rest. Sections that overlap can claim more than the
    // frame lasted, and the clamp keeps Rest from shrinking then.
    totals_[static_cast<std::size_t>(FrameSection::Rest)] += std::max<Clock::rep>(0, total - claimed);
    frameTicks_.push_back(total);
}

double FrameProfile::meanMs() const {
    if (frameTicks_.empty()) return 0;
    double sum = 0;
    for (auto t : frameTicks_) sum += static_cast<double>(t);
    return ToMs(sum / static_cast<double>(frameTicks_.size()));
}

double FrameProfile::percentileMs(double p) const {
    if (frameTicks_.empty()) return 0;
    // Sorting works on a copy, as nth_element reorders its range.
    std::vector<Clock::rep> sorted = frameTicks_;
    // Nearest rank, counted from 1: for 10 frames and p = 99, 9.9 rounds up to 10, which is index
    // 9. For p = 0 the rank is raised to 1, so the shortest frame is returned.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    const auto at = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return ToMs(static_cast<double>(sorted[at]));
}

double FrameProfile::sectionMs(FrameSection s) const {
    if (frameTicks_.empty()) return 0;
    return ToMs(static_cast<double>(totals_[static_cast<std::size_t>(s)]) / static_cast<double>(frameTicks_.size()));
}

std::string FrameProfile::Report() const {
    const double mean = meanMs();
    char line[160];
    std::snprintf(line, sizeof line, "frame profile: %zu frames, mean %.4f ms, p99 %.4f ms\n", frames(), mean,
                  percentileMs(99));
    std::string out = line;
    for (std::size_t i = 0; i < kFrameSectionCount; ++i) {
        const auto s = static_cast<FrameSection>(i);
        const double ms = sectionMs(s);
        // A string_view need not end in a null character, hence the temporary string for %s.
        std::snprintf(line, sizeof line, "  %-17s %.4f ms  %5.1f %%\n", std::string(FrameSectionName(s)).c_str(), ms,
                      mean > 0 ? 100.0 * ms / mean : 0.0);
        out += line;
    }
    return out;
}

}  // namespace cf
