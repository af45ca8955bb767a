#include "tests/game/bots/bot_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace game::test {

BotWorld::BotWorld(std::uint64_t seed) : w(seed, "bots") {
    AddBotContent(w.world());
    w.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [500, 1, 500]}]},
        {"name": "Relay", "components": [{"type": "GameControlReceiver"}]}]})");
}

AIMotor& BotWorld::OnlineBot(const glm::vec3& at) {
    cf::GameObject& o = w->Instantiate(kOnlineBot, at, glm::quat(1, 0, 0, 0));
    return *o.GetComponent<AIMotor>();
}

Enemy& BotWorld::OfflineBot(const glm::vec3& at) {
    cf::GameObject& o = w->Instantiate(kOfflineBot, at, glm::quat(1, 0, 0, 0));
    return *o.GetComponent<Enemy>();
}

void BotWorld::Script(std::vector<std::int32_t> ints, std::vector<float> floats) {
    w->random() = cf::Random(std::make_unique<cf::ScriptedRandom>(std::move(ints), std::move(floats), 7));
}

}  // namespace game::test
