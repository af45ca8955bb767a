/*
 * Builds, as JSON text, the player templates, mount templates and match scene that the player
 * tests run on, and registers them with a world. AddPlayerContent is the entry point and must run
 * before the scene from MatchScene is loaded, because that scene names the types and template
 * paths registered here. Objects refer to each other by path, so renaming an object means changing
 * each ref to it as well. The mode selects the controller type, the player template and whether
 * network views are present.
 */
#include "tests/game/player/player_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/content.h"
#include "engine/network/network.h"
#include "engine/physics/physics.h"
#include "engine/presentation/presentation.h"
#include "engine/render/display.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"

namespace game::test {

namespace {
// The model of every weapon id, in the hands and on the back: 0 the fists, 1 the pistol,
// the others by number. Either references from the root or the objects themselves (in hand
// the fists are shown, nothing on the back; a gun sits 0.1 to the right of its holder).
std::string Models(const std::string& path, bool refs, bool inHand = false) {
    // One entry is written per weapon id in rising order, so an entry's place in the list is its
    // weapon id. With the path "Body/Hand/", id 2 becomes {"ref": "Body/Hand/W2"}; as an object it
    // is named "W2". Both forms must build the name the same way, or the references would point at
    // nothing.
    std::string out;
    for (int id = 0; id < kTestWeaponModels; ++id) {
        const std::string name = id == 0 ? "Fists" : id == 1 ? "Pistol" : "W" + std::to_string(id);
        // The separator goes before each entry but the first, so the list can be put between
        // brackets without a trailing comma, which JSON forbids.
        if (!out.empty()) out += ", ";
        if (refs) {
            out += R"({"ref": ")" + path + name + R"("})";
            continue;
        }
        // Only id 0 in the hands starts active; other models start hidden, in hand and on the back
        // alike.
        const bool shown = inHand && id == 0;
        out += R"({"name": ")" + name + R"(", "active": )" + (shown ? "true" : "false") +
               (inHand ? "" : R"(, "position": [0.1, 0, 0])") + "}";
    }
    return out;
}
}  // namespace

// Builds a player whose weapons and BackWapons fields refer to the models created further down
// under Body/Hand and Body/Back. The four Models calls have to stay in step, since index and
// weapon id are the same number in both lists. LookPos is a direct child of the root because
// PlayerWorld::Jump finds the player as the parent of the camera's target. With a controller
// height of 2, the centre stands 1 above the ground, which is where kStandHeight gets its 31.
std::string PlayerTemplate(const std::string& name, const char* type, bool networked) {
    // The fragment begins with a comma because it follows the Animator entry; offline it is empty
    // and the component list simply ends there.
    std::string views = networked ? R"(, {"type": "NetworkView"})" : "";
    return R"({"name": ")" + name + R"(", "tag": "Player",
        "components": [
            {"type": ")" + type + R"(", "moveSpeed": 5, "maxHp": 100, "jumpSpeed": 0.1, "fallSpeed": 20, "y": 45,
             "StandPos": {"ref": "StandPos"}, "CrouchPos": {"ref": "CrouchPos"},
             "CrawlPos": {"ref": "CrawlPos"}, "ParachutePos": {"ref": "ParachutePos"},
             "weapons": [)" + Models("Body/Hand/", true) + R"(],
             "BackWapons": [)" + Models("Body/Back/", true) + R"(]},
            {"type": "CharacterController", "height": 2, "radius": 0.5, "stepOffset": 0.8, "slopeLimit": 65},
            {"type": "Animator", "controller": "PlayerBody"})" + views + R"(],
        "children": [
            {"name": "Body", "children": [
                {"name": "Hand", "children": [)" + Models("", false, true) + R"(]},
                {"name": "Back", "components": [{"type": "SetWeaponPos"}],
                 "children": [)" + Models("", false, false) + R"(, {"name": "Weapon_Grenade", "active": false}]}]},
            {"name": "LookPos", "tag": "LookPos", "position": [0, 1.6, 0]},
            {"name": "StandPos", "position": [0, 1.6, 0]},
            {"name": "CrouchPos", "position": [0, 1.0, 0]},
            {"name": "CrawlPos", "position": [0, 0.4, 0]},
            {"name": "ParachutePos", "position": [0, 3, 0]}]})";
}

