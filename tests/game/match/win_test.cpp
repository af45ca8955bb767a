// The end of an online match in a room of three clients: two players die, the survivor on a
// client that is not the master wins once, and its claim banks the reward.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/network/network.h"
#include "engine/ui/graphic.h"
#include "game/core/localization.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"
#include "tests/game/player/player_fixture.h"
#include "tests/support/rooms/loopback_room.h"

namespace game::test {
namespace {

// Joins three worlds to one loopback room and plays out the end of a match. The first client
// creates the room and announces an alive count of three; the third kills its copies of the two
// others by remote call, and each death has to travel back as a lower count before the next step.
// When the count reaches one, the third client's controller takes the win, and the claim writes
// the reward to that client's settings. Copies must have arrived before a kill, since a kill is
// sent through the copy's view.
constexpr const char* kRoom = "GameRoomWIN0000001";

void Kill(PlayerMoveControl& copy, const char* killer) {
    // The cast fixes the exact member signature, and the result is a constant because CallRPC
    // takes the method as a template argument.
    constexpr auto kHit = static_cast<rpc::MemberOf<PlayerMoveControl, void(float, std::string)>>(
        &PlayerMoveControl::TakeDamage);
    // Goes to all clients through the copy's view, so the victim's own client runs it too; that is
    // where the test reads isDeath.
    RPCSender::CallRPC<kHit>(copy.View(), copy, RpcTargets::All, 1000.0f, std::string(killer));
}

// The service is declared before the three worlds, so it is built first and destroyed only after
// them.
struct ThreeClients {
    ThreeClients() : service(BuildCallPolicy(), kStep) {
        for (PlayerWorld* pw : {&a, &b, &c}) service.Add(pw->world());
        service.Connect(a.world(), "A");
        // The room has to exist before B and C can join it, and its creator A is the one that
        // later sends the alive count.
        service.Create(a.world(), kRoom);
        service.Connect(b.world(), "B");
        service.Join(b.world(), kRoom);
        service.Connect(c.world(), "C");
        service.Join(c.world(), kRoom);
    }
    template <class F>
    auto In(PlayerWorld& pw, F&& f) {
        // The world is current only while f runs. The plain auto return drops references, so a
        // callback that hands out an object returns a pointer.
        cf::World::Scope scope(pw.world());
        return f();
    }
    PlayerMoveControl& Land(PlayerWorld& pw, const char* name) {
        auto& p = static_cast<PlayerMoveControl&>(pw.Landed());
        p.playerName = name;
        return p;
    }
    // on's copy of a player, once it has arrived.
    PlayerMoveControl& CopyOn(PlayerWorld& on, PlayerMoveControl& original) {
        const auto id = original.roomView->ViewId();
        // Throws because a fatal gtest assertion needs a function that returns void.
        if (!service.StepUntil([&] { return on.net().FindView(id) != nullptr; })) throw std::runtime_error("no copy");
        service.Step();
        return *on.net().FindView(id)->GetComponent<PlayerMoveControl>();
    }
    OnlineControlSyem& match(PlayerWorld& pw) { return static_cast<OnlineControlSyem&>(pw.match()); }

    cf::test::LoopbackRoom service;
    PlayerWorld a{Mode::Online, 1};
    PlayerWorld b{Mode::Online, 2};
    PlayerWorld c{Mode::Online, 3};
};

TEST(Win, TheLastOneAliveOnAnotherClientThanTheMasterGetsFirstPlaceOnceAndBanksIt) {
    ThreeClients room;
    auto& ann = room.Land(room.a, "Ann");
    auto& bob = room.Land(room.b, "Bob");
    auto& cid = room.Land(room.c, "Cid");
    auto& annOnC = room.CopyOn(room.c, ann);
    auto& bobOnC = room.CopyOn(room.c, bob);
    // Results are dropped here; the calls only wait, so that each client holds a copy of both
    // other players before the first kill.
    room.CopyOn(room.a, bob);
    room.CopyOn(room.a, cid);
    room.CopyOn(room.b, ann);
    room.CopyOn(room.b, cid);
    // Land names only the original player, so the copies on the third client get their names by
    // hand.
    annOnC.playerName = "Ann";
    bobOnC.playerName = "Bob";
    room.In(room.a, [&] {
        room.match(room.a).AliveCount(3);
        room.match(room.a).SendAliveCount();
    });
    ASSERT_TRUE(room.service.StepUntil([&] { return room.match(room.c).AliveCount() == 3; }));
    // Cid's own result texts.
    cf::Text& diamond = *room.In(room.c, [&] {
        auto* t = &room.c.world().CreateObject("Diamond").AddComponent<cf::Text>();
        room.c.hud().Diamond = t;
        return t;
    });

    room.In(room.c, [&] { Kill(bobOnC, "Cid"); });
    // Waits for the death on the victim's client and the count on the survivor's, so the two
    // deaths are counted one after the other: 3, 2, 1.
    ASSERT_TRUE(room.service.StepUntil([&] { return bob.isDeath && room.match(room.c).AliveCount() == 2; }));
    room.In(room.c, [&] { Kill(annOnC, "Cid"); });
    ASSERT_TRUE(room.service.StepUntil([&] { return ann.isDeath && room.match(room.c).AliveCount() == 1; }));
    // The end panel comes 2 s after the count reached one.
    ASSERT_TRUE(room.service.StepUntil([&] { return room.match(room.c).isFirst; }, 400));
    EXPECT_FALSE(cid.isDeath);
    EXPECT_EQ(cid.rank, 1);
    EXPECT_EQ(diamond.text, "+ 100");
    // Holds when the hud has no panel at all; a panel that exists must be showing.
    EXPECT_TRUE(room.c.hud().deathPanel == nullptr || room.c.hud().deathPanel->activeSelf());
    // The win is taken once, however long the count stays at one.
    const float money = room.match(room.c).getMoney;
    // Five for each kill plus 100 less the rank: with two kills, 10 + 100 - 1 = 109.
    EXPECT_EQ(money, static_cast<float>(cid.killCount * 5 + 100 - 1));
    room.service.Step(120);
    EXPECT_EQ(room.match(room.c).getMoney, money);

    auto& settings = room.c.world().settings();
    room.In(room.c, [&] { room.match(room.c).ClaimRewardAndExit(); });
    // Nothing was stored under these keys by the test, so the balance equals the reward alone.
    EXPECT_FLOAT_EQ(settings.GetFloat("Money", 0), money);
    EXPECT_FLOAT_EQ(settings.GetFloat("Crystel", 0), 100);
    EXPECT_FLOAT_EQ(settings.GetFloat("FirstCount", 0), 1);
}

}  // namespace
}  // namespace game::test
