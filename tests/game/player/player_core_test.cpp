#include <gtest/gtest.h>

#include "engine/settings/stored_settings.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/game_control_receiver.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

std::vector<std::string_view> Names(const std::array<PlayerCore::FrameStep, 13>& steps) {
    std::vector<std::string_view> out;
    for (const auto& s : steps) out.push_back(s.name);
    return out;
}

TEST(PlayerFrameOrder, TheTwinsRunTheSameStepsWithTheMountStepInItsOwnPlace) {
    const std::vector<std::string_view> online = {"SetIsGrounded", "Summon", "Pick", "SetUseWeaponID", "SetReload",
                                                  "SetBulletText", "SetAim", "UseMedical", "SetLookAround",
                                                  "PoisonDamage", "Fire", "FireButtonOff", "AimOffsetChange"};
    const std::vector<std::string_view> offline = {"SetIsGrounded", "Pick", "SetUseWeaponID", "SetReload",
                                                   "SetBulletText", "SetAim", "UseMedical", "SetLookAround",
                                                   "PoisonDamage", "Summon", "Fire", "FireButtonOff",
                                                   "AimOffsetChange"};
    EXPECT_EQ(Names(PlayerCore::kOnlineFrameSteps), online);
    EXPECT_EQ(Names(PlayerCore::kOfflineFrameSteps), offline);
}

// A second player object created as another participant's copy on this client.
PlayerMoveControl& RemoteCopy(PlayerWorld& pw, std::int32_t owner) {
    auto* obj = pw.net().Instantiate("PlayerPrefab/Player01", glm::vec3(10, kGroundHeight, 0), glm::quat(1, 0, 0, 0));
    auto& p = *obj->GetComponent<PlayerMoveControl>();
    pw.net().SimulateOwner(*obj->GetComponent<NetworkView>(), owner);
    return p;
}

TEST(ControllingCopy, MineOnlyWhenThisClientControlsTheViewAndItsOwnerIsInTheRoom) {
    struct Case {
        const char* what;
        bool inRoom;
        std::int32_t local, master, owner;
        bool ownerLeft;
        bool mine;
    };
    const Case cases[] = {
        {"no room", false, 0, 0, 0, false, true},
        {"own player", true, 2, 1, 2, false, true},
        {"another's player", true, 2, 1, 3, false, false},
        {"another's player on the master", true, 1, 1, 3, false, false},
        {"departed owner, on the master", true, 1, 1, 3, true, false},
        {"departed owner, elsewhere", true, 2, 1, 3, true, false},
    };
    for (const auto& c : cases) {
        PlayerWorld pw(Mode::Online);
        auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
        if (c.inRoom) {
            pw.net().SimulateRoom(c.local, c.master, {1, 2, 3});
            pw.net().SimulateOwner(*p.roomView, c.owner);
            if (c.ownerLeft) pw.net().SimulatePlayerLeft(c.owner);
        }
        EXPECT_EQ(p.IsMine(), c.mine) << c.what;
    }
}

TEST(ControllingCopy, ARemoteCopyReadsNoInputAndRunsNoStepsButAppliesCalls) {
    PlayerWorld pw(Mode::Online);
    pw.Landed();
    pw.net().SimulateRoom(1, 1, {2});
    auto& remote = RemoteCopy(pw, 2);
    pw.Step();
    EXPECT_EQ(remote.gameObject().name(), "RemotePlayer" + std::to_string(remote.roomView->ViewId()));
    const glm::vec3 before = remote.transform().position();
    pw.input().SetAxis("Vertical", 1);
    pw.input().Press("LookAround");
    pw.Step(10);
    EXPECT_EQ(remote.transform().position(), before);
    EXPECT_FALSE(remote.lookAround);
    EXPECT_EQ(remote.tempMoveSpeed, 5);  // its first run did happen
    remote.SetDriveOn(false);            // what a vehicle's call does on every copy
    EXPECT_TRUE(remote.isDrive);
}

