#pragma once
// The one layout of the generated JSON files: indented, with every value that fits on one
// line of at most `width` columns (its indent included) written on that line, so a point
// list reads one point a line and a list of objects one object a line. Ends with a line
// feed. Works for the plain and the key-order-keeping JSON types alike.

#include <cstddef>
#include <string>

namespace cf::tools {

namespace detail {
template <class Json>
void LayOut(const Json& j, std::size_t indent, std::size_t width, std::string& out) {
    const std::string flat = j.dump();
    if (!j.is_structured() || j.empty() || indent + flat.size() <= width) {
        out += flat;
        return;
    }
    const std::string pad(indent + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (j.is_object()) out += Json(it.key()).dump() + ": ";
        LayOut(*it, indent + 2, width, out);
    }
    out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}
}  // namespace detail

template <class Json>
std::string LayOutJson(const Json& j, std::size_t width) {
    std::string out;
    detail::LayOut(j, 0, width, out);
    out += "\n";
    return out;
}

}  // namespace cf::tools
