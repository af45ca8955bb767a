// The player camera: pitch limits, the wall test, recoil, aim mode, the lost look point and
// the spectator view; the clip planes and cull distances it hands to its camera.
#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "game/hud/followers.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The pitch test builds a fresh world for each of these, so a limit that held in one mode alone
// would fail with that mode's name in the message.
constexpr Mode kModes[] = {Mode::Online, Mode::Offline};

// Holds the vertical drag at one end and then the other until the pitch rests on its limit. The
// expected values are exact, because a clamped pitch is the limit itself and not a sum of frame
// steps.
TEST(CameraPitch, DraggingStaysWithinTheLimitsOfTheStanceAndTheVehicle) {
    struct Case {
        const char* what;
        bool tank, crawl;
        float low, high;
    };
    // Both upper limits off foot are 12, so the last row can tell which clamp won by its lower
    // limit alone: -6 for crawling against -10 for the tank.
    const Case cases[] = {
        {"on foot", false, false, -70, 30},
        {"in a tank", true, false, -10, 12},
        {"crawling", false, true, -6, 12},
        {"crawling in a tank", true, true, -6, 12},  // the later clamp wins
    };
    for (Mode mode : kModes) {
        for (const auto& c : cases) {
            PlayerWorld pw(mode);
            auto& p = pw.Landed();
            auto& cam = pw.camera();
            p.inTank = c.tank;
            p.isCrawl = c.crawl;
            // At the ordinary drag speed three frames would move the pitch by a small part of its
            // range. The second drag has to cross all of it, on foot 100 degrees from 30 down to
            // -70, so lingMin is raised first.
            cam.lingMin = 1000;
            pw.input().SetAxis("TouchVertical", 1);
            pw.Step(3);
            EXPECT_FLOAT_EQ(cam.y, c.high) << ModeName(mode) << ", " << c.what;
            pw.input().SetAxis("TouchVertical", -1);
            pw.Step(3);
            EXPECT_FLOAT_EQ(cam.y, c.low) << ModeName(mode) << ", " << c.what;
        }
    }
}

// One frame with both axes at 1 is compared with the step worked out by hand. The pitch starts
// from 0, inside its limits, so that no clamp shortens its move.
TEST(CameraPitch, APitchDragMovesHalfTheRawStepAndAYawDragTheWholeStep) {
    PlayerWorld pw(Mode::Offline);
    pw.Landed();
    auto& cam = pw.camera();
    cam.y = 0;
    const float x0 = cam.x;
    pw.input().SetAxis("TouchVertical", 1);
    pw.input().SetAxis("TouchHorizontal", 1);
    pw.Step();
    // The product is 7.8 * kStep: the yaw moves by all of it and the pitch by 3.9 * kStep. The yaw
    // is checked as a difference from x0, since it is not reset, and gets a wider tolerance for
    // the rounding of that subtraction.
    const float raw = kStep * 1.5f * (1 * 2 * 2.6f);
    EXPECT_NEAR(cam.y, raw / 2, 1e-5);
    EXPECT_NEAR(cam.x - x0, raw, 1e-4);
}

