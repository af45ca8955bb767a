#pragma once
// Scene and template objects as the generator builds them, and the one JSON layout that
// every generated file is written in.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace cf::scenegen {

// Keys keep the order the generator gives them, so an object reads name, tag, layer, pose,
// components, children.
using Json = nlohmann::ordered_json;
using Vec3 = glm::dvec3;

// Poses and sizes go to the files at a tenth of a millimetre, so arithmetic noise never
// reaches them and the same input always gives the same bytes.
double Round(double v);
Json Vector(const Vec3& v);
// A reference to another object of the same file, by its path from the file's top level
// (in a template: from the template's root).
Json Ref(const std::string& path);
// A component entry; fields follow in the order given.
Json Component(std::string_view type, Json fields = Json::object());

// "Pos" + 7 with 3 digits -> "Pos007".
std::string Numbered(std::string_view prefix, int n, int digits);

class Node {
public:
    explicit Node(std::string name);
    // An entry that copies a template, with its own name and pose.
    static Node Copy(std::string templatePath, std::string name);

    Node& Tag(std::string tag);
    Node& Layer(std::string layerName);
    Node& At(const Vec3& position);
    Node& Rotated(const Vec3& eulerDegrees);
    Node& Yaw(double degrees);
    Node& Scaled(const Vec3& scale);
    Node& Scaled(double uniform) { return Scaled(Vec3(uniform)); }
    Node& Hidden();
    // Survives scene loads.
    Node& Kept();
    Node& With(Json component);
    Node& Add(Node child);
    Node& AddAll(std::vector<Node> children);

    const std::string& name() const { return name_; }
    const std::vector<Node>& children() const { return children_; }
    Json ToJson() const;

private:
    std::string name_;
    std::string template_;
    std::string tag_;
    std::string layer_;
    bool active_ = true;
    bool keep_ = false;
    std::optional<Vec3> position_, rotation_, scale_;
    std::vector<Json> components_;
    std::vector<Node> children_;
};

// Named empty objects at world points, as children of a group placed at `origin` (their
// local positions are the points minus the origin): way points, spawn points, markers.
Node PointGroup(std::string name, std::string_view prefix, const std::vector<Vec3>& points, const Vec3& origin = Vec3(0.0),
                int digits = 2);

// Triangles of a convex solid, each wound to face away from the solid's centre (the way a
// mesh collider takes them): corner index triples in, the flat index list out.
Json OutwardTriangles(const std::vector<Vec3>& vertices, const std::vector<std::array<int, 3>>& faces);

Json SceneFile(std::string_view name, const std::vector<Node>& roots);

// The generated files' layout (tools/common/json_layout.h) at 120 columns.
std::string Format(const Json& j);

}  // namespace cf::scenegen
