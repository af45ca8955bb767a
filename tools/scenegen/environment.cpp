#include "tools/scenegen/environment.h"

#include <cctype>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/loot.h"

namespace cf::scenegen {

namespace {

constexpr const char* kTerrainHeader = "world/terrain.json";
constexpr double kArenaThickness = 10;
// Flat roofs are a slab on the walls; a gable adds a ridge above them (the generator's heights).
constexpr double kFlatRoof = 0.6;
constexpr double kGableRidge = 2.4;

std::string Capitalised(const std::string& kind) {
    // "ammo-medicine" -> "AmmoMedicine"
    std::string out;
    bool up = true;
    for (char c : kind) {
        if (c == '-' || c == '_' || c == ' ') {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return out;
}

Json Box(const Vec3& centre, const Vec3& size, bool trigger = false) {
    Json f;
    if (trigger) f["isTrigger"] = true;
    f["center"] = Vector(centre);
    f["size"] = Vector(size);
    return Component("BoxCollider", std::move(f));
}

// A box standing on the ground: the object sits at the centre of its base.
Node Block(const std::string& name, const mapgen::Block& b) {
    Node n(name);
    n.At(b.position).Yaw(b.yawDegrees).With(Box(Vec3(0, b.size.y / 2, 0), b.size));
    return n;
}

// A ridge roof over the walls: a prism along the building's width, as a convex mesh.
Json GableRoof(const Vec3& size) {
    const double w = size.x / 2, d = size.z / 2, r = kGableRidge;
    const std::vector<Vec3> corners = {{-w, 0, -d}, {w, 0, -d}, {w, 0, d}, {-w, 0, d}, {-w, r, 0}, {w, r, 0}};
    Json vertices = Json::array();
    for (const auto& c : corners) vertices.push_back(Vector(c));
    Json triangles = OutwardTriangles(corners, {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1}, {3, 5, 4}, {3, 2, 5}, {0, 3, 4}, {1, 5, 2}});
    return Component("MeshCollider", {{"convex", true}, {"vertices", vertices}, {"triangles", triangles}});
}

Node Building(int index, const mapgen::Building& b) {
    const bool gable = b.roof == "gable";
    const double walls = b.size.y - (gable ? kGableRidge : kFlatRoof);
    Node n(Numbered("Building", index, 3));
    Ground(n).At(b.position).Yaw(b.yawDegrees);
    Node body("Body");
    Ground(body).With(Box(Vec3(0, walls / 2, 0), Vec3(b.size.x, walls, b.size.z)));
    Node roof(gable ? "GableRoof" : "FlatRoof");
    Ground(roof).At(Vec3(0, walls, 0));
    if (gable) roof.With(GableRoof(b.size));
    else roof.With(Box(Vec3(0, kFlatRoof / 2, 0), Vec3(b.size.x, kFlatRoof, b.size.z)));
    n.Add(std::move(body)).Add(std::move(roof));
    return n;
}

// Objects of one list named by kind and their index within the kind: "Crate000", "Barrel000".
template <class T, class Make>
Node ByKind(const std::string& group, const std::vector<T>& items, Make make) {
    Node g(group);
    std::map<std::string, int> counts;
    for (const auto& item : items) {
        int& n = counts[item.kind];
        g.Add(make(Numbered(Capitalised(item.kind), n++, 3), item));
    }
    return g;
}

}  // namespace

Node& Ground(Node& n) { return n.Layer(std::string(kLayerEnvironment)).Tag("Environment"); }

std::string TreeTemplatePath(const std::string& prototype) { return "Environment/Trees/" + prototype; }

std::map<std::string, Json> TreeTemplates(const mapgen::World& world) {
    std::map<std::string, Json> out;
    for (const auto& p : world.terrain.treePrototypes) {
        // The trunk stops shots and bodies; the crown closes the sky above (no mount call under a tree).
        Node tree(p.name);
        Ground(tree).With(Component("CapsuleCollider", {{"center", Vector({0, p.height / 2, 0})},
                                                                         {"radius", p.trunkRadius},
                                                                         {"height", p.height}}));
        Node crown("Crown");
        Ground(crown)
            .At(Vec3(0, p.height - p.crownRadius, 0))
            .With(Component("SphereCollider", {{"radius", p.crownRadius}}));
        tree.Add(std::move(crown));
        out[TreeTemplatePath(p.name)] = tree.ToJson();
    }
    return out;
}

std::vector<Node> Island(const mapgen::World& world) {
    std::vector<Node> out;
    Node terrain("Terrain");
    Ground(terrain).With(Component("TerrainCollider", {{"terrain", kTerrainHeader}}));
    out.push_back(std::move(terrain));
    // The sea is only seen: deaths in it come from height alone, and it must not stop a landing ray.
    out.push_back(std::move(Node("Sea").Layer(std::string(kLayerWater)).At(Vec3(0, world.terrain.waterLevel, 0))));

    const auto& o = world.objects;
    Node buildings("Buildings");
    for (std::size_t i = 0; i < o.buildings.size(); ++i) buildings.Add(Building(static_cast<int>(i), o.buildings[i]));
    out.push_back(std::move(buildings));
    auto ground = [](const std::string& name, const mapgen::Block& b) {
        Node n = Block(name, b);
        return std::move(Ground(n));
    };
    out.push_back(ByKind("Rocks", o.rocks, ground));
    out.push_back(ByKind("Walls", o.walls, ground));
    out.push_back(ByKind("Sundries", o.sundries, [](const std::string& name, const mapgen::Block& b) {
        Node n = Block(name, b);
        return std::move(n.Layer(std::string(kLayerSundries)));
    }));
    out.push_back(ByKind("Plants", o.plants, [](const std::string& name, const mapgen::Plant& p) {
        Node n(name);
        return std::move(n.At(p.position).Yaw(p.yawDegrees));
    }));

    Node trees("Trees");
    const auto& protos = world.terrain.treePrototypes;
    for (std::size_t i = 0; i < world.terrain.trees.size(); ++i) {
        const auto& t = world.terrain.trees[i];
        Node tree = Node::Copy(TreeTemplatePath(protos.at(t.prototype).name), Numbered("Tree", static_cast<int>(i), 4));
        tree.At(Vec3(t.position)).Yaw(t.yawDegrees).Scaled(t.scale);
        trees.Add(std::move(tree));
    }
    out.push_back(std::move(trees));

    Node rivers("Rivers");
    for (std::size_t i = 0; i < o.rivers.size(); ++i)
        rivers.Add(PointGroup(Numbered("River", static_cast<int>(i), 1), "Point", o.rivers[i].path));
    out.push_back(std::move(rivers));
    return out;
}

Node ItemSpawns(const std::vector<mapgen::ItemSpawn>& spawns) {
    Node all("ItemSpawns");
    std::map<std::string, Node> pools;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        const auto& s = spawns[i];
        auto it = pools.find(s.pool);
        if (it == pools.end()) {
            it = pools.emplace(s.pool, Node(Capitalised(s.pool))).first;
            order.push_back(s.pool);
        }
        it->second.Add(std::move(
            Node(Numbered("Spawn", static_cast<int>(i), 4)).At(s.position).Yaw(s.yawDegrees).With(ItemSpawnerFor(s.pool))));
    }
    for (const auto& pool : order) all.Add(std::move(pools.at(pool)));
    return all;
}

Node Vehicles(const mapgen::VehicleSet& set, bool online) {
    Node all("Vehicles");
    struct Kind {
        const char* name;
        const char* tag;
        const std::vector<mapgen::VehiclePlace>* places;
        int firstView;
        Vec3 hull;     // solid body, standing on the ground
        Vec3 reach;    // the trigger that notices a player beside it
        double lookUp;  // height of the camera look point, above the trigger
    };
    const Kind kinds[] = {{"Car", "Car", &set.cars, kFirstCarViewId, {2.0, 1.5, 4.5}, {4.0, 2.5, 6.0}, 3.2},
                          {"Tank", "Tank", &set.tanks, kFirstTankViewId, {3.6, 2.4, 7.5}, {5.5, 3.2, 9.0}, 4.5}};
    for (const auto& k : kinds) {
        for (std::size_t i = 0; i < k.places->size(); ++i) {
            const auto& p = (*k.places)[i];
            Node v(Numbered(k.name, static_cast<int>(i), 2));
            v.Tag(k.tag).Layer(std::string(kLayerVehicle)).At(p.position).Yaw(p.yawDegrees);
            v.With(Component("Rigidbody", {{"mass", k.hull.x * k.hull.z * 150}}));
            v.With(Box(Vec3(0, 0.15 + k.hull.y / 2, 0), k.hull));
            v.With(Box(Vec3(0, k.reach.y / 2, 0), k.reach, true));
            if (online)
                v.With(Component("NetworkView", {{"viewId", k.firstView + static_cast<int>(i)},
                                                 {"observePosition", false},
                                                 {"observeRotation", false}}));
            // A tank's first child is its turret.
            if (std::string(k.name) == "Tank") v.Add(Node("Turret").At(Vec3(0, k.hull.y, 0)));
            // The seat lies inside the hull, so its ground ray (1.5 down) starts inside the
            // vehicle's own colliders, which a ray does not report, and finds the ground.
            v.Add(Node("PlayerSitPos").At(Vec3(0, 1.0, 0)));
            v.Add(Node("PlayerPos").At(Vec3(-(k.reach.x / 2 + 0.5), 1.0, 0)));
            v.Add(Node("CameraLookPos").At(Vec3(0, k.lookUp, 0)));
            all.Add(std::move(v));
        }
    }
    return all;
}

Node ArenaGround(const mapgen::Arena& arena) {
    Node n("Arena");
    Ground(n).At(arena.ground).With(Box(Vec3(0, -kArenaThickness / 2, 0), Vec3(arena.groundSize.x, kArenaThickness, arena.groundSize.y)));
    return n;
}

}  // namespace cf::scenegen
