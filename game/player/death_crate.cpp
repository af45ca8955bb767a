/*
 * Fills the crate with a dead participant's items and releases them when a player touches it.
 * Online and offline contents live in separate lists, and the touch handler picks one by whether
 * the client is in a room. Both ways set the opened flag before they create anything, place entry
 * i at drop point i, and remove the crate last.
 */
#include "game/player/death_crate.h"

#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/items/items.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"

namespace game {

void Box::SetPlayerDropItemToBox(std::int32_t, std::string name, float _weaponBulletCount, float _realUseBullet) {
    if (SaveItem.size() >= Pos.size()) return;  // no more entries than the crate has spots
    // The three lists grow together, so entry i of each describes the same item; opening the crate
    // indexes all three by the size of SaveItem alone.
    SaveItem.push_back(std::move(name));
    weaponBulletCount.push_back(_weaponBulletCount);
    realUseBullet.push_back(_realUseBullet);
}

void Box::SetAIDropItemToBox(std::string item) {
    // With three drop points a fourth item is dropped without a message.
    if (SaveItem_Offline.size() >= Pos.size()) return;
    SaveItem_Offline.push_back({std::move(item)});
}

void Box::OnStart() {
    auto* lod = GetComponent<cf::LODGroup>();
    if (!lod || lod->lodCount() == 0) return;
    if (!s_BeattackShader) s_BeattackShader = world().Service<cf::RenderService>().FindShader(kOutlineShader);
    for (cf::Renderer* r : lod->LevelRenderers(0)) {
        std::shared_ptr<cf::Material> m = r ? r->material() : nullptr;  // the renderer's own copy
        if (!m) continue;
        // The texture is taken before the shader is swapped, then handed to the new shader under
        // the name it is given here.
        std::shared_ptr<cf::Texture> main = m->mainTexture();
        m->SetShader(s_BeattackShader);
        m->SetTexture("_Diffuse", main);
    }
}

void Box::OnTriggerEnter(cf::Collider& other) {
    auto& net = Net(world());
    if (opened_ || other.gameObject().tag() != "PlayerTrigger") return;
    if (!net.InRoom()) {
        OpenOffline();
        return;
    }
    // The flag stays false on the other clients, so one that becomes master later can still open
    // the crate.
    if (!net.IsMasterClient()) return;
    // Only a living player opens it: the dead owner's body lies inside it when it appears.
    cf::GameObject* body = other.gameObject().parent();
    const auto* player = body ? body->GetComponent<PlayerMoveControl>() : nullptr;
    if (!player || player->isDeath || player->Hp <= 0) return;
    opened_ = true;
    for (std::size_t i = 0; i < SaveItem.size() && i < Pos.size(); ++i) {
        // A drop point that is missing falls back to the crate's own position.
        const glm::vec3 at = Pos[i] ? Pos[i]->transform().position() : transform().position();
        cf::GameObject* item = net.Instantiate(SaveItem[i], at, glm::quat(1, 0, 0, 0), true);
        // A negative count skips the call, so the item keeps the bullets of its template.
        if (!item || weaponBulletCount[i] < 0) continue;
        auto* data = item->GetComponent<WeaponData>();
        if (auto* view = item->GetComponent<NetworkView>(); data && view)
            RPCSender::CallRPC<&WeaponData::SetDataValue>(view, *data, RpcTargets::All, weaponBulletCount[i],
                                                          realUseBullet[i]);
    }
    world().Log("items").info("crate at ({:.1f}, {:.1f}, {:.1f}) opened: {} item(s)", transform().position().x,
                              transform().position().y, transform().position().z, SaveItem.size());
    net.Destroy(gameObject());
}

void Box::OpenOffline() {
    opened_ = true;
    std::size_t made = 0;
    for (std::size_t i = 0; i < SaveItem_Offline.size() && i < Pos.size(); ++i) {
        const cf::TemplateRef& item = SaveItem_Offline[i];
        // An entry without a known template is skipped and not counted, so the log can show fewer
        // items than the list holds.
        if (item.empty() || !world().HasTemplate(item.path)) continue;
        const glm::vec3 at = Pos[i] ? Pos[i]->transform().position() : transform().position();
        world().Instantiate(item.path, at, glm::quat(1, 0, 0, 0));
        ++made;
    }
    world().Log("items").info("crate opened: {} item(s)", made);
    world().Destroy(gameObject());
}

void Box::Describe(cf::TypeBuilder<Box>& t) {
    CF_FIELD(t, Pos);
    CF_FIELD(t, SaveItem);
    CF_FIELD(t, weaponBulletCount);
    CF_FIELD(t, realUseBullet);
    CF_FIELD(t, SaveItem_Offline);
    CF_METHOD(t, SetAIDropItemToBox);
    GAME_RPC_RECEIVER(t, Box, SetPlayerDropItemToBox);
}

}  // namespace game
