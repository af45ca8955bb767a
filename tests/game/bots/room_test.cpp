/*
 * Runs online bots in a room of two clients, where the master's bot decides and the other client's
 * copy follows by network calls. The tests change the master's bot inside In(), then step the room
 * until the copy shows the result. A copy lags behind the call that changes it, so the waits come
 * before the checks on it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "game/bots/ai_motor.h"
#include "game/bots/character_target_list.h"
#include "game/online/game_control_receiver.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

constexpr int kCopyFrames = cf::test::kWaitFrames;

// A room of two clients, `a` the master, with the bot content on both and a bot of the
// master's standing near Alice, a's player.
class BotRoom : public Room {
public:
    // Both clients need the bot content before a bot is made, or b could not build its copy. The
    // name lists are loaded on a alone, because the master picks the name and the copy receives
    // it.
    BotRoom() {
        Join(b);
        for (PlayerWorld* pw : {&a, &b}) In(*pw, [&] { AddBotContent(pw->world()); });
        alice = &static_cast<PlayerMoveControl&>(a.Landed());
        b.Landed();
        alice->playerName = "Alice";
        In(a, [&] {
            a.w.Load(R"({"objects": [{"name": "Names", "components": [{"type": "NameLibrarySystem",
                "chinaNameLibrary": "names/ChinaNameLibrary.txt", "englishNameLibrary": "names/EnglishNameLibrary.txt",
                "koreaNameLibrary": "names/KoreaNameLibrary.txt", "jaPanNameLibrary": "names/JapanNameLibrary.txt"}]}]})");
        });
        // Both start from 10 alive, so a single death shows as 9.
        for (PlayerWorld* pw : {&a, &b}) In(*pw, [&] { pw->match().AliveCount(10); });
    }
    // A bot created by the master for the room, and its copy on b.
    std::pair<AIMotor*, AIMotor*> Bot(const glm::vec3& at) {
        AIMotor* mine = In(a, [&] {
            return Net(a.world()).Instantiate(kOnlineBot, at, glm::quat(1, 0, 0, 0), true)->GetComponent<AIMotor>();
        });
        const std::int32_t id = mine->view->ViewId();
        AIMotor* copy = nullptr;
        // The copy and the calls after it come over the loopback sockets, which a loaded
        // machine may hold back for many frames; each wait ends as soon as it is met.
        StepUntil([&] {
            NetworkView* v = Net(b.world()).FindView(id);
            copy = v ? v->GetComponent<AIMotor>() : nullptr;
            return copy != nullptr;
        }, kCopyFrames);
        // copy is null if the wait ran out, so callers assert on it before use.
        return {mine, copy};
    }
    float Alive(PlayerWorld& pw) { return pw.match().AliveCount(); }
    PlayerMoveControl* alice = nullptr;
};

TEST(OnlineBots, TheMastersBotThinksThereAndItsCopiesFollowItsCalls) {
    BotRoom room;
    auto [mine, copy] = room.Bot(room.alice->transform().position() + glm::vec3(5, 0, 0));
    ASSERT_TRUE(mine && copy);
    EXPECT_TRUE(room.In(room.a, [&] { return mine->IsMine(); }));
    EXPECT_FALSE(room.In(room.b, [&] { return copy->IsMine(); }));
    // The bot's first values must have arrived before it is armed, so that the later wait is about
    // the weapon alone.
    ASSERT_TRUE(room.StepUntil([&] { return copy->aIType == mine->aIType && copy->MaxHP == 100; }, kCopyFrames));
    room.In(room.a, [&] {
        mine->OnRandomWeapon();
        mine->EquipArmour();
    });
    // The copy may have no weapon until the call arrives, so the pointer is tested first.
    ASSERT_TRUE(room.StepUntil([&] { return copy->weapon && copy->weapon->weaponType == mine->weapon->weaponType; }, kCopyFrames));
    EXPECT_EQ(copy->ownWeapon, mine->ownWeapon);
    EXPECT_EQ(copy->weaponModelIndex, mine->weaponModelIndex);
}

TEST(OnlineBots, EveryBotOfTheMasterHasItsOwnNameOnEveryClient) {
    BotRoom room;
    auto [first, firstCopy] = room.Bot(glm::vec3(20, 31, 0));
    auto [second, secondCopy] = room.Bot(glm::vec3(-20, 31, 0));
    ASSERT_TRUE(firstCopy && secondCopy);
    EXPECT_FALSE(first->AIID.empty());
    EXPECT_NE(first->AIID, second->AIID);
    ASSERT_TRUE(room.StepUntil([&] { return firstCopy->AIID == first->AIID && secondCopy->AIID == second->AIID; }, kCopyFrames));
    // The lambda returns its own copy of the list; a count of 1 below means that the name was
    // entered once, not twice.
    const auto& used = room.In(room.a, [&] { return GameControlReceiver::_instance()->useNameList; });
    EXPECT_EQ(std::count(used.begin(), used.end(), first->AIID), 1);
    EXPECT_EQ(std::count(used.begin(), used.end(), second->AIID), 1);
}

TEST(OnlineBots, ADeathCountsOnceOnTheMasterAndCreditsThePlayerWhoKilled) {
    BotRoom room;
    auto [mine, copy] = room.Bot(room.alice->transform().position() + glm::vec3(5, 0, 0));
    ASSERT_TRUE(mine && copy);
    room.In(room.a, [&] {
        // 150 is more than the bot's 100 hp, so the one hit kills. The name "Alice" leads back to
        // the player given that name in the constructor.
        mine->OnHit(DamagePackage{mine->transform().position(), glm::vec3(0), glm::vec3(1, 0, 0), 150, "Alice", kTeamPlayer});
        // Copies of the death call arriving late change nothing.
        mine->AIDeath();
        mine->AIDeath();
    });
    EXPECT_EQ(mine->lastHitEnemy.get(), &room.alice->gameObject());
    ASSERT_TRUE(room.StepUntil([&] { return !copy->gameObject().activeSelf() && room.alice->killCount == 1; }, kCopyFrames));
    // Extra frames let a late second count arrive before the exact numbers are checked.
    room.Step(20);
    EXPECT_FLOAT_EQ(room.Alive(room.a), 9);
    EXPECT_FLOAT_EQ(room.Alive(room.b), 9);
    EXPECT_EQ(room.alice->killCount, 1);
    // The bot is switched off, not destroyed, which is why mine can still be read.
    EXPECT_FALSE(mine->gameObject().activeSelf());
}

TEST(OnlineBots, AHitTurnsTheBotOnItsAttackerByItsDifficulty) {
    BotRoom room;
    auto [mine, copy] = room.Bot(room.alice->transform().position() + glm::vec3(5, 0, 0));
    ASSERT_TRUE(mine && copy);
    struct Case {
        AIType type;
        // Lowest odds that turn the bot: 7 for Low, 4 for Mid, 1 for High; the table holds the
        // values on both sides of each.
        std::int32_t odds;
        bool turns;
    };
    const Case cases[] = {{AIType::Low, 6, false}, {AIType::Low, 7, true}, {AIType::Mid, 3, false},
                          {AIType::Mid, 4, true},  {AIType::High, 0, false}, {AIType::High, 1, true}};
    for (const Case& c : cases) {
        room.In(room.a, [&] {
            // Empties the list so that targets of the case before cannot pass for this one's.
            mine->cTargetsList->Clear();
            mine->aIType = c.type;
            mine->OnHitGetTarget("Alice", c.odds, glm::vec3(1, 0, 0), kTeamPlayer);
        });
        // The attacker is noted whatever the odds; just attackTarget depends on them.
        EXPECT_EQ(mine->cTargetsList->enemyTarget.get(), &room.alice->gameObject());
        EXPECT_EQ(mine->cTargetsList->attackTarget.get() == &room.alice->gameObject(), c.turns)
            << static_cast<int>(c.type) << " odds " << c.odds;
        EXPECT_FALSE(mine->isInjuredEsc) << "a player's hit never makes the bot flee";
    }
}

TEST(OnlineBots, APoisonDeathAfterAPlayersHitCreditsNobody) {
    BotRoom room;
    auto [mine, copy] = room.Bot(room.alice->transform().position() + glm::vec3(5, 0, 0));
    ASSERT_TRUE(mine && copy);
    room.In(room.a, [&] {
        // 98 of 100 hp leaves the bot alive, so the poison strikes the last blow although Alice
        // hit it before.
        mine->OnHit(DamagePackage{mine->transform().position(), glm::vec3(0), glm::vec3(1, 0, 0), 98, "Alice", kTeamPlayer});
        mine->PoisonDamage();
    });
    ASSERT_TRUE(room.StepUntil([&] { return !copy->gameObject().activeSelf(); }, kCopyFrames));
    // Gives a wrong credit time to arrive before the kill count is checked.
    room.Step(20);
    EXPECT_EQ(mine->deathReason, kDeathByPoison);
    EXPECT_FLOAT_EQ(room.Alive(room.a), 9);
    EXPECT_EQ(room.alice->killCount, 0);
}

}  // namespace
}  // namespace game::test
