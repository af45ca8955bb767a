#pragma once
// What the online bots read and write of the match beyond the controller's participant
// list, alive count and kill feed: the pool of dead bots, the death bodies and loot names,
// the wave and zone state and the poison circle. The match subsystem points these at its
// controller while the controller lives; a world without a match leaves them empty, and
// the bots then skip what needs them.
//
// The other way, the match wakes a pooled bot through `wake`, which the bots fill.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

struct BotMatchLinks : cf::WorldService {
    explicit BotMatchLinks(cf::World&) {}

    // The controller these point into; they all read as absent once it is gone.
    cf::Ref<cf::Component> owner;
    std::vector<cf::Ref<cf::GameObject>>* deathAIObjList = nullptr;
    const std::vector<cf::TemplateRef>* enemyDeathPrefabs = nullptr;  // by the bot's ModelID
    const std::vector<cf::TemplateRef>* dropItem = nullptr;           // loot templates by weapon id; 28 the crate
    const bool* poisonState = nullptr;                                // a wave is shrinking
    const float* triggerID = nullptr;                                 // the zone under the final circle
    const std::vector<cf::TemplateRef>* enemyPrefabs = nullptr;       // "EnemyPrefabs/" templates the spawner creates
    // Sends the reuse of a pooled bot (its view id) at a position to every client.
    void (*setAIActive)(cf::World& world, std::int32_t viewId, const glm::vec3& position) = nullptr;
    // The poison circle's trigger position and current radius; false while there is none.
    bool (*poisonCircle)(cf::World& world, glm::vec3& centre, float& radius) = nullptr;

    // Filled by the bots: enables a pooled bot and starts its timed equipment, as the
    // match's reuse of a dead bot does on every client.
    void (*wake)(cf::GameObject& bot, const glm::vec3& position) = nullptr;

    bool Live() const { return static_cast<bool>(owner); }
};

}  // namespace game
