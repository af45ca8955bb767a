#pragma once
#include "engine/math/types.h"

namespace cf {

// A half line: the rays through screen points that cameras hand to the physics queries.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace cf
