#pragma once
// The menu's lobby panel, as far as the online services reach it: showing it clears the
// connection manager's solo choice, and its account button opens the account panel (or the
// signed-in panel when the client is signed in).

#include "engine/core/world.h"

namespace game {

class LobbyPanel : public cf::Component {
public:
    void OpenAccountPanel();

    void OnEnable();
    static void Describe(cf::TypeBuilder<LobbyPanel>& t) { CF_METHOD(t, OpenAccountPanel); }
};

}  // namespace game