// Builds the scene for one mode; only the Match object differs between modes. A box collider is
// centred on its object, so the ground at 29.5 with a thickness of 1 has its top at kGroundHeight,
// 30. Rock has the same height but lies on layer 0, with its position written out as 3000, which
// must agree with kRockX. The roof at 40 is 0.5 thick, so its underside is at 39.75.
std::string MatchScene(Mode mode) {
    const bool online = mode == Mode::Online;
    // This fragment is left open on purpose: it ends in a comma, and the fields common to both
    // controllers, along with the closing brace, are appended near the end of the scene text.
    const std::string controller =
        online ? R"({"type": "OnlineControlSyem", "playerPrefabs": ["PlayerPrefab/Role00"], )"
               : R"({"type": "OfflineMatchController", "playerPrefabs": ["PlayerPrefab/Role00Offline"], )";
    // The online controller gets its view id from the call catalogue rather than at run time. Each
    // client loads its own copy of the scene, and the fixed id lets the copies be matched as one
    // networked object.
    const std::string view =
        online ? R"(, {"type": "NetworkView", "viewId": )" + std::to_string(rpc::kMatchControllerViewId) + "}" : "";
    // The camera's first target is the exit point under Plane, at height 300, and the jump
    // replaces it with the player's look point. Center and Edge of the safe area are 100 apart on
    // x. Panel, Aim, Poison, Circle and the safe area's Marker start inactive, so a test that sees
    // one of them active knows that something switched it on.
    return R"({"objects": [
        {"name": "Ground", "layer": 15, "position": [0, 29.5, 0],
         "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}]},
        {"name": "Rock", "layer": 0, "position": [3000, 29.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"name": "Roof", "layer": 15, "position": [)" + std::to_string(kRoofX) + R"(, 40, 0],
         "components": [{"type": "BoxCollider", "size": [10, 0.5, 10]}]},
        {"name": "Environment", "components": [
            {"type": "TerrainManager", "seaLevelAltitude": 27}, {"type": "LODManager", "LodState": false}]},
        {"name": "MainCamera", "components": [{"type": "Camera"},
            {"type": "PlayerCamera", "target": {"ref": "Plane/PlayerCreatPos"}, "x": 180}]},
        {"name": "Hud", "components": [{"type": "MatchHudPanel",
            "AutoMovesBtn": {"ref": "Hud/Auto"}, "CrouchBtn": {"ref": "Hud/Crouch"}, "CrawlBtn": {"ref": "Hud/Crawl"},
            "playerPanel": {"ref": "Hud/Panel"}, "aim": {"ref": "Hud/Aim"}, "leaveButton": {"ref": "Hud/Leave"},
            "inPosion": {"ref": "Hud/Poison"}, "killText": {"ref": "Hud/Kills"}, "aliveText": {"ref": "Hud/Alive"},
            "playerHpSlider": {"ref": "Hud/Health"}, "killReport": {"ref": "Hud/Feed/KillReport"},
            "SummonClodDown": {"ref": "Hud/SummonCoolDown"}}],
         "children": [
            {"name": "Auto", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Crouch", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Crawl", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Panel", "active": false}, {"name": "Aim", "active": false}, {"name": "Leave", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Poison", "active": false, "components": [{"type": "Image"}]},
            {"name": "Kills", "components": [{"type": "Text"}]}, {"name": "Alive", "components": [{"type": "Text"}]},
            {"name": "Health", "components": [{"type": "Slider"}]},
            {"name": "SummonCoolDown", "components": [{"type": "Image"}]},
            {"name": "Feed", "components": [{"type": "Image", "enabled": false}],
             "children": [{"name": "KillReport", "components": [{"type": "Text"}, {"type": "Localization"}]}]}]},
        {"name": "Language", "components": [{"type": "GameLanguageController", "_font": ["General", "Chinese"]}]},
        {"name": "Safe", "position": [0, 30, 0],
         "components": [{"type": "SafeArea", "centerPoint": {"ref": "Safe/Center"}, "edgePoint": {"ref": "Safe/Edge"}}],
         "children": [{"name": "Marker", "active": false}, {"name": "Center"}, {"name": "Edge", "position": [100, 0, 0]}]},
        {"name": "Fog", "components": [{"type": "WuXiaoControl"}]},
        {"name": "MiniMap", "components": [{"type": "MiniMapCamera"}]},
        {"name": "Line", "components": [{"type": "MapLine"}]},
        {"name": "Relay", "components": [{"type": "GameControlReceiver"}]},
        {"name": "Circle", "active": false},
        {"name": "Plane", "position": [0, 300, 0], "children": [{"name": "PlayerCreatPos"}]},
        {"name": "Match", "components": [)" + controller +
           R"("targetCamera": {"ref": "MainCamera"}, "playerPos": {"ref": "Plane/PlayerCreatPos"},
            "duQuan": {"ref": "Circle"}})" + view + R"(]}]})";
}

