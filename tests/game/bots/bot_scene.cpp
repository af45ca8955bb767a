#include "tests/game/bots/bot_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/content.h"
#include "engine/all/engine.h"
#include "engine/render/display.h"
#include "game/types/game_types.h"

namespace game::test {

namespace {

// Armour and helmet each with three level meshes; the weapon models in the order of the
// bot's model table (ids 5, 10, 11, 13, 14, 16, 17, 18).
constexpr const char* kWornParts = R"(
    {"name": "Armour", "active": false, "children": [
        {"name": "L1", "active": false}, {"name": "L2", "active": false}, {"name": "L3", "active": false}]},
    {"name": "Helmet", "active": false, "children": [
        {"name": "L1", "active": false}, {"name": "L2", "active": false}, {"name": "L3", "active": false}]},
    {"name": "Weapons", "children": [
        {"name": "Gun0", "active": false}, {"name": "Gun1", "active": false}, {"name": "Gun2", "active": false},
        {"name": "Gun3", "active": false}, {"name": "Gun4", "active": false}, {"name": "Gun5", "active": false},
        {"name": "Gun6", "active": false}, {"name": "Gun7", "active": false}]})";

constexpr const char* kBotBody = R"({
    "parameters": [{"name": "WeaponType_int", "type": "int"}, {"name": "Grounded", "type": "bool"},
                   {"name": "Speed_f", "type": "float"}, {"name": "Shoot_b", "type": "bool"},
                   {"name": "Reload_b", "type": "bool"}, {"name": "DeathType_int", "type": "int"},
                   {"name": "Death_b", "type": "bool"}, {"name": "FullAuto_b", "type": "bool"}],
    "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [{"name": "Idle"}]}]})";

std::string WeaponRefs() {
    std::string out = "[";
    for (int i = 0; i < 8; ++i) out += std::string(i ? ", " : "") + R"({"ref": "Body/Weapons/Gun)" + std::to_string(i) + R"("})";
    return out + "]";
}

}  // namespace

std::string OnlineBotTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "tag": "Enemy",
        "components": [
            {"type": "NetworkView", "observeAnimator": true},
            {"type": "AIMotor", "ModelID": 0, "HP": 100, "MaxHP": 100, "shootPoint": {"ref": "ShootPoint"},
             "Armour": {"ref": "Body/Armour"}, "Helmet": {"ref": "Body/Helmet"}, "weaponModels": )" + WeaponRefs() + R"(},
            {"type": "AIAnim"}, {"type": "CharacterTargetList"},
            {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
        "children": [
            {"name": "Head", "tag": "EnemyHead", "position": [0, 1.7, 0],
             "components": [{"type": "SphereCollider", "radius": 0.2}]},
            {"name": "ShootPoint", "position": [0, 1.4, 0.5]},
            {"name": "AIWayPaths", "components": [{"type": "AIWayPaths"}], "children": [
                {"name": "WayPath", "position": [10, 0, 0]}, {"name": "WayPath", "position": [-10, 0, 0]},
                {"name": "WayPath", "position": [0, 0, 10]}, {"name": "WayPath", "position": [0, 0, -10]}]},
            {"name": "Body", "components": [{"type": "Animator", "controller": "BotBody"}, {"type": "AudioSource"}],
             "children": [{"name": "Mesh", "components": [{"type": "SkinnedMeshRenderer"}]},)" + kWornParts + R"(]}]})";
}

// The offline bot's body: the animation driver's parameters, a reload of 2 s on the first layer.
constexpr const char* kOfflineBotBody = R"({
    "parameters": [{"name": "WeaponType_int", "type": "int"}, {"name": "Shoot_b", "type": "bool"},
                   {"name": "Reload_b", "type": "bool"}, {"name": "FullAuto_b", "type": "bool"},
                   {"name": "Static_b", "type": "bool"}, {"name": "Jumping", "type": "bool"},
                   {"name": "Grounded", "type": "bool"}, {"name": "Death_b", "type": "bool"},
                   {"name": "Crouch_b", "type": "bool"}, {"name": "Speed_f", "type": "float"},
                   {"name": "Animation_int", "type": "int"}, {"name": "DeathType_int", "type": "int"},
                   {"name": "SummonFly", "type": "trigger"}],
    "clips": {"Idle": {"length": 1, "loop": true}, "Reload": {"length": 2, "loop": true}},
    "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [
        {"name": "Idle", "clip": "Idle", "transitions": [
            {"to": "Reload", "duration": 0, "conditions": [{"param": "Reload_b", "mode": "if"}]}]},
        {"name": "Reload", "clip": "Reload", "transitions": [
            {"to": "Idle", "duration": 0, "conditions": [{"param": "Reload_b", "mode": "ifNot"}]}]}]}]})";

std::string OfflineBotTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "tag": "Enemy",
        "components": [
            {"type": "Enemy", "Armour": {"ref": "SA_Character/Armour"}, "Helmet": {"ref": "SA_Character/Helmet"},
             "enemyWeapons": [null, {"ref": "SA_Character/Weapons/Gun1"}, {"ref": "SA_Character/Weapons/Gun2"}, null,
                              {"ref": "SA_Character/Weapons/Gun4"}]},
            {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
        "children": [
            {"name": "Head", "tag": "EnemyHead", "position": [0, 1.7, 0],
             "components": [{"type": "SphereCollider", "radius": 0.2}]},
            {"name": "RayPoint", "position": [0, 1.4, 0.5]},
            {"name": "SA_Character", "components": [{"type": "Animator", "controller": "OfflineBotBody"}, {"type": "AudioSource"}],
             "children": [)" + std::string(kWornParts) + R"(]}]})";
}

void AddBotContent(cf::World& world) {
    cf::RegisterEngineTypes(world);
    RegisterGameTypes(world.content());
    world.Service<cf::AnimationService>().AddGraph("BotBody", kBotBody);
    world.Service<cf::AnimationService>().AddGraph("OfflineBotBody", kOfflineBotBody);
    world.Service<cf::Display>();
    world.Service<cf::AnimationService>().AddGraph(
        "Creature", R"({"parameters": [{"name": "Speed", "type": "float"}],
                        "layers": [{"name": "Base", "weight": 1, "default": "Idle", "states": [{"name": "Idle"}]}]})");
    world.content().AddTemplate(kOnlineBot, OnlineBotTemplate("Bot00"));
    world.content().AddTemplate(kOfflineBot, OfflineBotTemplate("Bot00"));
}

}  // namespace game::test
