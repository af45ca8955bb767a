// Weapon slots: the slot buttons, the timed switch, reloading, the ammunition texts, the
// models in hand and on the back and their mirror on the other copies.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/online/rpc_sender.h"
#include "game/player/weapon_models.h"
#include "tests/game/player/weapons_fixture.h"

namespace game::test {
namespace {

// Each test that loops over this list builds a fresh world per mode, and streams the mode name
// into an early check so that a failure tells which mode it came from.
constexpr Mode kModes[] = {Mode::Online, Mode::Offline};
// The magazine is full, so drawing this gun does not start the reload that an empty one starts. Id
// 4 has animator type 6, which the switch test reads back.
const Gun kRifle{.id = 4, .damage = 30, .head = 60, .fireTime = 0.1f, .magazine = 30, .capacity = 30, .reserve = 60};
const Gun kPistol{.id = 12, .damage = 20, .head = 40, .fireTime = 0.3f, .magazine = 7, .capacity = 7, .reserve = 14};

// Ids 0 to 19 are listed in full. 24 and -1 lie just outside the ids of the model lists and must
// give type 0 like an empty hand, not fail.
TEST(WeaponType, ByWeaponIdWithEveryOtherIdUnarmed) {
    const std::pair<int, int> cases[] = {{0, 0},  {1, 6},  {2, 8},  {3, 6},  {4, 6},  {5, 1},  {6, 2},   {7, 6},
                                         {8, 7},  {9, 7},  {10, 1}, {11, 1}, {12, 2}, {13, 4}, {14, 4},  {15, 2},
                                         {16, 7}, {17, 7}, {18, 7}, {19, 10}, {23, 10}, {24, 0}, {-1, 0}};
    for (auto [id, type] : cases) EXPECT_EQ(PlayerCore::changeWeaponType(id), type) << "weapon " << id;
}

TEST(SlotButtons, APlayerStartsWithTheFistsAndDrawsAGunThroughTheTimedSwitch) {
    for (Mode mode : kModes) {
        ArmedWorld pw(mode);
        auto& p = pw.Ready();
        EXPECT_TRUE(p.weapon03IsUse) << ModeName(mode);
        // useWeaponID holds a slot index, not a weapon id: 2 is the fists' slot, 0 and 1 are the
        // guns'.
        EXPECT_EQ(p.useWeaponID, 2);
        EXPECT_TRUE(p.canShoot);
        EXPECT_FLOAT_EQ(p.fireTime[2], mode == Mode::Online ? 0.5f : 1.05f);
        Arm(p, 0, kRifle);
        // Flags, slot index, animator values and HUD mark are already changed right after the
        // press. Only the hand model and the trigger wait for the timed part of the switch.
        pw.Tap("Weapon01");
        EXPECT_TRUE(p.weapon01IsUse);
        EXPECT_FALSE(p.weapon03IsUse);
        EXPECT_EQ(p.useWeaponID, 0);
        EXPECT_FALSE(p.canShoot);
        EXPECT_EQ(p.playerAni->GetInteger("WeaponType_int"), 6);
        EXPECT_TRUE(p.playerAni->GetBool("L"));
        EXPECT_TRUE(pw.hud().SelectImg[0]->enabled());
        EXPECT_FALSE(pw.Back(4).activeSelf());
        // The model reaches the hand after 0.3 s, the trigger 0.5 s later.
        pw.w.RunSeconds(0.32f, kStep);
        EXPECT_TRUE(pw.Hand(4).activeSelf());
        EXPECT_FALSE(p.canShoot);
        // 0.32 + 0.55 = 0.87 s in all, just past the 0.3 + 0.5 = 0.8 s at which the trigger comes
        // back. The spare time covers the rounding to whole steps.
        pw.w.RunSeconds(0.55f, kStep);
        EXPECT_TRUE(p.canShoot);
    }
}

TEST(SlotButtons, PressingTheDrawnSlotPutsItAwayAndEndsTheFramesButtons) {
    for (Mode mode : kModes) {
        ArmedWorld pw(mode);
        auto& p = pw.Ready();
        Arm(p, 0, kRifle);
        Arm(p, 1, kPistol);
        pw.Draw(0);
        // Slot 0 is drawn, so its own button holsters it and the slot 1 press of the same frame is
        // dropped. Were that press still handled, weapon02IsUse would be true below.
        pw.input().Tap("Weapon01");
        pw.input().Tap("Weapon02");
        pw.Step();
        EXPECT_FALSE(p.weapon01IsUse) << ModeName(mode);
        EXPECT_FALSE(p.weapon02IsUse);
        EXPECT_FALSE(p.canShoot);
        EXPECT_EQ(p.playerAni->GetInteger("WeaponType_int"), 0);
        EXPECT_FALSE(pw.hud().SelectImg[0]->enabled());
        // Putting a gun away swaps the hand and back models within the step, without the delay
        // that drawing has.
        EXPECT_FALSE(pw.Hand(4).activeSelf());
        EXPECT_TRUE(pw.Back(4).activeSelf());
        // Both gun buttons in one frame: slot 0, then slot 1, which stays drawn.
        pw.input().Tap("Weapon01");
        // Nothing is drawn now, so the first press no longer ends the frame's buttons and both are
        // handled in slot order.
        pw.input().Tap("Weapon02");
        pw.Step();
        EXPECT_TRUE(p.weapon02IsUse);
        EXPECT_FALSE(p.weapon01IsUse);
        EXPECT_EQ(p.useWeaponID, 1);
        // Slot 0 sets L and slot 1 sets R. The first press has just set L, so the second has to
        // clear it as well as set its own.
        EXPECT_TRUE(p.playerAni->GetBool("R"));
        EXPECT_FALSE(p.playerAni->GetBool("L"));
    }
}

TEST(SlotButtons, AnEmptyGunSlotDrawsNothingAndTheFistsNeedNoWeapon) {
    for (Mode mode : kModes) {
        ArmedWorld pw(mode);
        auto& p = pw.Ready();
        pw.Tap("Weapon03");  // put the fists away
        EXPECT_FALSE(p.weapon03IsUse) << ModeName(mode);
        EXPECT_FALSE(p.isMeleeAttack);
        // Slot 1 was never armed, so its button must leave the player with nothing drawn.
        pw.Tap("Weapon02");
        EXPECT_FALSE(p.weapon02IsUse);
        pw.Draw(2);
        EXPECT_TRUE(p.weapon03IsUse);
        EXPECT_TRUE(p.isMeleeAttack);
        EXPECT_TRUE(p.canShoot);
        // The fists share type 0 with an empty hand, so the animator type cannot tell the two
        // apart; isMeleeAttack does.
        EXPECT_EQ(p.playerAni->GetInteger("WeaponType_int"), 0);
    }
}

TEST(Reload, ADrawnEmptyGunReloadsAtOnceAndTheRefillComesFromTheClip) {
    for (Mode mode : kModes) {
        ArmedWorld pw(mode);
        auto& p = pw.Ready();
        // The reserve is larger than the magazine, so the refill is limited by the capacity: 30 of
        // the 40 go in and 10 stay.
        Arm(p, 0, {.id = 4, .fireTime = 0.1f, .magazine = 0, .capacity = 30, .reserve = 40});
        pw.Tap("Weapon01");
        EXPECT_TRUE(p.isReload) << ModeName(mode);
        EXPECT_FALSE(p.canShoot);
        // The reload clip calls the refill; the trigger comes back with it.
        ASSERT_TRUE(pw.world().RunUntil([&] { return p.realUseBullet[0] > 0; }, 300, kStep));
        EXPECT_FLOAT_EQ(p.realUseBullet[0], 30);
        EXPECT_FLOAT_EQ(p.weaponBulletCount[0], 10);
        EXPECT_FALSE(p.isReload);
        // The same press also started the timed switch, so its timers get time to run out before
        // the trigger is checked.
        pw.w.RunSeconds(1, kStep);
        EXPECT_TRUE(p.canShoot);
    }
}

TEST(Reload, TheRefillFillsTheGapFromTheReserve) {
    // The refill moves the smaller of gap and reserve. With 5 of 30 loaded the gap is 25: a
    // reserve of 10 goes in whole and gives 15 and 0, a reserve of 40 gives 30 and 15. A full
    // magazine and an empty reserve both leave the counts alone.
    struct Case {
        float magazine, reserve, magazineAfter, reserveAfter;
    } cases[] = {{5, 10, 15, 0}, {5, 40, 30, 15}, {30, 60, 30, 60}, {0, 0, 0, 0}};
    ArmedWorld pw(Mode::Offline);
    auto& p = pw.Ready();
    for (const Case& c : cases) {
        Arm(p, 0, {.id = 4, .magazine = c.magazine, .capacity = 30, .reserve = c.reserve});
        // The refill is called directly here instead of by the clip, so the slot has to be set by
        // hand; after Ready() it still points at the fists.
        p.useWeaponID = 0;
        p.ReloadAniEvent();
        EXPECT_FLOAT_EQ(p.realUseBullet[0], c.magazineAfter) << c.magazine << " + " << c.reserve;
        EXPECT_FLOAT_EQ(p.weaponBulletCount[0], c.reserveAfter) << c.magazine << " + " << c.reserve;
        EXPECT_TRUE(p.canShoot);
    }
}

TEST(Reload, TheButtonReloadsAGunWhileHeldButNotTheRocketLauncher) {
    ArmedWorld pw(Mode::Online);
    auto& p = pw.Ready();
    Arm(p, 0, kRifle);
    // An empty launcher with no reserve: neither the draw nor the button may start a reload for
    // it.
    Arm(p, 1, {.id = 2, .fireTime = 2, .magazine = 0, .capacity = 1, .reserve = 0});
    pw.Draw(0);
    // The button is pressed and kept down, since the reload lasts only as long as the hold. The
    // rifle is full at this point, so a full magazine does not stop the button from starting one.
    pw.input().Press("Reload");
    pw.Step();
    EXPECT_TRUE(p.isReload);
    EXPECT_FALSE(p.canShoot);
    EXPECT_TRUE(p.playerAni->GetBool("Reload_b"));
    pw.input().Release("Reload");
    pw.Step();
    EXPECT_FALSE(p.isReload);
    EXPECT_FALSE(p.playerAni->GetBool("Reload_b"));
    pw.Draw(1);
    pw.Tap("Reload");
    EXPECT_FALSE(p.isReload);
    EXPECT_FALSE(p.canShoot);  // empty, with nothing in reserve
}

TEST(AmmunitionText, EachGunSlotShowsMagazineAndReserveAndAnEmptySlotNothing) {
    ArmedWorld pw(Mode::Online);
    auto& p = pw.Ready();
    Arm(p, 1, kRifle);
    pw.Step();
    EXPECT_EQ(pw.Bullets(0), "");
    EXPECT_EQ(pw.Bullets(1), "30/60");
    // Whole counts print without decimals, but a fraction must show as it is and not be rounded to
    // 12 or 13.
    p.realUseBullet[1] = 12.5f;
    pw.Step();
    EXPECT_EQ(pw.Bullets(1), "12.5/60");
}

TEST(BackGuns, OneSlungGunKeepsItsPlaceAndTheSecondOfTwoSitsBesideIt) {
    for (Mode mode : kModes) {
        ArmedWorld pw(mode);
        auto& p = pw.Ready();
        Arm(p, 0, kRifle);
        Arm(p, 1, kPistol);
        // Both test models start from this same place, so the offset alone tells whether a gun was
        // moved aside.
        const glm::vec3 rest{0.1f, 0, 0};
        // Slot 0 drawn: the gun of slot 1 is the only one slung; the drawn one is not counted.
        pw.Draw(0);
        EXPECT_TRUE(pw.Back(12).activeSelf()) << ModeName(mode);
        EXPECT_FALSE(pw.Back(4).activeSelf());
        EXPECT_EQ(pw.Back(12).transform().localPosition(), rest);
        // The fists drawn: both slung; the later-made model (weapon 12) sits beside the other.
        pw.Draw(2);
        EXPECT_EQ(pw.Back(4).transform().localPosition(), rest);
        // The comparison is exact, so an offset added again at a later switch or frame would fail
        // here.
        EXPECT_EQ(pw.Back(12).transform().localPosition(), rest + SetWeaponPos::kSecondGunOffset);
    }
}

TEST(DrawStates, TheDrawOrHolsterOfTheStanceAndSidePlaysOnLayerThree) {
    // The clip names read, in table order: draw, left draw, draw while standing and moving, left
    // draw while crouched and moving, crouched draw. R picks the name without the word for left.
    struct Case {
        float speed;
        bool crouch, right;
        const char* draw;
    } cases[] = {{0, false, true, "拔枪"},           {0, false, false, "左拔枪"},
                 {1, false, true, "站立移动拔枪"}, {1, true, false, "蹲下移动左拔枪"},
                 {0, true, true, "蹲下拔枪"}};
    for (const Case& c : cases) {
        ArmedWorld pw(Mode::Offline);
        pw.Ready();
        // The state behaviour is called by the test itself and not by the animator, so the test
        // opens the world scope around the calls.
        cf::World::Scope scope(pw.world());
        auto& a = *pw.player().playerAni;
        changegun b;
        // The type is 0 on entering the state and 6 at the update, so the update meets a change
        // from no weapon to a gun, which calls for a draw and not a holster.
        a.SetInteger("WeaponType_int", 0);
        b.OnStateEnter(a, {}, 3);
        a.SetFloat("Speed", c.speed);
        a.SetBool("Crouch", c.crouch);
        a.SetBool("R", c.right);
        a.SetInteger("WeaponType_int", 6);
        b.OnStateUpdate(a, {}, 3);
        // The step lets the animator act on the requested clip before the layer is read.
        pw.Step();
        EXPECT_EQ(pw.Anim("DrawHolster"), c.draw) << c.draw;
        EXPECT_EQ(b.a, 6);
    }
}

TEST(DrawStates, NothingPlaysWhileCrawlingOrAtASpeedOfExactlyOneHundredth) {
    // Exactly 0.01 counts neither as standing nor as moving. Speed 0 on its own would play the
    // standing draw, so in the second pair it is the crawling that stops it.
    for (const auto& [speed, crawl] : {std::pair{0.01f, false}, std::pair{0.0f, true}}) {
        ArmedWorld pw(Mode::Offline);
        pw.Ready();
        cf::World::Scope scope(pw.world());
        auto& a = *pw.player().playerAni;
        changegun b;
        a.SetFloat("Speed", speed);
        a.SetBool("Crawl", crawl);
        a.SetInteger("WeaponType_int", 6);
        b.OnStateUpdate(a, {}, 3);
        EXPECT_EQ(b.a, 0) << speed << " " << crawl;
    }
}

// b's copy of a's player, once it has arrived and first run.
PlayerMoveControl& CopyOn(Room& room, PlayerWorld& on, PlayerMoveControl& original) {
    const auto id = original.roomView->ViewId();
    // Throws because the function returns a reference: a gtest ASSERT needs a function returning
    // void, and without a copy there is nothing to refer to.
    if (!room.StepUntil([&] { return on.net().FindView(id) != nullptr; })) throw std::runtime_error("no copy");
    room.Step();
    return *on.net().FindView(id)->GetComponent<PlayerMoveControl>();
}

TEST(WeaponMirror, TheOtherCopyShowsTheSameWeaponInHandAndOnTheBackAtEverySwitch) {
    Room room;
    room.Join(room.b);
    AddWeaponContent(room.a);
    AddWeaponContent(room.b);
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& copy = CopyOn(room, room.b, mine);
    room.Step(50);
    // Only the owner's slots are armed. The copy has to learn the weapon ids from what the owner
    // sends at a switch.
    Arm(mine, 0, kRifle);
    Arm(mine, 1, kPistol);
    auto shown = [](PlayerCore& p, std::int32_t id) { return p.weapons[static_cast<std::size_t>(id)]->activeSelf(); };
    auto slung = [](PlayerCore& p, std::int32_t id) { return p.BackWapons[static_cast<std::size_t>(id)]->activeSelf(); };
    auto same = [&] {
        // Entry 0 stands for no weapon: the other copies show it when the fists are drawn.
        for (std::int32_t id = 1; id < kTestWeaponModels; ++id)
            if (shown(mine, id) != shown(copy, id) || slung(mine, id) != slung(copy, id)) return false;
        return true;
    };
    // In order: draw slot 0, change to slot 1, change to the fists, draw slot 0 again, and put it
    // away with the same button. The last round thus ends with empty hands and both guns slung.
    for (const char* button : {"Weapon01", "Weapon02", "Weapon03", "Weapon01", "Weapon01"}) {
        room.a.input().Tap(button);
        room.Step(50);
        EXPECT_TRUE(room.StepUntil([&] { return same(); })) << button;
    }
    EXPECT_EQ(copy.weaponIDs, mine.weaponIDs);
    EXPECT_EQ(copy.useWeaponID, mine.useWeaponID);
}

TEST(WeaponMirror, ReceiversLeaveTheStateAsItWasOnABadSlotOrArray) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
    cf::World::Scope scope(pw.world());
    const auto ids = p.weaponIDs;
    // Slot 3 is one past the fists' slot 2. The next two calls name a good slot but carry an array
    // of two and one of four entries where three are needed.
    p.SendWeaponAbout(3, {1, 2, 3}, {1, 2, 3}, {1, 2, 3});
    p.SendWeaponAbout(0, {1, 2}, {1, 2, 3}, {1, 2, 3});
    p.SendWeaponAbout(0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3, 4});
    EXPECT_EQ(p.weaponIDs, ids);
    // Two of the refused calls named slot 0, so a receiver that took the slot before checking the
    // arrays would show 0 here.
    EXPECT_EQ(p.useWeaponID, 2);
    p.SetWeaponShow(24, true);
    p.SetBackWeapon(-1, true);  // out of the model lists: nothing happens
}

}  // namespace
}  // namespace game::test
