/*
 * Writes and reads lists of StateEntry samples in a compact binary form. Put sends the count and
 * passes each sample to PutSample; Get takes the same fields in the same order through GetSample,
 * so a change on one side needs its match on the other. A sample after the first is coded against
 * the one before it, so a list can only be decoded from its start. ParamMemory stands beside this
 * and gathers a whole value list out of samples that carry only some of the values.
 */
#include "protocol/rooms/state_packing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "protocol/rooms/messages.h"

namespace cf::rooms::wire {
namespace {

constexpr uint8_t kFullPosition = 1;
constexpr uint8_t kHasParams = 2;
constexpr int kRotationBits = 10;
constexpr float kRotationRange = 0.70710678f;  // no smallest component is beyond 1/sqrt(2)
// An even number of steps, so that 0 (and with it the identity) is exact.
constexpr uint32_t kRotationSteps = (1u << kRotationBits) - 2;
constexpr uint32_t kRotationMask = (1u << kRotationBits) - 1;
// Index 3 (w) as the largest and step 511 for x, y and z: 511 / 1022 is exactly one half, which
// unpacks to 0, so this reads back as no rotation.
constexpr uint32_t kIdentityBits = (3u << 30) | (kRotationSteps / 2 << 20) | (kRotationSteps / 2 << 10) | kRotationSteps / 2;

void PutVarint(Writer& w, uint32_t v) {
    while (v >= 0x80) {
        w.U8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    w.U8(static_cast<uint8_t>(v));
}
bool GetVarint(Reader& r, uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b;
        if (!r.U8(b)) return false;
        // The fifth byte has room only for bits 28 to 31. The same test refuses a continuation bit
        // there, so no sixth byte is read.
        if (shift == 28 && b > 0x0f) return false;
        v |= static_cast<uint32_t>(b & 0x7f) << shift;
        // One spelling per number: a longer one ending in a zero byte is refused.
        if (!(b & 0x80)) return shift == 0 || b != 0;
    }
    return false;
}
// Folds the sign into the lowest bit so that small differences either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3, and -64 to 63 fit one varint byte.
uint32_t ZigZag(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
int32_t UnZigZag(uint32_t v) { return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1)); }

// At the limit a position is 32767 * 256 = 8,388,352 steps, just below the 8,388,608 where a
// signed 24-bit number ends, so PutAxis must be given only positions that pass here.
bool Quantisable(const Vec3& p) {
    return std::fabs(p.x) <= kQuantisedPositionLimit && std::fabs(p.y) <= kQuantisedPositionLimit &&
           std::fabs(p.z) <= kQuantisedPositionLimit;
}
void PutAxis(Writer& w, float v) {
    // Rounds to the nearest 1/256 and keeps the low 24 bits in two's complement: 1.5 is 384, sent
    // as 80 01 00, and -1/256 is -1, sent as FF FF FF.
    auto q = static_cast<int32_t>(std::lround(v / kPositionStep));
    auto u = static_cast<uint32_t>(q);
    w.U8(static_cast<uint8_t>(u));
    w.U8(static_cast<uint8_t>(u >> 8));
    w.U8(static_cast<uint8_t>(u >> 16));
}
bool GetAxis(Reader& r, float& v) {
    uint8_t b0, b1, b2;
    if (!r.U8(b0) || !r.U8(b1) || !r.U8(b2)) return false;
    uint32_t u = b0 | (b1 << 8) | (static_cast<uint32_t>(b2) << 16);
    int32_t q = static_cast<int32_t>(u << 8) >> 8;  // sign-extends the 24 bits
    v = static_cast<float>(q) * kPositionStep;
    return true;
}

// The index of the largest component in the top two bits, the other three in order.
// A near-unit quaternion is packed as it stands (an unpacked one then packs to the same
// bits); any other is normalised first.
uint32_t PackRotation(const Quat& in) {
    float c[4] = {in.x, in.y, in.z, in.w};
    float norm = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    if (!(norm > 1e-6f)) return kIdentityBits;  // no rotation
    bool unit = std::fabs(norm - 1.0f) < 0.01f;
    int largest = 0;
    for (int i = 0; i < 4; ++i) {
        if (!unit) c[i] /= norm;
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    }
    float sign = c[largest] < 0 ? -1.0f : 1.0f;  // q and -q are the same rotation
    uint32_t bits = static_cast<uint32_t>(largest) << 30;
    int shift = 20;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        // Maps -0.7071..0.7071 to the steps 0..1022. The clamp matters because a quaternion taken
        // as near-unit may be up to 1% too long. A component of 0.5 gives t = 0.8536 and step 872,
        // which unpacks to about 0.4995.
        float t = (std::clamp(c[i] * sign, -kRotationRange, kRotationRange) + kRotationRange) / (2 * kRotationRange);
        bits |= static_cast<uint32_t>(std::lround(t * kRotationSteps)) << shift;
        shift -= kRotationBits;
    }
    return bits;
}

