// What the master creates for the room from a player's items: dropped weapons and scopes,
// and the crate of a dead player's weapons.

#include <string>

#include "game/items/items.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/death_crate.h"
#include "game/player/player_move_control.h"

namespace game {

namespace {
// The place of the crate's template in the match's dropItem list, the same list that weapon ids
// index.
constexpr std::size_t kCrateIndex = 28;

// Keeps what follows the last slash, so a/b/c gives c. A path without a slash is returned whole.
std::string TemplateName(const cf::TemplateRef& t) {
    const auto slash = t.path.rfind('/');
    return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
}
}  // namespace

std::string DropItemName(const MatchController& match, std::size_t index) {
    // An index past the end gives an empty name, which PlayerDropItem takes as nothing to create.
    return index < match.dropItem.size() ? TemplateName(match.dropItem[index]) : std::string();
}

void PlayerMoveControl::CreatSceneObject(std::string name, glm::vec3 pos, glm::quat rotation) {
    Net(world()).Instantiate(name, pos, rotation, true);
}

void PlayerMoveControl::CreatSceneObject(std::string name, glm::vec3 pos, glm::quat rotation,
                                         float _weaponBulletCount, float _realUseBullet) {
    // The two counts go out in a second call, because the view and data of the item exist only
    // after it has been created.
    cf::GameObject* item = Net(world()).Instantiate(name, pos, rotation, true);
    if (!item) return;
    auto* data = item->GetComponent<WeaponData>();
    auto* view = item->GetComponent<NetworkView>();
    if (data && view)
        RPCSender::CallRPC<&WeaponData::SetDataValue>(view, *data, RpcTargets::All, _weaponBulletCount, _realUseBullet);
}

void PlayerMoveControl::PlayerDropItem(std::vector<std::int32_t> _weaponIDs, glm::vec3) {
    // One crate per player and match, whatever a client sends afterwards.
    auto* control = OnlineControlSyem::Instance();
    // The list must be as long as this player's own weaponIDs, since its positions also index the
    // round counts below.
    if (crateDropped || !control || _weaponIDs.size() != weaponIDs.size()) return;
    // Set before anything is created, so a failure further down, or a list without weapons, still
    // uses up the one crate.
    crateDropped = true;
    Box* crate = nullptr;
    for (std::size_t p = 0; p < _weaponIDs.size(); ++p) {
        const std::int32_t id = _weaponIDs[p];
        if (id <= 0) continue;
        const std::string weapon = DropItemName(*control, static_cast<std::size_t>(id));
        if (weapon.empty()) continue;
        // The crate is created at the first usable weapon, so a player without one leaves no empty
        // crate.
        if (!crate) {
            const std::string box = DropItemName(*control, kCrateIndex);
            // The position the dead player's object has here, not the one it sent.
            cf::GameObject* made =
                box.empty() ? nullptr
                            : Net(world()).Instantiate("GameProps/Props/" + box, transform().position(),
                                                       glm::quat(1, 0, 0, 0), true);
            crate = made ? made->GetComponent<Box>() : nullptr;
            if (!crate) return;
        }
        // The slot number is passed unchanged, so gaps stay: ids 0, 4, 0, 2 fill slots 1 and 3.
        // The round counts come from this copy of the player, not from the message.
        RPCSender::CallRPC<&Box::SetPlayerDropItemToBox>(crate->GetComponent<NetworkView>(), *crate, RpcTargets::All,
                                                         static_cast<std::int32_t>(p), "GameProps/Weapons/" + weapon,
                                                         weaponBulletCount[p], realUseBullet[p]);
    }
}

}  // namespace game
