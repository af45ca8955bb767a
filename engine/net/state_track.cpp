/*
 * Buffers a remote view's samples in the order of the owner's clock and blends the pair around the
 * moment to show. Push keeps the samples and the smallest clock offset; Sample uses that offset
 * and the delay to turn local time into owner time, then hands the two neighbours to Interpolate.
 * Both must be given times from the same local clock.
 */
#include "engine/net/state_track.h"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// Clock differences are taken modulo 2^32 so a wrapped clock still orders correctly.
int32_t Diff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

StateSample Interpolate(const StateSample& a, const StateSample& b, float t) {
    StateSample out;
    out.position = {Lerp(a.position.x, b.position.x, t), Lerp(a.position.y, b.position.y, t),
                    Lerp(a.position.z, b.position.z, t)};
    // Normalised lerp along the shorter arc: at 10-20 Hz the steps are small enough that
    // it is indistinguishable from a full slerp.
    rooms::Quat q = b.rotation;
    float dot = a.rotation.x * q.x + a.rotation.y * q.y + a.rotation.z * q.z + a.rotation.w * q.w;
    // q and -q are the same rotation; the sign nearer to a is the one blended.
    if (dot < 0) q = {-q.x, -q.y, -q.z, -q.w};
    rooms::Quat r{Lerp(a.rotation.x, q.x, t), Lerp(a.rotation.y, q.y, t), Lerp(a.rotation.z, q.z, t),
                  Lerp(a.rotation.w, q.w, t)};
    float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    out.rotation = len > 0 ? rooms::Quat{r.x / len, r.y / len, r.z / len, r.w / len} : b.rotation;
    // Lists of different lengths cannot be paired, so b's is taken whole, without blending.
    if (a.params.size() == b.params.size()) {
        out.params.resize(a.params.size());
        for (std::size_t i = 0; i < a.params.size(); ++i) out.params[i] = Lerp(a.params[i], b.params[i], t);
    } else {
        out.params = b.params;
    }
    return out;
}

// A blend needs two samples, so a smaller capacity is raised to 2.
StateTrack::StateTrack(uint32_t delay_ms, std::size_t capacity) : delay_ms_(delay_ms), capacity_(std::max<std::size_t>(capacity, 2)) {}

void StateTrack::Push(const rooms::wire::StateEntry& entry, uint32_t local_ms) {
    // Times in samples_ strictly increase, so the span that Sample divides by is never zero.
    if (!samples_.empty() && Diff(entry.time_ms, samples_.back().time_ms) <= 0) return;  // late or repeated
    int64_t offset = Diff(local_ms, entry.time_ms);
    if (!offset_ || offset < *offset_) offset_ = offset;
    samples_.push_back({entry.time_ms, {entry.position, entry.rotation, entry.params}});
    while (samples_.size() > capacity_) samples_.pop_front();
}

std::optional<StateSample> StateTrack::Sample(uint32_t local_ms) const {
    if (samples_.empty()) return std::nullopt;
    // Owner time 1000 arriving at local 5020 gives offset 4020. With a delay of 100, local 5150
    // becomes 1030; between samples at 1000 and 1050, t is 0.6.
    uint32_t target = static_cast<uint32_t>(static_cast<int64_t>(local_ms) - *offset_ - delay_ms_);
    if (Diff(target, samples_.front().time_ms) <= 0) return samples_.front().state;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        const Snapshot& b = samples_[i];
        if (Diff(target, b.time_ms) <= 0) {
            const Snapshot& a = samples_[i - 1];
            float span = static_cast<float>(Diff(b.time_ms, a.time_ms));
            float t = static_cast<float>(Diff(target, a.time_ms)) / span;
            return Interpolate(a.state, b.state, t);
        }
    }
    return samples_.back().state;
}

}  // namespace cf
