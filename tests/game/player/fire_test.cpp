// Firing and hit resolution: the fire modes, automatic fire, the rocket, the fire button, the
// shot's direction to other players, and what a shot costs bots, players and vehicles.
#include <gtest/gtest.h>

#include <limits>

#include "game/bots/ai_motor.h"
#include "game/bots/enemy.h"
#include "game/hud/match_hud_panel.h"
#include "game/vehicles/vehicles.h"
#include "engine/physics/physics_world.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/weapons_fixture.h"

namespace game::test {
namespace {

// Bots are put on this layer by hand, after a step has run, before the tests aim or shoot at them.
constexpr int kEnemyLayer = 10;
// Id 12 fires once per press and id 4 repeats while the button is held, so the id chooses the fire
// mode here, not the interval.
const Gun kPistol{.id = 12, .damage = 20, .head = 40, .fireTime = 0.3f, .magazine = 7, .capacity = 7, .reserve = 14};
const Gun kRifle{.id = 4, .damage = 30, .head = 60, .fireTime = 0.1f, .magazine = 30, .capacity = 30, .reserve = 60};

// A landed player with a gun drawn from slot 0.
PlayerCore& WithGun(ArmedWorld& pw, const Gun& g) {
    // The order matters: the player has to be ready before slot 0 is filled, and the slot has to
    // hold the gun before it is drawn.
    auto& p = pw.Ready();
    Arm(p, 0, g);
    pw.Draw(0);
    return p;
}

TEST(FireModes, ATapGunFiresOncePerPressAndAFullAutoOnePerIntervalWhileHeld) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        ArmedWorld pw(mode);
        auto& p = WithGun(pw, kPistol);
        pw.input().Press("Fire");
        pw.Step();
        EXPECT_TRUE(p.isShoot) << ModeName(mode);
        // One second is more than three of the pistol's 0.3 s intervals, so a gun that repeated
        // while held would have spent more than one round.
        pw.w.RunSeconds(1, kStep);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 6) << ModeName(mode);
        pw.input().Release("Fire");
        pw.Step();
        EXPECT_FALSE(p.isShoot);

        // Without a reserve no reload can refill the magazine, so the count shows the shots alone:
        // five rounds, three gone after 0.25 s and the last two soon after.
        Arm(p, 0, {.id = 4, .fireTime = 0.1f, .magazine = 5, .capacity = 30, .reserve = 0});
        pw.input().Press("Fire");
        pw.w.RunSeconds(0.25f, kStep);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 2);  // now, +0.1, +0.2
        // There is time for ten more shots but only two rounds are left, so this run checks that
        // the count stops at zero.
        pw.w.RunSeconds(1, kStep);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 0);  // and never below
        EXPECT_FALSE(p.canShoot);
        pw.input().Release("Fire");
    }
}

TEST(FireModes, AnEmptyMagazineFiresNothingAndStartsTheReloadEvenWithTheTriggerHeld) {
    ArmedWorld pw(Mode::Online);
    // One round, so the first press empties the magazine, while the reserve of 30 gives the reload
    // something to load.
    auto& p = WithGun(pw, {.id = 4, .fireTime = 0.1f, .magazine = 1, .capacity = 30, .reserve = 30});
    pw.input().Press("Fire");
    pw.Step();
    EXPECT_FLOAT_EQ(p.realUseBullet[0], 0);
    // Another button goes down and up while Fire is never released, so the reload has to start
    // with the trigger still held.
    pw.input().Press("LookAround");
    pw.input().Release("LookAround");
    pw.Step();
    EXPECT_FLOAT_EQ(p.realUseBullet[0], 0);
    EXPECT_TRUE(p.isReload);
    EXPECT_FALSE(p.canShoot);
}

TEST(FireModes, AShortIntervalAtALowFrameRateFiresOneShotAFrame) {
    ArmedWorld pw(Mode::Offline);
    auto& p = WithGun(pw, kRifle);
    pw.input().Press("Fire");
    // Each frame of 0.25 s spans more than two intervals of 0.1 s, yet it yields one shot: 30 - 3
    // = 27. The missed intervals are not made up.
    pw.w.RunFrames(3, 0.25f);
    EXPECT_FLOAT_EQ(p.realUseBullet[0], 27);
}

