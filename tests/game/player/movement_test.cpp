/*
 * Moves a player by simulated input and reads position, speed, animator, camera and HUD after a
 * counted number of steps. Jump starts a body in the air, where it falls, steers and looks for the
 * ground with a ray; Landed starts it on foot, and the landing between the two turns the match
 * from isFly to isBegin. An axis or a held button stays as set until the test changes it, so the
 * phases of a test build on each other and cannot be reordered freely. Where the modes follow
 * different rules, the expected value is picked by mode. Delayed effects such as the grace time or
 * the weapon switch need their full time in steps before they are checked.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/rotation.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

constexpr Mode kModes[] = {Mode::Online, Mode::Offline};

TEST(SkyDive, TheLandingRayReachesTwoUnitsOfGroundOnlineAndOneAndAHalfOfAnyLayerOffline) {
    struct Case {
        Mode mode;
        float above;  // height of the body over the ground
        int layer;    // of the ground below
        bool lands;
    };
    // Online, 1.9 and 2.1 enclose the reach of 2, and layer 0 does not count even at 1.0. Offline,
    // 1.4 and 1.6 enclose the reach of 1.5, and both layers count.
    const Case cases[] = {
        {Mode::Online, 1.9f, 15, true},   {Mode::Online, 2.1f, 15, false}, {Mode::Online, 1.0f, 0, false},
        {Mode::Offline, 1.4f, 0, true},   {Mode::Offline, 1.4f, 15, true}, {Mode::Offline, 1.6f, 15, false},
    };
    for (const auto& c : cases) {
        PlayerWorld pw(c.mode);
        pw.Jump();
        // The ground at x = 0 is on layer 15 and the one at kRockX on layer 0, so the place
        // chooses what the ray meets.
        pw.Place(glm::vec3(c.layer == 15 ? 0 : kRockX, kGroundHeight + c.above, 0));
        pw.Step();
        EXPECT_EQ(!pw.match().isFly, c.lands) << ModeName(c.mode) << " " << c.above << " over layer " << c.layer;
        // The step that ends the flight also begins the match, so here the two flags are
        // opposites.
        EXPECT_EQ(pw.match().isBegin, c.lands);
    }
}

TEST(SkyDive, TheFallMovesDownByTheFallRateAndSteersWithTheStick) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Jump();
        pw.input().SetAxis("Vertical", 1);
        const glm::vec3 before = pw.position();
        pw.Step();
        const glm::vec3 d = pw.position() - before;
        // With steps of 0.02 s this is 20 * 0.02 * 3.5 = 1.4 units down in one step.
        EXPECT_NEAR(d.y, -20 * kStep * 3.5f, 1e-3) << ModeName(mode);
        // Only the length of the horizontal part is compared, so the result does not depend on
        // which way the camera makes forward.
        EXPECT_NEAR(glm::length(glm::vec3(d.x, 0, d.z)), 2, 1e-3);  // two units per step along the stick
        EXPECT_FLOAT_EQ(pw.camera().distance, 15);
        EXPECT_FALSE(p.playerAni->GetBool("IsGround"));
        EXPECT_TRUE(pw.match().isFly);
    }
}

TEST(SkyDive, LandingStartsTheMatchForThePlayerAndShowsTheSafeArea) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        // A leftover value that the landing has to clear: afterwards the timer holds no more than
        // the moment since, hence the limit of 0.05 below.
        pw.match().gameTimer = 7;
        auto& p = pw.Jump();
        auto& mount = pw.world().CreateObject("SkyDiveMount");
        // A bare object is enough, because the landing removes what parachuteTemp refers to
        // without needing mount data on it.
        p.parachuteTemp = &mount;
        // Differs from the walking distance of 6, so that the online reset shows and the offline
        // body can be seen to leave it alone.
        pw.camera().distanceMax = 9;
        // Low enough for the landing ray of either mode to reach the ground in the next step.
        pw.Place(glm::vec3(0, kStandHeight + 0.3f, 0));
        pw.Step();
        auto& m = pw.match();
        const char* name = ModeName(mode);
        EXPECT_FALSE(m.isFly) << name;
        EXPECT_TRUE(m.isBegin);
        EXPECT_LT(m.gameTimer, 0.05f);
        EXPECT_FALSE(p.parachuteTemp) << name;  // the sky-dive mount is gone
        EXPECT_TRUE(pw.w.Find("Safe/Marker").activeSelf());
        EXPECT_TRUE(pw.w.Get<LODManager>("Environment").LodState);
        EXPECT_FLOAT_EQ(pw.camera().distance, 6);
        EXPECT_FLOAT_EQ(pw.camera().distanceMax, mode == Mode::Online ? 6 : 9);
        EXPECT_FLOAT_EQ(pw.w.Find("Fog").transform().localScale().x, 0.38f);
        EXPECT_FLOAT_EQ(pw.w.Get<WuXiaoControl>("Fog").highOffset, 140);
        EXPECT_TRUE(p.playerAni->GetBool("IsGround"));
        EXPECT_EQ(pw.camera().target->parent(), &p.gameObject());  // the look point back on the body
        EXPECT_NEAR(glm::degrees(glm::eulerAngles(p.gameObject().child(0)->transform().rotation()).y), 45, 1e-3);
        // The landing step sets isBegin, and the circle is looked for only after one more frame
        // has run with it set.
        pw.Step();
        EXPECT_TRUE(pw.w.Find("Circle").activeSelf());  // the poison circle shows once begun
        EXPECT_TRUE(pw.w.LogContains("the match has begun"));
    }
}

TEST(SkyDive, StancesAndTheFreeLookAreIgnoredInTheAir) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Jump();
        // Called directly, so the refusal in the air does not depend on the HUD buttons.
        p.Crouch();
        p.Crawl();
        pw.input().Press("LookAround");
        pw.Step(3);
        EXPECT_FALSE(p.isCrouch || p.isCrawl) << ModeName(mode);
        EXPECT_FALSE(p.lookAround);
        // A release in the air still starts the swing back online; offline it is not seen.
        pw.input().Release("LookAround");
        pw.Step();
        EXPECT_EQ(p.lookaroundReturn, mode == Mode::Online) << ModeName(mode);
    }
}

TEST(SkyDive, OnAMountTheOnlineBodyStillLandsAndTurnsTheOfflineOneIsLeftToTheMount) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Jump();
        p.player->SetEnabled(false);  // as while riding the sky-dive mount
        pw.camera().x = -90;  // the camera sits on the orbit's far side: it looks along +x
        pw.Step();            // and takes its place after the frame
        // 1.2 above the ground is within both rays, 2 online and 1.5 offline, so an offline body
        // that does not land is held back by the mount and not by its height.
        pw.Place(glm::vec3(0, kGroundHeight + 1.2f, 0));
        pw.Step();
        const bool online = mode == Mode::Online;
        EXPECT_EQ(!pw.match().isFly, online) << ModeName(mode);
        // One comparison serves both modes: looking along +x is a yaw of 90 degrees, which the
        // online body must have taken on and the offline body must not.
        EXPECT_EQ(cf::Angle(p.transform().rotation(), cf::Euler(0, 90, 0)) < 1e-3f, online) << ModeName(mode);
    }
}

TEST(Walking, TheBodyFollowsTheCameraHeadingAndSprintRunsStraightAheadAtOnePointEightTimes) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        pw.camera().x = -90;  // the camera sits on the orbit's far side: it looks along +x
        pw.Step();            // and takes its place after the frame
        pw.input().SetAxis("Vertical", 1);
        pw.Step();  // the body turns at the end of a step, so the next one walks along the camera
        glm::vec3 before = pw.position();
        pw.Step();
        glm::vec3 d = pw.position() - before;
        EXPECT_GT(d.x, 0) << ModeName(mode);
        EXPECT_NEAR(d.z, 0, 1e-3);
        // A speed of 5 is 0.1 units in a step of 0.02 s, with 2 percent allowed either way.
        EXPECT_NEAR(pw.GroundSpeedPerStep(), 5 * kStep, 0.02f * 5 * kStep);
        // Sprint: sideways input ignored, forward at 1.8 times the speed.
        pw.input().SetAxis("Vertical", 0);
        pw.input().SetAxis("Horizontal", 1);
        pw.input().Press("Fast");
        pw.Step();
        before = pw.position();
        // 5 * 1.8 = 9 a second, or 0.18 units a step. GroundSpeedPerStep advances the world
        // itself, so the move from before to d needs no Step of its own.
        EXPECT_NEAR(pw.GroundSpeedPerStep(), 9 * kStep, 0.02f * 9 * kStep);
        d = pw.position() - before;
        // The camera looks along +x, so any sideways input let through would show up in z.
        EXPECT_NEAR(d.z, 0, 1e-3);
        EXPECT_FLOAT_EQ(p.player->slopeLimit(), 90);
        EXPECT_FALSE(p.canShoot);
        pw.input().Release("Fast");
        pw.Step();
        // The release has to undo what the sprint changed on the controller; a slope limit left at
        // 90 would let a walking body climb ground that 65 keeps it off.
        EXPECT_FLOAT_EQ(p.moveSpeed, 5);
        EXPECT_FLOAT_EQ(p.player->slopeLimit(), 65);
    }
}

TEST(Walking, OnlineSprintSlingsTheGunOfflineItOnlyHidesIt) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        // Puts weapon 1 into the first slot and draws it. weapon01IsUse goes with useWeaponID 0 as
        // the fists' weapon03IsUse goes with 2, so the flags and the index have to be changed
        // together.
        p.weaponIDs = {1, 0, 0};
        p.weapon01IsUse = true;
        p.weapon03IsUse = false;
        p.useWeaponID = 0;
        pw.input().Press("Fast");
        pw.Step();
        EXPECT_FALSE(p.gameObject().FindPath("Body/Hand/Pistol")->activeSelf()) << ModeName(mode);
        // Read while the sprint is still on, because online the release below takes the gun off
        // the back again.
        const bool slung = p.gameObject().FindPath("Body/Back/Pistol")->activeSelf();
        EXPECT_EQ(p.playerAni->GetInteger("WeaponType_int"), 0);
        pw.input().Release("Fast");
        pw.Step();
        if (mode == Mode::Online) {
            EXPECT_TRUE(slung);
            // Released: the gun comes back to the hand on every copy.
            EXPECT_TRUE(p.gameObject().FindPath("Body/Hand/Pistol")->activeSelf());
            EXPECT_FALSE(p.gameObject().FindPath("Body/Back/Pistol")->activeSelf());
        } else {
            EXPECT_FALSE(slung);
        }
        // The expected type comes from the game's own conversion of weapon id 1, so the test holds
        // no second copy of that number.
        EXPECT_EQ(p.playerAni->GetInteger("WeaponType_int"), PlayerCore::changeWeaponType(1));
    }
}

TEST(Walking, AutomaticMovementRunsForwardUntilTheStickIsPushedSideways) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        pw.w.Get<cf::Button>("Hud/Auto").Press();
        EXPECT_TRUE(p.isAutoMove) << ModeName(mode);
        EXPECT_TRUE(cf::ApproxEqual(pw.w.Get<cf::Image>("Hud/Auto").color, cf::colors::kYellow));
        // Neither an axis nor the sprint button is set, so the 9 a second comes from the automatic
        // run alone, at the same 1.8 times as a sprint.
        EXPECT_NEAR(pw.GroundSpeedPerStep(), 9 * kStep, 0.02f * 9 * kStep);
        pw.input().SetAxis("Vertical", -1);  // back does not end it
        pw.Step();
        EXPECT_TRUE(p.isAutoMove);
        // The backward push is cleared first, so that the sideways 0.3 alone ends the run. That
        // also shows that a partial push is enough.
        pw.input().SetAxis("Vertical", 0);
        pw.input().SetAxis("Horizontal", 0.3f);
        pw.Step();
        EXPECT_FALSE(p.isAutoMove);
        EXPECT_FLOAT_EQ(p.moveSpeed, 5);
        EXPECT_TRUE(cf::ApproxEqual(pw.w.Get<cf::Image>("Hud/Auto").color, cf::colors::kWhite));
    }
}

TEST(Walking, TheGunFiresAgainOnceASprintOrTheAutomaticRunIsOver) {
    // start puts the gun away and end stops that same run, so one sequence of checks fits the
    // button, the held key and the stick.
    struct Case {
        const char* name;
        void (*start)(PlayerWorld&);
        void (*end)(PlayerWorld&);
    };
    const Case cases[] = {
        {"sprint", [](PlayerWorld& pw) { pw.input().Press("Fast"); }, [](PlayerWorld& pw) { pw.input().Release("Fast"); }},
        {"automatic run, its button", [](PlayerWorld& pw) { pw.w.Get<cf::Button>("Hud/Auto").Press(); },
         [](PlayerWorld& pw) { pw.w.Get<cf::Button>("Hud/Auto").Press(); }},
        {"automatic run, the stick sideways", [](PlayerWorld& pw) { pw.w.Get<cf::Button>("Hud/Auto").Press(); },
         [](PlayerWorld& pw) { pw.input().SetAxis("Horizontal", 0.5f); }},
    };
    for (Mode mode : kModes) {
        for (const Case& c : cases) {
            PlayerWorld pw(mode);
            auto& p = pw.Landed();
            p.weaponIDs = {1, 0, 0};
            p.realUseBullet = {12, 0, 0};
            p.weapon01IsUse = true;
            p.weapon03IsUse = false;
            p.useWeaponID = 0;
            p.canShoot = true;
            pw.Step(50);  // the first switch sequence, to the fists, is over
            // Without this, a trigger that was blocked from the outset would pass the next check
            // for the wrong reason.
            ASSERT_TRUE(p.canShoot);
            c.start(pw);
            pw.Step();
            EXPECT_FALSE(p.canShoot) << ModeName(mode) << ", " << c.name << ": the gun is put away";
            c.end(pw);
            pw.Step();
            // In the last case the stick is still pushed from ending the run; centred, it lets the
            // body stand while the switch sequence plays out.
            pw.input().SetAxis("Horizontal", 0);
            pw.Step(50);  // the switch sequence's 0.8 s
            EXPECT_TRUE(p.canShoot) << ModeName(mode) << ", " << c.name;
        }
    }
}

TEST(Jumping, TheClipEventsDriveTheRiseAndTheUpperBodyLayerComesBackAfterSixTenths) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        auto& anim = *p.playerAni;
        const float ground = pw.position().y;
        pw.Tap("Jump");
        // The button only starts the clip. The rise waits for the clip's own event to set isJump,
        // so the two flags are checked at different moments.
        EXPECT_TRUE(anim.GetBool("Jump")) << ModeName(mode);
        // The jump clip's take-off event.
        ASSERT_TRUE(pw.world().RunUntil([&] { return p.isJump; }, 30, kStep));
        // Values for the rise only: the landing event has to put back the walking step offset of
        // 0.8 and slope limit of 65.
        EXPECT_FLOAT_EQ(p.player->stepOffset(), 0);
        EXPECT_FLOAT_EQ(p.player->slopeLimit(), 90);
        EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0);
        pw.Step(3);
        EXPECT_GT(pw.position().y, ground + 0.2f);  // a displacement of jumpSpeed per physics step
        // Its landing event.
        ASSERT_TRUE(pw.world().RunUntil([&] { return !p.isJump; }, 60, kStep));
        EXPECT_FALSE(anim.GetBool("Jump"));
        EXPECT_FLOAT_EQ(p.player->stepOffset(), 0.8f);
        EXPECT_FLOAT_EQ(p.player->slopeLimit(), 65);
        // Half a second after the landing event the layer is still off; the further 0.2 s makes
        // 0.7 and so passes the 0.6 s delay.
        pw.w.RunSeconds(0.5f, kStep);
        EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0);
        pw.w.RunSeconds(0.2f, kStep);
        EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 1);
        // The standing jump's events do the same with their own flag.
        p.gameObject().SendMessage("SetStandJumpOn");
        // SendMessage calls the handler by name, as a clip event does, so the flag can be read
        // without a step in between.
        EXPECT_TRUE(p.isStandJump);
        EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0);
        p.gameObject().SendMessage("SetStandJumpDown");
        EXPECT_FALSE(p.isStandJump);
        EXPECT_FLOAT_EQ(p.player->stepOffset(), 0.8f);
    }
}

TEST(Stances, CrouchAndCrawlExcludeEachOtherMoveTheLookPointAndAJumpOnlyStandsUp) {
    struct Case {
        const char* presses;  // C = crouch button, R = crawl button, J = jump
        bool crouch, crawl;
        const char* lookPoint;
        float speedFactor;
    };
    // Each string is played from left to right on a newly landed player. CR ends crawling, because
    // the later stance replaces the earlier one, CC ends standing, because a second press undoes
    // the first, and CJ ends standing with no jump begun.
    const Case cases[] = {
        {"C", true, false, "CrouchPos", 0.5f},   {"R", false, true, "CrawlPos", 0.25f},
        {"CR", false, true, "CrawlPos", 0.25f},  {"RC", true, false, "CrouchPos", 0.5f},
        {"CC", false, false, "StandPos", 1.0f},  {"CJ", false, false, "StandPos", 1.0f},
        {"RJ", false, false, "StandPos", 1.0f},
    };
    for (Mode mode : kModes) {
        for (const auto& c : cases) {
            PlayerWorld pw(mode);
            auto& p = pw.Landed();
            for (const char* k = c.presses; *k; ++k) {
                if (*k == 'C') pw.w.Get<cf::Button>("Hud/Crouch").Press();
                if (*k == 'R') pw.w.Get<cf::Button>("Hud/Crawl").Press();
                if (*k == 'J') pw.Tap("Jump");
            }
            const std::string at = std::string(ModeName(mode)) + " " + c.presses;
            EXPECT_EQ(p.isCrouch, c.crouch) << at;
            EXPECT_EQ(p.isCrawl, c.crawl) << at;
            EXPECT_EQ(p.playerAni->GetBool("Crouch"), c.crouch) << at;
            EXPECT_EQ(p.playerAni->GetBool("Crawl"), c.crawl) << at;
            EXPECT_FALSE(p.playerAni->GetBool("Jump")) << at;
            EXPECT_TRUE(cf::ApproxEqual(pw.w.Get<cf::Image>("Hud/Crouch").color, c.crouch ? cf::colors::kYellow : cf::colors::kWhite)) << at;
            EXPECT_TRUE(cf::ApproxEqual(pw.w.Get<cf::Image>("Hud/Crawl").color, c.crawl ? cf::colors::kYellow : cf::colors::kWhite)) << at;
            pw.input().SetAxis("Vertical", 1);
            pw.Step();
            // Crouched, this is 5 * 0.5 * 0.02 = 0.05 units a step; crawling, 0.025.
            EXPECT_NEAR(pw.GroundSpeedPerStep(), 5 * c.speedFactor * kStep, 0.02f * 5 * c.speedFactor * kStep) << at;
            const glm::vec3 expected = p.gameObject().FindChild(c.lookPoint)->transform().position();
            EXPECT_NEAR(glm::length(pw.camera().target->transform().position() - expected), 0, 1e-4) << at;
        }
    }
}

TEST(FreeLook, TheBodyKeepsItsHeadingAndTheCameraSwingsBackOnRelease) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        pw.w.RunSeconds(1, kStep);  // the fists' first switch sequence is over
        auto& cam = pw.camera();
        auto& camObj = pw.w.Find("MainCamera");
        // These are the angles the camera must swing back to, so they are set before the free look
        // begins.
        cam.x = 10;
        cam.y = 20;
        p.weapon03IsUse = true;
        pw.input().Press("LookAround");
        pw.Step();
        EXPECT_TRUE(p.lookAround) << ModeName(mode);
        EXPECT_FALSE(p.canShoot);
        // The camera turns four times as fast as its usual 2 for as long as the button is held.
        EXPECT_FLOAT_EQ(cam.turnSpeed, 2 * 4);
        EXPECT_FALSE(pw.hud().aim->activeSelf());
        const glm::quat heading = p.transform().rotation();
        // Far from the starting 10 and 20, so that a body following the camera, or a swing that
        // did not happen, could not go unnoticed.
        cam.x = 80;  // the camera orbits
        cam.y = -30;
        pw.Step(3);
        EXPECT_LT(cf::Angle(p.transform().rotation(), heading), 1e-3);
        pw.input().Release("LookAround");
        pw.Step();
        // Trigger, turn speed and crosshair come back in the frame of the release, while the
        // camera's swing has only begun.
        EXPECT_TRUE(p.canShoot);
        EXPECT_FLOAT_EQ(cam.turnSpeed, 2);
        EXPECT_TRUE(pw.hud().aim->activeSelf());
        EXPECT_TRUE(p.lookaroundReturn);
        pw.w.RunSeconds(0.6f, kStep);
        // The swing stops with the free look, half a second after the release.
        EXPECT_NEAR(cam.x, 10, 1);
        // The swing is ended by time and not by arrival, so up to 1 may be left between the camera
        // and its old angles.
        EXPECT_NEAR(cam.y, 20, 1);
        EXPECT_FALSE(p.lookaroundReturn);
        EXPECT_FALSE(p.lookAround);
        pw.Step();
        // Follows the camera's heading again.
        EXPECT_LT(cf::Angle(p.transform().rotation(), cf::Euler(0, camObj.transform().eulerAngles().y, 0)), 1e-3);
    }
}

TEST(FreeLook, ReleasingDuringAReloadDoesNotHandTheTriggerBack) {
    PlayerWorld pw(Mode::Online);
    auto& p = pw.Landed();
    p.weapon01IsUse = true;
    p.isReload = true;
    pw.input().Press("LookAround");
    pw.Step();
    pw.input().Release("LookAround");
    pw.Step();
    EXPECT_FALSE(p.lookAround);
    // The test above gets the trigger back on release. Here the reload still holds it, and ending
    // the free look must not override that.
    EXPECT_FALSE(p.canShoot);
}

TEST(Ground, LeavingTheGroundCountsAsStandingForAGraceTime) {
    struct Case {
        Mode mode;
        float seconds;
        bool grounded;
    };
    // The pairs put the limit between 0.4 and 0.6 s online and between 0.9 and 1.1 s offline.
    const Case cases[] = {{Mode::Online, 0.4f, true},  {Mode::Online, 0.6f, false},
                          {Mode::Offline, 0.9f, true}, {Mode::Offline, 1.1f, false}};
    for (const auto& c : cases) {
        PlayerWorld pw(c.mode);
        auto& p = pw.Landed();
        ASSERT_TRUE(p.isGround);
        pw.Place(glm::vec3(0, 500, 0));  // far above any ground, falling
        pw.w.RunSeconds(c.seconds, kStep);
        // The controller already reports no contact, so where isGround is still true only the
        // grace time keeps it so.
        EXPECT_FALSE(p.player->isGrounded());
        EXPECT_EQ(p.isGround, c.grounded) << ModeName(c.mode) << " after " << c.seconds;
    }
}

TEST(Ground, BelowSeaLevelThePlayerTakesItsDamageEveryPhysicsStep) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Landed();
        auto health = [&] {
            return mode == Mode::Online ? pw.online().Hp : pw.offline().Hp();
        };
        // Large enough for the bigger damage: two offline hits of 10000 still leave 30000.
        const float start = 50000;
        if (mode == Mode::Online) pw.online().Hp = start;
        else pw.offline().Hp(start);
        // The sea is raised above the standing body instead of the body being moved, so it keeps
        // its footing and only the sea takes health.
        pw.w.Get<TerrainManager>("Environment").seaLevelAltitude = kStandHeight + 1;
        // One frame twice as long as a step holds two physics steps, so the damage falls twice:
        // 2000 online and 20000 offline. Damage counted per frame would give half of that.
        pw.w.RunFrames(1, 2 * kStep);
        EXPECT_FLOAT_EQ(health(), start - 2 * (mode == Mode::Online ? 1000 : 10000)) << ModeName(mode);
        (void)p;
    }
}

TEST(VehicleSeat, DrivingShrinksAndParksTheBodyAndLeavingRestoresTheCharactersScale) {
    for (const std::int32_t prefab : {0, 2, 5}) {
        PlayerWorld pw(Mode::Online);
        auto& p = static_cast<PlayerMoveControl&>(pw.Landed());
        p.PrefabID = prefab;
        // A moving value, so that taking the seat can be seen to set it back to 0.
        p.playerAni->SetFloat("Speed", 1);
        p.SetDriveOn(true);
        EXPECT_TRUE(p.isDrive);
        EXPECT_TRUE(p.inTank);
        EXPECT_FLOAT_EQ(p.transform().localScale().x, 0.1f);
        EXPECT_FLOAT_EQ(p.playerAni->GetFloat("Speed"), 0);
        EXPECT_FALSE(p.player->enabled());
        const glm::vec3 seat = pw.position();
        // The stick is pushed forward to show that the body, with its controller switched off, no
        // longer answers it.
        pw.input().SetAxis("Vertical", 1);
        pw.Step(5);
        EXPECT_EQ(pw.position(), seat);  // the vehicle moves the body now
        p.SetDriveOff();
        EXPECT_FALSE(p.isDrive || p.inTank);
        // PrefabID decides the scale on leaving: character 2 returns to 2.0, characters 0 and 5 to
        // 0.8.
        EXPECT_FLOAT_EQ(p.transform().localScale().x, prefab == 2 ? 2.0f : 0.8f) << "character " << prefab;
        EXPECT_TRUE(p.player->enabled());
    }
}

TEST(SafeZoneLine, DrawnOutsideTheZoneCollapsedInsideAndNotDrawnInTheAir) {
    PlayerWorld pw(Mode::Offline);
    auto& line = pw.w.Get<MapLine>("Line");
    pw.Jump();
    pw.Step();
    EXPECT_FALSE(line.isMove);  // never placed in the air
    pw.Place(glm::vec3(0, kStandHeight + 0.3f, 0));
    // The first step lands the body; the second lets the line run with the flight over.
    pw.Step(2);
    EXPECT_FLOAT_EQ(line.transform().localScale().x, 0);  // inside: collapsed
    pw.Place(glm::vec3(300, kStandHeight, 0));
    pw.Step();
    EXPECT_FLOAT_EQ(line.transform().localScale().x, 10);  // width 200 on the 10-unit mesh
    // The line starts at the player, so its start is compared with the body's position after the
    // step.
    EXPECT_FLOAT_EQ(line.startPos.x, pw.position().x);
}

}  // namespace
}  // namespace game::test
