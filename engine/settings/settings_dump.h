#pragma once
// The stored settings as JSON, for reading them back after a run:
//   {"settings": [{"key": "Money", "type": "int", "value": 100},
//                 {"key": "Sensitivity", "type": "float", "value": 0.5},
//                 {"key": "PlayerName", "type": "string", "value": "Rider"}]}
// in key order. A float that is no finite number is written as "NaN", "Infinity" or
// "-Infinity"; a key or text that is not UTF-8 is written as "keyHex" or "valueHex", two hex
// digits per byte, so every stored value reads back exactly.

#include <nlohmann/json.hpp>

namespace cf {

class StoredSettings;

nlohmann::json SettingsToJson(const StoredSettings& settings);

}  // namespace cf
