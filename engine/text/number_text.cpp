#include "engine/text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace cf {

namespace {

std::optional<std::string> NonFiniteText(float value) {
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value < 0 ? "-Infinity" : "Infinity");
    return std::nullopt;
}

// Digits of a whole, non-negative double (exact: every float that large is already whole).
std::string WholeDigits(double whole) {
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole, std::chars_format::fixed, 0);
    return std::string(buffer.data(), result.ptr);
}

double RoundHalfAwayFromZero(float value) { return std::round(double(value)); }

std::string_view TrimSpace(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Splits an optional sign off the front; from_chars takes only '-' and only for signed types.
bool SplitSign(std::string_view& text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return negative;
}

bool StartsWithDigitOrPoint(std::string_view text) {
    return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}

}  // namespace

namespace {

// Lays out scientific text ("-d.ddde+XX", as to_chars writes it) as plain decimal, dropping
// trailing zeros of the fraction.
std::string PlainFromScientific(std::string_view sci) {
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = 0;
    std::string_view exponentText = sci.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits);
            out += '.';
            out += digits.substr(integerDigits);
        }
    }
    return out;
}

}  // namespace

std::string FormatFloatShortest(float value) {
    if (auto text = NonFiniteText(value)) return *text;
    if (value == 0.0f) return "0";
    // The shortest digits that read back, laid out plain: 1e20f prints as 1 and twenty zeros,
    // not as every digit of its exact binary value.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return PlainFromScientific(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

std::string FormatFloat(float value) {
    if (auto text = NonFiniteText(value)) return *text;
    if (value == 0.0f) return "0";
    // Seven significant digits: the float's exact value rounded once, half to even.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), double(value),
                                std::chars_format::scientific, 6);
    return PlainFromScientific(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

std::string FormatTwoDigits(float value) {
    if (auto text = NonFiniteText(value)) return *text;
    double whole = RoundHalfAwayFromZero(value);
    std::string digits = WholeDigits(std::abs(whole));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return whole < 0 ? "-" + digits : digits;
}

std::string FormatGrouped(float value) {
    if (auto text = NonFiniteText(value)) return *text;
    double whole = RoundHalfAwayFromZero(value);
    if (whole == 0.0) return "";
    std::string digits = WholeDigits(std::abs(whole));
    std::string out = whole < 0 ? "-" : "";
    std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out += digits.substr(i, 3);
    }
    return out;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = TrimSpace(text);
    bool negative = SplitSign(text);
    // from_chars would also take "inf", "nan" and hex digits after "0x"; none is a number here.
    if (!StartsWithDigitOrPoint(text)) return std::nullopt;
    const char* end = text.data() + text.size();
    float value = 0.0f;
    auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a float reads as the nearest float (0 or a subnormal); too big fails.
        double wide = 0.0;
        auto again = std::from_chars(text.data(), end, wide, std::chars_format::general);
        if (again.ec != std::errc() || again.ptr != end || !(std::abs(wide) < 1.0)) return std::nullopt;
        value = static_cast<float>(wide);
        result = again;
    }
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = TrimSpace(text);
    bool negative = SplitSign(text);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Parse the size wide, then apply the sign, so that -2147483648 is accepted.
    std::int64_t size = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), size);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    std::int64_t value = negative ? -size : size;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace cf
