/*
 * Folds text byte by byte into a 32-bit hash, which can also be printed as signed decimal.
 */
#include "engine/text/string_hash.h"

#include <bit>

namespace cf {

std::uint32_t StableHash32(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        // Without the cast, bytes from 0x80 up could sign-extend into the upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string StableHashText(std::string_view text) {
    return std::to_string(std::bit_cast<std::int32_t>(StableHash32(text)));
}

}  // namespace cf
