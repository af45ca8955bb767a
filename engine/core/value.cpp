/*
 * Turns value kinds and values into short text. ValueTypeName serves method signatures with the
 * bare kind, while DescribeValue prints the content, picking the format at compile time from the
 * type the variant holds.
 */
#include "engine/core/value.h"

#include <sstream>

namespace cf {

std::string_view ValueTypeName(ValueType t) {
    switch (t) {
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Vector: return "vector";
        case ValueType::Rotation: return "rotation";
        case ValueType::IntArray: return "int[]";
        case ValueType::FloatArray: return "float[]";
        case ValueType::Record: return "record";
    }
    // Reached only by a number outside the enumerators, such as one cast from a bad index.
    return "?";
}

// Strings are quoted but not escaped, a rotation prints as x, y, z, w, and a record shows no
// content, since its type is erased.
std::string DescribeValue(const Value& v) {
    std::ostringstream s;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) s << (x ? "true" : "false");
            else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float>) s << x;
            else if constexpr (std::is_same_v<T, std::string>) s << '"' << x << '"';
            else if constexpr (std::is_same_v<T, glm::vec3>) s << '(' << x.x << ", " << x.y << ", " << x.z << ')';
            else if constexpr (std::is_same_v<T, glm::quat>)
                s << '(' << x.x << ", " << x.y << ", " << x.z << ", " << x.w << ')';
            else if constexpr (std::is_same_v<T, Record>) s << "record";
            else {
                // What remains are the two array kinds: {1, 2} gives "[1, 2]" and an empty one
                // "[]".
                s << '[';
                for (std::size_t i = 0; i < x.size(); ++i) s << (i ? ", " : "") << x[i];
                s << ']';
            }
        },
        v);
    return s.str();
}

}  // namespace cf
