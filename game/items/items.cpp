/*
 * Gives ground items their data and their behaviour in a networked match. Fixed tables turn ids
 * and levels into ammunition families and protection values. An equipment item gets its level at
 * start from the master client, or from a client outside a room, and that level decides which look
 * is shown. A networked item survives scene loads, has its opaque first-detail-level materials
 * switched to the outline shader unless it is a car, and goes when its owner removes it or the
 * begin or loading scene is reached.
 */
#include "game/items/items.h"

#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/online/net.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

// No family is an empty optional rather than a number, since Pistol is itself 0: id 5 gives
// Sniper, id 1 gives nothing.
std::optional<BulletBoxType> AmmoFamilyOf(std::int32_t id) {
    switch (id) {
        case 12: case 13: case 16: case 17: return BulletBoxType::Pistol;
        case 5: case 11: return BulletBoxType::Sniper;
        case 3: case 15: return BulletBoxType::Shotgun;
        case 4: case 6: case 7: case 8: case 9: case 10: case 14: case 18: return BulletBoxType::Rifle;
        default: return std::nullopt;
    }
}

float ArmourValue(std::int32_t level) {
    switch (level) {
        case 1: return 120;
        case 2: return 150;
        case 3: return 200;
        default: return 0;
    }
}

float HelmetValue(std::int32_t level) {
    switch (level) {
        case 1: return 100;
        case 2: return 150;
        case 3: return 250;
        default: return 0;
    }
}

// ---------------------------------------------------------------- weapons and boxes

void WeaponData::SetDataValue(float _bulletCount, float _realUseBullet) {
    // The reserve comes first and the magazine second; both are floats, so swapped arguments would
    // compile unnoticed.
    bulletCount = _bulletCount;
    realUseBullet = _realUseBullet;
}

void WeaponData::Describe(cf::TypeBuilder<WeaponData>& t) {
    CF_FIELD(t, weaponID);
    CF_FIELD(t, weaponDamage);
    CF_FIELD(t, HeadShotDamage);
    CF_FIELD(t, fireTime);
    CF_FIELD(t, useBullet);
    CF_FIELD(t, bulletCount);
    CF_FIELD(t, fireRange);
    CF_FIELD(t, FireOffset);
    CF_FIELD(t, realUseBullet);
    GAME_RPC_RECEIVER(t, WeaponData, SetDataValue);
}

void BulletBox::Describe(cf::TypeBuilder<BulletBox>& t) {
    CF_FIELD(t, boxType);
    CF_FIELD(t, bulletCount);
}

// ---------------------------------------------------------------- equipment levels

void EqiupmemtLevel::SeteqiupmemtLevel(std::int32_t value) { eqiupmemtLevel = value; }

void EqiupmemtLevel::OnStart() {
    auto& net = Net(world());
    // The master (or a client alone) chooses; the others keep what they have received.
    if (!net.InRoom() || net.IsMasterClient()) {
        eqiupmemtLevel = highLevel ? world().random().Range(2, 4) : 1;
        if (net.InRoom())
            if (auto* view = GetComponent<NetworkView>())
                RPCSender::CallRPC<&EqiupmemtLevel::SeteqiupmemtLevel>(view, *this, RpcTargets::All, eqiupmemtLevel);
    }
    const cf::Ref<cf::GameObject>* looks[] = {&Level1, &Level2, &Level3};
    if (eqiupmemtLevel >= 1 && eqiupmemtLevel <= 3) {
        // Levels count from 1, so level 2 reads looks[1]. Only that look is touched, the other two
        // staying as they are; a level outside 1 to 3 hides all three.
        if (const auto& look = *looks[eqiupmemtLevel - 1]) look->Show();
    } else {
        for (const auto* look : looks)
            if (*look) (*look)->Hide();
    }
}

void EqiupmemtLevel::Describe(cf::TypeBuilder<EqiupmemtLevel>& t) {
    CF_FIELD(t, eqiupmemtLevel);
    CF_FIELD(t, Level1);
    CF_FIELD(t, Level2);
    CF_FIELD(t, Level3);
    CF_FIELD(t, highLevel);
    GAME_RPC_RECEIVER(t, EqiupmemtLevel, SeteqiupmemtLevel);
}

// ---------------------------------------------------------------- networked items

std::shared_ptr<cf::Shader> NetItemData::getBeAttackShader() {
    // Cached per item, since the field is not static; a lookup that yields null is repeated on the
    // next call.
    if (!s_BeattackShader) s_BeattackShader = world().Service<cf::RenderService>().FindShader(kOutlineShader);
    return s_BeattackShader;
}

void NetItemData::DestroyThisThing() {
    auto* view = GetComponent<NetworkView>();
    auto& net = Net(world());
    if (!net.InRoom()) {
        world().Destroy(gameObject());
        return;
    }
    // In a room only the controlling client removes the item, through the network; an object
    // without a view stays.
    if (view && view->ControlledLocally()) net.Destroy(gameObject());
}

void NetItemData::OnStart() {
    // Runs before the car test, so cars are kept across loads too; OnSceneLoaded ends that life.
    gameObject().KeepAcrossLoads();
    if (gameObject().tag() == "Car") return;
    auto* lod = GetComponent<cf::LODGroup>();
    if (!lod || lod->lodCount() == 0) return;
    for (cf::Renderer* r : lod->LevelRenderers(0)) {
        std::shared_ptr<cf::Material> m = r ? r->material() : nullptr;  // the renderer's own copy
        // Transparent materials keep their look.
        if (!m || m->renderQueue() >= 3000) continue;
        // Read before the shader changes and then bound again as _Diffuse, so the picture is
        // carried over to the outline shader.
        std::shared_ptr<cf::Texture> main = m->mainTexture();
        m->SetShader(getBeAttackShader());
        m->SetTexture("_Diffuse", main);
        const cf::GameObject* parent = r->gameObject().parent();
        if (parent && parent->name() == "Helmet_3") m->SetFloat("_Outline_Width", 0.0001f);
    }
}

void NetItemData::OnSceneLoaded() {
    const std::string& scene = world().activeScene();
    if (scene == "BeginScene" || scene == "LoadingScene") world().Destroy(gameObject());
}

void NetItemData::Describe(cf::TypeBuilder<NetItemData>& t) { GAME_RPC_RECEIVER(t, NetItemData, DestroyThisThing); }

}  // namespace game
