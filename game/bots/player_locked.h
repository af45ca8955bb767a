#pragma once
// The lock-on limiter on the offline player: at most `maxLockByEnemy` offline bots hold the
// player as their target at once, oldest first; a bot that finds no free place flees.

#include <cstdint>
#include <vector>

#include "engine/core/world.h"

namespace game {

class PlayerLocked : public cf::Component, public cf::SingleInstance<PlayerLocked> {
public:
    static PlayerLocked* _instance() { return Instance(); }

    std::vector<cf::Ref<cf::GameObject>> Enemys;        // the bots there when the limiter started
    std::vector<cf::Ref<cf::GameObject>> LockedEnemys;  // holders of a place, oldest first
    std::int32_t LockedByEnemy = 0;                     // raised on every add, lowered on every removal
    std::int32_t maxLockByEnemy = 0;

    // A bot that sees the player asks for a place: a full list sends it fleeing.
    void AddLockedEnemy(cf::GameObject& enemy);
    void RemoveLockedEnemy(cf::GameObject& enmey);
    void RemoveEnemy(cf::GameObject& go);
    bool IsLocked(const cf::GameObject& enemy) const;
    // A destroyed bot gives its place back; its own flag goes with it.
    void Forget(const cf::GameObject& enemy);
    // Sends every bot of `Enemys` nearer than its own notice distance fleeing.
    void SendMessageToEnemys();

    void OnStart();
    static void Describe(cf::TypeBuilder<PlayerLocked>& t);
};

}  // namespace game