TEST(ControllingCopy, TheMasterRemovesADepartedParticipantsPlayerOnceAndCountsOnlyTheLiving) {
    struct Case {
        bool master;
        bool alreadyDead;
        float alive;
        std::size_t destroyed;
    };
    const Case cases[] = {{true, false, 99, 1}, {true, true, 100, 0}, {false, false, 100, 0}};
    for (const auto& c : cases) {
        PlayerWorld pw(Mode::Online);
        pw.net().SimulateRoom(c.master ? 1 : 2, 1, {1, 2, 3});
        auto& control = pw.w.Get<OnlineControlSyem>("Match");
        auto& remote = RemoteCopy(pw, 3);
        pw.Step();
        remote.isDeath = c.alreadyDead;
        pw.net().ClearSent();
        pw.net().SimulatePlayerLeft(3);
        pw.Step(3);
        EXPECT_FLOAT_EQ(control.AliveCount(), c.alive) << c.master << c.alreadyDead;
        EXPECT_EQ(pw.net().destroyedCount(), c.destroyed);
        const bool sent = !pw.net().sent().empty() && pw.net().sent()[0].method == "SetAliveCount";
        EXPECT_EQ(sent, c.master && !c.alreadyDead);
        if (c.destroyed) {
            EXPECT_EQ(control.playerObjList.size(), 0u);  // destruction takes it off the list
        }
    }
}

TEST(FirstRun, TheControllingCopyNamesItselfReservesItsNameAndMirrorsItsMaximumHealth) {
    struct Case {
        std::int32_t skin;
        std::int32_t roleHpKey;  // the character whose "RoleHp" is read
    };
    for (const Case c : {Case{3, 3}, Case{99, 0}, Case{-3, 0}}) {
        PlayerWorld pw(Mode::Online);
        auto& s = pw.world().settings();
        s.SetString("PlayerName", "Ann");
        s.SetInt("Skin", c.skin);
        s.SetInt("RoleHp" + std::to_string(c.roleHpKey), 150);
        pw.net().SimulateRoom(1, 1);
        auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
        auto& control = pw.w.Get<OnlineControlSyem>("Match");
        EXPECT_EQ(p.gameObject().name(), "LocalPlayer" + std::to_string(p.roomView->ViewId()));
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
        const auto& sent = pw.net().sent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0].method, "SetRoleMaxHp");
        EXPECT_EQ(sent[1].method, "Init");
        EXPECT_EQ(sent[1].target, TargetGroup::AllBuffered);
        // In the match scene the name is reserved against random bot names.
        EXPECT_TRUE(pw.w.Get<GameControlReceiver>("Relay").UsesName("Ann"));
        pw.world().Destroy(p.gameObject());
        pw.Step();
        EXPECT_TRUE(control.playerObjList.empty());
    }
}

TEST(FirstRun, InitInTheWaitingRoomSetsTheNameButReservesNothing) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Jump());
    pw.w.Get<OnlineControlSyem>("Match").isWait = true;
    p.Init("Bob");
    EXPECT_EQ(p.playerName, "Bob");
    EXPECT_FALSE(pw.w.Get<GameControlReceiver>("Relay").UsesName("Bob"));
}

TEST(Properties, KillCountAndPoisonReachTheHudOnlyFromTheControllingCopy) {
    PlayerWorld pw(Mode::Online);
    auto& mine = pw.Landed();
    mine.KillCount(4);
    mine.InPoison(true);
    EXPECT_EQ(pw.hud().killText->text, "4");
    EXPECT_TRUE(pw.hud().inPosion->activeSelf());
    mine.InPoison(false);
    EXPECT_FALSE(pw.hud().inPosion->activeSelf());
    pw.net().SimulateRoom(1, 1, {2});
    auto& remote = RemoteCopy(pw, 2);
    pw.Step();
    remote.KillCount(9);
    remote.InPoison(true);
    EXPECT_EQ(remote.KillCount(), 9);
    EXPECT_TRUE(remote.InPoison());
    EXPECT_EQ(pw.hud().killText->text, "4");
    EXPECT_FALSE(pw.hud().inPosion->activeSelf());
}

TEST(Properties, OfflineHealthWritesTheSliderAndAVipIsPinnedAtAHundred) {
    PlayerWorld pw(Mode::Offline);
    auto& p = static_cast<PlayerMoveControlOffline&>(pw.Landed());
    EXPECT_FLOAT_EQ(p.maxHp, 100);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 1);
    p.Hp(40);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 0.4f);
    p.isVip = true;
    pw.Step();
    EXPECT_FLOAT_EQ(p.Hp(), 100);
    EXPECT_FLOAT_EQ(pw.hud().playerHpSlider->value, 0.4f);  // the pin does not write the slider
    EXPECT_EQ(PlayerMoveControlOffline::Instance(), &p);
    EXPECT_EQ(p.gameObject().name(), "LocalPlayer");
}

}  // namespace
}  // namespace game::test
