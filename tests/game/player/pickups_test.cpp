// The pick list, taking items and what a take replaces; scopes, the aim spread and medicine.
#include "game/core/localization.h"
#include "game/items/items.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The component text is pasted unchanged as the first element of the components array and the
// collider follows after a comma, so it must be one complete JSON object; an empty string would
// leave a leading comma and break the JSON.
std::string Item(const std::string& name, const std::string& tag, const std::string& component) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": 8, "components": [)" + component +
           R"(, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
}

// The first float becomes bulletCount, the reserve, and the second realUseBullet, the magazine.
// std::to_string writes six decimals, so 90 goes in as 90.000000, still a valid JSON number.
std::string Gun(int id, float reserve, float magazine) {
    return Item("Weapon" + std::to_string(id), "Weapon",
                R"({"type": "WeaponData", "weaponID": )" + std::to_string(id) + R"(, "bulletCount": )" +
                    std::to_string(reserve) + R"(, "realUseBullet": )" + std::to_string(magazine) + "}");
}

// An offline player on the ground with a three-row pick list and the drop templates.
struct Loot {
    PlayerWorld pw{Mode::Offline};
    PlayerCore* p = nullptr;
    // Holds one detail text per row, in the order of hud.itemList, so details[0] describes the
    // item that "Pick0" takes. The pointers refer to components of pw's world and are good only
    // while that lives.
    std::vector<cf::Text*> details;

