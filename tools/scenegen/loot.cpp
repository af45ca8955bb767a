/*
 * Builds the spawners that draw ground items and the templates of the airstrike shell, the supply
 * crate and the paratroopers. ItemSpawnerFor turns a pool name into a component full of resource
 * paths, while LootTemplates runs Shell and Crate once for online and once for offline play. The
 * flag picks the name and the script component and, for the crate, whether there is a network
 * view; shape and numbers stay the same. The item paths written here must match the keys that
 * ItemTemplates produces.
 */
#include "tools/scenegen/loot.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "tools/scenegen/bots.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/items.h"
#include "tools/scenegen/match.h"

namespace cf::scenegen {

namespace {
constexpr const char* kProps = "GameProps/Props/";
constexpr const char* kWeapons = "GameProps/Weapons/";
constexpr int kLastGun = 18;  // melee weapons lie on the ground only in crates

// A shell reaches 15 m around its impact and is gone 3 s later.
constexpr double kShellRadius = 15;
// Shell gives this value to both the removal timer and the blast, so the effect lasts as long as
// the shell.
constexpr double kShellLife = 3;

// The crate falls 200 m at 10 m/s; it holds two weapons and one pair of props (entries 1
// and 2 or 3 and 4; entry 0 is never drawn).
constexpr double kCrateDropSpeed = 10;
// Read by position: Armour3 pairs with Helmet3, and Scope4 with Agentia. Sorting the names or
// inserting one would change the pairs.
const char* const kCrateProps[] = {"Medical", "Armour3", "Helmet3", "Scope4", "Agentia"};
constexpr int kCrateSpots = 7;  // 0, 1 the weapons; 3 to 6 the props; 2 unused

Node Shell(bool online) {
    Node n(online ? "Bomb" : "BombOffline");
    n.With(Component("SphereCollider", {{"radius", kShellRadius}, {"isTrigger", true}}));
    n.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    n.With(Component(online ? "BombBoom" : "BombBoomOffline"));
    n.With(Component("TimedRemoval", {{"lifeTime", kShellLife}}));
    // With returns a reference to the temporary node; std::move lets Add take it over instead of
    // copying it.
    n.Add(std::move(Node("Blast").With(
        Component("ParticleSystem", {{"duration", kShellLife}, {"loop", false}, {"playOnEnable", true}}))));
    return n;
}

Node Crate(bool online) {
    Node n(online ? "SupplyCrate" : "SupplyCrateOffline");
    // Child 0 while it falls, child 1 once it stands on its point.
    n.Add(std::move(Node("Parachute").Add(Node("Canopy").At(Vec3(0, 3, 0)))));
    n.Add(std::move(Node("Landed").Hidden().With(
        Component("ParticleSystem", {{"duration", 2.0}, {"loop", true}, {"playOnEnable", true}}))));
    Node spots("Spots");
    Json spotRefs = Json::array();
    for (int i = 0; i < kCrateSpots; ++i) {
        // The spots divide a circle of radius 1.5 into seven steps of about 51.4 degrees. Spot 0
        // is at x 1.5, z 0 and spot 1 at about x 0.94, z 1.17.
        const double angle = i * 6.283185307179586 / kCrateSpots;
        spots.Add(Node(Numbered("Pos", i, 1)).At(Vec3(1.5 * std::cos(angle), 0.2, 1.5 * std::sin(angle))));
        spotRefs.push_back(Ref("Spots/" + Numbered("Pos", i, 1)));
    }
    // Added third, so that the parachute and the landed effect keep child indices 0 and 1.
    n.Add(std::move(spots));
    Json weapons = Json::array();
    // Entry 0 is weapon 1 here, unlike in the drop arrays, whose empty first entry makes the index
    // equal the id.
    for (int id = 1; id <= kLastGun; ++id) weapons.push_back(WeaponItemPath(id));
    Json props = Json::array();
    for (const char* p : kCrateProps) props.push_back(std::string(kProps) + p);
    // Only the master's copy is told where it lands: the others stand where they were made.
    if (online) n.With(Component("NetworkView", {{"observePosition", false}, {"observeRotation", false}}));
    // The box is 2 high with its centre 1 up, so its bottom lies level with the crate's origin.
    n.With(Component("BoxCollider", {{"size", Vector(Vec3(2, 2, 2))}, {"center", Vector(Vec3(0, 1, 0))}, {"isTrigger", true}}));
    n.With(Component(online ? "Paradrop" : "ParadropOffline",
                     {{"dropSpeed", kCrateDropSpeed}, {"weapons", weapons}, {"props", props}, {"weaponsPos", spotRefs}}));
    return n;
}

// A paratrooper's body: the size of a player, hanging from its mount.
Node Paratrooper(int i) {
    Node body(ParatrooperName(i));
    body.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}}));
    // A centre at half the height puts the feet at the body's origin; LookPos, at 1.6, is then 0.2
    // below the top.
    body.With(Component("CapsuleCollider", {{"radius", 0.4}, {"height", 1.8}, {"center", Vector({0, 0.9, 0})}}));
    body.With(Component("Animator", {{"controller", kParatrooperAnimator}, {"cullingMode", "CullCompletely"}}));
    body.With(Component("DownCreat"));
    body.Add(Node("LookPos").At(Vec3(0, 1.6, 0)));
    return body;
}
}  // namespace

