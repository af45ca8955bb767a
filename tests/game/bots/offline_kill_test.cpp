// An offline bot's death as the offline player sees it: the kill feed's line and the kill
// count follow the bot's last hurter.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/bots/enemy.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

TEST(EnemyDeath, TheFeedNamesTheSmogOrThePlayerAndOnlyThePlayersOwnKillCounts) {
    struct Case {
        const char* hurter;  // the object written last into the bot's `hurtTarget`
        const char* killer;
        bool you;            // the line is worded as the player's
        std::int32_t kills;
    };
    const Case cases[] = {
        {"player", "Alice", true, 1},
        {"Gas", "Poison gas", false, 0},
        {"Car", "Alice", true, 0},
        {"TankShell", "Alice", true, 0},
    };
    for (const Case& c : cases) {
        PlayerWorld pw(Mode::Offline);
        auto& alice = static_cast<PlayerMoveControlOffline&>(pw.Landed());
        cf::World::Scope scope(pw.world());
        AddBotContent(pw.world());
        alice.playerName = "Alice";
        pw.w.Load(R"({"objects": [
            {"name": "Gas", "components": [{"type": "DuQuanTrigger", "centerPoint": {"ref": "Gas/C"},
                "edgePoint": {"ref": "Gas/E"}}], "children": [{"name": "C"}, {"name": "E", "position": [500, 0, 0]}]},
            {"name": "Car", "tag": "Car"}, {"name": "TankShell"}]})");
        cf::GameObject& o = pw.world().Instantiate(kOfflineBot, pw.position() + glm::vec3(0, 0, 8), glm::quat(1, 0, 0, 0));
        pw.Step();
        auto& bot = *o.GetComponent<Enemy>();
        bot.enemyName = "Bot7";
        bot.hurtTarget = std::string(c.hurter) == "player" ? &alice.gameObject() : &pw.w.Find(c.hurter);
        bot.TakeDamage(bot.hp);
        ASSERT_EQ(bot.m_state, EnemyState::Death) << c.hurter;
        bot.Death();
        pw.Step();
        const std::string& line = pw.hud().killReport->text;
        EXPECT_NE(line.find(c.killer), std::string::npos) << c.hurter << ": " << line;
        EXPECT_NE(line.find("Bot7"), std::string::npos) << c.hurter << ": " << line;
        EXPECT_EQ(line.find(" (You)") != std::string::npos, c.you) << c.hurter << ": " << line;
        EXPECT_EQ(alice.KillCount(), c.kills) << c.hurter;
    }
}

}  // namespace
}  // namespace game::test
