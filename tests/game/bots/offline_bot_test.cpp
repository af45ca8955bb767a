#include <gtest/gtest.h>

#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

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
        EXPECT_EQ(bot.DropAR, c.armour) << c.what;
    }
}

TEST(Enemy, DeathStateAtZeroAndTheHelmetIsTheCallersToUse) {
    BotWorld bw;
    Enemy& bot = bw.OfflineBot();
    bw.Step();
    bot.EquipHelmet();
    EXPECT_TRUE(bot.IsEquipHelmet());
    bot.HlHp(bot.HlHp() - 40);
    EXPECT_FLOAT_EQ(bot.hlHp, 60);
    bot.UnEquipHelmet();
    EXPECT_FALSE(bot.IsEquipHelmet());
    EXPECT_FLOAT_EQ(bot.HlHp(), 60);
    EXPECT_TRUE(bot.DropHl);
    bot.TakeDamage(99);
    EXPECT_NE(bot.m_state, EnemyState::Death);
    bot.TakeDamage(1);
    EXPECT_EQ(bot.m_state, EnemyState::Death);
}

}  // namespace
}  // namespace game::test
