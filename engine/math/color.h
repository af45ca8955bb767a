#pragma once

namespace cf {

// An RGBA colour with float channels in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// Colours compare like vectors: squared difference of the four channels below 1e-10. There is
// deliberately no operator==, so every comparison says which kind it means.
bool ApproxEqual(const Color& x, const Color& y);

// Blend channel by channel; t is clamped to [0, 1].
Color Lerp(const Color& x, const Color& y, float t);

namespace colors {
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
// The interface's yellow is a warm one: 255, 235, 4 in bytes.
inline constexpr Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace colors

}  // namespace cf
