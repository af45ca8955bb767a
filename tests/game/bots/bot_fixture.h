#pragma once
// A world with the bot content and a flat ground, driven by frames; bots are created from
// the inline templates without a room, so every call runs on the single copy at once.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "game/bots/ai_motor.h"
#include "game/bots/bot_links.h"
#include "game/bots/enemy.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/support/test_world.h"

namespace game::test {

inline constexpr float kFrame = 1.0f / 30.0f;

class BotWorld {
public:
    explicit BotWorld(std::uint64_t seed = 1);

    cf::World& world() { return w.world(); }
    AIMotor& OnlineBot(const glm::vec3& at = glm::vec3(0, 0.5f, 0));
    Enemy& OfflineBot(const glm::vec3& at = glm::vec3(0, 0.5f, 0));
    // The next integer draws of the world's random source, then the real generator again.
    void Script(std::vector<std::int32_t> ints, std::vector<float> floats = {});
    void Step(int frames = 1) { w.RunFrames(frames, kFrame); }
    BotMatchLinks& links() { return w->Service<BotMatchLinks>(); }

    cf::test::TestWorld w;

private:
    cf::World::Scope scope_{w.world()};
};

}  // namespace game::test