// Checks the cap first on open ground, then the pull towards a wall, then the size of a single
// step. The order matters: the last part needs the hit point that the wall has left behind.
TEST(CameraWall, TheDistanceApproachesTheMeasuredOneByAFifthAndNeverPassesItsMaximum) {
    PlayerWorld pw(Mode::Offline);
    pw.Landed();
    auto& cam = pw.camera();
    // The origin is a child of the camera half a unit behind it, so it follows when the camera
    // moves or turns.
    auto& origin = pw.world().CreateObject("CamOrigin", &cam.gameObject());
    origin.transform().SetLocalPosition({0, 0, -0.5f});
    cam.camOrigin = &origin;
    // Open ground: nothing met, the last hit point stays (the origin), and the allowed
    // distance is capped.
    pw.Step();
    EXPECT_FLOAT_EQ(cam.tempDist, cam.distanceMax);
    EXPECT_LE(cam.distance, cam.distanceMax);
    // A wall between the look point and the camera.
    const glm::vec3 look = cam.target->transform().position();
    const glm::vec3 away = glm::normalize(cam.transform().position() - look);
    pw.w.Load(R"({"objects": [{"name": "Wall", "layer": 15, "components": [{"type": "BoxCollider", "size": [20, 20, 0.5]}]}]})");
    auto& wall = pw.w.Find("Wall");
    // The wall stands across the line from the look point to the camera. Its centre is 3 away and
    // it is 0.5 thick, so the face towards the look point is at 3 - 0.25 = 2.75, which is where
    // the hit point is expected.
    wall.transform().SetPosition(look + away * 3.0f);
    wall.transform().SetForward(away);
    // A fifth of the gap closes each frame, so against a still target 0.8^30, about a thousandth
    // of it, would be left at the end. The cap is checked on each frame, as an overshoot on the
    // way would not show in the final value.
    for (int i = 0; i < 30; ++i) {
        pw.Step();
        ASSERT_LE(cam.distance, cam.distanceMax) << "frame " << i;
    }
    EXPECT_NEAR(glm::distance(cam.wallHitPos, look), 3 - 0.25f, 0.05f);
    EXPECT_LT(cam.distance, 3);  // pulled in against the wall
    // One frame's step: a fifth of the way to the measured distance.
    const float d0 = cam.distance;
    // This is taken before the call, from the same camera position that the call will see. From a
    // distance of 5 with 3 measured, for example, one call gives 5 + (3 - 5) * 0.2 = 4.6.
    const float measured = std::min(glm::distance(cam.wallHitPos, cam.transform().position()), cam.distanceMax);
    // Called directly and not through a frame, so that nothing else moves the camera between the
    // two readings.
    cam.AvoidCollisions();
    EXPECT_NEAR(cam.distance, d0 + (measured - d0) * 0.2f, 1e-4);
}

TEST(CameraRecoil, ShotsRaiseThePitchByTheirOffsetAndReleasingFireSettlesItOnlyWithAmmunition) {
    for (bool aiming : {false, true}) {
        PlayerWorld pw(Mode::Offline);
        auto& p = pw.Landed();
        auto& cam = pw.camera();
        p.useWeaponID = 0;
        // An offset of 2 raises the pitch by 0.2 a shot, or 0.16 while aiming, so the five shots
        // below add 1.0 or 0.8.
        p.FireOffset[0] = 2;
        cam.aiming = aiming;
        const float y0 = cam.y;
        for (int i = 0; i < 5; ++i) cam.SetKickback();
        EXPECT_NEAR(cam.y - y0, aiming ? 0.8f : 1.0f, 1e-4) << (aiming ? "aiming" : "not aiming");
    }
    struct Case {
        float magazine, reserve;
        bool settles;
    };
    // Rounds in either place are enough for the pitch to settle: 3 in the magazine with no
    // reserve, or an empty magazine with 30 in reserve. With both at 0 it must stay exactly where
    // it was.
    for (const Case c : {Case{0, 0, false}, Case{3, 0, true}, Case{0, 30, true}}) {
        PlayerWorld pw(Mode::Offline);
        auto& p = pw.Landed();
        auto& cam = pw.camera();
        p.useWeaponID = 0;
        p.FireOffset[0] = 2;
        p.realUseBullet[0] = c.magazine;
        p.weaponBulletCount[0] = c.reserve;
        pw.input().Press("Fire");
        pw.Step();
        // Read after the frame with fire held, so that whatever that frame did to the pitch is
        // left out and the drop belongs to the release alone.
        const float y0 = cam.y;
        pw.input().Release("Fire");
        pw.Step();
        const float drop = y0 - cam.y;
        // The drop is held to a band and not to one value: 0.17 to 0.21, with a small margin for
        // rounding.
        if (!c.settles) EXPECT_FLOAT_EQ(drop, 0) << c.magazine << "/" << c.reserve;
        else EXPECT_TRUE(drop >= 1.7f * 0.1f - 1e-4 && drop <= 2.1f * 0.1f + 1e-4) << drop;
    }
}

TEST(CameraAim, TheAimButtonFlipsAimModeAndFireWithASniperRifleEndsIt) {
    struct Case {
        std::int32_t weapon;
        bool stillAiming;
    };
    // Ids 5 and 11 leave aim mode on fire and 4 keeps it, which shows that the shot alone does not
    // end aiming.
    for (const Case c : {Case{5, false}, Case{11, false}, Case{4, true}}) {
        PlayerWorld pw(Mode::Offline);
        auto& p = pw.Landed();
        auto& cam = pw.camera();
        pw.Tap("Aim");
        EXPECT_TRUE(cam.aiming);
        p.useWeaponID = 1;
        // useWeaponID is a slot number, and the weapon's id is looked up in weaponIDs at that
        // slot. Setting the slot alone would leave the case's weapon unused.
        p.weaponIDs[1] = c.weapon;
        pw.Tap("Fire");  // the shot itself need not be fired
        EXPECT_EQ(cam.aiming, c.stillAiming) << "weapon " << c.weapon;
    }
}

