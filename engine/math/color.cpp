/*
 * Compares and blends colours over all four channels, alpha included.
 */
#include "engine/math/color.h"

#include "engine/math/scalar.h"

namespace cf {

bool ApproxEqual(const Color& x, const Color& y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    // The limit is on squared distance, so it means a distance of 1e-5.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Color Lerp(const Color& x, const Color& y, float t) {
    t = Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace cf
