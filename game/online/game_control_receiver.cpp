#include "game/online/game_control_receiver.h"

#include <algorithm>

namespace game {

bool GameControlReceiver::UsesName(const std::string& name) const {
    return std::find(useNameList.begin(), useNameList.end(), name) != useNameList.end();
}

}  // namespace game
