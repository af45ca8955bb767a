// Ground-item spawn points: one item each, a few seconds into a match scene, made once for
// the room by the master; every point then removes itself.
#include <gtest/gtest.h>

#include "engine/network/network.h"
#include "game/items/items.h"
#include "game/match/loot.h"
#include "game/player/bomb_boom.h"
#include "protocol/rooms/limits.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The scope ends with the call, so it covers only the making of the point. The place (3, 0, 4) is
// what the room test later looks for to tell the made item from guns already lying in the scene.
ItemSpawner& AddSpawnPoint(cf::World& world, bool random) {
    cf::World::Scope scope(world);
    auto& point = world.CreateObject("Spawn0001");
    point.transform().SetPosition({3, 0, 4});
    auto& spawner = point.AddComponent<ItemSpawner>();
    spawner.resourcesPath = "GameProps/Weapons/";
    spawner.isRandomCreateItem = random;
    // A random point with one choice always makes it; the fixed item is never used then.
    spawner.itemObj = {random ? "GameProps/Weapons/Weapon20" : "GameProps/Weapons/Weapon07"};
    // The random point's fixed item is Weapon20, so making that one by mistake would fail the room
    // test's search for weapon 7.
    spawner.itemObjs = {{"GameProps/Weapons/Weapon07"}};
    return spawner;
}

// Counts guns already in the scene too, so callers compare it with a count taken beforehand.
std::size_t Guns(cf::World& world) { return world.FindAllWithTag("Weapon").size(); }
bool PointGone(cf::World& world) { return world.Find("Spawn0001") == nullptr; }

TEST(ItemSpawner, InARoomTheMasterAloneMakesTheItemAndEveryPointRemovesItself) {
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random ? "random point" : "fixed point");
        Room room;
        room.Join(room.b);
        AddSpawnPoint(room.a.world(), random);
        AddSpawnPoint(room.b.world(), random);
        const std::size_t before = Guns(room.b.world());
        room.Step(150);  // 3 s: nothing yet
        EXPECT_EQ(Guns(room.a.world()), before);
        EXPECT_FALSE(PointGone(room.a.world()));
        ASSERT_TRUE(room.StepUntil([&] { return PointGone(room.a.world()) && PointGone(room.b.world()); }));
        ASSERT_TRUE(room.StepUntil([&] { return Guns(room.b.world()) == before + 1; }));
        // If the other side made an item as well, its copy gets 30 more steps to arrive before the
        // exact count is taken.
        room.Step(30);
        for (cf::World* w : {&room.a.world(), &room.b.world()}) {
            EXPECT_EQ(Guns(*w), before + 1);
            const auto guns = w->FindAllWithTag("Weapon");
            cf::GameObject* made = nullptr;
            for (auto* g : guns)
                if (auto* d = g->GetComponent<WeaponData>(); d && d->weaponID == 7)
                    if (glm::distance(g->transform().position(), glm::vec3(3, 0, 4)) < 0.01f) made = g;
            ASSERT_TRUE(made);
            // The room's object, not the master's: a match scene holds more spawn points than a
            // player has view ids.
            const auto* view = made->GetComponent<cf::NetworkView>();
            ASSERT_TRUE(view);
            EXPECT_TRUE(cf::rooms::IsRoomObjectViewId(view->ViewId())) << view->ViewId();
            // Owner 0 is the room, so the item belongs to no player.
            EXPECT_EQ(view->Owner(), 0);
        }
    }
}

TEST(ItemSpawner, OfflineTheItemIsMadeLocallyAndOutsideTheMatchScenesNothingHappens) {
    PlayerWorld offline(Mode::Offline);
    AddSpawnPoint(offline.world(), false);
    const std::size_t before = Guns(offline.world());
    offline.Step(300);
    EXPECT_TRUE(PointGone(offline.world()));
    EXPECT_EQ(Guns(offline.world()), before + 1);

    cf::test::TestWorld elsewhere;
    AddSpawnPoint(elsewhere.world(), false);
    // 6 s is past the few seconds after which a match scene's point acts, so a point still there
    // is idle and not just early.
    elsewhere.RunFrames(6 * 30, 1.0f / 30);
    EXPECT_FALSE(PointGone(elsewhere.world()));
}

// The shells' templates: what stands within their reach is hurt, and they go after 3 s.
TEST(AirstrikeShell, TheMatchsShellHurtsThePlayerWithinItsReachAndGoes) {
    for (const Mode mode : {Mode::Online, Mode::Offline}) {
        SCOPED_TRACE(mode == Mode::Online ? "online" : "offline");
        PlayerWorld pw(mode);
        pw.Landed();
        cf::World::Scope scope(pw.world());
        auto hp = [&] { return mode == Mode::Online ? pw.online().Hp : pw.offline().Hp(); };
        const float full = hp();
        const glm::vec3 near = pw.position() + glm::vec3(12, 0, 0);
        cf::GameObject* shell = nullptr;
        if (mode == Mode::Online) {
            // Online the shell comes from the controller's own CreateBomb, so its template list is
            // filled first and the shell is then found by name; offline the template is placed
            // directly.
            auto& control = static_cast<OnlineControlSyem&>(pw.match());
            control.bombPre = {"Effects/Bomb"};
            control.CreateBomb(near);
            shell = pw.world().FindFirst([](cf::GameObject& o) { return o.name() == "Bomb"; });
        } else {
            shell = &pw.world().Instantiate("Effects/BombOffline", near, glm::quat(1, 0, 0, 0));
        }
        ASSERT_TRUE(shell);
        // The Ref turns empty when the shell is destroyed; the raw pointer would dangle and could
        // not be asked.
        cf::Ref<cf::GameObject> alive(shell);
        pw.Step(3);
        if (mode == Mode::Online) {
            // Online the blow takes at least the full health, so a bound is enough; offline it
            // takes the fixed kDamage, so the result is exact.
            EXPECT_LE(hp(), 0);
        } else {
            EXPECT_EQ(hp(), full - BombBoomOffline::kDamage);
        }
        // Added to the three steps above, this passes 3 s after the shell was made.
        pw.Step(static_cast<int>(3 / kStep));
        EXPECT_FALSE(alive);
    }
}

}  // namespace
}  // namespace game::test
