/*
 * Tests what the online bot decides to do in a step: shoot, close in, flee, pick or drop a target,
 * or die outside the circle. Each test arranges targets, lists or links first and then steps,
 * because the decision is taken while the world runs. Duel supplies a bot that is already armed,
 * and its ammunition count shows whether a shot was fired. The other tests use BotWorld directly
 * and begin with an unarmed bot.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/bots/ai_path.h"
#include "game/bots/character_target_list.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// A bot armed with the pistol (reach 40) facing a target along x, on the baked ground.
class Duel : public BotWorld {
public:
    // The weapon is given before the first step, so the bot is armed from its first decision on.
    // The magazine then holds 12, and the tests read 11 as one shot and 12 as none.
    Duel() {
        bot = &OnlineBot(glm::vec3(0, 0, 0));
        bot->InitWeapon(5);
        Step();
    }
    cf::GameObject& Target(const glm::vec3& at, const char* name = "Target") {
        cf::GameObject& t = world().CreateObject(name);
        t.transform().SetPosition(at);
        return t;
    }
    void Attack(cf::GameObject& t) { bot->ChangeTarget(&t); }
    AIMotor* bot = nullptr;
};

// Three distances against a reach of 40: exactly 40 fires, 40.05 behind a wall moves closer
// instead, and 60 with nothing in between fires again. Cover therefore matters only beyond the
// reach.
TEST(AIMotorDecisions, FiresAtExactlyItsReachAndChasesOneHairBeyondBehindCover) {
    {
        Duel d;
        d.Attack(d.Target({40, 0, 0}));
        d.Step();
        EXPECT_EQ(d.bot->weapon->ammo, 11) << "at its reach the bot shoots";
        EXPECT_GT(d.bot->shootTimer, 0.0f);
    }
    {
        Duel d;
        // The wall is 1 thick around x = 20 and 10 wide around z = 0, so it stands across the
        // straight line from the bot to the target.
        d.w.Load(R"({"objects": [{"name": "Wall", "position": [20, 1, 0],
                                   "components": [{"type": "BoxCollider", "size": [1, 4, 10]}]}]})");
        d.Attack(d.Target({40.05f, 0, 0}));
        d.Step();
        EXPECT_EQ(d.bot->weapon->ammo, 12) << "beyond its reach and behind cover it holds fire";
        EXPECT_FLOAT_EQ(d.bot->nav->stoppingDistance(), 40);
        EXPECT_FALSE(d.bot->nav->isStopped());
    }
    {
        Duel d;
        d.Attack(d.Target({60, 0, 0}));
        d.Step();
        EXPECT_EQ(d.bot->weapon->ammo, 11) << "a clear line reaches beyond the reach";
    }
}

// The target at 10 is well within reach in both rounds, so only the number of recent attackers can
// explain the difference in ammunition.
TEST(AIMotorDecisions, OneRecentAttackerIsFoughtTwoAreFled) {
    for (int attackers : {1, 2}) {
        Duel d;
        cf::GameObject& t = d.Target({10, 0, 0});
        d.Attack(t);
        for (int i = 0; i < attackers; ++i)
            d.bot->cTargetsList->AddEnemyTargetList(&d.Target({-10, 0, float(i)}, i ? "B" : "A"));
        d.Step();
        EXPECT_EQ(d.bot->weapon->ammo, attackers == 1 ? 11 : 12) << attackers;
    }
}

// Two replacements for the link that reports the poison circle. Each writes the centre and radius
// and returns true; a bot at the origin is 900 outside the edge of Far and at the centre of
// Around.
struct Poison {
    static bool Far(cf::World&, glm::vec3& c, float& r) {
        c = glm::vec3(1000, 0, 0);
        r = 100;
        return true;
    }
    static bool Around(cf::World&, glm::vec3& c, float& r) {
        c = glm::vec3(0);
        r = 100;
        return true;
    }
};

TEST(AIMotorDecisions, OutsideTheCircleTheBotLosesTwoEveryTwoSecondsAndDiesOfPoison) {
    BotWorld bw;
    bw.links().owner = &bw.w.world().CreateObject("Match").AddComponent<CharacterTargetList>();
    bw.links().poisonCircle = &Poison::Around;
    AIMotor& bot = bw.OnlineBot();
    // At 30 steps a second this is 3 s inside the circle, longer than one poison period, yet the
    // timer still stands at its full 2 s: time inside does not count towards the next loss.
    bw.Step(90);
    EXPECT_EQ(bot.HP, 100);
    EXPECT_TRUE(bot.safePos);
    EXPECT_FLOAT_EQ(bot.poisonTimer, 2);
    bw.links().poisonCircle = &Poison::Far;
    // One step more than 2 s, enough for one loss (100 to 98) and too short for a second.
    bw.Step(61);
    EXPECT_EQ(bot.HP, 98);
    EXPECT_FALSE(bot.safePos);
    // Leaves exactly one loss to live, so the next period takes the health to 0 and the death
    // carries the poison reason.
    bot.HP = 2;
    bw.Step(61);
    EXPECT_EQ(bot.deathReason, kDeathByPoison);
    EXPECT_FALSE(bot.gameObject().activeSelf());
}

TEST(AIMotorDecisions, AnUnarmedBotPicksACandidateButNeverOneInInjuredEscape) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot(glm::vec3(0));
    AIMotor& fleeing = bw.OnlineBot(glm::vec3(20, 0, 0));
    AIMotor& other = bw.OnlineBot(glm::vec3(-20, 0, 0));
    fleeing.isInjuredEsc = true;
    bot.cTargetsList->AddAttackTargetList(&fleeing.gameObject());
    bw.Step();
    // The only candidate so far is the fleeing bot, so no target is taken. Once the other bot
    // joins the list it is chosen, although it was added later.
    EXPECT_FALSE(bot.cTargetsList->attackTarget);
    bot.cTargetsList->AddAttackTargetList(&other.gameObject());
    bw.Step();
    EXPECT_EQ(bot.cTargetsList->attackTarget.get(), &other.gameObject());
    // Armed, it drops a target that starts an injured escape.
    bot.InitWeapon(10);
    other.isInjuredEsc = true;
    bw.Step();
    EXPECT_FALSE(bot.cTargetsList->attackTarget);
}

TEST(AIMotorDecisions, TheInjuredEscapeRunsToTheRingPointFarthestFromTheThreatFirstOfEquals) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot(glm::vec3(0));
    bw.Step();
    // Ring points 10 out at +x, -x, +z, -z: a threat far along +z sends the bot to the point
    // behind it; a threat at the bot's own place finds all four equal and takes the first.
    cf::GameObject& threat = bw.world().CreateObject("Threat");
    // Seen from here the ring point at -z is 60 away, those at +x and -x about 51, and the one at
    // +z 40, so -z wins.
    threat.transform().SetPosition(glm::vec3(0, 0, 50));
    bot.cTargetsList->SetEnemyTarget(&threat);
    bot.isInjuredEsc = true;
    bw.Step();
    ASSERT_TRUE(bot.InjuredEscTarget);
    EXPECT_EQ(bot.InjuredEscTarget->transform().position(), glm::vec3(0, 0, -10));
    // Cleared so that the last check can be met only by a fresh choice and not by the point picked
    // before.
    bot.InjuredEscTarget = nullptr;
    threat.transform().SetPosition(glm::vec3(0, 0, 0.0f));
    bot.InjuredEscape(false);
    EXPECT_EQ(bot.InjuredEscTarget.get(), bot.wayPaths->Points().front().get());
}

TEST(AIMotorDecisions, ACandidateOutOfSightLeavesTheListAtTheNextCheck) {
    BotWorld bw;
    AIMotor& bot = bw.OnlineBot(glm::vec3(0));
    cf::GameObject& far = bw.world().CreateObject("Far");
    far.transform().SetPosition(glm::vec3(151, 0, 0));
    cf::GameObject& near = bw.world().CreateObject("Near");
    near.transform().SetPosition(glm::vec3(149, 0, 0));
    // The two objects at 151 and 149 enclose the limit of sight. The bot itself is refused too,
    // although its distance is 0.
    EXPECT_FALSE(bot.IsTargetInSight(&far));
    EXPECT_FALSE(bot.IsTargetInSight(&bot.gameObject()));
    bot.cTargetsList->AddAttackTargetList(&far);
    bot.cTargetsList->AddAttackTargetList(&near);
    bot.cTargetsList->AddAttackTargetList(&bot.gameObject());
    // A little over half a second, by which time the periodic check must have run and removed both
    // the far object and the bot itself.
    bw.Step(16);
    ASSERT_EQ(bot.cTargetsList->attackTargetList.size(), 1u);
    EXPECT_EQ(bot.cTargetsList->attackTargetList.front().get(), &near);
}

}  // namespace
}  // namespace game::test
