/*
 * Holds the tree from which scenes and templates are written, and the helpers that build its JSON.
 * Callers chain the setters on a Node, attach components and children, and ToJson then walks the
 * tree from the root down. Numbers are rounded on the way, by Component for fields and by Vector
 * for poses, so that tiny floating-point differences do not show up in the files.
 */
#include "tools/scenegen/node.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <cstdio>
#include <stdexcept>

#include "tools/common/json_layout.h"

namespace cf::scenegen {

namespace {

void RoundNumbers(Json& j) {
    // Only floating-point values are rounded; integers keep their type, and arrays and objects are
    // searched to any depth.
    if (j.is_number_float()) j = Round(j.get<double>());
    else if (j.is_structured())
        for (auto& e : j) RoundNumbers(e);
}

}  // namespace

// Keeps four decimals: 0.123456 becomes 0.1235. A value such as -0.00001 rounds to negative zero,
// which compares equal to 0.0 and is replaced by it.
double Round(double v) {
    double r = std::round(v * 1e4) / 1e4;
    return r == 0.0 ? 0.0 : r;  // no "-0" in the files
}

Json Vector(const Vec3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

Json Ref(const std::string& path) { return Json{{"ref", path}}; }

Json Component(std::string_view type, Json fields) {
    Json c;
    c["type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The entry's own key: a field of that name cannot be written in a file.
        if (it.key() == "type") throw std::logic_error(std::string(type) + ": a field named \"type\" cannot be set from a file");
        c[it.key()] = *it;
    }
    RoundNumbers(c);
    return c;
}

// The digits are a minimum width: 3 with two digits gives "03", while 123 stays "123".
std::string Numbered(std::string_view prefix, int n, int digits) {
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", digits, n);
    return std::string(prefix) + number;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node Node::Copy(std::string templatePath, std::string name) {
    Node n(std::move(name));
    n.template_ = std::move(templatePath);
    return n;
}

Node& Node::Tag(std::string tag) {
    tag_ = std::move(tag);
    return *this;
}
Node& Node::Layer(std::string layerName) {
    layer_ = std::move(layerName);
    return *this;
}
Node& Node::At(const Vec3& position) {
    position_ = position;
    return *this;
}
Node& Node::Rotated(const Vec3& eulerDegrees) {
    rotation_ = eulerDegrees;
    return *this;
}
// Replaces the whole rotation, so an earlier Rotated on the same node is lost.
Node& Node::Yaw(double degrees) { return Rotated(Vec3(0, degrees, 0)); }
Node& Node::Scaled(const Vec3& scale) {
    scale_ = scale;
    return *this;
}
Node& Node::Hidden() {
    active_ = false;
    return *this;
}
Node& Node::Kept() {
    keep_ = true;
    return *this;
}
Node& Node::With(Json component) {
    components_.push_back(std::move(component));
    return *this;
}
Node& Node::Add(Node child) {
    children_.push_back(std::move(child));
    return *this;
}
Node& Node::AddAll(std::vector<Node> children) {
    for (auto& c : children) children_.push_back(std::move(c));
    return *this;
}

// Writes only what was set, which keeps default values out of the files. A position set to zero
// through At is still written, because the test is for presence and not for value.
Json Node::ToJson() const {
    Json j;
    if (!template_.empty()) j["template"] = template_;
    j["name"] = name_;
    if (!tag_.empty()) j["tag"] = tag_;
    if (!layer_.empty()) j["layer"] = layer_;
    if (!active_) j["active"] = false;
    if (keep_) j["keep"] = true;
    if (position_) j["position"] = Vector(*position_);
    if (rotation_) j["rotation"] = Vector(*rotation_);
    if (scale_) j["scale"] = Vector(*scale_);
    if (!components_.empty()) j["components"] = components_;
    if (!children_.empty()) {
        Json list = Json::array();
        for (const auto& c : children_) list.push_back(c.ToJson());
        j["children"] = std::move(list);
    }
    return j;
}

// Children are placed relative to the group: with origin (10, 0, 5), the point (12, 0, 5) becomes
// a child at (2, 0, 0). Names count from 0 in the order of the points.
Node PointGroup(std::string name, std::string_view prefix, const std::vector<Vec3>& points, const Vec3& origin,
                int digits) {
    Node group(std::move(name));
    if (origin != Vec3(0.0)) group.At(origin);
    for (std::size_t i = 0; i < points.size(); ++i)
        group.Add(Node(Numbered(prefix, static_cast<int>(i), digits)).At(points[i] - origin));
    return group;
}

Json OutwardTriangles(const std::vector<Vec3>& vertices, const std::vector<std::array<int, 3>>& faces) {
    Vec3 centre(0.0);
    for (const auto& v : vertices) centre += v;
    centre /= static_cast<double>(vertices.size());
    Json out = Json::array();
    for (auto f : faces) {
        const Vec3 a = vertices.at(f[0]), b = vertices.at(f[1]), c = vertices.at(f[2]);
        // A negative product means that the face's normal points towards the centre, so two
        // corners are swapped to turn it round. This relies on the mean of the vertices lying
        // inside the body, as it does for a convex one. The loop works on a copy of each face, so
        // the input stays unchanged.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0 - centre) < 0) std::swap(f[1], f[2]);
        for (int i : f) out.push_back(i);
    }
    return out;
}

Json SceneFile(std::string_view name, const std::vector<Node>& roots) {
    Json objects = Json::array();
    for (const auto& r : roots) objects.push_back(r.ToJson());
    Json scene;
    scene["name"] = name;
    scene["objects"] = std::move(objects);
    return scene;
}

std::string Format(const Json& j) { return cf::tools::LayOutJson(j, 120); }

}  // namespace cf::scenegen
