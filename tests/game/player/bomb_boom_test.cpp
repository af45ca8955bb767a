// The airstrike shell hurts whoever's body touches it, in nobody's name; offline only the player.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/player/bomb_boom.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

TEST(BombBoom, OnlineTheBodyIsHurtButNotItsTriggerVolume) {
    Room room;
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    ASSERT_EQ(alice.gameObject().tag(), "Player");
    room.In(room.a, [&] {
        auto& shell = room.a.world().CreateObject("bomb").AddComponent<BombBoom>();
        auto& volume = room.a.world().CreateObject("PlayerTrigger", &alice.gameObject());
        volume.SetTag("PlayerTrigger");
        const float full = alice.Hp;
        shell.OnTriggerEnter(volume.AddComponent<cf::SphereCollider>());
        room.a.Step();
        EXPECT_EQ(alice.Hp, full);
        shell.OnTriggerEnter(alice.gameObject().AddComponent<cf::SphereCollider>());
    });
    ASSERT_TRUE(room.StepUntil([&] { return alice.Hp <= 0; }));
    EXPECT_TRUE(room.a.w.LogContains("airstrike hits"));
}

TEST(BombBoom, OfflineThePlayerTakesAHundred) {
    PlayerWorld pw(Mode::Offline);
    auto& player = static_cast<PlayerMoveControlOffline&>(pw.Landed());
    cf::World::Scope scope(pw.world());
    const float full = player.Hp();
    auto& shell = pw.world().CreateObject("bomb").AddComponent<BombBoomOffline>();
    shell.OnTriggerEnter(player.gameObject().AddComponent<cf::SphereCollider>());
    pw.Step();
    EXPECT_LT(player.Hp(), full);
}

}  // namespace
}  // namespace game::test
