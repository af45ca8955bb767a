/*
 * Walks UTF-8 text one character at a time to count it, or cut it, in UTF-16 units. Both public
 * functions step through NextCharacter, so they agree on every character's size. It checks the
 * length before reading continuation bytes and always advances by at least one byte, so malformed
 * text can't stall the loops.
 */
#include "engine/text/utf8.h"

#include <cstdint>

namespace cf {

namespace {

struct Character {
    std::size_t bytes;   // length of the sequence in the text
    std::size_t units;   // UTF-16 code units it takes
};

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
Character NextCharacter(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(at);
    if (lead < 0x80) return {1, 1};
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by a byte under A0 would be overlong, and ED followed by one over 9F a
        // surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, 1};
    }
    if (at + length > text.size()) return {1, 1};
    if (byte(at + 1) < low || byte(at + 1) > high) return {1, 1};
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {1, 1};
    }
    return {length, length == 4 ? 2u : 1u};
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        Character c = NextCharacter(utf8, at);
        at += c.bytes;
        units += c.units;
    }
    return units;
}

std::string_view CutToUtf16Units(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        Character c = NextCharacter(utf8, at);
        // Stops instead of skipping ahead: with maxUnits 2, "a" and then a four-byte character
        // gives 1 + 2 > 2, so only "a" is kept.
        if (units + c.units > maxUnits) break;
        units += c.units;
        at += c.bytes;
    }
    return utf8.substr(0, at);
}

}  // namespace cf
