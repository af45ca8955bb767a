/*
 * Builds the small match screen the HUD tests run on, from one JSON scene and a constructor that
 * makes the world ready for it. The constructor registers the engine's and the game's types,
 * chooses the language, loads the scene and runs one frame, so a test starts on a panel that has
 * already done its set-up. The scene's panel reaches its elements by path, and the tests look up
 * the same objects through those paths. Positions, colours and starting states in the scene are
 * therefore part of what the tests expect.
 */
#include "tests/game/hud/hud_fixture.h"

#include "engine/presentation/presentation.h"
#include "engine/settings/stored_settings.h"
#include "game/types/game_types.h"

namespace game::test {

namespace {

// Each ref must match the path of names in the children tree further down, so renaming an object
// means changing both ends. The order of SoundDir is the side number: 0 left, 1 right, 2 up, 3
// down. The arrow templates start inactive under Dirs, while their copies go directly under Map.
// The headshot banner and the hurt arrows start active, so finding them hidden proves that the
// panel's set-up hid them; the frame's image starts disabled, so finding it on proves that a kill
// report enabled it.
constexpr const char* kScene = R"({"objects": [
    {"name": "Language", "components": [{"type": "GameLanguageController", "_font": ["General", "Chinese"]}]},
    {"name": "Hud", "components": [{"type": "MatchHudPanel",
        "aim": {"ref": "Hud/Aim"},
        "up": {"ref": "Hud/Aim/Up"}, "down": {"ref": "Hud/Aim/Down"}, "left": {"ref": "Hud/Aim/Left"},
        "right": {"ref": "Hud/Aim/Right"}, "mid": {"ref": "Hud/Aim/Mid"},
        "aimEnemy": "#FF0000", "notAimEnemy": "#FFFFFF",
        "hitDamage": {"ref": "Hud/HitDamage"}, "headShot": {"ref": "Hud/HeadShot"},
        "upHurt": {"ref": "Hud/UpHurt"}, "downHurt": {"ref": "Hud/DownHurt"},
        "leftHurt": {"ref": "Hud/LeftHurt"}, "rightHurt": {"ref": "Hud/RightHurt"},
        "killReport": {"ref": "Hud/Frame/KillReport"},
        "SoundDir": [{"ref": "Hud/Map/Dirs/Left"}, {"ref": "Hud/Map/Dirs/Right"}, {"ref": "Hud/Map/Dirs/Up"},
                     {"ref": "Hud/Map/Dirs/Down"}],
        "paradropText": {"ref": "Hud/ParadropFrame/Paradrop"}, "poisonText": {"ref": "Hud/Poison"},
        "deathPanel": {"ref": "Hud/Death"}, "pausePanel": {"ref": "Hud/Pause"}, "playerPanel": {"ref": "Hud/OnFoot"},
        "SelectImg": [{"ref": "Hud/Slot0"}, {"ref": "Hud/Slot1"}, {"ref": "Hud/Slot2"}],
        "autoFire": {"ref": "Hud/AutoFire"}, "ToggleOff": {"ref": "Hud/AutoFire/Off"},
        "linMin": {"ref": "Hud/Sensitivity"},
        "miniMap": {"ref": "Hud/Map"}, "bigMap": {"ref": "Hud/BigMap"},
        "overRange": {"ref": "Hud/OverRange"}, "overRangeText": {"ref": "Hud/OverRange/Text"},
        "arHp": {"ref": "Hud/ArHp"}, "agentiaColdIma": {"ref": "Hud/AgentiaCold"},
        "medicalColdIma": {"ref": "Hud/MedicalCold"}}],
     "children": [
        {"name": "Aim", "children": [
            {"name": "Up", "position": [0, 20, 0], "components": [{"type": "Image"}]},
            {"name": "Down", "position": [0, -20, 0], "components": [{"type": "Image"}]},
            {"name": "Left", "position": [-20, 0, 0], "components": [{"type": "Image"}]},
            {"name": "Right", "position": [20, 0, 0], "components": [{"type": "Image"}]},
            {"name": "Mid", "components": [{"type": "Image"}]}]},
        {"name": "HitDamage", "active": false, "components": [{"type": "Text"}]},
        {"name": "HeadShot", "components": [{"type": "Image"}]},
        {"name": "UpHurt", "components": [{"type": "Image"}]}, {"name": "DownHurt", "components": [{"type": "Image"}]},
        {"name": "LeftHurt", "components": [{"type": "Image"}]}, {"name": "RightHurt", "components": [{"type": "Image"}]},
        {"name": "Frame", "components": [{"type": "Image", "enabled": false}],
         "children": [{"name": "KillReport", "components": [{"type": "Text"}, {"type": "Localization"}]}]},
        {"name": "Map", "children": [{"name": "Dirs", "children": [
            {"name": "Left", "active": false, "position": [-30, 0, 0], "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
            {"name": "Right", "active": false, "components": [{"type": "Image"}]},
            {"name": "Up", "active": false, "components": [{"type": "Image"}]},
            {"name": "Down", "active": false, "components": [{"type": "Image"}]}]}]},
        {"name": "BigMap"},
        {"name": "ParadropFrame", "children": [{"name": "Paradrop", "components": [{"type": "Text"}]}]},
        {"name": "Poison"}, {"name": "Death"}, {"name": "Pause"}, {"name": "OnFoot"},
        {"name": "Slot0", "components": [{"type": "Image"}]}, {"name": "Slot1", "components": [{"type": "Image"}]},
        {"name": "Slot2", "components": [{"type": "Image"}]},
        {"name": "AutoFire", "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false}],
         "children": [{"name": "Off", "components": [{"type": "Image"}]}]},
        {"name": "Sensitivity", "components": [{"type": "Image"}, {"type": "Slider", "minValue": 0.5, "maxValue": 3}]},
        {"name": "OverRange", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "ArHp", "components": [{"type": "Text"}]},
        {"name": "AgentiaCold", "components": [{"type": "Image"}]},
        {"name": "MedicalCold", "components": [{"type": "Image"}]}]}]})";

}  // namespace

HudWorld::HudWorld() {
    // Types come before the load because the scene names its components by string.
    cf::RegisterPresentationTypes(w.world());
    RegisterGameTypes(w->content());
    // The language is stored before the scene brings in GameLanguageController, so the first frame
    // already finds the setting in place.
    w->settings().SetString("LanguageType", "English");
    w.Load(kScene);
    Step();
}

}  // namespace game::test