TEST(AutoFire, OnABotATapGunFiresAtOnceAndASniperOnceTheTimerIsFull) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        ArmedWorld pw(mode);
        auto& p = WithGun(pw, kPistol);
        auto& target = pw.PutOnAim(mode == Mode::Online ? kOnlineBot : kOfflineBot, 20);
        pw.Step();
        // A bot that lasts: awake online, and with health for every shot.
        target.SetLayer(kEnemyLayer);
        // The online bot carries AIMotor and the offline one Enemy, so each lookup may find
        // nothing and is tested before use.
        if (auto* bot = target.GetComponent<AIMotor>()) bot->HP = bot->MaxHP = 100000;
        if (auto* bot = target.GetComponent<Enemy>()) bot->hp = 100000;
        p.ifAutoFire = true;
        pw.Step(2);
        EXPECT_TRUE(p.autoFire) << ModeName(mode);
        EXPECT_TRUE(p.isAimEnemy);
        // Only a lower bound on the shots is checked, since the test does not depend on which of
        // the two steps fired.
        EXPECT_LT(p.realUseBullet[0], 7);

        Arm(p, 0, {.id = 5, .damage = 80, .head = 100, .fireTime = 0.1f, .magazine = 5, .capacity = 5, .reserve = 5});
        // Cleared so that a timer which filled earlier can't release the sniper's first shot.
        pw.timer().Done = false;
        // The shot is due after about 0.3 + 0.83 = 1.13 s. At 0.7 s the magazine is still full,
        // and at 1.2 s exactly one round is gone, because a second shot would need the timer to
        // fill again.
        pw.w.RunSeconds(0.7f, kStep);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 5);
        // The timer starts with the first look after the pistol's last interval, 0.3 s.
        pw.w.RunSeconds(0.5f, kStep);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 4);
        EXPECT_FALSE(p.isAim);
    }
}

TEST(SniperShot, LeavesTheScopeWithTheHudGroupsBackInPlaceAndTheAimButtonWhite) {
    struct Case {
        Mode mode;
        float fieldOfView;
    };
    // The scope level is the same in both cases, but the aim field of view left after the shot
    // differs by mode.
    for (const Case c : {Case{Mode::Online, 40}, Case{Mode::Offline, 26.66f}}) {
        ArmedWorld pw(c.mode);
        auto& p = WithGun(pw, {.id = 5, .damage = 80, .head = 150, .fireTime = 1.5f, .magazine = 5, .capacity = 5});
        p.AimPointLevel[0] = 1;
        auto& hud = pw.hud();
        std::vector<cf::GameObject*> groups;
        cf::World& w = pw.world();
        // Each image gets a parent of its own because it is the parent that moves when the scope
        // opens. The heights below are read from these groups, not from the images.
        for (cf::Ref<cf::Image>* image :
             {&hud.weapon01, &hud.weapon02, &hud.weapon03, &hud.medicalColdIma, &hud.agentiaColdIma}) {
            groups.push_back(&w.CreateObject("Group", &hud.gameObject()));
            *image = &w.CreateObject("Button", groups.back()).AddComponent<cf::Image>();
        }
        hud.AimBtn = &w.CreateObject("AimBtn", &hud.gameObject()).AddComponent<cf::Image>();
        auto heights = [&] {
            std::vector<float> out;
            for (cf::GameObject* g : groups) out.push_back(g->transform().position().y);
            return out;
        };
        const auto before = heights();
        pw.Tap("Aim");
        ASSERT_TRUE(p.isAim) << ModeName(c.mode);
        // Gives the groups time to finish their move of 300 down before the height is read. The
        // same wait follows the shot for the way back.
        pw.w.RunSeconds(1.2f, kStep);
        EXPECT_FLOAT_EQ(heights()[0], before[0] - 300);
        pw.Tap("Fire");
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 4);
        EXPECT_FALSE(p.isAim);
        EXPECT_FLOAT_EQ(p.aimFv, c.fieldOfView);
        EXPECT_FLOAT_EQ(pw.camera().turnSpeed, p.cameraTurnspeed);
        EXPECT_FLOAT_EQ(hud.AimBtn->color.b, 1);  // yellow while scoped
        pw.w.RunSeconds(1.2f, kStep);
        // Compared exactly, so the groups must land on their starting heights. A small error left
        // by each use of the scope would fail here.
        EXPECT_EQ(heights(), before) << ModeName(c.mode);
    }
}

