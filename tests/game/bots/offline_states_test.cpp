/*
 * Checks the bots in a fresh OfflineWorld, one layer at a time: the animator values that weapon
 * states set, the limiter that hands out places on the player, and the states that follow. Some
 * tests let frames run so that the bots' own steps decide; others set a state or a counter by hand
 * and call one method directly. Bots also act during Step, so where they stand and what they
 * patrol is part of the setup.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/bots/enemy_behavior_state.h"
#include "tests/game/bots/offline_fixture.h"

namespace game::test {
namespace {

// --- the animation driver

TEST(EnemyBehaviorState, FamiliesSetTheirNumberAndTheBoolsOfTheirOwnStates) {
    struct Case {
        const char* what;
        WeaponIndex family;
        WeaponType state;
        std::int32_t number;  // "WeaponType_int" after the call; -1: left as it was (7)
        int shoot, reload, fullAuto;  // -1: left as it was
    };
    const Case cases[] = {
        {"pistol shot", WeaponIndex::HandGun, WeaponType::HandGun_Shoot, 1, 1, 0, -1},
        {"pistol reload", WeaponIndex::HandGun, WeaponType::HandGun_Reload, 1, 0, 1, -1},
        {"rifle single shot", WeaponIndex::Auto, WeaponType::Auto_SingleShot, 2, 1, 0, 0},
        {"rifle reload leaves the shot", WeaponIndex::Auto, WeaponType::Auto_Reload, 2, -1, 1, -1},
        {"shotgun shot leaves the reload", WeaponIndex::Shotgun, WeaponType::Shotgun_Shoot, 4, 1, -1, -1},
        {"shotgun idle", WeaponIndex::Shotgun, WeaponType::Shotgun_Idle, 4, 0, -1, 0},
        {"another family's state: the number only", WeaponIndex::HandGun, WeaponType::Shotgun_Shoot, 1, -1, -1, -1},
        {"a family no bot carries: the number only", WeaponIndex::MiniGun, WeaponType::MiniGun, 9, -1, -1, -1},
        {"no weapon changes nothing", WeaponIndex{}, WeaponType::HandGun_Shoot, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        OfflineWorld ow;
        Enemy& bot = ow.Bot(glm::vec3(0, 0, 0));
        auto& anim = *bot.m_BehaviorState;
        cf::Animator& a = *anim.m_Animator;
        // Start values chosen so that a parameter the call leaves alone can be told: 7 is no
        // number in the table, and the bools start true.
        a.SetInteger("WeaponType_int", 7);
        a.SetBool("Shoot_b", true), a.SetBool("Reload_b", true), a.SetBool("FullAuto_b", true);
        anim.SetGunAnimation(c.family, c.state);
        EXPECT_EQ(anim.m_WeaponType, c.state) << c.what;
        EXPECT_EQ(a.GetInteger("WeaponType_int"), c.number < 0 ? 7 : c.number) << c.what;
        // With the bools starting true, 1 and -1 both expect true, and just 0 expects a cleared
        // one.
        EXPECT_EQ(a.GetBool("Shoot_b"), c.shoot != 0) << c.what;
        EXPECT_EQ(a.GetBool("Reload_b"), c.reload != 0) << c.what;
        EXPECT_EQ(a.GetBool("FullAuto_b"), c.fullAuto != 0) << c.what;
    }
}

TEST(EnemyBehaviorState, DeathClipIsOneOrTwoAndRunAndIdleSetTheSpeed) {
    OfflineWorld ow;
    auto& anim = *ow.Bot(glm::vec3(0)).m_BehaviorState;
    cf::Animator& a = *anim.m_Animator;
    // Indices are brought into 1 to 2: 0 and -3 give 1, 7 gives 2.
    for (auto [index, expected] : {std::pair{0, 1}, {2, 2}, {7, 2}, {-3, 1}}) {
        anim.SetDeath(true, index);
        EXPECT_EQ(a.GetInteger("DeathType_int"), expected) << "index " << index;
    }
    anim.SetRun(true);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed_f"), 0.6f);
    EXPECT_TRUE(a.GetBool("Static_b"));
    anim.SetIdleAnimation(-1);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed_f"), 0);
    EXPECT_EQ(a.GetInteger("Animation_int"), -1);
    anim.SetNoWeapon();
    EXPECT_EQ(a.GetInteger("WeaponType_int"), 0);
}

// --- the lock-on limiter

TEST(PlayerLocked, AFullListSendsTheAskerFleeingAndOnlyMembersCount) {
    OfflineWorld ow;
    // Too far away to notice the player by themselves.
    Enemy& a = ow.Bot(glm::vec3(-6, 0, -100));
    Enemy& b = ow.Bot(glm::vec3(6, 0, -100));
    ow.Step();
    PlayerLocked& limiter = ow.limiter();
    limiter.AddLockedEnemy(a.gameObject());
    limiter.AddLockedEnemy(a.gameObject());  // again, with room left: nothing changes
    EXPECT_EQ(limiter.LockedByEnemy, 1);
    // isSendMsg goes with holding a place: set when the bot is added, cleared when it is removed.
    EXPECT_TRUE(a.isSendMsg);
    limiter.maxLockByEnemy = 1;
    // One holder now fills the list, so b gets no place and is sent to Escape within the call,
    // with no frame run.
    limiter.AddLockedEnemy(b.gameObject());
    EXPECT_EQ(b.m_state, EnemyState::Escape);
    EXPECT_FALSE(limiter.IsLocked(b.gameObject()));
    limiter.RemoveLockedEnemy(b.gameObject());  // not in the list: nothing changes
    EXPECT_EQ(limiter.LockedByEnemy, 1);
    limiter.RemoveLockedEnemy(a.gameObject());
    EXPECT_EQ(limiter.LockedByEnemy, 0);
    EXPECT_FALSE(a.isSendMsg);

    limiter.maxLockByEnemy = 0;  // 0 equals 0: full from the start
    limiter.AddLockedEnemy(a.gameObject());
    EXPECT_EQ(a.m_state, EnemyState::Escape);
    EXPECT_EQ(limiter.LockedByEnemy, 0);
}

TEST(PlayerLocked, KnowsOnlyTheBotsThereAtItsStartAndADestroyedHolderGivesItsPlaceBack) {
    OfflineWorld ow;
    EXPECT_TRUE(ow.limiter().Enemys.empty());
    Enemy& bot = ow.Bot(glm::vec3(0));
    ow.Step();
    EXPECT_TRUE(ow.limiter().Enemys.empty());
    // Enemys and LockedEnemys are separate lists: a bot missing from the first can still take a
    // place.
    ow.limiter().AddLockedEnemy(bot.gameObject());
    ow.world().Destroy(bot.gameObject());
    ow.Step();
    EXPECT_TRUE(ow.limiter().LockedEnemys.empty());
    EXPECT_EQ(ow.limiter().LockedByEnemy, 0);
}

// --- the state machine

TEST(EnemyStates, ThreeLockTheFourthFleesAndTheNewestTurnsOnTheOldest) {
    OfflineWorld ow;
    // Side by side 25 m from the player, facing it.
    std::vector<Enemy*> bots;
    // x runs -6, -2, 2, 6. The scene allows three locks, so bots 0 to 2 fill the list and bot 3 is
    // refused; then bot 2 gives up its place to fight bot 0, which leaves 2 locks.
    for (int i = 0; i < 4; ++i) bots.push_back(&ow.Bot(glm::vec3(-6 + 4 * i, 0, 15)));
    ow.Step(12);  // a distance sample and the patrol steps
    EXPECT_EQ(bots[3]->m_state, EnemyState::Escape);
    // The newest holder, in its chase step, leaves the full list and fights the oldest.
    EXPECT_EQ(bots[2]->m_state, EnemyState::AttackAI);
    EXPECT_EQ(bots[2]->m_AITarget.get(), &bots[0]->gameObject());
    const auto& locked = ow.limiter().LockedEnemys;
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].get(), &bots[0]->gameObject());
    EXPECT_EQ(locked[1].get(), &bots[1]->gameObject());
    EXPECT_EQ(ow.limiter().LockedByEnemy, 2);
    EXPECT_EQ(bots[0]->m_state, EnemyState::Attack);
}

TEST(EnemyStates, APlayerOutOfViewWithinRangeFreesThePlaceAndIsStillAttacked) {
    OfflineWorld ow;
    Enemy& bot = ow.Bot(glm::vec3(0, 0, 15));
    ow.Step(12);
    ASSERT_TRUE(ow.limiter().IsLocked(bot.gameObject()));
    // The player stays 25 m away but falls behind the bot's view.
    bot.transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // The state is set by hand and both steps are called directly, with the distance taken again
    // first, so that Run is tested on the turned bot and no frame comes between.
    bot.m_state = EnemyState::Run;
    bot.ComputingDistance();
    bot.Run();
    EXPECT_FALSE(ow.limiter().IsLocked(bot.gameObject()));
    EXPECT_EQ(bot.m_state, EnemyState::Attack);
}

TEST(EnemyStates, AShotThatHitsNothingCostsNoAmmunitionAndOneAtABotCostsItTen) {
    OfflineWorld ow;
    Enemy& shooter = ow.Bot(glm::vec3(0, 0, 0));
    Enemy& target = ow.Bot(glm::vec3(0, 0, 10));
    ow.Step();
    const glm::vec3 muzzle = shooter.m_RayPoint->transform().position();
    shooter.ShotRay(muzzle + glm::vec3(0, 10, 0));  // into the sky
    // m_bullet counts rounds spent, not rounds left: it stays 0 here, becomes 1 after the hit
    // below, and a reload brings it back to 0.
    EXPECT_EQ(shooter.m_bullet, 0);
    // Lifts any wait left by the first shot; no frame runs between the calls, so time alone would
    // not.
    shooter.nextFire = 0;
    shooter.ShotRay(target.transform().position() + glm::vec3(0, 1, 0));
    EXPECT_EQ(shooter.m_bullet, 1);
    EXPECT_FLOAT_EQ(target.hp, 90);
    // The next shot waits 1 or 2 s.
    shooter.ShotRay(target.transform().position() + glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(target.hp, 90);
}

TEST(EnemyStates, TheReloadLastsTheBodysReloadStateAndRefillsTheMagazine) {
    OfflineWorld ow;
    Enemy& bot = ow.Bot(glm::vec3(0, 0, 0));
    bot.m_Paths.clear();  // its own steps stand still
    ow.Step();
    bot.m_bullet = 6;
    float spent = 0;
    // Reload is called again each frame until the count drops to 0; the 5 s limit ends the loop if
    // that never happens.
    while (bot.m_bullet != 0 && spent < 5) {
        bot.Reload();
        ow.Step();
        spent += kOfflineFrame;
    }
    EXPECT_EQ(bot.m_bullet, 0);
    EXPECT_NEAR(spent, 2.0f, 0.15f);
}

TEST(EnemyStates, OutsideTheCircleABotLosesFiveASecondArmourFirst) {
    OfflineWorld ow;
    Enemy& bot = ow.Bot(glm::vec3(150, 0, 0));  // the circle's radius is 100
    ow.Step();
    bot.EquipArmour();
    // Damage comes about once a second: nothing by 0.9 s, 5 by 1.1 s, 5 more by 2.1 s, so armour
    // goes 120, 115, 110 while hp stays at 100.
    ow.Seconds(0.9f);
    EXPECT_FLOAT_EQ(bot.arHp, 120);
    ow.Seconds(0.2f);
    EXPECT_FLOAT_EQ(bot.arHp, 115);
    // The circle is recorded as the hurter, which is what the kill feed goes by when it names the
    // gas.
    EXPECT_EQ(bot.hurtTarget.get(), &ow.w.Find("Circle"));
    ow.Seconds(1.0f);
    EXPECT_FLOAT_EQ(bot.arHp, 110);
    EXPECT_FLOAT_EQ(bot.hp, 100);
}

TEST(EnemyStates, AFlightThatCannotEndTurnsBackToTheChaseAfterFiveSeconds) {
    OfflineWorld ow;
    Enemy& bot = ow.Bot(glm::vec3(0, 0, 15));
    ow.Step();
    bot.m_state = EnemyState::Escape;
    bot.v = glm::vec3(5000, 0, 0);  // off the ground
    ow.Seconds(4.8f);
    EXPECT_EQ(bot.m_state, EnemyState::Escape);
    // Now 5.2 s in all, past the limit. Just leaving Escape is checked, since the bot may have
    // gone on to another state by then.
    ow.Seconds(0.4f);
    EXPECT_NE(bot.m_state, EnemyState::Escape);
}

TEST(EnemyStates, AnUnarmedBotOnlyPatrolsAndAnEmptyPatrolListIsHarmless) {
    OfflineWorld ow;
    Enemy& bot = ow.Bot(glm::vec3(0, 0, 15));
    // The value-initialised index stands for no weapon. An armed bot at this same spot locks the
    // player within 12 frames; this one stays in Move.
    bot.m_weaponIndex = WeaponIndex{};
    ow.Step(12);
    EXPECT_EQ(bot.m_state, EnemyState::Move);
    bot.m_Paths.clear();
    // With no points to choose from, the call must return without picking one.
    bot.SetRangdomPath();
    bot.m_Target = nullptr;
    bot.m_state = EnemyState::Attack;
    bot.Attack();  // no target: it lets go and stops there
    EXPECT_EQ(bot.m_state, EnemyState::Move);
}

}  // namespace
}  // namespace game::test
