#pragma once
// The match-state relay between clients. So far only what the players use: the names in
// use in the current match, so that random bot names do not repeat a player's.

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

class GameControlReceiver : public cf::Component, public cf::SingleInstance<GameControlReceiver> {
public:
    static GameControlReceiver* _instance() { return Instance(); }

    std::vector<std::string> useNameList;

    bool UsesName(const std::string& name) const;
};

}  // namespace game
