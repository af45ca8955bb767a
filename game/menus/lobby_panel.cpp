#include "game/menus/lobby_panel.h"

#include "engine/accounts/accounts.h"
#include "game/online/account_controller.h"
#include "game/online/link_manager.h"

namespace game {

void LobbyPanel::OnEnable() {
    if (auto* link = LinkManager::Instance()) link->SoloMode = false;
}

void LobbyPanel::OpenAccountPanel() {
    auto* accounts = AccountController::Instance();
    if (!accounts) return;
    const bool signedIn = world().Service<cf::Accounts>().client().IsSignedIn();
    const auto& panel = signedIn ? accounts->LoginedObj : accounts->LoginObj;
    if (panel) panel->Show();
}

}  // namespace game
