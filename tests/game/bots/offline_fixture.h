#pragma once
// An offline match scene for the offline bots: flat ground with its navigation mesh, the
// match controller with the bot, corpse and crate templates, a stand-in player (tagged
// "Player", with its aim point and the lock-on limiter), the poison circle, a patrol group
// and two zones. Bots are made from the inline template and equipped at once.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bots/ai_path.h"
#include "game/bots/enemy.h"
#include "game/bots/enemy_creat_trigger_offline.h"
#include "game/bots/player_locked.h"
#include "engine/physics/collider.h"
#include "game/match/match_controller.h"
#include "tests/support/test_world.h"

namespace game::test {

// Records what a dead bot puts into its crate.
class CrateDouble : public cf::Component {
public:
    std::vector<std::string> items;
    void SetAIDropItemToBox(std::string item) { items.push_back(std::move(item)); }
    static void Describe(cf::TypeBuilder<CrateDouble>& t) { CF_METHOD(t, SetAIDropItemToBox); }
};

inline constexpr float kOfflineFrame = 1.0f / 30.0f;
inline constexpr const char* kCrate = "Test/Crate";
inline constexpr const char* kFallingBot = "Test/Falling";

class OfflineWorld {
public:
    explicit OfflineWorld(std::uint64_t seed = 1);

    cf::World& world() { return w.world(); }
    OfflineMatchController& match() { return w.Get<OfflineMatchController>("Match"); }
    PlayerLocked& limiter() { return w.Get<PlayerLocked>("Player"); }
    cf::GameObject& player() { return w.Find("Player"); }
    EnemyCreatTriggerOffline& zone(int n) { return w.Get<EnemyCreatTriggerOffline>("Zone" + std::to_string(n)); }
    // A match bot at `at`, equipped with the weapon at `weapon` of its list (no armour or
    // helmet), patrolling the scene's group, facing +z.
    Enemy& Bot(const glm::vec3& at, std::int32_t weapon = 0);
    // The next integer draws of the world's random source, then the real generator again.
    void Script(std::vector<std::int32_t> ints);
    void Step(int frames = 1) { w.RunFrames(frames, kOfflineFrame); }
    void Seconds(float s) { w.RunSeconds(s, kOfflineFrame); }
    std::vector<CrateDouble*> Crates() { return w->FindComponentsOfType<CrateDouble>(); }
    std::size_t LiveBots() { return w->FindComponentsOfType<Enemy>().size(); }
    // The player's aim point crossing a zone's rim.
    cf::Collider& playerTrigger() { return *w.Find("Player/PlayerTrigger").GetComponent<cf::SphereCollider>(); }

    cf::test::TestWorld w;

private:
    cf::World::Scope scope_{w.world()};
};

}  // namespace game::test
