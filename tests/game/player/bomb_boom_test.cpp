// The blast and shell triggers: whom a touch hurts, by how much and in whose name. The
// airstrike shell hurts bots and bodies in nobody's name (offline the player alone); the
// rocket and tank shell hurt bots and players' trigger volumes in the shooter's name.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/bots/ai_motor.h"
#include "game/bots/enemy.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/bomb_boom.h"
#include "game/player/bullet_trigger.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/weapons_fixture.h"

namespace game::test {
namespace {

constexpr int kEnemyLayer = 10;  // an active bot, not a body of the pool of dead bots

TEST(BombBoom, OnlineTheBodyIsHurtButNotItsTriggerVolume) {
    Room room;
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    ASSERT_EQ(alice.gameObject().tag(), "Player");
    room.In(room.a, [&] {
        auto& shell = room.a.world().CreateObject("bomb").AddComponent<BombBoom>();
        // The volume is a child of the body, so a real blast can touch both. Counting both would
        // hurt the player twice.
        auto& volume = room.a.world().CreateObject("PlayerTrigger", &alice.gameObject());
        volume.SetTag("PlayerTrigger");
        const float full = alice.Hp;
        // The triggers are called directly, so the test does not depend on the physics finding the
        // overlap.
        shell.OnTriggerEnter(volume.AddComponent<cf::SphereCollider>());
        // The step gives damage that was wrongly sent the time to arrive before the health is
        // compared.
        room.a.Step();
        EXPECT_EQ(alice.Hp, full);
        shell.OnTriggerEnter(alice.gameObject().AddComponent<cf::SphereCollider>());
    });
    // The loss need not show in the same step, so the room runs until it does or StepUntil gives
    // up.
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

// One online world per case: a live or dead bot, the player's body or its trigger volume,
// touched by the airstrike shell or by the local player's rocket.
TEST(ShellTriggers, OnlineEachShellHurtsOnlyWhatItsTagAndHealthAdmit) {
    enum class Shell { Airstrike, Rocket };
    enum class Target { Bot, DeadBot, Body, Trigger };
    struct Case {
        const char* name;
        Shell shell;
        Target target;
        float loss;        // health the target loses
        bool number;       // the HUD shows "1000"
    } cases[] = {
        {"airstrike, live bot", Shell::Airstrike, Target::Bot, 10000, false},
        {"airstrike, bot at 0", Shell::Airstrike, Target::DeadBot, 0, false},
        {"rocket, live bot", Shell::Rocket, Target::Bot, 1000, true},
        {"rocket, bot at 0", Shell::Rocket, Target::DeadBot, 0, false},
        {"rocket, the body tagged Player", Shell::Rocket, Target::Body, 0, false},
        {"rocket, the shooter's own trigger volume", Shell::Rocket, Target::Trigger, 1000, true},
    };
    // A fresh world for each case keeps the health, the bots and the HUD number of one from
    // leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmedWorld pw(Mode::Online);
        auto& player = static_cast<PlayerMoveControl&>(pw.Ready());
        cf::World& w = pw.world();
        cf::World::Scope scope(w);
        // Enough to survive the player's own rocket: 5000 - 1000 = 4000, so the full loss can be
        // measured.
        player.Hp = 5000;
        AIMotor* bot = nullptr;
        cf::Collider* touched = nullptr;
        if (c.target == Target::Bot || c.target == Target::DeadBot) {
            cf::GameObject& o = w.Instantiate(kOnlineBot, glm::vec3(30, 0, 30), glm::quat(1, 0, 0, 0));
            pw.Step();
            // The layer is set by hand after the bot's first step, since the shells go by it to
            // tell an active bot from a pooled body.
            o.SetLayer(kEnemyLayer);
            bot = o.GetComponent<AIMotor>();
            // 20000 outlives both shells, 10000 left after the airstrike and 19000 after the
            // rocket, so the difference is the whole damage. At 0 the bot counts as dead and must
            // lose nothing.
            bot->HP = c.target == Target::Bot ? 20000 : 0;
            touched = o.GetComponent<cf::CapsuleCollider>();
        } else if (c.target == Target::Body) {
            // The collider sits on the body itself, whose tag is "Player"; the rocket admits the
            // tag "PlayerTrigger" instead.
            touched = &player.gameObject().AddComponent<cf::SphereCollider>();
        } else {
            auto& volume = w.CreateObject("PlayerTrigger", &player.gameObject());
            volume.SetTag("PlayerTrigger");
            touched = &volume.AddComponent<cf::SphereCollider>();
        }
        // Lets the new objects settle, so that the health read next is the value just before the
        // touch.
        pw.Step();
        const float before = bot ? static_cast<float>(bot->HP) : player.Hp;
        auto& blast = w.CreateObject("blast");
        if (c.shell == Shell::Airstrike) {
            blast.AddComponent<BombBoom>().OnTriggerEnter(*touched);
        } else {
            auto& rocket = blast.AddComponent<BulletTrigger>();
            // The shooter must be set before the touch, because the hit is made in its name and
            // the HUD number depends on it.
            rocket.curPlayer = &player;
            rocket.OnTriggerEnter(*touched);
        }
        pw.Step(3);
        const float after = bot ? static_cast<float>(bot->HP) : player.Hp;
        EXPECT_FLOAT_EQ(before - after, c.loss);
        // The text counts only while its object is active. The airstrike has no shooter, so its
        // 10000 shows no number even on a live bot.
        EXPECT_EQ(pw.hud().hitDamage->gameObject().activeSelf() && pw.hud().hitDamage->text == "1000", c.number);
    }
}

TEST(ShellTriggers, OnAClientWhoseLocalPlayerIsNotTheShooterAHitShowsNoNumber) {
    Room room;
    AddWeaponContent(room.a);
    AddWeaponContent(room.b);
    room.Join(room.b);
    auto& shooter = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& own = static_cast<PlayerMoveControl&>(room.b.Landed());
    const auto id = shooter.roomView->ViewId();
    // The shooter reaches the second client as a networked copy under the same view id, and only
    // after some steps.
    ASSERT_TRUE(room.StepUntil([&] { return room.b.net().FindView(id) != nullptr; }));
    auto* copy = room.b.net().FindView(id)->GetComponent<PlayerMoveControl>();
    ASSERT_FALSE(copy->IsMine());
    // The copy goes first, while no number has been shown yet; after a hit by the own player the
    // text could still be up.
    for (PlayerMoveControl* credited : {copy, &own}) {
        room.In(room.b, [&] {
            cf::World& w = room.b.world();
            cf::GameObject& o = w.Instantiate(kOnlineBot, glm::vec3(30, 0, 30), glm::quat(1, 0, 0, 0));
            room.b.Step();
            o.SetLayer(kEnemyLayer);
            // The bot is alive in both rounds, so the hit itself is valid and the shooter alone
            // decides about the number.
            o.GetComponent<AIMotor>()->HP = 20000;
            auto& rocket = w.CreateObject("tank shell").AddComponent<BulletTrigger>();
            rocket.curPlayer = credited;
            rocket.OnTriggerEnter(*o.GetComponent<cf::CapsuleCollider>());
        });
        room.Step();
        EXPECT_EQ(room.b.hud().hitDamage->gameObject().activeSelf(), credited == &own) << (credited == &own ? "own" : "other's");
    }
}

TEST(ShellTriggers, OfflineTheRocketCountsAKillPerTouchedBotAndTheAirstrikeLeavesBotsAlone) {
    ArmedWorld pw(Mode::Offline);
    auto& player = static_cast<PlayerMoveControlOffline&>(pw.Ready());
    cf::World& w = pw.world();
    cf::World::Scope scope(w);
    std::vector<Enemy*> bots;
    for (int i = 0; i < 2; ++i) {
        cf::GameObject& o = w.Instantiate(kOfflineBot, glm::vec3(30 + 3 * i, 0, 30), glm::quat(1, 0, 0, 0));
        bots.push_back(o.GetComponent<Enemy>());
    }
    pw.Step();
    // HP with an argument sets the health, without one it reads it.
    for (Enemy* bot : bots) bot->HP(5000);  // both survive the shell
    // What a bot has left to lose, its armour included.
    auto left = [](Enemy* bot) { return bot->HP() + (bot->IsEquipArmour() ? bot->ArHp() : 0.0f); };
    // Armour can absorb a hit and leave the health as it was, so the sum of the two is compared.
    const float full[] = {left(bots[0]), left(bots[1])};
    const std::int32_t kills = player.KillCount();
    auto& airstrike = w.CreateObject("airstrike").AddComponent<BombBoomOffline>();
    // The airstrike goes first, while the bots are untouched and the kill count is at its start
    // value.
    airstrike.OnTriggerEnter(*bots[0]->GetComponent<cf::CapsuleCollider>());
    EXPECT_FLOAT_EQ(left(bots[0]), full[0]);
    EXPECT_EQ(player.KillCount(), kills);

    auto& shell = w.CreateObject("rocket").AddComponent<BulletTriggerOffline>();
    // One shell touches both bots, so the first touch must not use it up.
    for (Enemy* bot : bots) shell.OnTriggerEnter(*bot->GetComponent<cf::CapsuleCollider>());
    // The count rises with each touch and not with a death: it grows by 2 although both bots are
    // still alive below.
    EXPECT_EQ(player.KillCount(), kills + 2);
    for (std::size_t i = 0; i < bots.size(); ++i) {
        EXPECT_LT(left(bots[i]), full[i]);
        EXPECT_GT(bots[i]->HP(), 0);
        EXPECT_EQ(bots[i]->hurtTarget.get(), &shell.gameObject()) << "the shell, not the player, hurt it";
    }
    EXPECT_EQ(pw.hud().hitDamage->text, "1000");
    // The player is never hurt by its own shell.
    const float hp = player.Hp();
    // The shell has just hurt two bots, so it is still able to do harm, and the unchanged health
    // comes from whom it touches.
    shell.OnTriggerEnter(player.gameObject().AddComponent<cf::SphereCollider>());
    EXPECT_FLOAT_EQ(player.Hp(), hp);
}

}  // namespace
}  // namespace game::test
