/*
 * Checks user input against fixed or configured limits and words the reason for each refusal. User
 * names, passwords and data keys are held to ASCII sets, so their byte count is also their
 * character count. Display names may be any clean UTF-8 and are decoded to count code points. The
 * functions keep no state and stop at the first rule broken.
 */
#include "services/accounts/rules.h"

#include <algorithm>
#include <cstdint>

namespace cf::accounts {
namespace {

std::string LengthReason(std::size_t min, std::size_t max) {
    return "must be " + std::to_string(min) + " to " + std::to_string(max) + " characters";
}

// Counts code points of well-formed UTF-8 without control characters; nothing when the text is not.
std::optional<std::size_t> CountCleanUtf8(std::string_view text) {
    // `count` goes up once per sequence in the loop header, while `i` moves by whole sequences in
    // the body. Empty text gives 0, not a refusal.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // The lead byte's high bits tell how many continuation bytes follow, and its low bits
        // begin the code point.
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) return std::nullopt;  // truncated sequence
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits. For C3 A9, the lead gives 3 and the next byte
            // 0x29, so the result is (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, values past the end of Unicode and surrogates. C0 80 decodes to
        // 0, below the 0x80 that two bytes must reach, so no character has a second spelling.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        // Control characters are the range below 0x20, and 0x7F through 0x9F.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return std::nullopt;
        i += extra + 1;
    }
    return count;
}

bool AllIn(std::string_view text, char lo, char hi) {
    // Bytes from 0x80 up fail whether char is signed or not: they compare either below `lo` or
    // above '~'. Empty text passes, so callers check the length first.
    return std::all_of(text.begin(), text.end(), [&](char c) { return c >= lo && c <= hi; });
}

}  // namespace

std::optional<std::string> CheckUsername(std::string_view name) {
    if (name.size() < kUsernameMin || name.size() > kUsernameMax) return LengthReason(kUsernameMin, kUsernameMax);
    if (!AllIn(name, '!', '~')) return "only printable characters without spaces";
    return std::nullopt;
}

std::optional<std::string> CheckPassword(std::string_view password) {
    if (password.size() < kPasswordMin || password.size() > kPasswordMax) {
        return LengthReason(kPasswordMin, kPasswordMax);
    }
    if (!AllIn(password, ' ', '~')) return "only printable characters";
    return std::nullopt;
}

std::optional<std::string> CheckDisplayName(std::string_view name) {
    const auto count = CountCleanUtf8(name);
    if (!count) return "only printable characters";
    // The limit is in code points: 100 two-byte letters pass although they take 200 bytes.
    if (*count < kDisplayNameMin || *count > kDisplayNameMax) return LengthReason(kDisplayNameMin, kDisplayNameMax);
    return std::nullopt;
}

std::optional<std::string> CheckDataKey(std::string_view key, const DataLimits& limits) {
    if (key.empty() || key.size() > limits.max_key_bytes) {
        return "keys must be 1 to " + std::to_string(limits.max_key_bytes) + " bytes";
    }
    // Spelled-out ranges keep the result independent of the C locale.
    const bool clean = std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
    if (!clean) return "keys hold only letters, digits, '_', '-' and '.'";
    return std::nullopt;
}

std::optional<std::string> CheckDataValue(std::string_view value, const DataLimits& limits) {
    // An empty value passes, and so does one of exactly the maximum size.
    if (value.size() > limits.max_value_bytes) {
        return "values must be at most " + std::to_string(limits.max_value_bytes) + " bytes";
    }
    return std::nullopt;
}

}  // namespace cf::accounts
