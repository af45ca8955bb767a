#pragma once
// The match-state relay between clients. So far only what the players use: the names in
// use in the current match, so that random bot names do not repeat a player's.

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

class GameControlReceiver : public cf::Component {
public:
    static GameControlReceiver* _instance() { return cf::InstanceOf<GameControlReceiver>(); }

    std::vector<std::string> useNameList;

    void OnCreate() { world().SetInstance(this); }
    bool UsesName(const std::string& name) const;
};

}  // namespace game
