/*
 * Drives the mount feature through a simulated match: a mount is called by the button or ridden
 * from the jump, seats the player, flies by stick and camera, and gives the body back when it
 * touches the ground. Scenarios without a room run once per mode, because online and offline
 * bodies step differently around the same mount. The player's curSummon and the mount's player
 * field point at each other, and the tests read both to tell riding from released. On foot the
 * order is fixed: land, hand over the templates, step, then tap. The room tests read an object's
 * view id on one client and look up its copy on the other.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "game/player/summon_data.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The tests build a new PlayerWorld inside the loop over these, so no state passes from one mode
// to the next.
constexpr Mode kModes[] = {Mode::Online, Mode::Offline};

// A match whose controller holds the mount templates, with the stored parachute.
void GiveMounts(PlayerWorld& pw, int parachute = 0) {
    pw.match().SummonPrefab = MountPrefabs();
    // The stored number picks the template: 10 gives Mount10, and a number outside the list gives
    // Mount00.
    pw.world().settings().SetInt("Parachute", parachute);
}

// Null before a call and again once the mount has destroyed itself, because curSummon empties with
// the object. Ask again after stepping past a landing instead of keeping the pointer.
SummonData* Mount(PlayerCore& p) { return p.curSummon ? p.curSummon->GetComponent<SummonData>() : nullptr; }

// The summon button, and the frame in which the new mount first runs.
void CallMount(PlayerWorld& pw) {
    pw.Tap("Summon");
    pw.Step();
}

// The player standing on open ground with a full cool-down, the mounts given.
PlayerCore& Standing(PlayerWorld& pw, int parachute = 0) {
    // The templates come after the landing here. The jump tests hand them over first, and there
    // the player rides a mount down.
    auto& p = pw.Landed();
    GiveMounts(pw, parachute);
    pw.Step();
    return p;
}

// Each refusing case spoils one condition of the same valid start, so the refusal can be put down
// to that condition; the first case proves that the start itself is valid.
TEST(Summon, TheButtonCallsAMountOnlyUnderOpenSkyOnFootWithNoGunAndAFullCoolDown) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so a case reaches what it
        // changes through the two parameters alone.
        void (*before)(PlayerWorld&, PlayerCore&);
        bool calls;
    };
    const Case cases[] = {
        {"open sky", [](PlayerWorld&, PlayerCore&) {}, true},
        {"under the roof", [](PlayerWorld& pw, PlayerCore&) { pw.Place(glm::vec3(kRoofX, kStandHeight, 0)); }, false},
        {"crouched", [](PlayerWorld&, PlayerCore& p) { p.Crouch(); }, false},
        {"crawling", [](PlayerWorld&, PlayerCore& p) { p.Crawl(); }, false},
        {"gun drawn", [](PlayerWorld&, PlayerCore& p) { p.playerAni->SetInteger("WeaponType_int", 1); }, false},
        {"still riding", [](PlayerWorld&, PlayerCore& p) { p.playerAni->SetBool("Summon", true); }, false},
        {"cool-down not full",
         [](PlayerWorld&, PlayerCore& p) {
             // The fill grows with elapsed time over the length, so with 0 gone of 100 seconds the
             // image stays almost empty during the frames before the tap.
             p.SummonTimer = 0;
             p.SummonColdDownTime = 100;
         },
         false},
        // Without a cool-down image there is nothing to wait for.
        {"no cool-down image",
         [](PlayerWorld& pw, PlayerCore& p) {
             p.SummonTimer = 0;
             p.SummonColdDownTime = 100;
             // The cool-down is as unfinished as in the case above, so only the absent image
             // explains why the call goes through.
             pw.hud().SummonClodDown = nullptr;
         },
         true},
    };
    for (Mode mode : kModes) {
        for (const auto& c : cases) {
            PlayerWorld pw(mode);
            auto& p = Standing(pw);
            c.before(pw, p);
            // Gives the changed place, stance or animator value a frame to act before the button
            // is read.
            pw.Step();
            pw.Tap("Summon");
            EXPECT_EQ(p.curSummon != nullptr, c.calls) << ModeName(mode) << ", " << c.name;
            // The controller's enabled state marks being on foot: a call switches it off, a
            // refusal leaves it on.
            EXPECT_EQ(p.player->enabled(), !c.calls) << ModeName(mode) << ", " << c.name;
        }
    }
}

TEST(Summon, TheStoredParachuteChoosesTheMountAndItsPoseAndAnIndexOutsideTheListCallsMountZero) {
    struct Case {
        int stored;
        const char* mount;
        int summonType;
    };
    // Mounts 3 and 10 are ridden in pose 1, mounts 0 and 5 in pose 0. 50 lies past the list and -1
    // before it, so both fall back to Mount00 and its pose 0.
    const Case cases[] = {{0, "Mount00", 0}, {3, "Mount03", 1}, {10, "Mount10", 1}, {5, "Mount05", 0},
                          {50, "Mount00", 0}, {-1, "Mount00", 0}};
    for (Mode mode : kModes) {
        for (const auto& c : cases) {
            PlayerWorld pw(mode);
            auto& p = Standing(pw, c.stored);
            CallMount(pw);
            // A failed ASSERT returns from the whole test, remaining modes and cases included,
            // because the next line dereferences curSummon.
            ASSERT_TRUE(p.curSummon) << ModeName(mode) << " " << c.stored;
            EXPECT_EQ(p.curSummon->name(), c.mount) << ModeName(mode) << " " << c.stored;
            EXPECT_EQ(p.playerAni->GetInteger("SummonType"), c.summonType) << ModeName(mode) << " " << c.stored;
            EXPECT_EQ(pw.world().settings().GetInt("Parachute", 0), c.stored);  // left as stored
        }
    }
}

TEST(Summon, TheRiderIsSeatedSteersByTheCameraAndIsReleasedWhereTheMountLands) {
    for (Mode mode : kModes) {
        const char* name = ModeName(mode);
        PlayerWorld pw(mode);
        auto& p = Standing(pw);
        auto* view = pw.camera().GetComponent<cf::Camera>();
        // A known starting distance: riding raises it to 420, and the release has to bring back
        // exactly this 320.
        view->farClipPlane = 320;
        CallMount(pw);
        SummonData* mount = Mount(p);
        ASSERT_TRUE(mount) << name;
        EXPECT_EQ(mount->player.get(), &p.gameObject());
        EXPECT_TRUE(p.playerAni->GetBool("Summon"));
        EXPECT_EQ(mount->animator->GetBool("Call"), true) << name;  // the summon clip's call
        pw.Step(25);  // the clip's seat event half a second in
        // Seated means parented to the attachment point, so the body is carried along by the
        // mount's transform.
        EXPECT_EQ(p.gameObject().parent(), mount->AttachmentPoint.get()) << name;
        EXPECT_FLOAT_EQ(pw.camera().distanceMax, p.SummonViewDis);
        EXPECT_FLOAT_EQ(view->farClipPlane, 420);
        // The camera looks along +x; the mount flies that way with the stick forward.
        pw.camera().x = -90;
        pw.input().SetAxis("Vertical", 1);
        const glm::vec3 start = mount->transform().position();
        pw.Step(60);
        const glm::vec3 flown = mount->transform().position() - start;
        EXPECT_GT(flown.x, 1) << name;
        // Checks the direction, not the speed: drift under half of the forward distance accepts up
        // to about 26 degrees off the camera's heading.
        EXPECT_LT(std::abs(flown.z), 0.5f * flown.x) << name;
        EXPECT_GT(flown.y, 1) << name;  // still rising from its lift
        // Back on the ground: released where it came down, on foot again.
        ASSERT_TRUE(pw.w->RunUntil([&] { return !mount->player; }, 600, kStep)) << name;
        EXPECT_EQ(p.gameObject().parent(), nullptr) << name;
        EXPECT_TRUE(p.player->enabled());
        EXPECT_FALSE(p.playerAni->GetBool("Summon"));
        EXPECT_TRUE(mount->animator->GetBool("Over"));
        EXPECT_TRUE(mount->willDestroy);
        EXPECT_FLOAT_EQ(pw.camera().distanceMax, 6);
        EXPECT_FLOAT_EQ(view->farClipPlane, 320);
        // A distance is never negative, so 0.1 with a tolerance of 0.2 means that at most 0.3 lies
        // between body and mount.
        EXPECT_NEAR(glm::distance(p.transform().position(), mount->transform().position()), 0.1f, 0.2f) << name;
        EXPECT_TRUE(pw.w.LogContains("releases")) << name;
        // Removed by itself two seconds later.
        const cf::Ref<cf::GameObject> body(&mount->gameObject());
        // The raw mount pointer dangles once the object is destroyed, so from here on only the Ref
        // is asked. At 0.02 s a step, 90 steps are 1.8 s, just short of the removal, and 20 more
        // make 2.2 s.
        pw.Step(90);
        EXPECT_TRUE(body) << name;
        pw.Step(20);
        EXPECT_FALSE(body) << name;
        EXPECT_FALSE(p.curSummon);
    }
}

TEST(Summon, TheCoolDownImageFillsFromTheCallToTheMountsCoolDownAndOnlyThenCallsAgain) {
    for (Mode mode : kModes) {
        const char* name = ModeName(mode);
        PlayerWorld pw(mode);
        auto& p = Standing(pw);
        auto& image = *pw.hud().SummonClodDown;
        pw.Tap("Summon");
        ASSERT_TRUE(p.curSummon) << name;
        EXPECT_FLOAT_EQ(p.SummonColdDownTime, kMountCoolDown);
        EXPECT_LT(image.GetFillAmount(), 0.01f) << name;
        pw.Step(50);
        // 50 steps are one second, so the image shows one second's share of the whole cool-down.
        EXPECT_NEAR(image.GetFillAmount(), 1.0f / kMountCoolDown, 0.02f) << name;
        // Landed, but the cool-down is not over yet.
        ASSERT_TRUE(pw.w->RunUntil([&] { return !Mount(p) || !Mount(p)->player; }, 600, kStep)) << name;
        pw.Step(5);
        // Precondition of the refused tap: had the flight outlasted the cool-down, the image would
        // be full and the tap below would call a new mount.
        ASSERT_LT(image.GetFillAmount(), 1) << name;
        // Held as a Ref because the first mount may remove itself during the wait for the full
        // image. The last check therefore also asks that curSummon is set, since an empty one
        // could equal an emptied first.
        const cf::Ref<cf::GameObject> first = p.curSummon;
        pw.Tap("Summon");
        EXPECT_EQ(p.curSummon, first) << name;
        EXPECT_TRUE(pw.w.LogContains("cannot call a mount: the cool-down is not over"));
        ASSERT_TRUE(pw.w->RunUntil([&] { return image.GetFillAmount() == 1; }, 600, kStep)) << name;
        pw.Tap("Summon");
        EXPECT_TRUE(p.curSummon && p.curSummon != first) << name;
    }
}

TEST(SkyDiveMount, TheJumpRidesTheChosenMountDownAndTheLandingReleasesThePlayer) {
    for (Mode mode : kModes) {
        const char* name = ModeName(mode);
        PlayerWorld pw(mode);
        // The templates and the stored 10 have to be in place before the jump, as the mount
        // already exists after the first step in the air.
        GiveMounts(pw, 10);
        auto& p = pw.Jump();
        pw.Step();
        SummonData* mount = Mount(p);
        ASSERT_TRUE(mount) << name;
        EXPECT_EQ(mount->gameObject().name(), "Mount10");
        EXPECT_FALSE(p.player->enabled());
        EXPECT_TRUE(p.playerAni->GetBool("Summon"));
        EXPECT_EQ(p.hasParachute, mode == Mode::Online) << name;
        // Only online is the standing pose set for the sky-dive.
        EXPECT_EQ(p.playerAni->GetInteger("SummonType"), mode == Mode::Online ? 1 : 0) << name;
        EXPECT_FLOAT_EQ(p.SummonColdDownTime, kMountCoolDown);
        const cf::GameObject* first = &mount->gameObject();
        pw.Step(20);
        EXPECT_EQ(Mount(p), mount) << name << ": one mount for the way down";
        EXPECT_TRUE(p.gameObject().IsChildOf(*first)) << name;
        // Online the body lands by its own ray while still seated; the mount releases it
        // at its own contact. Offline the mount releases it first and it lands after.
        ASSERT_TRUE(pw.w->RunUntil([&] { return !pw.match().isFly && !mount->player; }, 1500, kStep)) << name;
        // The wait asks for both the end of the flight and an empty rider link, because their
        // order differs by mode. With one of them alone these checks could meet a body still
        // seated or not yet landed.
        EXPECT_FALSE(p.gameObject().parent()) << name;
        EXPECT_TRUE(p.player->enabled()) << name;
        EXPECT_NEAR(p.transform().position().y, kGroundHeight, 2.5f) << name;
        EXPECT_TRUE(pw.w.LogContains("rides mount 10 (Mount10) down")) << name;
    }
}

TEST(SkyDiveMount, WithoutMountsTheFallGoesOnAndSaysSoOnce) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = pw.Jump();
        // Five frames pass without a template to ride, so a warning given per frame would be
        // counted five times below instead of once.
        pw.Step(5);
        EXPECT_FALSE(p.curSummon);
        EXPECT_TRUE(p.player->enabled());
        int warnings = 0;
        // find returns npos when the text is absent, so the comparison adds 1 for a matching line
        // and 0 for another.
        for (const auto& line : pw.world().capturedLog()) warnings += line.find("no sky-dive mount") != std::string::npos;
        EXPECT_EQ(warnings, 1) << ModeName(mode);
    }
}

TEST(Summon, AMountBelowTheSeaHurtsItsRiderEveryFrameWithoutARoomAndOnceInARoom) {
    for (Mode mode : kModes) {
        PlayerWorld pw(mode);
        auto& p = Standing(pw);
        CallMount(pw);
        ASSERT_TRUE(Mount(p));
        auto& offline = static_cast<PlayerMoveControlOffline&>(p);
        auto& online = static_cast<PlayerMoveControl&>(p);
        auto health = [&] { return mode == Mode::Online ? online.Hp : offline.hp; };
        // A million points outlast a few thousand of damage, so the rider does not die in
        // mid-test, and a float still holds whole numbers of this size exactly.
        if (mode == Mode::Online) online.Hp = 1e6f;
        else offline.hp = 1e6f;
        // Without gravity and kinematic, the mount stays at height 20 for all three steps, so
        // every one of them finds it below the sea.
        Mount(p)->rib->SetUseGravity(false);
        Mount(p)->rib->SetKinematic(true);
        Mount(p)->transform().SetPosition(glm::vec3(0, 20, 0));
        const float before = health();
        pw.Step(3);
        // The mount's 1000 a frame; online the body's own step below the sea adds its 1000,
        // offline that step does not run while the body rides.
        EXPECT_FLOAT_EQ(before - health(), mode == Mode::Online ? 3 * (1000 + 1000) : 3 * 1000) << ModeName(mode);
    }
    Room room;
    room.Join(room.b);
    auto& p = room.a.Landed();
    GiveMounts(room.a);
    room.Step();
    room.a.input().Tap("Summon");
    room.Step(2);
    SummonData* mount = Mount(p);
    ASSERT_TRUE(mount);
    auto& online = static_cast<PlayerMoveControl&>(p);
    online.Hp = 1e6f;
    mount->rib->SetKinematic(true);
    mount->transform().SetPosition(glm::vec3(0, 20, 0));
    room.Step(3);
    // That makes 4000, where the same three frames online without a room cost 6000.
    EXPECT_FLOAT_EQ(1e6f - online.Hp, 1000 + 3 * 1000);  // the mount's one hit, the body's own three
    EXPECT_FALSE(mount->enabled());  // steering stops
}

TEST(SkyDiveMount, InARoomTheOtherClientsCopyOfTheMountCarriesNoRiderWhileTheBodysCopyFollowsItDown) {
    Room room;
    room.Join(room.b);
    GiveMounts(room.a);
    auto& p = static_cast<PlayerMoveControl&>(room.a.Jump());
    room.Step();
    ASSERT_TRUE(p.curSummon);
    // Pointers of one client mean nothing in the other's world, so the ids are read from a's
    // objects and looked up in b's net.
    const auto playerView = p.roomView->ViewId();
    const auto skyDiveView = p.curSummon->GetComponent<NetworkView>()->ViewId();
    ASSERT_TRUE(room.StepUntil([&] { return room.b.net().FindView(skyDiveView) && room.b.net().FindView(playerView); }));
    room.Step();
    auto* copy = room.b.net().FindView(playerView)->GetComponent<PlayerMoveControl>();
    // On b neither link of the pair is set for a sky-dive mount, unlike the summoned mount in the
    // next test, whose copy is linked and seated.
    EXPECT_FALSE(copy->curSummon);
    EXPECT_FALSE(room.b.net().FindView(skyDiveView)->GetComponent<SummonData>()->player);
    // b's copy of the body follows it down, beside b's own mount out of the same plane.
    GiveMounts(room.b);
    room.b.Jump();
    room.Step(100);
    const glm::vec3 at = p.transform().position(), seen = copy->transform().position();
    // Height is judged apart from the ground position because the fall puts the copy's lag mainly
    // there: at 27 units a second, the 10 allowed below amount to about 0.37 s of delay.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(seen.x, seen.z)), 0.5f);
    // Shown a moment behind: at the mount's fall of up to 27 m/s, a few metres.
    EXPECT_LT(std::abs(at.y - seen.y), 10);
}

TEST(Summon, InARoomTheOtherClientLinksTheSummonedMountToTheRiderAndSeatsItsCopy) {
    Room room;
    room.Join(room.b);
    auto& p = static_cast<PlayerMoveControl&>(room.a.Landed());
    GiveMounts(room.a);
    const auto playerView = p.roomView->ViewId();
    ASSERT_TRUE(room.StepUntil([&] { return room.b.net().FindView(playerView) != nullptr; }));
    room.Step();
    auto* copy = room.b.net().FindView(playerView)->GetComponent<PlayerMoveControl>();
    room.a.input().Tap("Summon");
    room.Step();
    ASSERT_TRUE(p.curSummon);
    const auto summonedView = p.curSummon->GetComponent<NetworkView>()->ViewId();
    // The copy gets its link some frames after a's own. The && keeps the view from being read
    // while the link is empty, and the id makes sure that it is the same mount.
    ASSERT_TRUE(room.StepUntil([&] { return copy->curSummon && copy->curSummon->GetComponent<NetworkView>()->ViewId() == summonedView; }));
    auto* mountCopy = copy->curSummon->GetComponent<SummonData>();
    EXPECT_EQ(mountCopy->player.get(), &copy->gameObject());
    // IsChildOf accepts a seat deeper in the hierarchy, as the rider hangs from an attachment
    // point and not necessarily from the mount's root.
    EXPECT_TRUE(copy->gameObject().IsChildOf(mountCopy->gameObject()));
}

}  // namespace
}  // namespace game::test
