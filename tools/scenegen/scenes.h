#pragma once
// The eight scenes of the build order, made from the generated world.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tools/mapgen/world.h"
#include "tools/scenegen/interface.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

// What the scenes are made from: the generated world and the clip table's clip of each sound
// source that is not on the clip holder (music, alarm, engines).
struct Inputs {
    mapgen::World world;
    std::map<std::string, std::string, std::less<>> sourceClips;
    Json clipHolder;  // the clip holder's fields: "AudioClipManager" of the clip table
    HudContent hud;
};
// Reads DATA/world, DATA/clips.json and DATA/sprites.json; throws std::runtime_error naming the file and entry.
Inputs ReadInputs(const std::filesystem::path& dataDir);

// The scene file of one scene of the build order; throws std::invalid_argument for another name.
Json BuildScene(std::string_view name, const Inputs& inputs);

}  // namespace cf::scenegen
