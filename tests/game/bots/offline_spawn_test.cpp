#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/game/bots/offline_fixture.h"

namespace game::test {
namespace {

// Zone 1 (two spawn points, inside the circle) with the player in it, at alive counts in turn;
// each count is held for a second, over two runs of the zone's check.
TEST(OfflineZone, BandsSpawnOncePerArmingAndNothingBetweenThem) {
    OfflineWorld ow;
    EnemyCreatTriggerOffline& zone = ow.zone(1);
    zone.OnTriggerEnter(ow.playerTrigger());  // a player on its mount: the entry itself spawns nothing
    ASSERT_TRUE(zone.normalEnter);
    struct Step {
        float alive;
        std::size_t bots;  // in the zone after the second
        bool clear;        // the zone's bots are removed first
    };
    const Step steps[] = {
        {75, 0, false}, {70, 2, false}, {68, 0, true}, {60, 0, false}, {50, 2, false},
        {42, 0, true}, {30, 0, false}, {25, 2, false}, {20, 0, true}, {12, 0, false},
    };
    for (const Step& s : steps) {
        if (s.clear) zone.EnemyOff();
        ow.match().AliveCount(s.alive);
        ow.Seconds(1.1f);
        EXPECT_EQ(zone.enemyList.size(), s.bots) << "at " << s.alive << " alive";
    }
    EXPECT_EQ(ow.match().AliveCount(), 12) << "removing a zone's bots is no death";
}

TEST(OfflineZone, SpawnPointsOutsideTheCircleAndBeyondTheCountOfLiveBotsMakeNothing) {
    OfflineWorld ow;
    ow.zone(2).CreatEnemy();  // wholly outside the circle
    EXPECT_EQ(ow.LiveBots(), 0u);
    ow.match().AliveCount(6);
    // Four live bots of a match of six: one more is allowed (fewer than A - 1), not two.
    for (int i = 0; i < 4; ++i) ow.match().enemyList.emplace_back(&ow.world().CreateObject("Bot" + std::to_string(i)));
    ow.zone(1).CreatEnemy();
    EXPECT_EQ(ow.zone(1).enemyList.size(), 1u);
    EXPECT_EQ(ow.match().enemyList.size(), 5u);
    ow.zone(1).CreatEnemy();
    EXPECT_EQ(ow.zone(1).enemyList.size(), 1u);
}

TEST(OfflineZone, LeavingRemovesTheZonesBotsExceptTheFinalFightsAtNineOrFewer) {
    OfflineWorld ow;
    ow.match().triggerID = 1;
    ow.match().AliveCount(8);
    for (int n : {1, 2}) {
        EnemyCreatTriggerOffline& zone = ow.zone(n);
        zone.OnTriggerEnter(ow.playerTrigger());
        zone.Adopt(ow.Bot(glm::vec3(0, 0, -50 + 4 * n)).gameObject());
    }
    EXPECT_TRUE(ow.zone(1).isEnter && ow.zone(1).isCreat);
    EXPECT_TRUE(ow.zone(1).path->activeSelf());
    for (int n : {1, 2}) ow.zone(n).OnTriggerExit(ow.playerTrigger());
    ow.Step();
    EXPECT_EQ(ow.zone(1).enemyList.size(), 1u);
    EXPECT_FALSE(ow.zone(1).isEnter);
    EXPECT_TRUE(ow.zone(2).enemyList.empty());
    EXPECT_FALSE(ow.zone(2).path->activeSelf());
    EXPECT_EQ(ow.LiveBots(), 1u);
    EXPECT_EQ(ow.match().enemyList.size(), 1u);
}

TEST(OfflineZone, TheFinalZoneRefillsWhenItsBotsAreGone) {
    OfflineWorld ow;
    ow.match().triggerID = 1;
    ow.match().AliveCount(9);
    EnemyCreatTriggerOffline& zone = ow.zone(1);
    zone.OnTriggerEnter(ow.playerTrigger());
    ow.Seconds(1.1f);
    ASSERT_FALSE(zone.enemyList.empty());
    zone.EnemyOff();
    ow.Seconds(1.1f);
    EXPECT_FALSE(zone.enemyList.empty());
    // Bots made by a zone patrol its own group.
    const auto* bot = zone.enemyList.front()->GetComponent<Enemy>();
    ASSERT_EQ(bot->m_Paths.size(), 1u);
    EXPECT_EQ(bot->m_Paths.front().get(), &ow.w.Find("Zone1/Path/Q0"));
}

// A falling body 30 m above its landing point glides down in about 21 s; it becomes a bot
// only in a zone the player came into.
TEST(DownCreatOffline, GlidesDownAndBecomesABotOnlyInAZoneThePlayerIsIn) {
    for (bool playerInZone : {true, false}) {
        OfflineWorld ow;
        cf::GameObject& body = ow.world().Instantiate(kFallingBot, glm::vec3(0, 30, -50), glm::quat(1, 0, 0, 0));
        auto& fall = *body.GetComponent<DownCreatOffline>();
        fall.index = 0;
        fall.moveTo = &ow.w.Find("Landing");
        fall.SetEnabled(true);
        fall.enemyCreatTriggerOffline = &ow.zone(1);
        if (playerInZone) ow.zone(1).OnTriggerEnter(ow.playerTrigger());
        ow.Seconds(1);
        ASSERT_TRUE(fall.parachuteTemp) << "the body rides a mount";
        EXPECT_NEAR(fall.speed, 30.0f / 21.0f, 1e-3f);
        ow.Seconds(19);
        EXPECT_EQ(ow.LiveBots(), 0u);
        ow.Seconds(2);
        EXPECT_EQ(ow.LiveBots(), playerInZone ? 1u : 0u) << (playerInZone ? "in the zone" : "outside");
        EXPECT_EQ(ow.zone(1).enemyList.size(), playerInZone ? 1u : 0u);
        EXPECT_EQ(ow.world().Find("Falling"), nullptr);
        EXPECT_EQ(ow.world().Find("Mount"), nullptr);
    }
}

}  // namespace
}  // namespace game::test
