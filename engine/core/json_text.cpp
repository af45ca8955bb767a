/*
 * Checks nesting depth before parsing, and reports both failures as a LoadError.
 */
#include "engine/core/json_text.h"

#include <string>

#include "engine/core/content.h"

namespace cf {

nlohmann::json ParseJsonText(std::string_view text, std::string_view origin) {
    if (JsonNestingDepth(text) > kMaxJsonDepth)
        throw LoadError(std::string(origin) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With exceptions off, bad text yields a discarded value, tested next.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw LoadError(std::string(origin) + ": not valid JSON");
    return j;
}

}  // namespace cf
