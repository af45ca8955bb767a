/*
 * Steps a single EnemyController through its states by placing a player object at chosen distances
 * along x. CreatureWorld loads the scene, and each test steps once before it reads or changes the
 * creature. Tests that watch a reaction then set a state or a player position and step again,
 * since the change is looked for after a step.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/bots/enemy_controller.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

using State = EnemyController::AIState;

// A creature at home at the origin and a player object far away.
class CreatureWorld : public BotWorld {
public:
    // The radii text is spliced into the component's JSON after a comma, so it must be a list of
    // key and value pairs without a trailing comma. The player starts at 500, beyond every default
    // radius.
    explicit CreatureWorld(const char* radii = R"("alertRadius": 20, "defendRadius": 10, "attackRange": 2,
                                                  "chaseRadius": 30, "wanderRadius": 15)") {
        w.Load(std::string(R"({"objects": [
            {"name": "Player", "tag": "Player", "position": [500, 0, 0]},
            {"name": "Creature", "components": [{"type": "Animator", "controller": "Creature"},
                {"type": "EnemyController", "maxHp": 50, "walkSpeed": 1, "runSpeed": 4, "turnSpeed": 0.5,
                 "actRestTme": 3, )") + radii + "}]}]}");
    }
    EnemyController& creature() { return w.Get<EnemyController>("Creature"); }
    void PlayerAt(const glm::vec3& p) { w.Find("Player").transform().SetPosition(p); }
};

// The expected attackRange is 10, the already narrowed defendRadius, and not the 15 that was
// loaded for it. The wanderRadius of 40 is cut to the chaseRadius of 30.
TEST(EnemyController, SetUpNarrowsTheRadiiInOrder) {
    CreatureWorld cw(R"("alertRadius": 10, "defendRadius": 15, "attackRange": 20, "chaseRadius": 30, "wanderRadius": 40)");
    cw.Step();
    EXPECT_FLOAT_EQ(cw.creature().defendRadius, 10);
    EXPECT_FLOAT_EQ(cw.creature().attackRange, 10);
    EXPECT_FLOAT_EQ(cw.creature().wanderRadius, 30);
}

TEST(EnemyController, IdleActionsByWeight) {
    // Both upper bounds are inclusive: 3000 still stands and 6000 still escapes; only a draw above
    // 6000 moves.
    const std::pair<float, State> draws[] = {
        {0, State::STAND}, {3000, State::STAND}, {3000.5f, State::ESCAPE}, {6000, State::ESCAPE}, {6001, State::MOVE}};
    for (auto [r, state] : draws) {
        CreatureWorld cw;
        cw.Step();
        cw.Script({1}, {r});
        cw.creature().RandomAction();
        EXPECT_EQ(cw.creature().currentState, state) << r;
    }
}

TEST(EnemyController, WatchesThenChasesThenRunsHome) {
    CreatureWorld cw;
    cw.Step();
    EnemyController& c = cw.creature();
    c.currentState = State::STAND;
    // With the default radii, 15 lies between defendRadius 10 and alertRadius 20, which gives
    // ATTACK; 8 lies inside defendRadius but outside attackRange 2, which gives CHASE.
    cw.PlayerAt({15, 0, 0});
    cw.Step();
    EXPECT_EQ(c.currentState, State::ATTACK);
    cw.PlayerAt({8, 0, 0});
    cw.Step();
    EXPECT_EQ(c.currentState, State::CHASE);
    cw.Step(30);
    EXPECT_TRUE(c.is_Running);
    EXPECT_GT(c.transform().position().x, 1.0f);
    cw.PlayerAt({60, 0, 0});
    cw.Step();
    EXPECT_EQ(c.currentState, State::RETURN);
    // Waits for the state to change instead of counting steps; the limit turns a creature that
    // never gets home into a failure, not an endless run.
    ASSERT_TRUE(cw.w->RunUntil([&] { return c.currentState != State::RETURN; }, 600, kFrame));
    EXPECT_LT(glm::length(c.transform().position()), 0.5f);
    EXPECT_FALSE(c.is_Running);
}

TEST(EnemyController, APlayerWithinAttackRangeChangesNothing) {
    CreatureWorld cw;
    cw.Step();
    cw.creature().currentState = State::STAND;
    cw.PlayerAt({1, 0, 0});
    cw.Step();
    EXPECT_EQ(cw.creature().currentState, State::STAND);
}

TEST(EnemyController, DiesWhenItsHealthReachesExactlyZero) {
    CreatureWorld cw;
    cw.Step();
    cw.creature().TakeDamage(49);
    EXPECT_FLOAT_EQ(cw.creature().hp, 1);
    // The hit itself only brings hp to 0, and the creature can still be read. The object is gone
    // after the following step, so the reference must not be used from there on.
    cw.creature().TakeDamage(1);
    EXPECT_FLOAT_EQ(cw.creature().hp, 0);
    cw.Step();
    EXPECT_EQ(cw.w->Find("Creature"), nullptr);
}

}  // namespace
}  // namespace game::test
