/*
 * Writes objects as JSON for inspection. Snapshot walks each root, inactive objects included, and
 * puts the results of SnapshotObject in one flat list, where the hierarchy shows only in each
 * object's path.
 */
#include "engine/core/snapshot.h"

#include "engine/core/world.h"

namespace cf {

nlohmann::json SnapshotObject(const GameObject& obj) {
    nlohmann::json j;
    j["path"] = obj.path();
    j["id"] = obj.id();
    j["tag"] = obj.tag();
    j["layer"] = obj.layer();
    j["active"] = obj.activeSelf();
    const auto& t = obj.transform();
    const auto p = t.position();
    const auto r = t.rotation();
    const auto s = t.localScale();
    // Position and rotation are world values, while scale is local. The quaternion is written with
    // w last.
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {r.x, r.y, r.z, r.w};
    j["scale"] = {s.x, s.y, s.z};
    auto comps = nlohmann::json::array();
    for (const auto& c : obj.components()) {
        nlohmann::json cj;
        cj["type"] = c->type().name;
        cj["enabled"] = c->enabled();
        // Goes from the component's own type up through its bases. If two share a field name, the
        // base's value is written later and stays.
        for (const ComponentType* ty = &c->type(); ty; ty = ty->base)
            for (const auto& f : ty->fields) {
                nlohmann::json v;
                f.write(*c, v);
                cj[f.name] = std::move(v);
            }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

nlohmann::json Snapshot(const World& world) {
    nlohmann::json objects = nlohmann::json::array();
    for (auto* r : world.roots())
        r->Walk([&](GameObject& o) { objects.push_back(SnapshotObject(o)); });
    nlohmann::json j;
    j["scene"] = world.activeScene();
    j["frame"] = world.time().frameCount;
    j["time"] = world.time().time;
    j["objects"] = std::move(objects);
    return j;
}

}  // namespace cf
