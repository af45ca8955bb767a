#pragma once
// Number <-> text as the interface shows it. Independent of the process locale: '.' is the
// decimal point and ',' the group separator, always.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// Shortest plain decimal that reads back as the same float: 30 -> "30", 80.5 -> "80.5",
// 0.1f -> "0.1". Never exponent form. -0 prints "0"; NaN "NaN", infinities "Infinity"/"-Infinity".
std::string FormatFloatShortest(float value);

// The default float text: rounded to at most 7 significant digits, trailing zeros dropped,
// plain decimal (12 -> "12", 207 -> "207", 1234567.8 -> "1234568", 1/3 -> "0.3333333").
std::string FormatFloat(float value);

// Pattern "00": the nearest whole number (half away from zero), at least two digits, zero
// padded (5 -> "05", 30 -> "30", 120 -> "120"); negatives are "-" and the pattern of the size.
std::string FormatTwoDigits(float value);

// Pattern "#,###": the nearest whole number (half away from zero) with "," between groups of
// three (1234567 -> "1,234,567"); a value that rounds to 0 prints nothing (""), like the
// pattern; negatives are "-" and the pattern of the size.
std::string FormatGrouped(float value);

// Decimal text to number. Surrounding ASCII white space and a leading '+' or '-' are accepted;
// anything else around the number, an empty text, a value out of range, hex and inf/nan fail.
// Floats accept a fraction and an exponent ("2.5", "1e3").
std::optional<float> ParseFloat(std::string_view text);
std::optional<std::int32_t> ParseInt(std::string_view text);

}  // namespace cf
