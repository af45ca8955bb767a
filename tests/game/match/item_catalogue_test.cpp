// The item catalogue lists the offline controller's drop items by kind, each by the first
// test its template passes, and only when asked.
#include <gtest/gtest.h>

#include "game/match/item_catalogue.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

using catalogue::ItemType;

struct Expected {
    const char* name;
    ItemType type;
    float value0, value1, value2;
};

TEST(GameItemDataManager, EditorModeInitListsEachDropItemByItsFirstMatchingKind) {
    PlayerWorld pw(Mode::Offline);
    cf::World& w = pw.world();
    // Weapon data wins over an equipment level; a template with neither counts as a weapon of 0.
    w.content().AddTemplate("Test/ArmedVest",
                            R"({"name": "ArmedVest", "components": [{"type": "WeaponData", "weaponDamage": 9,
                                "useBullet": 2, "bulletCount": 4}, {"type": "EqiupmemtLevel", "eqiupmemtLevel": 3}]})");
    w.content().AddTemplate("Test/Stone", R"({"name": "Stone"})");
    auto& manager = w.CreateObject("GameItemDataManager").AddComponent<GameItemDataManager>();

    manager.EditorModeInit();
    EXPECT_TRUE(manager.itemDatas.empty()) << "no object named GameController_Offline yet";

    MatchController& control = pw.match();
    control.gameObject().SetName("GameController_Offline");
    control.dropItem = {{""},
                           {"GameProps/Weapons/Weapon07"},
                           {"GameProps/Props/BulletBox1"},
                           {"GameProps/Props/Scope3"},
                           {"GameProps/Props/Armour2"},
                           {"GameProps/Props/Medical"},
                           {"GameProps/Props/Agentia"},
                           {"Test/ArmedVest"},
                           {"Test/Stone"}};
    const std::size_t objectsBefore = w.FindAllWithTag("Weapon").size();
    manager.EditorModeInit();
    const Expected expected[] = {
        {"Weapon07", ItemType::Weapon, 21, 30, 90},  {"BulletBox1", ItemType::Ammo, 10, 0, 0},
        {"Scope3", ItemType::Scope, 6, 0, 0},        {"Armour2", ItemType::Armour, 1, 0, 0},
        {"Medical", ItemType::Medicine, 100, 0, 0},  {"Agentia", ItemType::Medicine, 75, 0, 0},
        {"ArmedVest", ItemType::Weapon, 9, 2, 4},    {"Stone", ItemType::Weapon, 0, 0, 0},
    };
    // The empty entry 0 has no template and no record; the others keep their index as ID.
    ASSERT_EQ(manager.itemDatas.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ItemData& d = manager.itemDatas[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(d.ID, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(d.Name, e.name);
        EXPECT_EQ(d.Type, e.type);
        EXPECT_EQ(d.value0, e.value0);
        EXPECT_EQ(d.value1, e.value1);
        EXPECT_EQ(d.value2, e.value2);
    }
    EXPECT_EQ(w.FindAllWithTag("Weapon").size(), objectsBefore) << "the templates are read, not left in the world";

    manager.EditorModeInit();
    EXPECT_EQ(manager.itemDatas.size(), 2 * std::size(expected)) << "a second run appends";
}

}  // namespace
}  // namespace game::test
