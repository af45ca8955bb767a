#pragma once
// Compact observed-state samples. A sample's position is kept to 1/256 of a unit within
// ±32,767 units (as three floats beyond), its rotation as the three smallest components
// of the unit quaternion in 10 bits each, its view id and time as the difference from
// the previous sample of the list, and only the animator values that changed.
#include <cstddef>
#include <vector>

#include "protocol/rooms/codec.h"

namespace cf::rooms::wire {

struct StateEntry;

// The largest error a packed sample adds: per position axis (within the range), and
// per quaternion component.
inline constexpr float kPositionStep = 1.0f / 256.0f;
inline constexpr float kMaxPositionError = kPositionStep / 2;
inline constexpr float kQuantisedPositionLimit = 32767.0f;
inline constexpr float kMaxRotationComponentError = 0.0008f;

// The rule of a list of samples; the count travels as a 16-bit number as other lists do.
struct PackedSamples {
    uint32_t min_count;
    uint32_t max_count;
};

bool Put(Writer& w, const std::vector<StateEntry>& list, const PackedSamples& rule, Error& e);
bool Get(Reader& r, std::vector<StateEntry>& list, const PackedSamples& rule, Error& e);

// An upper bound of one sample's packed size, for filling packets under the MTU.
std::size_t PackedSampleBound(const StateEntry& entry);

// The animator values of a sample as a whole list when `params_mask` is 0, else the
// values of the set bits.
uint32_t FullMask(std::size_t count);

// A view's animator values as far as samples have told them: what a relay or a receiver
// keeps, since a sample carries only the values that changed.
struct ParamMemory {
    std::vector<float> values;
    uint32_t known = 0;

    // Takes the values a sample carries, and returns the bits they set. A sample of
    // another count starts the list afresh.
    uint32_t Take(const StateEntry& sample);
    bool Complete() const { return known == FullMask(values.size()); }
    // The values of the set bits, in order.
    std::vector<float> Pick(uint32_t mask) const;
};

}  // namespace cf::rooms::wire