// The largest component comes back just above every other one, so packing the result
// picks the same index again; bits no packer makes are refused.
bool UnpackRotation(uint32_t bits, Quat& out) {
    float c[4];
    int largest = static_cast<int>(bits >> 30);
    int shift = 20;
    float sum = 0;
    float biggest_other = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        uint32_t k = (bits >> shift) & kRotationMask;
        if (k > kRotationSteps) return false;
        float t = static_cast<float>(k) / kRotationSteps;
        c[i] = t * 2 * kRotationRange - kRotationRange;
        sum += c[i] * c[i];
        biggest_other = std::max(biggest_other, std::fabs(c[i]));
        shift -= kRotationBits;
    }
    // A sum over 1 would leave a negative number under the square root below.
    if (sum > 1.0f) return false;
    // Rounding can leave the largest a little below another in a near tie; far below,
    // no packer made these bits.
    float rebuilt = std::sqrt(1.0f - sum);
    if (rebuilt < biggest_other - 0.004f) return false;
    c[largest] = std::max(rebuilt, std::nextafter(biggest_other, 2.0f));
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool FailAt(Error& e, const char* field, std::string what) {
    Fail(e, std::move(what));
    Within(e, field);
    return false;
}

// Makes all its checks before the first byte, so a refused sample adds nothing of its own to the
// writer. `previous` is the sample before it in the list, or null for the first, which is then
// coded against 0.
bool PutSample(Writer& w, const StateEntry& s, const StateEntry* previous, Error& e) {
    if (s.view_id < 1) return FailAt(e, "view_id", std::to_string(s.view_id) + " outside 1..");
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z)) {
        return FailAt(e, "position", "not finite");
    }
    if (!std::isfinite(s.rotation.x) || !std::isfinite(s.rotation.y) || !std::isfinite(s.rotation.z) ||
        !std::isfinite(s.rotation.w)) {
        return FailAt(e, "rotation", "not finite");
    }
    uint32_t mask = s.params_mask;
    std::size_t count = s.param_count;
    if (mask == 0 && !s.params.empty()) {
        count = s.params.size();
        mask = FullMask(count);
    }
    if (count > kMaxStateParams) return FailAt(e, "params", "count " + std::to_string(count) + " over " + std::to_string(kMaxStateParams));
    // Each set bit must lie below the count and stand for exactly one value: count 4 with mask
    // 0b1010 needs two values.
    if ((mask & ~FullMask(count)) != 0 || static_cast<std::size_t>(std::popcount(mask)) != s.params.size()) {
        return FailAt(e, "params", "the mask does not match the values");
    }
    for (float p : s.params) {
        if (!std::isfinite(p)) return FailAt(e, "params", "not finite");
    }
    PutVarint(w, ZigZag(static_cast<int32_t>(static_cast<uint32_t>(s.view_id) - (previous ? static_cast<uint32_t>(previous->view_id) : 0u))));
    // Unsigned subtraction lets the time run past its 32-bit end: from 4294967290 to 4 is a
    // difference of 10, and the unsigned addition in GetSample lands on 4 again.
    PutVarint(w, ZigZag(static_cast<int32_t>(s.time_ms - (previous ? previous->time_ms : 0u))));
    bool quantised = Quantisable(s.position);
    w.U8(static_cast<uint8_t>((quantised ? 0 : kFullPosition) | (mask ? kHasParams : 0)));
    if (quantised) {
        PutAxis(w, s.position.x);
        PutAxis(w, s.position.y);
        PutAxis(w, s.position.z);
    } else {
        PutFloat(w, s.position.x);
        PutFloat(w, s.position.y);
        PutFloat(w, s.position.z);
    }
    w.U32(PackRotation(s.rotation));
    if (mask) {
        w.U8(static_cast<uint8_t>(count));
        PutVarint(w, mask);
        for (float p : s.params) PutFloat(w, p);
    }
    return true;
}

