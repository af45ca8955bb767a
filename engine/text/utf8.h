#pragma once
// The interface counts text lengths in UTF-16 code units (an input field's character limit,
// for one); the engine keeps text as UTF-8. These helpers bridge the two.
#include <cstddef>
#include <string_view>

namespace cf {

// Length in UTF-16 code units: 1 per character below U+10000, 2 above. A byte that does not
// start a well-formed UTF-8 sequence counts as one unit, as the replacement character would.
std::size_t Utf16Length(std::string_view utf8);

// The longest prefix of utf8 that is at most maxUnits UTF-16 units long, never splitting a
// character (a character needing two units is left out when only one is free).
std::string_view CutToUtf16Units(std::string_view utf8, std::size_t maxUnits);

}  // namespace cf