namespace {
// The jump clip calls its take-off and landing events; the upper-body layer is the one a
// jump fades out.
constexpr const char* kPlayerBody = R"({
    "parameters": [{"name": "IsGround", "type": "bool"}, {"name": "Jump", "type": "bool"},
                   {"name": "Crouch", "type": "bool"}, {"name": "Crawl", "type": "bool"},
                   {"name": "Summon", "type": "bool"}, {"name": "WeaponType_int", "type": "int"},
                   {"name": "SummonType", "type": "int"}, {"name": "Speed", "type": "float"},
                   {"name": "h", "type": "float"}, {"name": "v", "type": "float"}],
    "clips": {"Jump": {"length": 0.5, "loop": false,
                       "events": [{"time": 0.05, "function": "SetJumpOn"}, {"time": 0.4, "function": "SetJumpDown"}]},
              "Summon": {"length": 1, "loop": false,
                         "events": [{"time": 0, "function": "CallSummon"}, {"time": 0.5, "function": "AttachSummon"}]}},
    "layers": [
        {"name": "Base", "weight": 1, "ikPass": true, "default": "Idle", "states": [
            {"name": "Idle", "transitions": [{"to": "Jump", "duration": 0, "conditions": [{"param": "Jump", "mode": "if"}]},
                                             {"to": "Summon", "duration": 0, "conditions": [{"param": "Summon", "mode": "if"}]}]},
            {"name": "Summon", "clip": "Summon",
             "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"param": "Summon", "mode": "ifNot"}]}]},
            {"name": "Jump", "clip": "Jump",
             "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"param": "Jump", "mode": "ifNot"}]}]}]},
        {"name": "Upper", "weight": 1, "default": "Arms", "states": [{"name": "Arms"}]},
        {"name": "Melee", "weight": 1, "default": "Empty", "states": [{"name": "Empty"}]},
        {"name": "DrawHolster", "weight": 1, "default": "null", "states": [{"name": "null"}]}]})";
// The single state has no transitions, so setting Call, Over or ShopShow is accepted but leaves
// the mount's animator in Rest.
constexpr const char* kMountBody = R"({
    "parameters": [{"name": "Call", "type": "bool"}, {"name": "Over", "type": "bool"}, {"name": "ShopShow", "type": "trigger"}],
    "layers": [{"name": "Base", "weight": 1, "default": "Rest", "states": [{"name": "Rest"}]}]})";
}  // namespace

// Pads the index to two digits, so 3 gives "Mount03" and 10 gives "Mount10". MountPrefabs pads its
// paths the same way, and both need to change together.
std::string MountTemplate(int index) {
    const std::string name = std::string("Mount") + (index < 10 ? "0" : "") + std::to_string(index);
    return R"({"name": ")" + name + R"(", "components": [
            {"type": "Rigidbody", "mass": 1, "drag": 0.25, "constraints": 112},
            {"type": "BoxCollider", "size": [1.6, 1, 2.4]},
            {"type": "AudioSource"}, {"type": "Animator", "controller": "MountBody"},
            {"type": "NetworkView", "observePosition": true, "observeRotation": true},
            {"type": "SummonData", "AttachmentPoint": {"ref": "Seat"}, "_collider": {"ref": ""},
             "Speed": 3, "InitialPower": 18, "ColdDownTime": )" + std::to_string(kMountCoolDown) + R"(}],
        "children": [{"name": "Seat", "position": [0, 0.1, 0]}]})";
}

// Entry i is the path under which AddPlayerContent stores MountTemplate(i), so a position in this
// list is also a mount index.
std::vector<cf::TemplateRef> MountPrefabs() {
    std::vector<cf::TemplateRef> out;
    for (int i = 0; i < kMountTemplateCount; ++i)
        out.push_back({std::string("GameProps/Mounts/Mount") + (i < 10 ? "0" : "") + std::to_string(i)});
    return out;
}

// Registration comes first, then the graphs and templates that use the registered types by name.
// It takes the world before any scene is loaded.
void AddPlayerContent(cf::World& world) {
    cf::RegisterPresentationTypes(world);
    cf::RegisterNetworkTypes(world.content());
    cf::RegisterPhysicsTypes(world.content());
    RegisterGameTypes(world.content());
    // The graph names must equal the "controller" values in the templates. Jump and Summon are
    // left only when the parameter of the same name is cleared, not when their clips end, and the
    // transitions have a duration of 0, so there is no blend to wait for.
    world.Service<cf::AnimationService>().AddGraph("PlayerBody", kPlayerBody);
    world.Service<cf::AnimationService>().AddGraph("MountBody", kMountBody);
    // Path and template are built from the same index, which keeps the eleven mounts, 0 to 10,
    // paired with their names.
    for (int i = 0; i < kMountTemplateCount; ++i) world.content().AddTemplate(MountPrefabs()[i].path, MountTemplate(i));
    // Made before the first frame: a camera asks for it from inside the frame loop's walk
    // over the services, and the walk must not see the list grow.
    world.Service<cf::Display>();
    // Both players are added whatever the mode; the scene's playerPrefabs entry decides which one
    // is used. These paths must match the ones written in MatchScene.
    world.content().AddTemplate(kOnlinePlayer, PlayerTemplate("Role00", "PlayerMoveControl", true));
    world.content().AddTemplate(kOfflinePlayer, PlayerTemplate("Role00Offline", "PlayerMoveControlOffline", false));
}

}  // namespace game::test
