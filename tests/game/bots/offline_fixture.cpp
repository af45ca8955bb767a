/*
 * Builds the offline match scene as JSON text, registers the templates that the scene and the bots
 * refer to, loads it and leaves a world that has run one frame. Templates and component types go
 * in before the scene is loaded, and the navigation mesh is baked after it, since the bake reads
 * the loaded ground. Bots are made later, one per call, and draw from the world's own random
 * source.
 */
#include "tests/game/bots/offline_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/navigation.h"
#include "tests/game/bots/bot_scene.h"

namespace game::test {

namespace {

// The drop items: the crate at 30, armour 24, helmet 25, and the weapon ids a bot carries.
std::string DropItem(int i) {
    return i == 30 ? kCrate : i == 24 ? "Item/Armour" : i == 25 ? "Item/Helmet" : "Item/" + std::to_string(i);
}

std::string DropItems() {
    std::string out = "[";
    // The array position is the item number, so 0 to 30 are all written, 31 names in order; entry
    // 24 is "Item/Armour" and entry 3 is "Item/3".
    for (int i = 0; i <= 30; ++i) out += std::string(i ? ", " : "") + "\"" + DropItem(i) + "\"";
    return out + "]";
}

// The circle's radius is 100 around the origin; zone 1 lies inside it, zone 2 outside.
std::string Scene() {
    // The ground box is centred at y -0.5 and is 1 high, so its top is y 0, and it reaches 200
    // each way: zone 2 at (150, 150) stands on it though 212 from the origin. The refs are object
    // paths, so renaming an object means changing its refs and the tests that find it by path.
    return R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Match", "components": [{"type": "OfflineMatchController",
            "enemyPrefabs": [")" + std::string(kOfflineBot) + R"("], "enemyDeathPrefabs": ["Test/Corpse"],
            "SummonPrefab": ["Test/Mount"], "dropItem": )" + DropItems() + R"(}]},
        {"name": "Landing", "position": [0, 0, -50]},
        {"name": "Circle", "components": [{"type": "DuQuanTrigger", "centerPoint": {"ref": "Circle/C"}, "edgePoint": {"ref": "Circle/E"}}],
         "children": [{"name": "C"}, {"name": "E", "position": [100, 0, 0]}]},
        {"name": "Player", "tag": "Player", "position": [0, 0, 40],
         "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                        {"type": "PlayerLocked", "maxLockByEnemy": 3}],
         "children": [{"name": "PlayerTrigger", "tag": "PlayerTrigger", "layer": 2, "position": [0, 0.9, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}]}]},
        {"name": "Patrol", "components": [{"type": "Paths"}],
         "children": [{"name": "P0", "position": [-20, 0, -20]}, {"name": "P1", "position": [20, 0, -20]}]},
        {"name": "Zone1", "position": [0, 0, -50], "components": [{"type": "EnemyCreatTriggerOffline", "triggerID": 1,
            "path": {"ref": "Zone1/Path"}}],
         "children": [{"name": "S0", "position": [-5, 0, 0]}, {"name": "S1", "position": [5, 0, 0]},
                      {"name": "Path", "components": [{"type": "Paths"}], "children": [{"name": "Q0", "position": [0, 0, 10]}]}]},
        {"name": "Zone2", "position": [150, 0, 150], "components": [{"type": "EnemyCreatTriggerOffline", "triggerID": 2,
            "path": {"ref": "Zone2/Path"}}],
         "children": [{"name": "S0"}, {"name": "Path", "components": [{"type": "Paths"}], "children": [{"name": "Q0"}]}]}]})";
}

}  // namespace

OfflineWorld::OfflineWorld(std::uint64_t seed) : w(seed, "offline") {
    AddBotContent(w.world());
    w->content().RegisterType<CrateDouble>();
    // Stops at 29 because item 30 is the crate, which gets its own template with the recording
    // component.
    for (int i = 0; i < 30; ++i) w->content().AddTemplate(DropItem(i), R"({"name": "Item"})");
    w->content().AddTemplate(kCrate, R"({"name": "Crate", "components": [{"type": "CrateDouble"}]})");
    w->content().AddTemplate("Test/Corpse", R"({"name": "Corpse", "components": [{"type": "RagdollReplace", "rb": {"ref": "Pelvis"}}],
        "children": [{"name": "Pelvis", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]}]})");
    w->content().AddTemplate("Test/Mount", R"({"name": "Mount", "components": [{"type": "Rigidbody"},
        {"type": "SummonData", "AttachmentPoint": {"ref": "Seat"}}], "children": [{"name": "Seat"}]})");
    // The falling component starts disabled so that a test can set its index and landing point
    // before it runs.
    w->content().AddTemplate(kFallingBot, R"({"name": "Falling", "components": [{"type": "DownCreatOffline", "enabled": false},
        {"type": "CapsuleCollider", "enabled": false, "radius": 0.4, "height": 1.8}]})");
    w->content().AddScene("MainScene_Offline", Scene());
    w->LoadSceneNow("MainScene_Offline");
    if (!cf::Nav(w.world()).BakeFromWorld()) throw std::runtime_error("no navigation mesh over the test ground");
    Step();
    // The player has left the plane: bots made from now on take it as their target.
    match().isLeave = true;
}

Enemy& OfflineWorld::Bot(const glm::vec3& at, std::int32_t weapon) {
    cf::GameObject& o = w->Instantiate(kOfflineBot, at, glm::quat(1, 0, 0, 0));
    auto& bot = *o.GetComponent<Enemy>();
    // Must come before SetWeaponOnActive, which takes these draws: the first picks the weapon, the
    // zeros leave armour and helmet off.
    Script({weapon, 0, 0});
    bot.SetWeaponOnActive(false);
    for (const auto& p : w.Get<Paths>("Patrol").m_Paths) bot.m_Paths.push_back(p);
    return bot;
}

void OfflineWorld::Script(std::vector<std::int32_t> ints) {
    // Replaces the whole source, so integers left over from an earlier call are dropped; no float
    // draws are scripted.
    w->random() = cf::Random(std::make_unique<cf::ScriptedRandom>(std::move(ints), std::vector<float>{}, 7));
}

}  // namespace game::test