// Each known pool fills names with at least one entry and an unknown pool throws, so choices has a
// front when the component is built.
Json ItemSpawnerFor(const std::string& pool) {
    std::string prefix = kProps;
    std::vector<std::string> names;
    if (pool == "ammo-medicine") {
        names = {"BulletBox0", "BulletBox1", "BulletBox2", "BulletBox3", "Medical", "Agentia"};
    } else if (pool == "weapon") {
        prefix = kWeapons;
        for (int id = 1; id <= kLastGun; ++id) names.push_back(Numbered("Weapon", id, 2));
    } else if (pool == "armour-helmet-scope") {
        names = {"Armour2", "Armour3", "Helmet2", "Helmet3", "Scope1", "Scope2", "Scope3", "Scope4"};
    } else {
        throw std::invalid_argument("item spawn pool \"" + pool + "\" has no templates");
    }
    Json choices = Json::array();
    for (const auto& n : names) choices.push_back(prefix + n);
    // Braced entries are evaluated from left to right: itemObj copies the first choice before
    // itemObjs moves the whole list away, so their order matters. For "ammo-medicine" the first
    // choice is GameProps/Props/BulletBox0.
    return Component("ItemSpawner", {{"resourcesPath", prefix},
                                     {"itemObj", choices.front()},
                                     {"isRandomCreateItem", true},
                                     {"itemObjs", std::move(choices)}});
}

Json ParatrooperAnimatorGraph() {
    Json params = Json::array({Json{{"name", "SummonFly"}, {"type", "trigger"}}});
    Json clips;
    clips["Stand"] = Json{{"length", 1.0}, {"loop", true}};
    clips["Fly"] = Json{{"length", 1.0}, {"loop", true}};
    Json toFly{{"to", "Fly"}, {"duration", 0.1}, {"conditions", Json::array({Json{{"param", "SummonFly"}, {"mode", "if"}}})}};
    // Fly has no transitions, so once SummonFly has fired the graph stays there. The state names
    // must match the "to" of the transition and the layer's default.
    Json states = Json::array({Json{{"name", "Stand"}, {"clip", "Stand"}, {"transitions", Json::array({toFly})}},
                               Json{{"name", "Fly"}, {"clip", "Fly"}}});
    Json graph;
    graph["parameters"] = std::move(params);
    graph["clips"] = std::move(clips);
    graph["layers"] = Json::array({Json{{"name", "Base"}, {"weight", 1.0}, {"default", "Stand"}, {"states", states}}});
    return graph;
}

Node SupplyMarker() {
    Node marker("ParadropCanvas");
    marker.With(Component("ParadropCanvas"));
    return marker;
}

std::map<std::string, Json> LootTemplates() {
    std::map<std::string, Json> out;
    out[std::string(kOnlineShellPath)] = Shell(true).ToJson();
    out[std::string(kOfflineShellPath)] = Shell(false).ToJson();
    out[std::string(kOnlineCratePath)] = Crate(true).ToJson();
    out[std::string(kOfflineCratePath)] = Crate(false).ToJson();
    // Numbering starts at 0, so the first body is PlayerRandomAniPrefabs/Para00.
    for (int i = 0; i < kBotTemplateCount; ++i) out["PlayerRandomAniPrefabs/" + ParatrooperName(i)] = Paratrooper(i).ToJson();
    return out;
}

}  // namespace cf::scenegen