TEST(AutoFireTimer, FillsIn0_83SecondsAndEmptiesAtHalfASecond) {
    ArmedWorld pw(Mode::Offline);
    cf::World::Scope scope(pw.world());
    auto& t = pw.timer();
    t.SetTimer();
    pw.w.RunSeconds(0.5f, kStep);
    // 0.5 / 0.83 is about 0.6 of the circle.
    EXPECT_NEAR(t.TimerImg->fillAmount, 0.6f, 0.03f);
    // Emptying takes away half the circle per second: 0.6 - 0.4 * 0.5 = 0.4. It goes on from the
    // present fill, without a jump to full or empty.
    t.SetTimerReturn();
    pw.w.RunSeconds(0.4f, kStep);
    EXPECT_NEAR(t.TimerImg->fillAmount, 0.4f, 0.03f);
    EXPECT_FALSE(t.Done);
    t.SetTimer();
    // Starting from 0.4, the circle needs only 0.6 * 0.83, about 0.5 s, to fill. On filling, Done
    // is set and the image goes back to zero.
    pw.w.RunSeconds(0.6f, kStep);
    EXPECT_TRUE(t.Done);
    EXPECT_FLOAT_EQ(t.TimerImg->fillAmount, 0);
}

TEST(Rocket, TheCoolDownMovesOneRocketFromTheReserveIntoTheLauncher) {
    // With 3 in reserve the cool-down leaves 1 in the launcher and 2 in reserve. With none both
    // stay at zero, and the cool-down must still end.
    for (float reserve : {3.0f, 0.0f}) {
        ArmedWorld pw(Mode::Offline);
        auto& p = WithGun(pw, {.id = 2, .damage = 0, .fireTime = 1, .magazine = 1, .capacity = 1, .reserve = reserve});
        pw.Tap("Fire");
        EXPECT_TRUE(p.isRPGShoot);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 0);
        // Longer than the launcher's fire time of 1 s, which is also how long isRPGShoot stays
        // set.
        pw.w.RunSeconds(1.2f, kStep);
        EXPECT_FALSE(p.isRPGShoot);
        EXPECT_FLOAT_EQ(p.realUseBullet[0], reserve > 0 ? 1 : 0) << reserve;
        EXPECT_FLOAT_EQ(p.weaponBulletCount[0], reserve > 0 ? reserve - 1 : 0);
    }
}

TEST(Rocket, OnlineEveryClientCreatesTheRocketWhoseBlastHitsABotForAThousand) {
    ArmedWorld pw(Mode::Online);
    auto& p = WithGun(pw, {.id = 2, .fireTime = 1, .magazine = 1, .capacity = 1, .reserve = 0});
    auto& bot = *pw.PutOnAim(kOnlineBot, 20).GetComponent<AIMotor>();
    pw.Step();
    bot.gameObject().SetLayer(kEnemyLayer);  // an active bot, not a body of the pool of dead bots
    // More than the blast's 1000, so the bot survives and the remaining 500 shows the exact
    // damage. A bot with less health would hide an excess.
    bot.HP = 1500;
    pw.Step();
    pw.Tap("Fire");
    // The damage comes from the rocket's blast and not from the tap itself, so a few steps pass
    // before the health is read.
    pw.Step(3);
    EXPECT_EQ(bot.HP, 500);
    EXPECT_EQ(pw.hud().hitDamage->text, "1000");
    EXPECT_TRUE(pw.w.LogContains("rocket lands at"));
    (void)p;
}

TEST(FireButton, OnlineAutoFireHidesItForGunsUpTo17OfflineForEveryWeapon) {
    struct Case {
        Mode mode;
        std::int32_t id;
        bool shown;
    } cases[] = {{Mode::Online, 0, false}, {Mode::Online, 17, false}, {Mode::Online, 18, true},
                 {Mode::Online, 23, true}, {Mode::Offline, 18, false}, {Mode::Offline, 23, false}};
    for (const Case& c : cases) {
        ArmedWorld pw(c.mode);
        auto& p = pw.Ready();
        p.ifAutoFire = true;
        // Only the id in slot 2 is changed, with no draw. Online, 17 is the last id that hides the
        // button and 18 the first that keeps it.
        p.weaponIDs[2] = c.id;
        pw.Step();
        EXPECT_EQ(pw.w.Find("FireButton").activeSelf(), c.shown) << ModeName(c.mode) << " " << c.id;
        p.ifAutoFire = false;
        // With automatic fire off the button must return, whatever the weapon and the mode.
        pw.Step();
        EXPECT_TRUE(pw.w.Find("FireButton").activeSelf());
    }
}

