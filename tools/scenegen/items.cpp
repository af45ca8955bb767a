/*
 * Builds the JSON templates of the items that lie on the ground, and the arrays by which the match
 * controllers find them. Weapon, Equipment and Simple each make the looks and the data component,
 * then hand them to Item for the parts these items share; DeathBox assembles its node by itself.
 * ItemTemplates keys the results by resource path, and the two drop arrays list such paths in an
 * order where the position is the drop id. A path changed in one place must change in the others,
 * and an entry inserted into a drop array shifts the ids behind it.
 */
#include "tools/scenegen/items.h"

#include <array>

namespace cf::scenegen {

namespace {

constexpr std::string_view kItemsLayer = "Items";

// One row of kWeapons, copied by Weapon into the fields of WeaponData. The table fills the members
// by position, so reordering them here changes the meaning of the rows. Row 4 reads as damage 22,
// head 44, fire time 0.1, magazine 30, reserve 90, range 60 and offset 0.6.
struct WeaponValues {
    double damage, head, fireTime, magazine, reserve, range, offset;
};
// By weapon id 1..23: guns 1..18 (1 a grenade-like launcher, 2 the rocket launcher), melee
// weapons 19..23 (23 the shield).
constexpr std::array<WeaponValues, 24> kWeapons = {{
    {0, 0, 0, 0, 0, 50, 0},
    {80, 80, 1.5, 1, 3, 50, 2},     {1000, 1000, 3, 1, 2, 80, 3},  {18, 22, 0.9, 5, 15, 20, 2},
    {22, 44, 0.1, 30, 90, 60, 0.6}, {90, 200, 1.8, 5, 10, 150, 3}, {24, 48, 0.09, 30, 90, 60, 0.6},
    {21, 42, 0.1, 30, 90, 60, 0.5}, {23, 46, 0.11, 30, 90, 60, 0.6}, {25, 50, 0.12, 30, 90, 70, 0.7},
    {20, 40, 0.08, 40, 120, 50, 0.5}, {70, 150, 1.2, 10, 20, 120, 2}, {15, 30, 0.3, 1, 30, 30, 0.4},
    {16, 32, 0.25, 15, 45, 30, 0.4}, {26, 52, 0.12, 30, 90, 70, 0.7}, {20, 25, 0.8, 8, 24, 20, 2},
    {14, 28, 0.07, 25, 75, 35, 0.4}, {15, 30, 0.08, 30, 90, 35, 0.4}, {19, 38, 0.06, 100, 200, 60, 0.8},
    {30, 45, 0.8, 0, 0, 2, 0},      {40, 60, 1, 0, 0, 2, 0},        {35, 50, 0.9, 0, 0, 2, 0},
    {45, 65, 1.1, 0, 0, 2, 0},      {25, 35, 1, 0, 0, 2, 0},
}};

// An item's look: one renderer per look, all of them drawn at level of detail 0.
Node Look(const std::string& name, std::string_view material) {
    return Node(name).With(Component("MeshRenderer", {{"materials", Json::array({material})}}));
}

// The lookPaths start at the item's root and must name nodes found in children, because the
// LODGroup refers to the renderers by path. A look that is renamed needs its path renamed with it.
Node Item(const std::string& name, const std::string& tag, Json data, std::vector<std::string> lookPaths,
          std::vector<Node> children, const Vec3& size) {
    Node n(name);
    n.Tag(tag).Layer(std::string(kItemsLayer));
    n.With(Component("NetworkView", {{"observePosition", false}, {"observeRotation", false}}));
    n.With(Component("NetItemData"));
    // A null data, as ItemTemplates passes for Medical and Agentia, leaves the item without a data
    // component of its own.
    if (!data.is_null()) n.With(std::move(data));
    Json lod0 = Json::array();
    for (const auto& p : lookPaths) lod0.push_back(Ref(p));
    // There is a single level of detail, so lods is a list with one inner list, matched by one
    // screen height. The inner list holds three refs for a helmet and one for a weapon.
    n.With(Component("LODGroup", {{"lods", Json::array({lod0})}, {"screenRelativeHeights", Json::array({0.01})}}));
    n.With(Component("BoxCollider", {{"size", Vector(size)}}));
    n.AddAll(std::move(children));
    return n;
}

Json Weapon(int id) {
    // Row 0 only fills the place of id 0, so that the id indexes the table without a shift. The id
    // must lie within 1 to 23, as the loop in ItemTemplates keeps it.
    const WeaponValues& v = kWeapons[static_cast<std::size_t>(id)];
    // The tag follows from the id and not from the empty magazine, so a gun numbered above 18
    // would be tagged as melee.
    const bool melee = id >= 19;
    // The magazine goes into both useBullet and realUseBullet, so the two start equal. The range
    // is cast so that it is written as an integer; the ranges in the table have no fraction to
    // lose.
    Json data = Component("WeaponData", {{"weaponID", id},
                                         {"weaponDamage", v.damage},
                                         {"HeadShotDamage", v.head},
                                         {"fireTime", v.fireTime},
                                         {"useBullet", v.magazine},
                                         {"bulletCount", v.reserve},
                                         {"fireRange", static_cast<int>(v.range)},
                                         {"FireOffset", v.offset},
                                         {"realUseBullet", v.magazine}});
    std::vector<Node> looks;
    looks.push_back(Look("Model", "ItemLook"));
    return Item(Numbered("Weapon", id, 2), melee ? "MeleeWeapon" : "Weapon", std::move(data), {"Model"},
                std::move(looks), Vec3(0.2, 0.2, 1.0))
        .ToJson();
}

// Armour and helmets: three level looks, hidden until the item's level shows one; the
// level-3 helmet's renderers sit under a parent named "Helmet_3".
Json Equipment(const std::string& name, const std::string& tag, bool highLevel) {
    std::vector<Node> looks;
    std::vector<std::string> paths;
    for (int level = 1; level <= 3; ++level) {
        // The names Level1 to Level3 are what the refs in the data component below point to.
        Node look(Numbered("Level", level, 1));
        look.Hidden();
        if (tag == "Helmet" && level == 3) {
            look.Add(Node("Helmet_3").Add(Look("Mesh", "ItemLook")));
            paths.push_back("Level3/Helmet_3/Mesh");
        } else {
            look.Add(Look("Mesh", "ItemLook"));
            paths.push_back(Numbered("Level", level, 1) + "/Mesh");
        }
        looks.push_back(std::move(look));
    }
    Json data = Component("EqiupmemtLevel", {{"eqiupmemtLevel", 1},
                                             {"Level1", Ref("Level1")},
                                             {"Level2", Ref("Level2")},
                                             {"Level3", Ref("Level3")},
                                             {"highLevel", highLevel}});
    return Item(name, tag, std::move(data), paths, std::move(looks), Vec3(0.5, 0.3, 0.5)).ToJson();
}

Json Simple(const std::string& name, const std::string& tag, Json data) {
    std::vector<Node> looks;
    looks.push_back(Look("Model", "ItemLook"));
    return Item(name, tag, std::move(data), {"Model"}, std::move(looks), Vec3(0.4, 0.3, 0.4)).ToJson();
}

// The crate of the dead: its saved entries come out at its drop points. Online it is the
// room's object; the offline twin has no view.
Json DeathBox(bool online) {
    constexpr int kSpots = game::rpc::kCrateSpotCount;
    Node n(online ? "DeathBox" : "DeathBoxOffline");
    Json spots = Json::array();
    Node points("DropPoints");
    for (int i = 0; i < kSpots; ++i) {
        // Two rows of three: i % 3 gives the column and i / 3 the row. Spot 0 sits at x -0.8, z
        // 0.8 and spot 4 at x 0, z -0.8. From index 6 on, the places would repeat those of the
        // second row.
        const double x = (i % 3 - 1) * 0.8, z = (i / 3 == 0 ? 1.0 : -1.0) * 0.8;
        points.Add(Node(Numbered("Pos", i, 1)).At(Vec3(x, 0.2, z)));
        spots.push_back(Ref("DropPoints/" + Numbered("Pos", i, 1)));
    }
    n.Add(std::move(points));
    n.Add(Look("Model", "ItemLook"));
    if (online) n.With(Component("NetworkView", {{"observePosition", false}, {"observeRotation", false}}));
    n.With(Component("LODGroup", {{"lods", Json::array({Json::array({Ref("Model")})})}, {"screenRelativeHeights", Json::array({0.01})}}));
    n.With(Component("Box", {{"Pos", std::move(spots)}}));
    n.With(Component("BoxCollider", {{"size", Vector(Vec3(2, 1.5, 2))}, {"isTrigger", true}}));
    return n.ToJson();
}

// Both arrays are read with the same index, which is also the number in the template's name:
// BulletBox2 is for Shotgun and holds 15. A new family needs an entry in each and a higher loop
// bound in ItemTemplates.
const char* const kBoxFamilies[] = {"Pistol", "Sniper", "Shotgun", "Rifle"};
constexpr double kBoxBullets[] = {30, 10, 15, 30};

}  // namespace

std::string WeaponItemPath(int id) { return "GameProps/Weapons/" + Numbered("Weapon", id, 2); }

Json OnlineDropItems() {
    Json out = Json::array();
    out.push_back("");  // id 0, the fists, is never dropped
    for (int id = 1; id <= 23; ++id) out.push_back(WeaponItemPath(id));
    // The empty entry and the 23 weapons fill indices 0 to 23, so Scope1 lands at 24 and Scope4 at
    // 27.
    for (int level = 1; level <= 4; ++level) out.push_back("GameProps/Props/Scope" + std::to_string(level));
    out.push_back("GameProps/Props/DeathBox");
    return out;
}

Json OfflineDropItems() {
    Json out = Json::array();
    out.push_back("");
    for (int id = 1; id <= 23; ++id) out.push_back(WeaponItemPath(id));
    // A bot's armour and helmet, the scopes by level, then the bots' crate.
    out.push_back("GameProps/Props/Armour");
    // Armour takes index 24 and Helmet 25, which moves the scopes to 26 through 29 and the crate
    // to 30, two places later than online.
    out.push_back("GameProps/Props/Helmet");
    for (int level = 1; level <= 4; ++level) out.push_back("GameProps/Props/Scope" + std::to_string(level));
    out.push_back("GameProps/Props/DeathBoxOffline");
    return out;
}

std::map<std::string, Json> ItemTemplates() {
    std::map<std::string, Json> out;
    for (int id = 1; id <= 23; ++id) out[WeaponItemPath(id)] = Weapon(id);
    for (int level = 1; level <= 4; ++level) {
        const std::string name = "Scope" + std::to_string(level);
        out["GameProps/Props/" + name] = Simple(name, "Aimpoint", Component("AimPoint", {{"Level", level}}));
    }
    for (int f = 0; f < 4; ++f) {
        const std::string name = "BulletBox" + std::to_string(f);
        out["GameProps/Props/" + name] =
            Simple(name, "BulletBox", Component("BulletBox", {{"boxType", kBoxFamilies[f]}, {"bulletCount", kBoxBullets[f]}}));
    }
    // The plain pieces pass false for highLevel, the variants 2 and 3 true. All of them start at
    // level 1.
    out["GameProps/Props/Armour"] = Equipment("Armour", "Armour", false);
    out["GameProps/Props/Armour2"] = Equipment("Armour2", "Armour", true);
    out["GameProps/Props/Armour3"] = Equipment("Armour3", "Armour", true);
    out["GameProps/Props/Helmet"] = Equipment("Helmet", "Helmet", false);
    out["GameProps/Props/Helmet2"] = Equipment("Helmet2", "Helmet", true);
    out["GameProps/Props/Helmet3"] = Equipment("Helmet3", "Helmet", true);
    out["GameProps/Props/Medical"] = Simple("Medical", "Medical", Json());
    out["GameProps/Props/Agentia"] = Simple("Agentia", "Agentia", Json());
    out["GameProps/Props/DeathBox"] = DeathBox(true);
    out["GameProps/Props/DeathBoxOffline"] = DeathBox(false);
    return out;
}

}  // namespace cf::scenegen
