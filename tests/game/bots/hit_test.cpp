/*
 * Covers what happens to the online bot's body: hits spent on armour, helmet and health, random
 * and timed equipment, death, pooling and reuse, damage by distance, and how long attackers are
 * remembered. Damage goes in through OnHit with packages made by Hit, while Script fixes the
 * random draws, so its place before or after the bot's creation decides who uses them. Pool
 * connects a list to the match links; death adds the body to it and waking takes it out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/bots/ai_anim.h"
#include "game/bots/character_target_list.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// The braces fill DamagePackage by position, so a change in the order of its fields has to be
// followed here.
DamagePackage Hit(std::int32_t damage, std::string id = "Shooter", std::string team = kTeamPlayer) {
    return {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), damage, std::move(id), std::move(team)};
}

struct Worn {
    bool armour = false;
    float arHp = 0;
    bool helmet = false;
    float hlHp = 0;
};

// Equips first and sets the points afterwards, so that the case's own value, such as 50.7, is what
// the first hit meets.
void Wear(AIMotor& bot, const Worn& w) {
    if (w.armour) bot.EquipArmour();
    if (w.helmet) bot.EquipHelmet();
    bot.arHp = w.arHp;
    bot.hlHp = w.hlHp;
}

// A part holds a hit up to its remaining points and stays on even at 0; a larger hit breaks it and
// the excess goes on to the next part. Armour of 20 hit for 50 passes 30 to the helmet, which
// drops from 100 to 70. Fractions do not count: armour of 50.7 hit for 80 holds 50, and 30 reach
// the health.
TEST(AIMotorHit, ArmourThenHelmetThenHealth) {
    struct Case {
        const char* what;
        Worn worn;
        std::vector<std::int32_t> hits;
        float arHp;
        bool armourOn;
        float hlHp;
        bool helmetOn;
        std::int32_t hp;
    };
    const Case cases[] = {
        {"armour holds exactly its points", {true, 120, false, 0}, {120}, 0, true, 0, false, 100},
        {"a spent armour breaks on the next hit, which goes on whole", {true, 120, false, 0}, {120, 30}, 0, false, 0, false, 70},
        {"a broken armour passes on what its whole points did not hold", {true, 50.7f, false, 0}, {80}, 0, false, 0, false, 70},
        {"the helmet waits until the armour is gone", {true, 120, true, 100}, {60}, 60, true, 100, true, 100},
        {"the rest of a broken armour reaches the helmet", {true, 20, true, 100}, {50}, 0, false, 70, true, 100},
        {"a helmet alone absorbs, then breaks", {false, 0, true, 100}, {100, 30}, 0, false, 0, false, 70},
        {"nothing worn: health", {}, {35}, 0, false, 0, false, 65},
    };
    for (const Case& c : cases) {
        BotWorld bw;
        AIMotor& bot = bw.OnlineBot();
        Wear(bot, c.worn);
        for (std::int32_t d : c.hits) bot.OnHit(Hit(d));
        EXPECT_FLOAT_EQ(bot.arHp, c.arHp) << c.what;
        EXPECT_EQ(bot.IsEquipArmour(), c.armourOn) << c.what;
        EXPECT_FLOAT_EQ(bot.hlHp, c.hlHp) << c.what;
        EXPECT_EQ(bot.IsEquipHelmet(), c.helmetOn) << c.what;
        EXPECT_EQ(bot.HP, c.hp) << c.what;
        // A broken part stays counted for the death drop.
        EXPECT_EQ(bot.OwnAr, c.worn.armour) << c.what;
    }
}

TEST(AIMotorHit, BadHitsAndHitsOnTheDeadAreIgnored) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    // A negative amount must not work as healing or change the health in any other way.
    bot.OnHit(Hit(-50));
    DamagePackage nan = Hit(10);
    // The damage of 10 is valid here, so only the NaN in the position can be the reason the hit is
    // dropped.
    nan.Position.x = std::nanf("");
    bot.OnHit(nan);
    EXPECT_EQ(bot.HP, 100);
    // Health is set directly, without a death, so the check shows that zero health alone is enough
    // to refuse a hit.
    bot.HP = 0;
    bot.OnHit(Hit(10));
    EXPECT_EQ(bot.HP, 0);
}

TEST(AIMotorBody, ActivationWithoutARoomStartsWholeNamedAndWithADifficulty) {
    // The pairs are the ends of each band: 0 to 2 is Low, 3 to 7 Mid, and 8 and 9 High.
    const std::pair<std::int32_t, AIType> draws[] = {
        {0, AIType::Low}, {2, AIType::Low}, {3, AIType::Mid}, {7, AIType::Mid}, {8, AIType::High}, {9, AIType::High}};
    for (auto [draw, type] : draws) {
        BotWorld bw;
        // Queued before the bot exists, because the difficulty is drawn while it is being
        // activated.
        bw.Script({draw});
        AIMotor& bot = bw.OnlineBot();
        EXPECT_EQ(bot.aIType, type) << draw;
        EXPECT_EQ(bot.HP, 100);
        EXPECT_EQ(bot.MaxHP, 100);
        EXPECT_GE(bot.RandomTimer, 2.0f);
        EXPECT_LE(bot.RandomTimer, 6.0f);
        EXPECT_EQ(bot.gameObject().layer(), bw.world().content().LayerFromName("Enemy"));
    }
}

TEST(AIMotorBody, EquipmentDrawsOfEightOrNineEquip) {
    for (std::int32_t draw : {7, 8, 9}) {
        BotWorld bw;
        AIMotor& bot = bw.OnlineBot();
        // Queued after the creation, which makes draws of its own, with one value for the armour
        // and one for the helmet.
        bw.Script({draw, draw});
        bot.OnRandomArmour();
        bot.OnRandomHelmet();
        EXPECT_EQ(bot.IsEquipArmour(), draw >= 8) << draw;
        EXPECT_EQ(bot.IsEquipHelmet(), draw >= 8) << draw;
        if (draw >= 8) {
            EXPECT_FLOAT_EQ(bot.arHp, 120);
            EXPECT_FLOAT_EQ(bot.hlHp, 100);
            EXPECT_TRUE(bot.Armour->child(0)->activeSelf());
        }
    }
}

TEST(AIMotorBody, TimedEquipmentArrivesAfterItsDelay) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    bot.SetWeaponOnActive(false);
    // Nothing may arrive in the first 24 s; 16 s later, at 40 s, the weapon must be there.
    bw.Step(24 * 30);
    EXPECT_FALSE(bot.weapon.has_value());
    bw.Step(16 * 30);
    ASSERT_TRUE(bot.weapon.has_value());
    EXPECT_EQ(bot.ownWeapon, bot.weapon->weaponType);
    EXPECT_GE(bot.weaponModelIndex, 0);
}

// Gives the match links an owner and a list for dead bots. The links keep the address of the list,
// so a Pool must not be copied or moved while the world uses it; the tests create it before the
// bot.
struct Pool {
    explicit Pool(BotWorld& bw) {
        owner = &bw.w.world().CreateObject("Match");
        bw.links().owner = &owner->AddComponent<CharacterTargetList>();
        bw.links().deathAIObjList = &dead;
    }
    cf::GameObject* owner;
    std::vector<cf::Ref<cf::GameObject>> dead;
};

TEST(AIMotorDeath, OneDeathWithoutARoomRemovesAndPoolsTheBodyOnce) {
    BotWorld bw;
    Pool pool(bw);
    AIMotor& bot = bw.OnlineBot();
    bot.OnHit(Hit(150));
    EXPECT_LE(bot.HP, 0);
    EXPECT_FALSE(bot.gameObject().activeSelf());
    EXPECT_EQ(bot.gameObject().layer(), bw.world().content().LayerFromName("Ignore Raycast"));
    EXPECT_TRUE(bot.GetComponent<AIAnim>()->animator->GetBool("Death_b"));
    // Two more deaths and another deactivation must add nothing: the list still holds the body
    // once.
    bot.AIDeath();
    bot.AIDeath();
    bot.gameObject().SetActive(false);
    EXPECT_EQ(pool.dead.size(), 1u);
}

TEST(AIMotorDeath, AReusedBotIsWholeAgainAndTakesDamage) {
    BotWorld bw;
    Pool pool(bw);
    AIMotor& bot = bw.OnlineBot();
    bot.OnHit(Hit(150));
    ASSERT_EQ(pool.dead.size(), 1u);
    // Waking has to undo each effect of the death: the list entry, the health, the dead state and
    // the disabled navigation. The hit of 30 afterwards proves that the bot no longer counts as
    // dead, since a dead one would ignore it.
    bw.links().wake(bot.gameObject(), glm::vec3(5, 0.5f, 5));
    EXPECT_TRUE(pool.dead.empty());
    EXPECT_EQ(bot.HP, 100);
    EXPECT_FALSE(bot.IsDead());
    EXPECT_TRUE(bot.nav->enabled());
    EXPECT_EQ(bot.transform().position(), glm::vec3(5, 0.5f, 5));
    bot.OnHit(Hit(30));
    EXPECT_EQ(bot.HP, 70);
}

TEST(AIMotorCombat, DistanceDamageByType) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot(glm::vec3(0));
    struct Case {
        float value;
        glm::vec3 at;
        std::int32_t type;
        float expected;
    };
    // The type 1 rows fit value x (1 - 80 / (240 - distance)): at 0 a third is lost, and at 160
    // the factor would reach 0, where 3 is expected instead. Type 0 is twice the value over the
    // distance, 2 x 105 / 10 = 21, capped at the largest 32-bit integer for a tiny distance. Type
    // 2 gives 0.
    const Case cases[] = {
        {35, {100, 0, 0}, 1, 15},     // far clip 320: 35 x (1 - 80 / 140)
        {35, {160, 0, 0}, 1, 3},      // at half the far clip and beyond
        {35, {0, 0, 0}, 1, 35.0f * 2 / 3},
        {105, {10, 0, 0}, 0, 21},
        {105, {0, 0, 0}, 0, 0},       // no distance to divide by
        {105, {1e-30f, 0, 0}, 0, 2147483647.0f},
        {105, {10, 0, 0}, 2, 0},
    };
    // The tolerance grows with the expected value, which the capped row needs in float arithmetic;
    // the fixed part keeps it above zero for the rows that expect 0.
    for (const Case& c : cases)
        EXPECT_NEAR(bot.DistanceDamage(c.value, c.at, c.type), c.expected, c.expected * 1e-5f + 1e-4f)
            << c.value << " type " << c.type << " at " << c.at.x;
}

TEST(CharacterTargetList, RecentAttackersLastThreeSecondsAndTheLastOneThirty) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot();
    cf::GameObject& attacker = bw.world().CreateObject("Attacker");
    CharacterTargetList& list = *bot.cTargetsList;
    list.AddEnemyTargetList(&attacker);
    list.SetEnemyTarget(&attacker);
    bw.Step(45);
    // Adding the same attacker again at 1.5 s neither duplicates the entry nor extends it: it is
    // gone at 3.2 s, while a renewed one would have lasted until 4.5 s.
    list.AddEnemyTargetList(&attacker);
    EXPECT_EQ(list.enemyTargetList.size(), 1u);
    bw.Step(50);  // 3.2 s after the first addition
    EXPECT_TRUE(list.enemyTargetList.empty());
    list.AddEnemyTargetList(&attacker);
    EXPECT_EQ(list.enemyTargetList.size(), 1u);
    // The last attacker was set at the start, so this is about 29 s into its time and the next
    // check about 31 s.
    bw.Step(26 * 30);
    EXPECT_TRUE(list.enemyTarget);
    bw.Step(2 * 30);
    EXPECT_FALSE(list.enemyTarget);
}

}  // namespace
}  // namespace game::test