bool GetSample(Reader& r, StateEntry& s, const StateEntry* previous, Error& e) {
    uint32_t view_delta, time_delta, rotation;
    uint8_t flags;
    if (!GetVarint(r, view_delta)) return FailAt(e, "view_id", "truncated or overlong");
    // Added in 64 bits, so a large difference shows up as out of range instead of overflowing.
    int64_t view = static_cast<int64_t>(previous ? previous->view_id : 0) + UnZigZag(view_delta);
    if (view < 1 || view > std::numeric_limits<int32_t>::max()) return FailAt(e, "view_id", std::to_string(view) + " outside 1..");
    s.view_id = static_cast<int32_t>(view);
    if (!GetVarint(r, time_delta)) return FailAt(e, "time_ms", "truncated or overlong");
    s.time_ms = (previous ? previous->time_ms : 0u) + static_cast<uint32_t>(UnZigZag(time_delta));
    if (!r.U8(flags)) return FailAt(e, "flags", "truncated");
    if (flags & ~(kFullPosition | kHasParams)) return FailAt(e, "flags", "unknown flags " + std::to_string(flags));
    if (flags & kFullPosition) {
        if (!GetFloat(r, s.position.x) || !GetFloat(r, s.position.y) || !GetFloat(r, s.position.z)) {
            return FailAt(e, "position", "truncated");
        }
        if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z)) {
            return FailAt(e, "position", "not finite");
        }
        if (Quantisable(s.position)) return FailAt(e, "position", "full floats for a position in the packed range");
    } else {
        if (!GetAxis(r, s.position.x) || !GetAxis(r, s.position.y) || !GetAxis(r, s.position.z)) {
            return FailAt(e, "position", "truncated");
        }
        if (!Quantisable(s.position)) return FailAt(e, "position", "outside the packed range");
    }
    if (!r.U32(rotation)) return FailAt(e, "rotation", "truncated");
    if (!UnpackRotation(rotation, s.rotation)) return FailAt(e, "rotation", "not a unit quaternion");
    s.params.clear();
    s.param_count = 0;
    s.params_mask = 0;
    if (flags & kHasParams) {
        uint8_t count;
        uint32_t mask;
        if (!r.U8(count) || !GetVarint(r, mask)) return FailAt(e, "params", "truncated");
        if (count > kMaxStateParams) {
            return FailAt(e, "params", "count " + std::to_string(count) + " over " + std::to_string(kMaxStateParams));
        }
        // PutSample leaves the flag out when there are no values, so a mask of 0 is refused here.
        // With the bits held below the count, the resize that follows is bounded by
        // kMaxStateParams.
        if (mask == 0 || (mask & ~FullMask(count)) != 0) return FailAt(e, "params", "mask outside the count");
        s.params.resize(static_cast<std::size_t>(std::popcount(mask)));
        for (float& p : s.params) {
            if (!GetFloat(r, p)) return FailAt(e, "params", "truncated");
            if (!std::isfinite(p)) return FailAt(e, "params", "not finite");
        }
        // A whole list travels with no mask, so it re-packs the same way.
        if (mask != FullMask(count)) {
            s.param_count = count;
            s.params_mask = mask;
        }
    }
    return true;
}

}  // namespace

// Shifting a 32-bit number by 32 is undefined, hence the separate case. Count 3 gives 0b111 and
// count 0 gives 0.
uint32_t FullMask(std::size_t count) { return count >= 32 ? ~0u : (1u << count) - 1; }

uint32_t ParamMemory::Take(const StateEntry& sample) {
    if (sample.params_mask == 0 && sample.params.empty()) return 0;
    std::size_t count = sample.params_mask ? sample.param_count : sample.params.size();
    uint32_t mask = sample.params_mask ? sample.params_mask : FullMask(count);
    if (count != values.size()) {
        values.assign(count, 0.0f);
        known = 0;
    }
    // The values arrive without gaps, so `next` moves only on a set bit. With four values, mask
    // 0b1010 and {0.5, 2} set values[1] and values[3]; Complete() stays false until bits 0 and 2
    // have come as well.
    std::size_t next = 0;
    for (std::size_t i = 0; i < count && next < sample.params.size(); ++i) {
        if (mask & (1u << i)) values[i] = sample.params[next++];
    }
    known |= mask;
    return mask;
}

// Does not look at `known`: a bit whose value has not come yet yields the 0.0 that Take filled in,
// so a caller who cares must check first. Bits past the end of the list are ignored.
std::vector<float> ParamMemory::Pick(uint32_t mask) const {
    std::vector<float> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (mask & (1u << i)) out.push_back(values[i]);
    }
    return out;
}

// View id and time varints, flags, position as three floats, rotation, count, mask varint, then
// the values. Two values give 33 + 8 = 41 bytes. A new field in PutSample has to be added here
// too.
std::size_t PackedSampleBound(const StateEntry& s) { return 5 + 5 + 1 + 12 + 4 + 1 + 5 + 4 * s.params.size(); }

bool Put(Writer& w, const std::vector<StateEntry>& list, const PackedSamples& rule, Error& e) {
    if (!CountWithin(list.size(), rule.min_count, rule.max_count, e)) return false;
    w.U16(static_cast<uint16_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // On failure the writer already holds the count and the samples before the refused one, so
        // its content is not a complete list.
        if (!PutSample(w, list[i], i ? &list[i - 1] : nullptr, e)) {
            Within(e, "[" + std::to_string(i) + "]");
            return false;
        }
    }
    return true;
}

// GetSample reads list[i - 1] for the differences, so entries must be decoded in rising order,
// each finished before the next begins.
bool Get(Reader& r, std::vector<StateEntry>& list, const PackedSamples& rule, Error& e) {
    return GetList(r, list, rule.min_count, rule.max_count, e,
                   [&](std::size_t i) { return GetSample(r, list[i], i ? &list[i - 1] : nullptr, e); });
}

}  // namespace cf::rooms::wire
