#pragma once
// The JSON form of the world's object, match and arena files.
#include <string>

#include <nlohmann/json.hpp>

#include "tools/mapgen/world.h"

namespace cf::mapgen {

// Positions are written to the centimetre; the generator checks the world as read back from
// this form, so the files hold exactly what was checked.
double roundCm(double v);

nlohmann::json objectsToJson(const Objects& objects);
nlohmann::json matchToJson(const Match& match);
nlohmann::json arenasToJson(const Arenas& arenas);
Objects objectsFromJson(const nlohmann::json& j);
Match matchFromJson(const nlohmann::json& j);
Arenas arenasFromJson(const nlohmann::json& j);

// The generated files' layout (tools/common/json_layout.h) at 100 columns.
std::string formatJson(const nlohmann::json& j);

// The world after a trip through its files' form: what a reader of the files will see.
World canonical(const World& world);

}  // namespace cf::mapgen
