#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cf {

// 32-bit FNV-1a over the bytes of the text (offset basis 2166136261, prime 16777619). Fixed
// for good: cache file names on players' devices are built from it, so it must give the same
// value in every run and every build.
std::uint32_t StableHash32(std::string_view text);

// The hash read as a signed 32-bit number, in decimal with its sign ("-1268878963").
std::string StableHashText(std::string_view text);

}  // namespace cf
