/*
 * Tests the offline bot, Enemy, from its equipment to its death. The first two tests call
 * TakeDamage and the equipment methods in a plain BotWorld. The later ones use OfflineWorld, which
 * also has a player, a match and crates, because there a death has to reach the match list, the
 * alive count, the report timer, a corpse and a crate. Weapon and equipment rolls are scripted, so
 * each outcome follows from the listed draws.
 */
#include <gtest/gtest.h>

#include "tests/game/bots/bot_fixture.h"
#include "tests/game/bots/offline_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace game::test {
namespace {

// While the armour is on, health is untouched, however large the hit: 150 against 120 points
// breaks it and the extra 30 are lost. Exactly 120 leaves it worn with 0 points, and the next hit
// of 10 only breaks it. Health pays from the hit after that, as in 150 then 40, which leaves 60.
TEST(Enemy, ArmourTakesTheHitAndLosesWhatItCannotHold) {
    struct Case {
        const char* what;
        bool armour;
        std::vector<float> hits;
        float hp;
        float arHp;
        bool armourOn;
    };
    const Case cases[] = {
        {"no armour", false, {30}, 70, 0, false},
        {"armour hit for more than it holds", true, {150}, 100, 0, false},
        {"armour hit for exactly its points", true, {120}, 100, 0, true},
        {"a spent armour breaks on the next hit without touching health", true, {120, 10}, 100, 0, false},
        {"after the armour, health", true, {150, 40}, 60, 0, false},
    };
    for (const Case& c : cases) {
        BotWorld bw;
        Enemy& bot = bw.OfflineBot();
        bw.Step();
        if (c.armour) bot.EquipArmour();
        for (float d : c.hits) bot.TakeDamage(d);
        EXPECT_FLOAT_EQ(bot.hp, c.hp) << c.what;
        EXPECT_FLOAT_EQ(bot.arHp, c.arHp) << c.what;
        EXPECT_EQ(bot.IsEquipArmour(), c.armourOn) << c.what;
        // The drop flag remembers that armour was worn, even after it has broken.
        EXPECT_EQ(bot.DropAR, c.armour) << c.what;
    }
}

TEST(Enemy, DeathStateAtZeroAndTheHelmetIsTheCallersToUse) {
    BotWorld bw;
    Enemy& bot = bw.OfflineBot();
    bw.Step();
    bot.EquipHelmet();
    EXPECT_TRUE(bot.IsEquipHelmet());
    // The caller reads the points, subtracts and writes them back: 100 - 40 = 60.
    bot.HlHp(bot.HlHp() - 40);
    EXPECT_FLOAT_EQ(bot.hlHp, 60);
    bot.UnEquipHelmet();
    EXPECT_FALSE(bot.IsEquipHelmet());
    // Taking the helmet off changes neither its points nor its drop flag.
    EXPECT_FLOAT_EQ(bot.HlHp(), 60);
    EXPECT_TRUE(bot.DropHl);
    // 99 leaves one point of health and the state must not be Death yet; the last point switches
    // it within the call, with no step in between.
    bot.TakeDamage(99);
    EXPECT_NE(bot.m_state, EnemyState::Death);
    bot.TakeDamage(1);
    EXPECT_EQ(bot.m_state, EnemyState::Death);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The weapon roll picks a position in the bot's list; the family and model slot follow it.
TEST(Enemy, TheWeaponRollGivesTheFamilyAndModelOfItsListPosition) {
    // The slot is an index into enemyWeapons and differs from both the pick and the weapon number:
    // pick 3 gives weapon 13 in slot 4.
    struct Case {
        std::int32_t pick;
        std::int32_t weapon, slot;
        WeaponIndex family;
        WeaponType idle;
    };
    const Case cases[] = {{0, 5, 1, WeaponIndex::HandGun, WeaponType::HandGun_Idle},
                          {3, 13, 4, WeaponIndex::Shotgun, WeaponType::Shotgun_Idle},
                          {7, 18, 2, WeaponIndex::Auto, WeaponType::Auto_Idle}};
    for (const Case& c : cases) {
        OfflineWorld ow;
        Enemy& bot = ow.Bot(glm::vec3(0), c.pick);
        EXPECT_EQ(bot.ownWeapon, c.weapon) << c.pick;
        EXPECT_EQ(bot.randomWeapon, c.slot) << c.pick;
        EXPECT_EQ(bot.m_weaponIndex, c.family) << c.pick;
        EXPECT_EQ(bot.m_BehaviorState->m_WeaponType, c.idle) << c.pick;
        ASSERT_TRUE(bot.ActiveWeapon) << c.pick;
        EXPECT_EQ(bot.ActiveWeapon.get(), bot.enemyWeapons[static_cast<std::size_t>(c.slot)].get());
        EXPECT_TRUE(bot.ActiveWeapon->activeSelf());
        EXPECT_FALSE(bot.IsEquipArmour());
    }
}

// The armed bot draws 3, then delays of 30, 35 and 40 s for weapon, armour and helmet, then pick 0
// (weapon 5), 8 (armour) and 2 (no helmet). The unlucky one draws 9, so the weapon's delay and
// pick are absent from its script; 35 and 40 are the two remaining delays, and 8 and 9 equip both
// parts.
TEST(Enemy, AParachutedBotIsEquippedLateAndOneInTenNeverGetsAWeapon) {
    for (bool unlucky : {false, true}) {
        OfflineWorld ow;
        auto& bot = *ow.world().Instantiate(kOfflineBot, glm::vec3(0), glm::quat(1, 0, 0, 0)).GetComponent<Enemy>();
        // The ten-sided roll, the delays, then the weapon pick and the two eight-or-nine rolls.
        if (unlucky) ow.Script({9, 35, 40, 8, 9});
        else ow.Script({3, 30, 35, 40, 0, 8, 2});
        bot.SetWeaponOnActive(true);
        // One second before the earliest delay of 30 s; the wait of 12.5 s below reaches 41.5 s,
        // past the last delay of 40 s.
        ow.Seconds(29);
        EXPECT_EQ(bot.ownWeapon, 0);
        EXPECT_FALSE(bot.IsEquipArmour());
        ow.Seconds(12.5f);
        EXPECT_EQ(bot.ownWeapon, unlucky ? 0 : 5) << (unlucky ? "the unlucky one" : "armed");
        EXPECT_TRUE(bot.IsEquipArmour());
        EXPECT_EQ(bot.IsEquipHelmet(), unlucky);
    }
}

TEST(Enemy, DeathCountsReportsLeavesACorpseAndFillsACrateWithWhatItWore) {
    struct Case {
        const char* what;
        bool weapon, armour, helmet;
        std::vector<std::string> crate;  // empty: no crate
    };
    const Case cases[] = {
        {"everything", true, true, true, {"Item/5", "Item/Armour", "Item/Helmet"}},
        {"a lost helmet still drops", false, false, true, {"Item/Helmet"}},
        {"nothing: no crate", false, false, false, {}},
    };
    for (const Case& c : cases) {
        OfflineWorld ow;
        Enemy& bot = ow.Bot(glm::vec3(0, 0, -10));
        // A weapon number of 0 stands for no weapon, so the crate gets no weapon item.
        if (!c.weapon) bot.ownWeapon = 0;
        if (c.armour) bot.EquipArmour();
        // Put on and taken off again, so that only the drop flag can bring the helmet into the
        // crate.
        if (c.helmet) bot.EquipHelmet(), bot.UnEquipHelmet();
        ow.match().enemyList.emplace_back(&bot.gameObject());
        // Any value other than 0 will do, so that the reset caused by the death can be seen.
        ow.match().reportTimer = 7;
        ow.Step();
        bot.hurtTarget = &ow.player();
        // Needed for the kill: armour with 120 points would hold the 100 that follow. The crate
        // must still list the armour, because it was worn earlier.
        bot.UnEquipArmour();
        bot.TakeDamage(100);
        ow.Step(2);
        EXPECT_EQ(ow.LiveBots(), 0u) << c.what;
        EXPECT_TRUE(ow.match().enemyList.empty()) << c.what;
        EXPECT_FLOAT_EQ(ow.match().AliveCount(), 99) << c.what;
        EXPECT_FLOAT_EQ(ow.match().reportTimer, 0) << c.what;
        EXPECT_NE(ow.world().Find("Corpse"), nullptr) << c.what;
        const auto crates = ow.Crates();
        if (c.crate.empty()) {
            EXPECT_TRUE(crates.empty()) << c.what;
        } else {
            ASSERT_EQ(crates.size(), 1u) << c.what;
            EXPECT_EQ(crates[0]->items, c.crate) << c.what;
        }
        ow.Seconds(4.1f);
        EXPECT_EQ(ow.world().Find("Corpse"), nullptr) << c.what << ": the corpse goes after 4 s";
    }
}

}  // namespace
}  // namespace game::test
