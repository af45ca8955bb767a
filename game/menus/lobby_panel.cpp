/*
 * Clears the solo choice when the lobby panel is enabled, opens the account panel that fits the
 * sign-in state, and fills in a missing player name.
 */
#include "game/menus/lobby_panel.h"

#include <algorithm>

#include "engine/accounts/accounts.h"
#include "engine/network/network.h"
#include "game/core/character_settings.h"
#include "game/core/name_library_system.h"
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

std::string StoreRandomNameWhenEmpty(cf::World& world) {
    std::string name = cf::Get(world.settings(), keys::kPlayerName);
    auto* names = NameLibrarySystem::Instance();
    if (!name.empty() || !names) return name;
    const auto& net = world.Service<cf::Network>();
    // Actor 3 draws three times and keeps the third name; max keeps one draw for an actor number
    // below 1.
    const int draws = net.InRoom() ? std::max(1, net.client().LocalActor()) : 1;
    for (int i = 0; i < draws; ++i) name = names->GetNameBySystemLanguage();
    // An empty draw is not stored, so a later call tries again.
    if (!name.empty()) cf::Set(world.settings(), keys::kPlayerName, name);
    return name;
}

}  // namespace game
