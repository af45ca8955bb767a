// Bounded mutation runs over the text parsers: random edits of valid inputs must never crash
// (the sanitizer build watches for stray reads) and must keep each parser's own promises.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/random.h"
#include "engine/text/number_text.h"
#include "engine/text/utf8.h"

namespace cf {
namespace {

std::string Mutate(std::string text, Pcg32& random) {
    int edits = 1 + int(random.NextBelow(4));
    for (int e = 0; e < edits; ++e) {
        auto at = text.empty() ? 0 : random.NextBelow(static_cast<std::uint32_t>(text.size()));
        auto byte = static_cast<char>(random.NextBelow(256));
        switch (random.NextBelow(3)) {
            case 0: text.insert(text.begin() + at, byte); break;
            case 1: if (!text.empty()) text.erase(at, 1); break;
            default: if (!text.empty()) text[at] = byte; break;
        }
    }
    return text;
}

TEST(TextMutation, NumberParsersAcceptOnlyWhatTheyCanReadBack) {
    const std::string seeds[] = {"12.5", "-3e4", "+7", "2147483647", " 0.001 ", "-0", "1e-38"};
    Pcg32 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text = Mutate(seeds[i % std::size(seeds)], random);
        if (auto value = ParseInt(text)) {
            ASSERT_EQ(ParseInt(std::to_string(*value)), value) << '"' << text << '"';
        }
        if (auto value = ParseFloat(text)) {
            ASSERT_TRUE(std::isfinite(*value)) << '"' << text << '"';
            ASSERT_EQ(ParseFloat(FormatFloatShortest(*value)), value) << '"' << text << '"';
        }
    }
}

TEST(TextMutation, Utf16CutsFallOnCharacterBoundaries) {
    const std::string seeds[] = {"a\xf0\x9f\x98\x80" "b", "\xe4\xb8\xad\xe6\x96\x87", "plain text", "\xc3\xa9t\xc3\xa9"};
    Pcg32 random(9);
    for (int i = 0; i < 20000; ++i) {
        std::string text = Mutate(seeds[i % std::size(seeds)], random);
        std::size_t length = Utf16Length(text);
        std::size_t max = random.NextBelow(static_cast<std::uint32_t>(length + 2));
        std::string_view cut = CutToUtf16Units(text, max);
        ASSERT_EQ(text.compare(0, cut.size(), cut), 0);
        ASSERT_LE(Utf16Length(cut), max);
        // A cut between characters leaves two pieces whose lengths add up to the whole.
        ASSERT_EQ(Utf16Length(cut) + Utf16Length(std::string_view(text).substr(cut.size())), length) << max;
    }
}

}  // namespace
}  // namespace cf
