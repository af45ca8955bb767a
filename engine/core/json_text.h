#pragma once
// JSON text from files, scripts and the wire. The nesting depth is checked on the text before
// anything is built, so a hostile file cannot drive a recursive copy or walk off the stack.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cf {

inline constexpr std::size_t kMaxJsonDepth = 256;

// The deepest nesting of objects and lists in the text (strings are skipped); stops counting
// once it passes limit.
inline std::size_t JsonNestingDepth(std::string_view text, std::size_t limit = kMaxJsonDepth) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Parses text; throws LoadError "<origin>: ..." when it is not JSON or nests past kMaxJsonDepth.
nlohmann::json ParseJsonText(std::string_view text, std::string_view origin);

}  // namespace cf
