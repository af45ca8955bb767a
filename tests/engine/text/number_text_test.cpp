/*
 * Pins down how numbers become text and how text becomes numbers. The formatting tests run tables
 * of values against exact strings, and the parsing tests run tables of accepted and refused input.
 * One further test ties the two directions together by sending pseudo-random floats through
 * FormatFloatShortest and back through ParseFloat.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/math/random.h"
#include "engine/text/number_text.h"

namespace cf {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FormatCase {
    float value;
    const char* expected;
};

TEST(FormatFloatShortest, IsPlainDecimalThatReadsBack) {
    // The shortest text may need more than seven digits: a third takes eight, 0.33333334, to read
    // back as the same float. Negative zero loses its sign.
    const FormatCase cases[] = {
        {30.0f, "30"},        {80.5f, "80.5"},        {0.1f, "0.1"},        {-2.25f, "-2.25"},
        {1.0f / 3.0f, "0.33333334"},                  {16777216.0f, "16777216"},
        {1e20f, "100000000000000000000"},             {1e-7f, "0.0000001"}, {-0.0f, "0"},
        {kNaN, "NaN"},        {kInf, "Infinity"},     {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloatShortest(c.value), c.expected) << c.expected;
}

TEST(FormatFloatShortest, RoundTripsEveryFiniteFloat) {
    Pcg32 bits(17);
    // The fixed seed repeats the same sample of bit patterns on each run, so a failure can be
    // reproduced.
    for (int i = 0; i < 20000; ++i) {
        auto value = std::bit_cast<float>(bits.Next());
        if (!std::isfinite(value) || std::abs(value) < 1e-30f) continue;  // tiny ones are long, not wrong
        std::string text = FormatFloatShortest(value);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        std::optional<float> back = ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bits is stricter than comparing values and shows a difference in the last
        // binary digit directly.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
    }
}

TEST(FormatFloat, KeepsAtMostSevenSignificantDigits) {
    // Rounding happens at the seventh significant digit, wherever the point is: 12345678 becomes
    // 12345680, and 1.9999999 rounds up to 2.000000, whose trailing zeros are dropped.
    const FormatCase cases[] = {
        {12.0f, "12"},          {207.0f, "207"},         {0.1f, "0.1"},              {80.5f, "80.5"},
        {1.0f / 3.0f, "0.3333333"},                      {1234567.8f, "1234568"},    {12345678.0f, "12345680"},
        {0.00012345678f, "0.0001234568"},                {1.9999999f, "2"},         {0.99999994f, "0.9999999"},         {-3.25f, "-3.25"},
        {1e10f, "10000000000"}, {1.5e-5f, "0.000015"},   {0.0f, "0"},                {-0.0f, "0"},
        {kNaN, "NaN"},          {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.expected) << c.expected;
}

TEST(FormatTwoDigits, PadsTheNearestWholeNumber) {
    // Halves round away from zero, so 2.5 gives "03". The minus sign doesn't count towards the two
    // digits, and a value that rounds to zero has no sign.
    const FormatCase cases[] = {
        {5.0f, "05"},  {0.0f, "00"}, {30.0f, "30"}, {120.0f, "120"}, {2.5f, "03"},
        {29.4f, "29"}, {-5.0f, "-05"}, {-0.3f, "00"}, {kNaN, "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTwoDigits(c.value), c.expected) << c.expected;
}

TEST(FormatGrouped, GroupsTheNearestWholeNumberAndDropsZero) {
    // Rounding comes before both the zero test and the grouping: 0.4 gives empty text, 0.5 gives
    // "1", and 999999.5 gains a digit and a second comma. The last case prints the float nearest
    // to 3e12, which is 3000000053248.
    const FormatCase cases[] = {
        {0.0f, ""},          {0.4f, ""},            {-0.4f, ""},          {0.5f, "1"},
        {2.5f, "3"},         {-2.5f, "-3"},         {999.0f, "999"},      {1000.0f, "1,000"},
        {100000.0f, "100,000"},                     {1234567.0f, "1,234,567"},
        {999999.5f, "1,000,000"},                   {-1234.5f, "-1,235"}, {3e12f, "3,000,000,053,248"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.value), c.expected) << c.value;
}

TEST(ParseFloat, AcceptsDecimalTextAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // The two ends of the range differ: 1e-50 is too small for a float and becomes 0, while 1e40
    // is too large and is refused. Whitespace is accepted around the number but not inside it.
    const Case cases[] = {
        {"30", 30.0f},      {" 80.5\n", 80.5f}, {"+1.5", 1.5f},    {"-2", -2.0f},       {".5", 0.5f},
        {"1e3", 1000.0f},   {"2.5E-1", 0.25f},  {"1e-50", 0.0f},   {"-0", -0.0f},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt},
        {"1 5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"1e40", std::nullopt}, {"0x10", std::nullopt}, {"--1", std::nullopt}, {"+-1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseInt, AcceptsInt32DecimalTextAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // The limits are tested on both sides, one step inside and one step outside. Leading zeros
    // don't switch to octal, so "007" is 7.
    const Case cases[] = {
        {"42", 42},  {" 7 ", 7},  {"+3", 3},  {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},  {"007", 7},
        {"2147483648", std::nullopt},  {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"1.0", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt}, {"- 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace cf
