#pragma once
// The call policy as a data file, so that the room service runs with a game's receiver
// table without linking the game. The game's tool writes it (data/calls.json); the
// service reads it at start-up (--calls FILE).
//
//   {"templates":   [{"path": "PlayerPrefab/Role00", "views": ["player", ...]}, ...],
//    "scene_views": [{"id": 1, "view": "relay"}, ...],
//    "receivers":   [{"view": "player", "method": "UpdateHP", "component": "PlayerMoveControl",
//                     "senders": "owner", "targets": ["All"],
//                     "args": [{"type": "float", "min": 0}, ...]}, ...]}
//
// One receiver row per overload. An argument holds "type" and any of "min", "max",
// "length" (arrays: exact count), "max_length" (string bytes, array count), "not_above"
// (index of the argument it must not exceed), "template_path": true with
// "template_classes" (the classes a named template's own view may have; empty: any).
#include <optional>
#include <string>
#include <string_view>

#include "protocol/rooms/call_policy.h"

namespace cf::rooms {

// Every template, scene view and receiver, in a stable order, one row a line.
std::string WriteCallTable(const CallPolicy& policy);

// The policy a table describes, or nothing with `error` naming the first mistake and
// where it stands. Unknown keys are mistakes too: a misspelt bound would otherwise be
// left unchecked without a word.
std::optional<CallPolicy> ReadCallTable(std::string_view text, std::string* error);

}  // namespace cf::rooms
