#include "tools/scenegen/loot.h"

#include <stdexcept>
#include <vector>

#include "tools/scenegen/items.h"

namespace cf::scenegen {

namespace {
constexpr const char* kProps = "GameProps/Props/";
constexpr const char* kWeapons = "GameProps/Weapons/";
constexpr int kLastGun = 18;  // melee weapons lie on the ground only in crates
}  // namespace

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
    return Component("ItemSpawner", {{"resourcesPath", prefix},
                                     {"itemObj", choices.front()},
                                     {"isRandomCreateItem", true},
                                     {"itemObjs", std::move(choices)}});
}

}  // namespace cf::scenegen
