/*
 * Tests how a bot's weapon record is filled from a weapon id, how an id maps to an animation
 * family, and how a bot motor arms itself and reloads. The record tests work on a bare AIWeapon.
 * The motor tests take an online bot from their own BotWorld and read the result off its weapon,
 * hand models and animator parameters.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/bots/ai_anim.h"
#include "game/bots/ai_weapon.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// The set comparison fails on a foreign id as well as on one that never turned up in 400 draws.
// The fixed seed makes the draws repeatable.
TEST(AIWeapon, RandomPickIsAlwaysOneOfTheEightBotWeapons) {
    cf::Random random(3);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        AIWeapon w;
        w.Init(random);
        seen.insert(w.weaponType);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{5, 10, 11, 13, 14, 16, 17, 18}));
}

TEST(AIWeapon, RiflesStartWithThirtyAndRefillTen) {
    AIWeapon w;
    w.Init(14);
    EXPECT_EQ(w.ammo, 30);
    EXPECT_EQ(w.ammoMax, 10);
    EXPECT_EQ(w.weaponDamage, 225);
    EXPECT_EQ(w.shootRange, 60);
}

TEST(AIWeapon, AnIdOutsideTheTableKeepsWhatTheRecordHeld) {
    for (std::int32_t id : {12, 15, 0, 19, -3}) {
        AIWeapon fresh;
        fresh.Init(id);
        EXPECT_EQ(fresh.ammo, 0) << id;
        EXPECT_EQ(fresh.weaponDamage, 0) << id;
        EXPECT_EQ(fresh.shootRange, 5) << id;
        EXPECT_FLOAT_EQ(fresh.shootTime, 0.2f) << id;
        EXPECT_TRUE(fresh.fullAuto) << id;
    }
    AIWeapon held;
    held.Init(5);
    // The type is overwritten directly, so the refresh meets an id without an entry. The damage of
    // 105 from id 5 has to survive.
    held.weaponType = 12;
    held.RefreshWeaponData();
    EXPECT_EQ(held.weaponDamage, 105);
    EXPECT_FALSE(held.fullAuto);
}

TEST(AIAnim, WeaponFamilyOfEachId) {
    // Ids 12 and 40 name no bot weapon, yet they get 7, the same family as 16, 17 and 18.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{5, 1}, {10, 1}, {11, 1}, {13, 4}, {14, 4},
                                                           {16, 7}, {17, 7}, {18, 7}, {12, 7}, {40, 7}};
    for (auto [id, family] : cases) EXPECT_EQ(AIAnim::WeaponFamily(id), family) << id;
}

TEST(AIMotorArming, ModelInHandFollowsTheWeaponIdAndOtherIdsKeepIt) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    bot.InitWeapon(13);
    // In ascending order the bot weapons run 5, 10, 11, 13, so id 13 lights the model at index 3.
    for (std::size_t i = 0; i < bot.weaponModels.size(); ++i)
        EXPECT_EQ(bot.weaponModels[i]->activeSelf(), i == 3) << i;
    EXPECT_EQ(bot.weaponModelIndex, 3);
    EXPECT_EQ(bot.GetComponent<AIAnim>()->animator->GetInteger("WeaponType_int"), 4);
    // Id 12 has no model, so the old one stays in hand while the weapon record still takes the new
    // type.
    bot.InitWeapon(12);
    EXPECT_TRUE(bot.weaponModels[3]->activeSelf());
    EXPECT_EQ(bot.weaponModelIndex, 3);
    EXPECT_EQ(bot.weapon->weaponType, 12);
    // A weapon id off the loot list is refused whole.
    bot.setOwnWeapon(9);
    bot.setOwnWeapon(29);
    bot.InitWeapon(-1);
    EXPECT_EQ(bot.ownWeapon, 9);
    EXPECT_EQ(bot.weapon->weaponType, 12);
}

TEST(AIMotorArming, ReloadRefillsTheMagazineAndAnEmptyOneOnlyStartsTheReload) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    bot.InitWeapon(16);
    bot.weapon->ammo = 0;
    bot.AttackMotion();
    EXPECT_EQ(bot.weapon->ammo, 0);
    EXPECT_TRUE(bot.GetComponent<AIAnim>()->animator->GetBool("Reload_b"));
    // ReloadOver is called by hand here. It fills the magazine and clears the flag that
    // AttackMotion raised.
    bot.ReloadOver();
    EXPECT_EQ(bot.weapon->ammo, 10);
    EXPECT_FALSE(bot.GetComponent<AIAnim>()->animator->GetBool("Reload_b"));
}

}  // namespace
}  // namespace game::test
