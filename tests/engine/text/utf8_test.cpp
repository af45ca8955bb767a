#include <gtest/gtest.h>

#include <string>

#include "engine/text/utf8.h"

namespace cf {
namespace {

TEST(Utf16Length, CountsCodeUnits) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xc3\xa9", 1},                  // e acute, two bytes
        {"\xe4\xb8\xad\xe6\x96\x87", 2},  // two CJK characters
        {"\xf0\x9f\x98\x80", 2},          // outside the basic plane: a surrogate pair
        {"\xff", 1},                      // never valid
        {"\xe4\xb8", 2},                  // cut-off sequence: each byte alone
        {"\xc0\xaf", 2},                  // overlong form
        {"\xed\xa0\x80", 3},              // an encoded surrogate is not a character
        {std::string("a\0b", 3), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(CutToUtf16Units, NeverSplitsACharacter) {
    const std::string text = "a\xf0\x9f\x98\x80" "b\xe4\xb8\xad";  // a, emoji (2 units), b, CJK
    struct Case {
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},  // the emoji needs two units, only one is free
        {3, "a\xf0\x9f\x98\x80"},
        {4, "a\xf0\x9f\x98\x80" "b"},
        {5, text},
        {100, text},
    };
    for (const auto& c : cases) EXPECT_EQ(CutToUtf16Units(text, c.max), c.expected) << c.max;
    EXPECT_EQ(CutToUtf16Units("\xe4\xb8", 1), "\xe4");  // broken bytes are single units
}

}  // namespace
}  // namespace cf