TEST(ShotDirection, TheArrowPointsToAShooterWithin300AndNoneForOnesOwnShot) {
    struct Case {
        glm::vec3 offset;  // from the listener, who faces +z with +x on the right
        int arrow;         // -1: none
    } cases[] = {{{0, 0, 299}, 2}, {{0, 0, 301}, -1}, {{-50, 0, 0}, 0}, {{0, 0, -10}, 3},
                 {{10, 0, 10}, 1}, {{0, 0, 0}, -1}};
    cf::test::TestWorld w;
    auto& listener = w->CreateObject("Listener").transform();
    // Away from the origin, so a direction measured from the world's centre instead of from the
    // listener would give wrong arrows.
    listener.SetPosition(glm::vec3(5, 30, 5));
    // The expected arrows rest on +x being the listener's right: 0 is left, 1 right, 2 ahead and 3
    // behind. A shot exactly between ahead and right, as at (10, 0, 10), counts as right.
    ASSERT_GT(listener.right().x, 0.99f);
    for (const Case& c : cases)
        EXPECT_EQ(PlayerMoveControl::ShotArrow(listener, listener.position() + c.offset), c.arrow)
            << c.offset.x << ", " << c.offset.z;
}

TEST(HitDamage, FallOffDividesByHalfTheDistanceAndAnEmptyDivisorGivesNothing) {
    ArmedWorld pw(Mode::Online);
    auto& p = pw.Ready();
    p.transform().SetPosition(glm::vec3(0));
    const glm::vec3 me(0);
    // The result is damage / (distance / 2), so at 4 it is 20 / 2 = 10 and at 1 it is 20 / 0.5 =
    // 40, more than the gun's own damage. Distance 0 would divide by zero and must give 0 instead
    // of infinity.
    const std::pair<float, float> cases[] = {{2, 20}, {4, 10}, {1, 40}, {3, 20.0f / 1.5f}, {0, 0}};
    for (auto [distance, expected] : cases)
        EXPECT_FLOAT_EQ(p.DistanceDamage(20, me + glm::vec3(distance, 0, 0), 0), expected) << distance;
    // The last argument changes the rule: at the same distance of 3, where 0 gives about 13.3, 1
    // keeps the full 20 and 2 gives nothing.
    EXPECT_FLOAT_EQ(p.DistanceDamage(20, me + glm::vec3(3, 0, 0), 1), 20);
    EXPECT_FLOAT_EQ(p.DistanceDamage(20, me + glm::vec3(3, 0, 0), 2), 0);
    // A tiny distance is a huge damage; online it is sent as the largest whole number.
    EXPECT_GT(p.DistanceDamage(20, me + glm::vec3(1e-18f, 0, 0), 0), 1e19f);
}

TEST(Hits, OnlineABotTakesTheWholeDamageAndAHeadShotThatKillsShowsTheBanner) {
    // The body damage of 20.7 is cut to 20, so 90 leaves 70. A head shot takes 40: it kills at
    // exactly 40 and shows the banner, while 41 leaves 1 and shows none.
    struct Case {
        std::int32_t hp;
        bool head;
        std::int32_t hpAfter;
        bool banner;
    } cases[] = {{90, false, 70, false}, {50, true, 10, false}, {40, true, 0, true}, {41, true, 1, false}};
    for (const Case& c : cases) {
        ArmedWorld pw(Mode::Online);
        auto& p = WithGun(pw, {.id = 12, .damage = 20.7f, .head = 40, .fireTime = 0.3f, .magazine = 7, .capacity = 7});
        auto& botObj = pw.PutOnAim(kOnlineBot, 20);
        auto& bot = *botObj.GetComponent<AIMotor>();
        pw.Step();
        botObj.SetLayer(kEnemyLayer);  // an active bot, not a body of the pool of dead bots
        // The head collider above the body where the aim ray crosses.
        const glm::vec3 onRay = pw.Aim().GetPoint(20);
        // Lowering the bot by 1.85 puts its head on the ray, and by 1.0 its body, so the aim
        // itself never has to change.
        botObj.transform().SetPosition(onRay - glm::vec3(0, c.head ? 1.85f : 1.0f, 0));
        bot.HP = c.hp;
        pw.Step();
        // Set again because a step has run since, so the shot starts from the case's exact health
        // whatever that step did to it.
        bot.HP = c.hp;
        pw.Tap("Fire");
        EXPECT_EQ(bot.HP, c.hpAfter) << c.hp << (c.head ? " head" : " body");
        EXPECT_EQ(pw.hud().headShot->gameObject().activeSelf(), c.banner) << c.hp;
        EXPECT_EQ(pw.hud().hitDamage->text, c.head ? "40" : "20");
        (void)p;
    }
}

