#pragma once
// Interpolation of a remote view's observed state. Samples arrive unreliably at the
// owner's send rate; the track replays them a fixed delay behind the newest, so motion
// stays smooth across a late or lost sample.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "protocol/rooms/messages.h"

namespace cf {

struct StateSample {
    rooms::Vec3 position;
    rooms::Quat rotation;
    std::vector<float> params;
};

class StateTrack {
public:
    // 100 ms covers two samples at 20 Hz and one at 10 Hz.
    explicit StateTrack(uint32_t delay_ms = 100, std::size_t capacity = 32);

    // local_ms: the receiver's clock when the sample arrived.
    void Push(const rooms::wire::StateEntry& entry, uint32_t local_ms);
    // The state to show at local_ms; holds the newest sample rather than extrapolating.
    std::optional<StateSample> Sample(uint32_t local_ms) const;
    std::size_t Size() const { return samples_.size(); }

private:
    struct Snapshot {
        uint32_t time_ms;  // the owner's clock
        StateSample state;
    };
    uint32_t delay_ms_;
    std::size_t capacity_;
    std::deque<Snapshot> samples_;
    std::optional<int64_t> offset_;  // smallest local-minus-owner time seen: the least delayed sample
};

StateSample Interpolate(const StateSample& a, const StateSample& b, float t);

}  // namespace cf
