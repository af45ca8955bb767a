#include "game/player/death_crate.h"

#include "game/items/items.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"

namespace game {

void Box::SetPlayerDropItemToBox(std::int32_t, std::string name, float _weaponBulletCount, float _realUseBullet) {
    if (names.size() >= Pos.size()) return;  // no more entries than the crate has spots
    names.push_back(std::move(name));
    bulletCounts.push_back(_weaponBulletCount);
    realUseBullets.push_back(_realUseBullet);
}

void Box::OnTriggerEnter(cf::Collider& other) {
    auto& net = Net(world());
    if (opened_ || !net.IsMasterClient() || other.gameObject().tag() != "PlayerTrigger") return;
    // Only a living player opens it: the dead owner's body lies inside it when it appears.
    cf::GameObject* body = other.gameObject().parent();
    const auto* player = body ? body->GetComponent<PlayerMoveControl>() : nullptr;
    if (!player || player->isDeath || player->Hp <= 0) return;
    opened_ = true;
    for (std::size_t i = 0; i < names.size() && i < Pos.size(); ++i) {
        const glm::vec3 at = Pos[i] ? Pos[i]->transform().position() : transform().position();
        cf::GameObject* item = net.Instantiate(names[i], at, glm::quat(1, 0, 0, 0), true);
        if (!item || bulletCounts[i] < 0) continue;
        auto* data = item->GetComponent<WeaponData>();
        if (auto* view = item->GetComponent<NetworkView>(); data && view)
            RPCSender::CallRPC<&WeaponData::SetDataValue>(view, *data, RpcTargets::All, bulletCounts[i],
                                                          realUseBullets[i]);
    }
    world().Log("items").info("crate at ({:.1f}, {:.1f}, {:.1f}) opened: {} item(s)", transform().position().x,
                              transform().position().y, transform().position().z, names.size());
    net.Destroy(gameObject());
}

void Box::Describe(cf::TypeBuilder<Box>& t) {
    CF_FIELD(t, Pos);
    CF_FIELD(t, names);
    CF_FIELD(t, bulletCounts);
    CF_FIELD(t, realUseBullets);
    GAME_RPC_RECEIVER(t, Box, SetPlayerDropItemToBox);
}

}  // namespace game