TEST(Hits, OfflineAHelmetTakesTheBodyDamageUntilAShotFindsItSpent) {
    ArmedWorld pw(Mode::Offline);
    WithGun(pw, {.id = 12, .damage = 35, .head = 60, .fireTime = 0.3f, .magazine = 7, .capacity = 7});
    auto& botObj = pw.PutOnAim(kOfflineBot, 20);
    // Lowered by the head's height, so every shot in this test is a head shot.
    botObj.transform().SetPosition(pw.Aim().GetPoint(20) - glm::vec3(0, 1.85f, 0));
    auto& bot = *botObj.GetComponent<Enemy>();
    pw.Step();
    bot.hp = 100;
    bot.Helmet->SetActive(true);
    bot.HlHp(20);
    auto shoot = [&] {
        pw.Tap("Fire");
        // Longer than the fire time of 0.3 s, so the next tap is not refused.
        pw.w.RunSeconds(0.4f, kStep);
    };
    shoot();
    // The helmet takes the body damage of 35, not the head damage of 60: 20 - 35 = -15. What goes
    // below zero is not passed on to the bot, whose health stays at 100.
    EXPECT_FLOAT_EQ(bot.HlHp(), -15);
    EXPECT_EQ(pw.hud().hitDamage->text, "35");
    EXPECT_FLOAT_EQ(bot.hp, 100);
    shoot();
    // The second shot finds the helmet at -15 and only removes it, without hurting the bot. The
    // third is then a plain head shot: 100 - 60 = 40.
    EXPECT_FALSE(bot.IsEquipHelmet());
    EXPECT_FLOAT_EQ(bot.hp, 100);
    shoot();
    EXPECT_FLOAT_EQ(bot.hp, 40);
    EXPECT_EQ(bot.hurtTarget.get(), &pw.player().gameObject());
}

TEST(Hits, ACarOrTankTakesTenWhateverTheWeapon) {
    ArmedWorld pw(Mode::Online);
    auto& p = WithGun(pw, kPistol);
    cf::World::Scope scope(pw.world());
    pw.world().content().AddTemplate("Test/Car", R"({"name": "Car", "tag": "Car", "components": [
        {"type": "CarControll", "carMaxHP": 100}, {"type": "BoxCollider", "size": [2, 4, 2]}]})");
    auto& car = *pw.PutOnAim("Test/Car", 20).GetComponent<CarControll>();
    pw.Step();
    pw.Tap("Fire");
    // The pistol's damage is 20, so a loss of 10 shows that the gun's own value is not used.
    EXPECT_FLOAT_EQ(car.CarHP(), 90);
    EXPECT_EQ(pw.hud().hitDamage->text, "10");
    (void)p;
}

TEST(Hits, AGroundHitLeavesAPooledBulletMarkAndTheShooterOwnBodyNothing) {
    ArmedWorld pw(Mode::Offline);
    auto& p = WithGun(pw, kPistol);
    cf::World::Scope scope(pw.world());
    pw.world().content().AddTemplate("Test/Wall", R"({"name": "Wall", "layer": 15, "components": [
        {"type": "BoxCollider", "size": [4, 4, 1]}]})");
    pw.PutOnAim("Test/Wall", 20);
    pw.Step();
    pw.Tap("Fire");
    ASSERT_TRUE(p.bulletMark);
    EXPECT_TRUE(p.bulletMark->activeSelf());
    EXPECT_EQ(p.bulletMark->parent(), &pw.w.Find("Pool"));
    // A little over the mark's life of three seconds. The mark is then inactive and back in the
    // pool, not destroyed, so the player's reference to it still resolves.
    pw.w.RunSeconds(3.1f, kStep);
    EXPECT_FALSE(p.bulletMark->activeSelf());
    EXPECT_EQ(pw.pool().bulletMarkPool.size(), 1u);
}

}  // namespace
}  // namespace game::test
