#pragma once
// The menu's lobby panel, as far as the online services reach it: showing it clears the
// connection manager's solo choice, and its account button opens the account panel (or the
// signed-in panel when the client is signed in). A player who reaches a match with no stored
// name gets a random one, as the lobby's name entry gives it.

#include <string>

#include "engine/core/world.h"

namespace game {

class LobbyPanel : public cf::Component {
public:
    void OpenAccountPanel();

    void OnEnable();
    static void Describe(cf::TypeBuilder<LobbyPanel>& t) { CF_METHOD(t, OpenAccountPanel); }
};

// The name entry's start for an empty stored "PlayerName": a random name from the loaded
// scene's name library is stored as the player's name and returned; a stored name is kept.
// Programs started with one seed make the same draws, so in a room each client keeps the
// draw of its own actor number.
std::string StoreRandomNameWhenEmpty(cf::World& world);

}  // namespace game