    Loot() {
        auto& content = pw.world().content();
        content.AddTemplate("GameProps/Weapons/Weapon07", Gun(7, 90, 30));
        content.AddTemplate("GameProps/Weapons/Weapon09", Gun(9, 60, 20));
        content.AddTemplate("GameProps/Props/Scope3", Item("Scope3", "Aimpoint", R"({"type": "AimPoint", "Level": 3})"));
        content.AddTemplate("GameProps/Props/BulletBox3",
                            Item("BulletBox3", "BulletBox", R"({"type": "BulletBox", "boxType": "Rifle", "bulletCount": 30})"));
        content.AddTemplate("GameProps/Props/Armour2",
                            Item("Armour2", "Armour", R"({"type": "EqiupmemtLevel", "eqiupmemtLevel": 2})"));
        content.AddTemplate("GameProps/Props/Medical", Item("Medical", "Medical", R"({"type": "NetItemData"})"));
        p = &pw.Landed();
        cf::World::Scope scope(pw.world());
        auto& w = pw.world();
        auto& hud = pw.hud();
        auto& panel = w.CreateObject("PickPanel", &hud.gameObject());
        // The inner call runs first, so the chain is PickPanel, View, Content, row. A test that
        // climbs three parents from a row to reach the panel depends on exactly this depth.
        auto& content2 = w.CreateObject("Content", &w.CreateObject("View", &panel));
        // Rows already in the list would shift the new ones, and then itemList[r] and details[r]
        // would no longer mean the same row.
        hud.itemList.clear();
        for (int r = 0; r < 3; ++r) {
            auto& row = w.CreateObject("Row" + std::to_string(r), &content2);
            row.AddComponent<cf::Image>();
            w.CreateObject("Icon", &row).AddComponent<cf::Image>();
            auto& name = w.CreateObject("Name", &row);
            auto& text = name.AddComponent<cf::Text>();
            name.AddComponent<Localization>().text = &text;
            details.push_back(&w.CreateObject("Detail", &row).AddComponent<cf::Text>());
            hud.itemList.emplace_back(&row);
        }
        auto& match = pw.match();
        // Entries 7 and 9 are indexed by gun id, while a scope sits at its level plus 25, so level
        // 3 is entry 28 and the table needs at least 29 entries. The exchange test relies on
        // entries 7 and 28 for the gun and the scope that it drops.
        match.dropItem.assign(30, {});
        match.dropItem[7] = {"GameProps/Weapons/Weapon07"};
        match.dropItem[9] = {"GameProps/Weapons/Weapon09"};
        match.dropItem[3 + 25] = {"GameProps/Props/Scope3"};
    }
    // Places the item one unit along x from the player, unrotated (glm's quaternion takes w
    // first), and runs a step so the pick list can show it. The returned reference lets a test
    // change the item's values before it taps a pick button.
    cf::GameObject& Put(const std::string& path) {
        cf::World::Scope scope(pw.world());
        auto& o = pw.world().Instantiate(path, p->transform().position() + glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
        pw.Step();
        return o;
    }
    std::size_t OnGround(const std::string& tag) { return pw.world().FindAllWithTag(tag).size(); }
};

// The row reads "30/90", yet the slot gets the reserve of 90 and a magazine of 0: a gun put into
// an empty slot does not bring its loaded rounds along. Compare the exchange of two guns below,
// where the magazine is kept.
TEST(Pickups, AGunFillsAnEmptySlotWithItsReserveAndAnEmptyMagazineAndTheSameGunReplacesTheReserve) {
    Loot l;
    l.Put("GameProps/Weapons/Weapon07");
    EXPECT_EQ(l.details[0]->text, "30/90");
    l.pw.Tap("Pick0");
    EXPECT_EQ(l.p->weaponIDs[0], 7);
    EXPECT_FLOAT_EQ(l.p->weaponBulletCount[0], 90);
    EXPECT_FLOAT_EQ(l.p->realUseBullet[0], 0);
    l.pw.Step();
    EXPECT_EQ(l.OnGround("Weapon"), 0u);
    // With 10 left in the slot and 60 on the item, adding would give 70, so a result of 60 can
    // only mean replacement.
    l.p->weaponBulletCount[0] = 10;
    l.Put("GameProps/Weapons/Weapon07").GetComponent<WeaponData>()->bulletCount = 60;
    l.pw.Tap("Pick0");
    EXPECT_FLOAT_EQ(l.p->weaponBulletCount[0], 60);  // replaced, not added
    EXPECT_EQ(l.p->weaponIDs[1], 0);
}

// Gun 12 holds one round: whichever slot a take changes, a gun 12 in either slot ends with
// one round in its magazine, and no other gun's magazine is touched.
TEST(Pickups, AfterEveryGunTakeAGunTwelveInEitherSlotHoldsOneRound) {
    Loot l;
    l.p->weaponIDs = {0, 12, 0};
    l.p->realUseBullet = {0, 0, 0};
    // Gun 7 goes into the empty first slot, but the magazine of gun 12 in the second must still
    // rise from 0 to 1, so the rule has to look at both slots and not just the changed one.
    l.Put("GameProps/Weapons/Weapon07");
    l.pw.Tap("Pick0");
    EXPECT_EQ(l.p->weaponIDs[0], 7);
    EXPECT_FLOAT_EQ(l.p->realUseBullet[0], 0);
    EXPECT_FLOAT_EQ(l.p->realUseBullet[1], 1);
    // Now gun 9 is already held in the second slot, so the take lands there. Its 7 loaded rounds
    // must survive, while gun 12 in the first slot goes from 0 to 1.
    l.p->weaponIDs = {12, 9, 0};
    l.p->realUseBullet = {0, 7, 0};
    l.Put("GameProps/Weapons/Weapon09");
    l.pw.Tap("Pick0");
    EXPECT_FLOAT_EQ(l.p->realUseBullet[0], 1);
    EXPECT_FLOAT_EQ(l.p->realUseBullet[1], 7);
}

TEST(Pickups, WithBothSlotsFullAndTheFistsDrawnTheFirstGunIsExchangedAndDropped) {
    Loot l;
    l.p->weaponIDs = {7, 9, 0};
    l.p->weaponBulletCount = {11, 22, 0};
    l.p->realUseBullet = {5, 6, 0};
    l.p->AimPointLevel = {3, 0, 0};
    // The id is changed from 9 to 8 because gun 9 is already held, and taking the same gun would
    // replace its reserve instead of forcing an exchange.
    l.Put("GameProps/Weapons/Weapon09").GetComponent<WeaponData>()->weaponID = 8;
    l.pw.Tap("Pick0");
    EXPECT_EQ(l.p->weaponIDs[0], 8);
    EXPECT_FLOAT_EQ(l.p->realUseBullet[0], 20);  // the item's magazine
    EXPECT_EQ(l.p->AimPointLevel[0], 0);
    l.pw.Step();
    const auto guns = l.pw.world().FindAllWithTag("Weapon");
    // A count of one shows both that the taken gun has gone and that the old one has come out. The
    // dropped gun carries the slot's 11 and 5, not the 90 and 30 of its template.
    ASSERT_EQ(guns.size(), 1u);
    const auto* dropped = guns[0]->GetComponent<WeaponData>();
    EXPECT_EQ(dropped->weaponID, 7);
    EXPECT_FLOAT_EQ(dropped->bulletCount, 11);
    EXPECT_FLOAT_EQ(dropped->realUseBullet, 5);
    EXPECT_EQ(l.OnGround("Aimpoint"), 1u);  // the fitted scope, dropped apart
}

TEST(Pickups, AmmunitionFillsTheFirstGunOfItsFamilyAndStaysWithoutOne) {
    Loot l;
    // Gun 12 comes first but does not use the "Rifle" box, so the 30 rounds must skip it and reach
    // gun 7 in the second slot.
    l.p->weaponIDs = {12, 7, 0};
    l.p->useWeaponID = 1;
    l.p->weapon02IsUse = true;
    l.p->weapon03IsUse = false;
    l.Put("GameProps/Props/BulletBox3");
    EXPECT_EQ(l.details[0]->text, "+ 30");
    l.pw.Tap("Pick0");
    EXPECT_FLOAT_EQ(l.p->weaponBulletCount[1], 30);
    // Neither 12 nor 13 takes rifle rounds, so the second box must stay. The count of one also
    // shows that the first box was used up.
    l.p->weaponIDs = {12, 13, 0};
    l.Put("GameProps/Props/BulletBox3");
    l.pw.Tap("Pick0");
    l.pw.Step();
    EXPECT_EQ(l.OnGround("BulletBox"), 1u);
}

TEST(Pickups, ArmourOfTheSamePointsStaysAndOtherwiseIsWorn) {
    Loot l;
    cf::World::Scope scope(l.pw.world());
    // The player's own object has the name "Armour" but is given no such tag here, so the count by
    // tag below is meant to find just the item.
    auto& armour = l.pw.world().CreateObject("Armour", &l.p->gameObject());
    armour.SetActive(false);
    l.p->Armour = &armour;
    // A level 2 item is worth 150 points. At exactly 150 it is left on the ground, and at 149.5
    // even half a point lost is enough for the same item to be worn.
    l.p->arHp = 150;
    l.Put("GameProps/Props/Armour2").GetComponent<EqiupmemtLevel>()->eqiupmemtLevel = 2;
    l.pw.Tap("Pick0");
    l.pw.Step();
    EXPECT_EQ(l.OnGround("Armour"), 1u);
    l.p->arHp = 149.5f;
    l.pw.Tap("Pick0");
    EXPECT_FLOAT_EQ(l.p->arHp, 150);
    EXPECT_FLOAT_EQ(l.p->arMaxHp, 150);
    EXPECT_TRUE(l.p->hasArmour);
    EXPECT_TRUE(l.p->IsEquipArmour());
}

TEST(Pickups, MedicineCountsHaveNoLimitAndNothingIsTakenWhileScoped) {
    Loot l;
    for (int i = 0; i < 10; ++i) {
        l.Put("GameProps/Props/Medical");
        l.pw.Tap("Pick0");
    }
    EXPECT_EQ(l.p->medical, 10);
    l.Put("GameProps/Props/Medical");
    // The eleventh kit is within reach when aiming begins, so the unchanged count of 10 comes from
    // the aim and not from an empty list.
    l.p->isAim = true;
    l.pw.Tap("Pick0");
    EXPECT_EQ(l.p->medical, 10);
    EXPECT_FALSE(l.pw.hud().itemList[0]->parent()->parent()->parent()->activeSelf());
}

TEST(Scope, ALevelThreeScopeGlidesTheViewToFourInThreeFrames) {
    Loot l;
    cf::World::Scope scope(l.pw.world());
    l.p->weaponIDs = {7, 0, 0};
    l.p->useWeaponID = 0;
    l.p->weapon01IsUse = true;
    l.p->weapon03IsUse = false;
    // The list is indexed by gun id, so it must reach past 7 before the object for gun 7 can be
    // stored.
    l.p->weapons.resize(24);
    l.p->weapons[7] = &l.pw.world().CreateObject("Gun7", &l.p->gameObject());
    l.Put("GameProps/Props/Scope3");
    l.pw.Tap("Pick0");
    ASSERT_EQ(l.p->AimPointLevel[0], 3);
    // From 26.66 the way to 4 is 22.66 degrees. Two glides of 8 leave 10.66, and a third full one
    // would overshoot to 2.66, so the last must stop at 4.
    l.p->playerCamera->fieldOfView = 26.66f;
    l.pw.Tap("Aim");
    EXPECT_TRUE(l.p->isAim);
    l.pw.Step(2);  // 8 and 8 degrees, then the last 6.66
    EXPECT_NEAR(l.p->playerCamera->fieldOfView, 26.66f - 16, 1e-4);
    l.pw.Step(1);
    EXPECT_FLOAT_EQ(l.p->playerCamera->fieldOfView, 4);
    EXPECT_FLOAT_EQ(l.p->playerCamera->nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(l.pw.camera().turnSpeed, l.p->cameraTurnspeed * 0.1f);
    l.pw.Tap("Aim");
    EXPECT_FALSE(l.p->isAim);
}

TEST(AimSpread, ShootingWidensItAndStillnessNarrowsItInEachTwinsSteps) {
    struct Case {
        Mode mode;
        float shooting, afterOneStill, still;
    };
    // Each still call takes off 4 online (20 to 16) and 1.5 offline (25 to 23.5). Online then
    // needs three more calls to rest at 4, and offline sixteen to reach 0, so twenty are enough
    // for both. Calling the step directly keeps these counts exact, with no frames in between.
    for (const Case c : {Case{Mode::Online, 20, 16, 4}, Case{Mode::Offline, 25, 23.5f, 0}}) {
        PlayerWorld pw(c.mode);
        PlayerCore& p = pw.Landed();
        p.isMeleeAttack = false;  // a gun's shots, not a swing
        p.isShoot = true;
        for (int i = 0; i < 5; ++i) p.AimOffsetChange();
        EXPECT_FLOAT_EQ(p.aimOffsetValue, c.shooting);
        p.isShoot = false;
        p.AimOffsetChange();
        EXPECT_FLOAT_EQ(p.aimOffsetValue, c.afterOneStill);
        for (int i = 0; i < 20; ++i) p.AimOffsetChange();
        EXPECT_FLOAT_EQ(p.aimOffsetValue, c.still);
        p.horizontal = 1;
        for (int i = 0; i < 20; ++i) p.AimOffsetChange();
        EXPECT_FLOAT_EQ(p.aimOffsetValue, 5);  // moving
    }
}

TEST(Medicine, DrinksHealToThreeQuartersKitsToFullEachOnItsCoolDown) {
    PlayerWorld pw(Mode::Offline);
    pw.Landed();
    auto& p = pw.offline();
    p.agentia = 2;
    p.medical = 2;
    p.Hp(80);
    pw.Tap("Agentia");
    EXPECT_EQ(p.agentia, 2);  // 80 is not below 75
    p.Hp(60);
    pw.Tap("Agentia");
    EXPECT_EQ(p.agentia, 1);
    // The drink is deducted at the tap, but the health climbs over the following steps and must
    // stop at 75, with AddHpHalf cleared.
    pw.Step(4);
    EXPECT_FLOAT_EQ(p.Hp(), 75);
    EXPECT_FALSE(p.AddHpHalf);
    // A kit has no limit of 75: even at 99 it is used and fills to 100 at once, leaving one kit
    // for the cool-down check.
    p.Hp(99);
    pw.Tap("Medical");
    EXPECT_FLOAT_EQ(p.Hp(), 100);
    p.Hp(50);
    pw.Tap("Medical");  // inside the cool-down
    EXPECT_EQ(p.medical, 1);
    pw.Step(static_cast<int>(15 / kStep));
    pw.Tap("Medical");
    EXPECT_EQ(p.medical, 0);
}

}  // namespace
}  // namespace game::test
