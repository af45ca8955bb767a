/*
 * Checks the player's frame order, its first run, its link to the HUD and the calls that copies of
 * it exchange between clients. Cases about one player build a PlayerWorld, while cases about
 * several clients build a Room, where b joins and CopyOn steps until the player made on one client
 * has its counterpart on the other. Code that acts as a given client runs inside room.In. Effects
 * that cross the network are awaited with StepUntil, and effects that must not happen are checked
 * after a fixed number of steps. Settings are stored before the player is created, because its
 * first run reads them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/settings/stored_settings.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_sender.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

TEST(PlayerFrameOrder, TheOnlineMountStepFollowsTheGroundTestTheOfflineOneComesLate) {
    // The argument names the twin to leave out, so OfflineOnly yields the online order; steps
    // shared by both twins stay in. Filtering keeps the table's order, so for "Summon" to come
    // second online and tenth offline the table needs a separate entry for each twin.
    auto order = [](PlayerCore::Twins skip) {
        std::vector<std::string_view> names;
        for (const auto& s : PlayerCore::kFrameSteps)
            if (s.twins != skip) names.push_back(s.name);
        return names;
    };
    using V = std::vector<std::string_view>;
    EXPECT_EQ(order(PlayerCore::Twins::OfflineOnly),
              (V{"SetIsGrounded", "Summon", "Pick", "SetUseWeaponID", "SetReload", "SetBulletText", "SetAim",
                 "UseMedical", "SetLookAround", "PoisonDamage", "Fire", "FireButtonOff", "AimOffsetChange"}));
    EXPECT_EQ(order(PlayerCore::Twins::OnlineOnly),
              (V{"SetIsGrounded", "Pick", "SetUseWeaponID", "SetReload", "SetBulletText", "SetAim", "UseMedical",
                 "SetLookAround", "PoisonDamage", "Summon", "Fire", "FireButtonOff", "AimOffsetChange"}));
}

// b's copy of a player created on a (found by its view id once it has arrived).
PlayerMoveControl& CopyOn(Room& room, PlayerWorld& on, PlayerMoveControl& original) {
    // The view id is the same on both clients, which is what lets the copy be found. A timeout
    // throws because googletest's ASSERT macros work only in functions returning void, and this
    // one must return a reference.
    const auto id = original.roomView->ViewId();
    if (!room.StepUntil([&] { return on.net().FindView(id) != nullptr; })) throw std::runtime_error("no copy");
    room.Step();  // its first run
    return *on.net().FindView(id)->GetComponent<PlayerMoveControl>();
}

// With no room there is no other owner, so the player counts as its own and takes the
// "LocalPlayer" name followed by its view id.
TEST(ControllingCopy, WithoutARoomTheOnlinePlayerIsItsOwnControllingCopy) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
    EXPECT_TRUE(p.IsMine());
    EXPECT_EQ(p.gameObject().name(), "LocalPlayer" + std::to_string(p.roomView->ViewId()));
}

TEST(ControllingCopy, OnlyTheOwnersCopyReadsInputAndMovesTheOthersFollowItsState) {
    Room room;
    room.Join(room.b);
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& copy = CopyOn(room, room.b, mine);
    EXPECT_TRUE(mine.IsMine());
    EXPECT_FALSE(copy.IsMine());
    EXPECT_EQ(copy.gameObject().name(), "RemotePlayer" + std::to_string(copy.roomView->ViewId()));
    // Instance() is asked inside b's context, since each client has its own control object. A copy
    // that arrives from a must not register itself there as b's playing character.
    EXPECT_EQ(room.In(room.b, [] { return OnlineControlSyem::Instance()->playingCharacter.get(); }), nullptr);
    // b's stick moves nothing of a's player; a's stick moves it on both clients.
    room.b.input().SetAxis("Vertical", 1);
    const glm::vec3 start = mine.transform().position();
    room.Step(15);
    EXPECT_EQ(mine.transform().position(), start);
    room.a.input().SetAxis("Vertical", 1);
    room.Step(15);
    EXPECT_GT(glm::length(mine.transform().position() - start), 0.5f);
    // A moving player stays ahead of its copy, so the stick is released before the gap is
    // measured; the copy then has time to close to within 0.3.
    room.a.input().SetAxis("Vertical", 0);
    EXPECT_TRUE(room.StepUntil([&] {
        return glm::length(copy.transform().position() - mine.transform().position()) < 0.3f;
    }));
    EXPECT_FALSE(copy.lookAround);
}

TEST(ControllingCopy, TheMasterRemovesADepartedParticipantsPlayerOnceOnEveryClient) {
    for (const bool alreadyDead : {false, true}) {
        Room room;
        room.Join(room.b);
        auto& theirs = static_cast<PlayerMoveControl&>(room.b.Jump());
        auto& copy = CopyOn(room, room.a, theirs);
        // Set by hand on the master's copy alone, so this death never lowered the count. That is
        // why 100 is the right figure below: the departure itself must not take one off.
        copy.isDeath = alreadyDead;
        auto& control = room.a.w.Get<OnlineControlSyem>("Match");
        // The reference turns false once the object is destroyed, so the test can ask about the
        // copy without touching it.
        cf::Ref<cf::GameObject> gone(&copy.gameObject());
        room.b.net().client().LeaveRoom();
        // On the master the departed player's copy is controlled here but not mine.
        ASSERT_TRUE(room.StepUntil([&] { return !gone || !copy.roomView->OwnerPresent(); }));
        // The extra steps leave room for a second removal to show itself, which would bring the
        // count to 98 instead of 99.
        room.Step(5);
        if (alreadyDead) {
            ASSERT_TRUE(gone);
            EXPECT_FALSE(copy.IsMine());
            EXPECT_TRUE(copy.roomView->ControlledLocally());
            EXPECT_FLOAT_EQ(control.AliveCount(), 100);  // counted at its death already
        } else {
            EXPECT_FALSE(gone);
            EXPECT_FLOAT_EQ(control.AliveCount(), 99);
            EXPECT_TRUE(control.playerObjList.empty());
        }
    }
}

TEST(FirstRun, TheControllingCopyNamesItselfReservesItsNameAndTakesItsCharactersHealth) {
    struct Case {
        std::int32_t skin;
        std::int32_t roleHpKey;  // the character whose "RoleHp" is read; a bad index reads character 0
    };
    for (const Case c : {Case{3, 3}, Case{99, 0}, Case{-3, 0}}) {
        PlayerWorld pw(Mode::Online);
        auto& s = pw.world().settings();
        s.SetString("PlayerName", "Ann");
        s.SetInt("Skin", c.skin);
        // 150 differs from the 100 a player gets by default, so seeing it proves that this key was
        // read. For skins 99 and -3 the key is "RoleHp0".
        s.SetInt("RoleHp" + std::to_string(c.roleHpKey), 150);
        auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
        auto& control = pw.w.Get<OnlineControlSyem>("Match");
        EXPECT_EQ(p.playerName, "Ann");
        EXPECT_FLOAT_EQ(p.maxHp, 150) << "skin " << c.skin;
        EXPECT_FLOAT_EQ(p.Hp, 150);
        EXPECT_EQ(control.playingCharacter.get(), &p);
        ASSERT_EQ(control.playerObjList.size(), 1u);
        EXPECT_TRUE(pw.camera().Begin);
        EXPECT_FLOAT_EQ(p.fastMoveSpeed, 5 * 1.8f);
        EXPECT_EQ(p.weaponIDs.size(), 3u);
        EXPECT_TRUE(p.weapon03IsUse);  // fists drawn in the third slot
        EXPECT_EQ(p.useWeaponID, 2);
        EXPECT_TRUE(pw.w.Get<GameControlReceiver>("Relay").IsCurNameRepeat("Ann"));
        // Destroying the player must also take it out of the match's list, or the list would keep
        // an entry for an object that is gone.
        pw.world().Destroy(p.gameObject());
        pw.Step();
        EXPECT_TRUE(control.playerObjList.empty());
    }
}

TEST(FirstRun, AClientThatJoinsLaterStillLearnsTheNameAndTheWaitingRoomReservesNone) {
    Room room;
    room.a.world().settings().SetString("PlayerName", "Ann");
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Jump());
    // Set before b joins, because the name would be reserved when a's copy first runs there. The
    // copy still learns "Ann"; just b's relay keeps no reservation, while a's does.
    room.b.w.Get<OnlineControlSyem>("Match").isWait = true;
    room.Step(5);
    room.Join(room.b);  // after Init went out
    auto& copy = CopyOn(room, room.b, mine);
    EXPECT_EQ(copy.playerName, "Ann");
    EXPECT_FALSE(room.b.w.Get<GameControlReceiver>("Relay").IsCurNameRepeat("Ann"));
    EXPECT_TRUE(room.a.w.Get<GameControlReceiver>("Relay").IsCurNameRepeat("Ann"));
}

TEST(FirstRun, AnEditedStoreCannotStartThePlayerDeadOrStopTheCameraTurning) {
    struct Case {
        std::int32_t roleHp;
        float turnSpeed;
        float maxHp, cameraTurnspeed;  // what the player takes
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first row holds usable values that pass unchanged. Zero or negative health falls back to
    // 100, and a turn speed that is not a number or is infinite falls back to 2. A check by
    // comparison alone would miss the first of these, as every ordering test against NaN is false.
    const Case cases[] = {{150, 3, 150, 3},
                          {0, std::numeric_limits<float>::quiet_NaN(), 100, 2},
                          {-20, inf, 100, 2}};
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        for (const Case& c : cases) {
            PlayerWorld pw(mode);
            auto& s = pw.world().settings();
            // Both values must be in the store before Jump creates the player. No skin is chosen
            // here, so the health comes from character 0.
            s.SetInt("RoleHp0", c.roleHp);
            s.SetFloat("TurnSpeed", c.turnSpeed);
            auto& p = pw.Jump();
            const float hp = mode == Mode::Online ? pw.online().Hp : pw.offline().Hp();
            const std::string at = std::string(ModeName(mode)) + " RoleHp " + std::to_string(c.roleHp);
            EXPECT_FLOAT_EQ(p.maxHp, c.maxHp) << at;
            EXPECT_FLOAT_EQ(hp, c.maxHp) << at;
            EXPECT_FLOAT_EQ(p.cameraTurnspeed, c.cameraTurnspeed) << at << " TurnSpeed " << c.turnSpeed;
            if (mode == Mode::Offline) {
                // The slider holds a share and not points, so it reads 1 for 150 of 150 as well as
                // for 100 of 100.
                EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 1) << at;
            }
        }
    }
}

TEST(Properties, KillCountAndPoisonReachTheHudOnlyFromTheControllingCopy) {
    Room room;
    room.Join(room.b);
    auto& mine = room.a.Landed();
    auto& copy = CopyOn(room, room.b, static_cast<PlayerMoveControl&>(mine));
    room.In(room.a, [&] {
        mine.KillCount(4);
        mine.InPoison(true);
    });
    EXPECT_EQ(room.a.hud().killText->text, "4");
    EXPECT_TRUE(room.a.hud().inPosion->gameObject().activeSelf());
    // On b the setters still store 9 and true in the copy, but b's HUD belongs to b's own player
    // and must keep showing "0" and no poison sign.
    room.In(room.b, [&] {
        copy.KillCount(9);
        copy.InPoison(true);
    });
    EXPECT_EQ(copy.KillCount(), 9);
    EXPECT_TRUE(copy.InPoison());
    EXPECT_EQ(room.b.hud().killText->text, "0");
    EXPECT_FALSE(room.b.hud().inPosion->gameObject().activeSelf());
    room.In(room.a, [&] { mine.InPoison(false); });
    EXPECT_FALSE(room.a.hud().inPosion->gameObject().activeSelf());
}

TEST(Properties, OfflineHealthWritesTheSliderAndAVipIsPinnedAtAHundred) {
    PlayerWorld pw(Mode::Offline);
    auto& p = static_cast<PlayerMoveControlOffline&>(pw.Landed());
    EXPECT_FLOAT_EQ(p.maxHp, 100);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 1);
    // The setter writes health divided by the maximum, here 40 / 100 = 0.4. That value then serves
    // as the mark that the later pin to 100 goes past the setter.
    p.Hp(40);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 0.4f);
    p.isVip = true;
    pw.Step();
    EXPECT_FLOAT_EQ(p.Hp(), 100);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 0.4f);  // the pin does not write the slider
    EXPECT_EQ(PlayerMoveControlOffline::Instance(), &p);
    EXPECT_EQ(p.gameObject().name(), "LocalPlayer");
}

TEST(RoomCalls, TheLandingStartsTheMatchOnEveryClientAndTheRemoteCopySlingsTheSprintersGun) {
    Room room;
    room.Join(room.b);
    auto& mine = room.a.Landed();
    auto& copy = CopyOn(room, room.b, static_cast<PlayerMoveControl&>(mine));
    auto& theirControl = room.b.w.Get<OnlineControlSyem>("Match");
    EXPECT_TRUE(room.StepUntil([&] { return theirControl.isBegin; }));
    EXPECT_TRUE(room.b.w.Find("Circle").activeSelf());
    EXPECT_TRUE(theirControl.isBegin);
    // A gun in the first slot; running slings it on every copy.
    mine.weaponIDs = {1, 0, 0};
    // The slot index and the two flags are changed together, because the first run leaves the
    // fists drawn in the third slot and a gun that is not in hand could not show the sling.
    mine.useWeaponID = 0;
    mine.weapon01IsUse = true;
    mine.weapon03IsUse = false;
    room.a.input().Press("Fast");
    // Looks the object up by its path below whichever player is passed, so what is examined is b's
    // copy and not the sprinter itself.
    auto backPistol = [&](PlayerCore& p) { return p.gameObject().FindPath("Body/Back/Pistol")->activeSelf(); };
    EXPECT_TRUE(room.StepUntil([&] { return backPistol(copy); }));
    room.a.input().Release("Fast");
    EXPECT_TRUE(room.StepUntil([&] { return !backPistol(copy); }));
    EXPECT_TRUE(copy.gameObject().FindPath("Body/Hand/Pistol")->activeSelf());
}

TEST(RoomCalls, TheVehicleSeatReachesEveryCopyFromTheDriversOwnClientOnly) {
    Room room;
    room.Join(room.b);
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& copy = CopyOn(room, room.b, mine);
    // Another client cannot seat a's player: only its own copy runs the forged call.
    room.In(room.b, [&] { RPCSender::CallRPC<&PlayerMoveControl::SetDriveOn>(copy.roomView.get(), copy, RpcTargets::All, true); });
    // A call that must not arrive cannot be waited for, so twenty steps give it time to reach a
    // before its absence is checked.
    room.Step(20);
    EXPECT_TRUE(copy.isDrive);
    EXPECT_FALSE(mine.isDrive);
    EXPECT_FLOAT_EQ(mine.transform().localScale().x, 1);
    // Clears the seat that b's own call left on its copy. Otherwise the wait for isDrive below
    // would succeed at once, without anything from a.
    room.In(room.b, [&] { copy.SetDriveOff(); });
    // The driver's own client seats it on every copy.
    room.In(room.a, [&] { RPCSender::CallRPC<&PlayerMoveControl::SetDriveOn>(mine.roomView.get(), mine, RpcTargets::All, true); });
    // The sender's own run happens within the call, so a is seated before any step, whereas b has
    // to be waited for.
    EXPECT_TRUE(mine.isDrive && mine.inTank);
    ASSERT_TRUE(room.StepUntil([&] { return copy.isDrive; }));
    EXPECT_TRUE(copy.inTank);
    EXPECT_FLOAT_EQ(copy.transform().localScale().x, 0.1f);
    EXPECT_FALSE(copy.player->enabled());
    room.In(room.a, [&] { RPCSender::CallRPC<&PlayerMoveControl::SetDriveOff>(mine.roomView.get(), mine, RpcTargets::All); });
    ASSERT_TRUE(room.StepUntil([&] { return !copy.isDrive; }));
    EXPECT_FALSE(copy.inTank);
    EXPECT_FLOAT_EQ(copy.transform().localScale().x, 0.8f);
    EXPECT_TRUE(copy.player->enabled());
}

// The room keeps buffered calls for every later joiner; a receiver its senders never buffer
// must not be buffered by anyone, even its owner.
TEST(RoomCalls, ACallToAGroupItsSendersNeverUseStopsAtTheServer) {
    Room room;
    room.Join(room.b);
    auto& mine = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& copy = CopyOn(room, room.b, mine);
    // The two sends differ just in their target group. Buffered, the 250 never reaches b and its
    // copy stays at 100; sent to All, the same value arrives, so the group alone decides.
    room.In(room.a, [&] { RPCSender::CallRPC<&PlayerMoveControl::SetRoleMaxHp>(mine.roomView.get(), mine, RpcTargets::AllBuffered, 250); });
    room.Step(20);
    EXPECT_FLOAT_EQ(copy.maxHp, 100);
    room.In(room.a, [&] { RPCSender::CallRPC<&PlayerMoveControl::SetRoleMaxHp>(mine.roomView.get(), mine, RpcTargets::All, 250); });
    EXPECT_TRUE(room.StepUntil([&] { return copy.maxHp == 250; }));
}

TEST(RoomCalls, OnlyTheMastersAliveCountIsTakenAForgedOneIsDropped) {
    Room room;
    room.Join(room.b);
    auto& theirs = room.b.w.Get<OnlineControlSyem>("Match");
    auto& ours = room.a.w.Get<OnlineControlSyem>("Match");
    // A client that is not the master sends nothing.
    room.In(room.b, [&] {
        // Changes b's own figure and nothing more. The send that follows must be silent, which the
        // untouched 100 on a confirms further down.
        theirs.AliveCount(50);
        theirs.SendAliveCount();
    });
    // A forged call runs on the forger's own copy only.
    room.In(room.b, [&] { RPCSender::CallRPC<&OnlineControlSyem::SetAliveCount>(theirs.View(), theirs, RpcTargets::All, 3.0f); });
    room.Step(20);
    EXPECT_FLOAT_EQ(ours.AliveCount(), 100);
    room.In(room.a, [&] {
        // Zero is raised to 1 on both sides. By now b holds figures of its own making, so a count
        // of 1 there can only have come from the master.
        ours.AliveCount(0);
        ours.SendAliveCount();
    });
    EXPECT_FLOAT_EQ(ours.AliveCount(), 1);  // the master's own run applies the floor too
    EXPECT_TRUE(room.StepUntil([&] { return theirs.AliveCount() == 1; }));
}

}  // namespace
}  // namespace game::test
