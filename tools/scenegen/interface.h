#pragma once
// Screens, cameras and the service objects of the scenes: the start-up objects kept across
// loads, the menu, the loading screens, the match HUD, the match cameras and followers.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scenegen/node.h"

namespace cf::scenegen {

// The long-lived objects the start-up scene creates once and keeps across every load.
std::vector<Node> StartUpObjects();
// The service objects a scene holds, by name (one object per service).
std::vector<Node> Services(std::initializer_list<std::string_view> names);
std::vector<Node> MenuObjects();
// What the match screen takes from the content tables: the sprite arrays of data/sprites.json
// by "owner.field".
struct HudContent {
    std::map<std::string, std::vector<std::string>, std::less<>> spriteTables;
};
// The HUD canvas of the waiting (match false) and match scenes.
Node MatchHud(bool online, bool match, const HudContent& content);
// Main camera with the player camera looking at lookPoint until the local player exists; map
// camera; in the match scenes also the see-through camera and the followers of the local player.
std::vector<Node> MatchCameras(bool match, const std::string& lookPoint);

}  // namespace cf::scenegen