TEST(CameraView, TheGroundViewAndTheCullDistancesReachTheCamera) {
    PlayerWorld pw(Mode::Offline);
    auto& cam = pw.camera();
    auto& camera = pw.w.Get<cf::Camera>("MainCamera");
    // These two are read before any setter is called, so they are the distances the camera was
    // given at the start.
    EXPECT_FLOAT_EQ(camera.layerCullDistances()[15], 300);
    EXPECT_FLOAT_EQ(camera.layerCullDistances()[18], 50);
    // One call has to reach both the engine camera's entry for the layer and the CullDistance kept
    // on the player camera.
    cam.SetlayerCullDistance(15, 250);
    EXPECT_FLOAT_EQ(camera.layerCullDistances()[15], 250);
    EXPECT_FLOAT_EQ(cam.CullDistance, 250);
    pw.Landed();  // the offline landing widens the view
    EXPECT_FLOAT_EQ(camera.farClipPlane, 320);
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 1);
}

// Removing the creation point takes away what the camera looks at while no player has landed. The
// client then gives up the room and leaves isDisconnect at 1 in the settings.
TEST(CameraLostTarget, InARoomBeforeThePlayerStartsTheClientLeavesForTheMenu) {
    Room room;
    EXPECT_TRUE(room.a.net().InRoom());
    room.a.w.Find("Plane/PlayerCreatPos").SetActive(true);
    room.a.world().Destroy(room.a.w.Find("Plane/PlayerCreatPos"));
    room.Step(2);
    EXPECT_FALSE(room.a.net().InRoom());
    EXPECT_EQ(room.a.world().settings().GetInt("isDisconnect"), 1);
    EXPECT_TRUE(room.a.w.LogContains("back to the menu"));
}

TEST(CameraLostTarget, OnceThePlayerHasStartedAMissingTargetKeepsTheClientInTheRoom) {
    Room room;
    room.a.Landed();
    // The same loss as in the test before, but after landing. Three frames pass, one more than
    // were enough for the client to leave there.
    room.a.camera().target = nullptr;
    room.Step(3);
    EXPECT_TRUE(room.a.net().InRoom());
    EXPECT_EQ(room.a.world().settings().GetInt("isDisconnect"), 0);
}

TEST(Spectating, AfterDeathTheCameraWatchesTheKillerWhenItsLookPointGoes) {
    Room room;
    room.Join(room.b);
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& theirs = static_cast<PlayerMoveControl&>(room.b.Landed());
    room.Step(5);
    auto& control = static_cast<OnlineControlSyem&>(room.a.match());
    ASSERT_EQ(control.playerObjList.size(), 2u);
    cf::GameObject* killerCopy = nullptr;
    // The list holds this client's own player as well as the copy of the other one, so the copy is
    // found by ruling out the own object.
    for (const auto& o : control.playerObjList)
        if (o.get() != &mine.gameObject()) killerCopy = o.get();
    ASSERT_NE(killerCopy, nullptr);
    // The killer is known to the match by name, so the name is taken from the copy itself and is
    // sure to match. No death is played here: the name and the spectating flag are set by hand.
    control.HurtTargetName = killerCopy->GetComponent<PlayerMoveControl>()->playerName;
    control.spectating = true;
    room.a.camera().target = nullptr;  // the watched look point is gone
    room.Step();
    // The new target is the LookPos under the killer's copy in this client's world. The mini map
    // must move to the same point, or the two views would show different players.
    EXPECT_EQ(room.a.camera().target.get(), killerCopy->FindDescendant("LookPos"));
    EXPECT_EQ(room.a.w.Get<MiniMapCamera>("MiniMap").target.get(), killerCopy->FindDescendant("LookPos"));
    EXPECT_TRUE(control.spectating);
    (void)theirs;
}

}  // namespace
}  // namespace game::test
