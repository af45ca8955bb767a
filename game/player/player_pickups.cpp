// The pick list and taking items: every frame the controlling copy lists the items in a
// sphere around it, one HUD row each; a row's pick button takes its item into the weapon
// slots, the armour, the helmet or the medicine, and drops what it replaces.

#include <string>

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/text/number_text.h"
#include "game/core/audio_clip_manager.h"
#include "game/core/localization.h"
#include "game/hud/match_hud_panel.h"
#include "game/items/items.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/player/player_calls.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/player_settings.h"
#include "game/player/select_mesh.h"
#include "game/player/shop_show.h"
#include "game/player/weapon_models.h"

namespace game {

std::string DropItemName(const MatchController& match, std::size_t index);

namespace {
constexpr cf::LayerMask kItemMask = 256;  // layer 8
// Added to a scope's level to find its entry among the drops: level 2 is entry 25 online and entry
// 27 offline.
constexpr std::size_t kScopeOnline = 23, kScopeOffline = 25;

bool IsGun(std::int32_t id) { return id >= 1 && id <= 18; }

void SetRowSprite(cf::GameObject* obj, const cf::AssetRef<cf::SpriteAsset>* sprite) {
    if (!obj || !sprite) return;
    if (auto* image = obj->GetComponent<cf::Image>()) image->SetSprite(*sprite);
}

template <class V>
const typename V::value_type* At(const V& v, std::int32_t i) {
    // The sign is tested before the cast, since -1 as an unsigned size would be huge. Callers rely
    // on the null for an index out of range, such as a scope of level 0 looked up at Level - 1.
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

void PlayerCore::Pick() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud || hud->itemList.empty() || !hud->itemList[0]) return;
    const float radius = online_ ? 5.0f : 2.5f;
    std::vector<cf::Collider*> found = cf::Physics(world()).OverlapSphere(transform().position(), radius, kItemMask);
    const std::size_t n = found.size();
    cf::GameObject* panel = hud->itemList[0]->parent();
    // The panel sits three levels above a row: one parent from the line above and two more here. A
    // shorter chain ends with null, and the panel is then left alone.
    for (int up = 0; up < 2 && panel; ++up) panel = panel->parent();
    if (n == 0 || isAim) {
        if (panel) panel->Hide();
    } else {
        if (panel) panel->Show();
        // Item r goes to row r, in the order the query returned them. With 3 items and 6 rows,
        // rows 3 to 5 are hidden; with 8 items the last 2 get no row and cannot be picked in this
        // frame.
        for (std::size_t r = 0; r < hud->itemList.size(); ++r) {
            cf::GameObject* row = hud->itemList[r].get();
            if (!row) continue;
            if (r < n) {
                row->Show();
                cheakItem(&found[r]->gameObject(), static_cast<std::int32_t>(r));
            } else {
                row->Hide();
            }
        }
    }
    // Aiming with items in reach hides only the panel; with nothing in reach the rows go too.
    if (n == 0)
        for (const auto& row : hud->itemList)
            if (row) row->Hide();
}

void PlayerCore::cheakItem(cf::GameObject* temp, std::int32_t index) {
    auto* hud = MatchHudPanel::Instance();
    if (!temp || !hud) return;
    // The index is not checked here: it must name a row that exists, as Pick makes sure.
    cf::GameObject* row = hud->itemList[static_cast<std::size_t>(index)].get();
    cf::GameObject* icon = row->child(0);
    cf::GameObject* nameObj = row->child(1);
    cf::GameObject* detailObj = row->child(2);
    auto setDetail = [&](const std::string& s) {
        if (auto* t = detailObj ? detailObj->GetComponent<cf::Text>() : nullptr) t->SetText(s);
    };
    // A key missing from the language table ends the step.
    auto setName = [&](const std::string& key) -> bool {
        auto* loc = nameObj ? nameObj->GetComponent<Localization>() : nullptr;
        if (!loc) return true;
        std::optional<std::string> text = loc->GetText(key);
        // The caller then returns, so the detail stays as it was and the pick button is not read:
        // an item without a name in the table cannot be taken. A row without a Localization counts
        // as success.
        if (!text) return false;
        if (loc->text) loc->text->SetText(*text);
        return true;
    };
    const std::string& tag = temp->tag();
    std::int32_t bg = -1, iconIndex = -1;
    std::string key, detail;
    bool detailSet = true;
    if (tag == "Weapon" || tag == "MeleeWeapon") {
        const auto* data = temp->GetComponent<WeaponData>();
        if (!data) return;
        const bool melee = tag == "MeleeWeapon";
        bg = melee ? 4 : 1;
        iconIndex = data->weaponID;
        key = "WeaponID" + std::to_string(data->weaponID);
        // A gun shows magazine over reserve, so 12 rounds loaded and 60 spare read 12/60; a melee
        // weapon shows its damage.
        detail = melee ? cf::FormatFloatShortest(data->weaponDamage)
                       : cf::FormatFloatShortest(data->realUseBullet) + "/" + cf::FormatFloatShortest(data->bulletCount);
    } else if (tag == "Agentia" || tag == "Medical") {
        bg = 0;
        iconIndex = tag == "Agentia" ? 31 : 30;
        key = tag;
        detail = tag == "Agentia" ? "75%" : "100%";
    } else if (tag == "Armour" || tag == "Helmet") {
        const auto* level = temp->GetComponent<EqiupmemtLevel>();
        if (!level) return;
        const std::int32_t l = level->eqiupmemtLevel;
        bg = 3;
        key = tag;
        detailSet = l >= 1 && l <= 3;
        if (detailSet) {
            // Levels 1 to 3 give icons 33 to 35 for armour and 36 to 38 for helmets; scopes follow
            // from 39.
            iconIndex = (tag == "Armour" ? 32 : 35) + l;
            detail = cf::FormatFloatShortest(tag == "Armour" ? ArmourValue(l) : HelmetValue(l));
        }
    } else if (tag == "BulletBox") {
        const auto* box = temp->GetComponent<BulletBox>();
        if (!box) return;
        bg = 2;
        iconIndex = static_cast<std::int32_t>(box->boxType) + 43;
        key = "BulletBox" + std::to_string(static_cast<std::int32_t>(box->boxType));
        detail = "+ " + cf::FormatFloatShortest(box->bulletCount);
    } else if (tag == "Aimpoint") {
        const auto* scope = temp->GetComponent<AimPoint>();
        if (!scope) return;
        bg = 2;
        iconIndex = scope->Level + 38;
        key = "Aimpoint";
        detail = std::to_string(scope->Level * 2) + "X";
    } else {
        return;  // a row with what it showed before
    }
    SetRowSprite(row, At(hud->PickBg, bg));
    if (iconIndex >= 0) SetRowSprite(icon, At(hud->Weapons, iconIndex));
    if (!setName(key)) return;
    if (detailSet) setDetail(detail);

    // The button carries the row's number, so it takes the item this row was just filled with:
    // found[2] in Pick is taken by the button Pick2.
    if (!world().Service<cf::InputService>().GetButtonDown("Pick" + std::to_string(index))) return;
    if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
    if (tag == "Weapon") TakeGun(*temp);
    else if (tag == "MeleeWeapon") TakeMelee(*temp);
    else if (tag == "BulletBox") TakeAmmo(*temp);
    else if (tag == "Aimpoint") TakeScope(*temp);
    else if (tag == "Armour") TakeArmour(*temp);
    else if (tag == "Helmet") TakeHelmet(*temp);
    else if (tag == "Medical") {
        Medical(medical + 1);
        ShowHudPair(true, hud->MeImg, hud->NoneMeImg);
        RemoveItem(*temp);
    } else if (tag == "Agentia") {
        Agentia(agentia + 1);
        ShowHudPair(true, hud->AgImg, hud->NoneAgImg);
        RemoveItem(*temp);
    }
}

void PlayerCore::ShowHudPair(bool worn, const cf::Ref<cf::Image>& shown, const cf::Ref<cf::Image>& none) {
    if (shown) shown->gameObject().SetActive(worn);
    if (none) none->gameObject().SetActive(!worn);
}

// Must follow the last read of the item's components, because offline the object is destroyed
// here. Online an item without NetItemData is only hidden on this client.
void PlayerCore::RemoveItem(cf::GameObject& item) {
    Report("took " + item.name());
    if (!online_) {
        world().Destroy(item);
        return;
    }
    item.SetActive(false);  // at once here; the owner removes it for everybody
    if (auto* data = item.GetComponent<NetItemData>())
        RPCSender::CallRPC<&NetItemData::DestroyThisThing>(item.GetComponent<NetworkView>(), *data, RpcTargets::All);
}

// ---------------------------------------------------------------- drops

void PlayerCore::DropWeapon(std::int32_t id, bool withCounts, float reserve, float magazine) {
    MatchController* match = Match();
    if (!match) return;
    const glm::vec3 at = transform().position();
    const glm::quat lying = glm::quat(glm::radians(glm::vec3(0, 0, 90)));
    if (auto* online = dynamic_cast<PlayerMoveControl*>(this)) {
        // Online the master client creates the item, so the call carries a path and not an object;
        // offline the template is instantiated right here.
        const std::string name = "GameProps/Weapons/" + DropItemName(*match, static_cast<std::size_t>(id));
        if (withCounts) {
            // CreatSceneObject has two overloads, and the cast picks which one the call names. The
            // arguments must keep its order: reserve for _weaponBulletCount, then magazine for
            // _realUseBullet.
            constexpr auto kFive = static_cast<rpc::MemberOf<PlayerMoveControl, void(std::string, glm::vec3, glm::quat, float, float)>>(
                &PlayerMoveControl::CreatSceneObject);
            RPCSender::CallRPC<kFive>(online->View(), *online, RpcTargets::MasterClient, name, at, lying, reserve, magazine);
        } else {
            constexpr auto kThree = static_cast<rpc::MemberOf<PlayerMoveControl, void(std::string, glm::vec3, glm::quat)>>(
                &PlayerMoveControl::CreatSceneObject);
            RPCSender::CallRPC<kThree>(online->View(), *online, RpcTargets::MasterClient, name, at, lying);
        }
        return;
    }
    const cf::TemplateRef* t = At(match->dropItem, id);
    if (!t || t->empty()) return;
    cf::GameObject& item = world().Instantiate(t->path, at, lying);
    if (withCounts)
        if (auto* data = item.GetComponent<WeaponData>()) {
            // The dropped gun carries its rounds with it: dropped with 12 loaded and 60 spare, it
            // lists as 12/60 again. Without counts the template's own values stay.
            data->realUseBullet = magazine;
            data->bulletCount = reserve;
        }
}

void PlayerCore::DropScope(std::int32_t level) {
    MatchController* match = Match();
    if (!match) return;
    const glm::vec3 at = transform().position();
    const glm::quat identity(1, 0, 0, 0);
    if (auto* online = dynamic_cast<PlayerMoveControl*>(this)) {
        const std::string name =
            "GameProps/Props/" + DropItemName(*match, static_cast<std::size_t>(level) + kScopeOnline);
        constexpr auto kThree = static_cast<rpc::MemberOf<PlayerMoveControl, void(std::string, glm::vec3, glm::quat)>>(
            &PlayerMoveControl::CreatSceneObject);
        RPCSender::CallRPC<kThree>(online->View(), *online, RpcTargets::MasterClient, name, at, identity);
        return;
    }
    const cf::TemplateRef* t = At(match->dropItem, level + static_cast<std::int32_t>(kScopeOffline));
    if (t && !t->empty()) world().Instantiate(t->path, at, identity);
}

// ---------------------------------------------------------------- taking

ComPonentControl* PlayerCore::ModelControl(std::int32_t id) const {
    // Null when the id is out of range, the entry is empty or the model has no ComPonentControl;
    // callers test for it.
    const auto* model = At(weapons, id);
    return model && *model ? (*model)->GetComponent<ComPonentControl>() : nullptr;
}

void PlayerCore::FillSlot(std::size_t s, const WeaponData& d) {
    // realUseBullet is not copied, so the magazine is left to the caller. The slot must be a valid
    // index in all of these arrays.
    weaponIDs[s] = d.weaponID;
    damage[s] = d.weaponDamage;
    HeadShotDamage[s] = d.HeadShotDamage;
    useBullet[s] = d.useBullet;
    fireTime[s] = d.fireTime;
    fireRange[s] = d.fireRange;
    weaponBulletCount[s] = d.bulletCount;
    FireOffset[s] = d.FireOffset;
}

void PlayerCore::TakeGun(cf::GameObject& item) {
    const auto* d = item.GetComponent<WeaponData>();
    auto* hud = MatchHudPanel::Instance();
    if (!d || weaponIDs.size() < 3) return;
    if (hud) hud->SetPickButtonOff();
    auto tellCopies = [&] {
        if (auto* online = dynamic_cast<PlayerMoveControl*>(this))
            RPCSender::CallRPC<&PlayerMoveControl::SendWeaponAbout>(online->View(), *online, RpcTargets::All,
                                                                    useWeaponID, weaponBulletCount, realUseBullet,
                                                                    weaponIDs);
    };
    auto replace = [&](std::size_t s) {
        // Runs while the slot still holds the old gun, because the model, the drop and its counts
        // are all looked up by the slot; FillSlot comes after. The fitted scope's model is
        // destroyed and the scope dropped as a separate item.
        if (AimPointLevel[s] >= 1)
            if (auto* model = ModelControl(weaponIDs[s]); model && model->curAimPoint) world().Destroy(*model->curAimPoint);
        DropWeapon(weaponIDs[s], true, weaponBulletCount[s], realUseBullet[s]);
        if (AimPointLevel[s] >= 1) DropScope(AimPointLevel[s]);
        AimPointLevel[s] = 0;
    };
    // The first case that fits wins: an empty slot 0, the same gun in slot 0, an empty slot 1, the
    // same gun in slot 1, and then an exchange. With guns 3 and 7 and slot 1 in hand, taking gun 9
    // drops 7 and puts 9 in slot 1; taking another 3 only sets slot 0's reserve.
    if (weaponIDs[0] == 0) {
        FillSlot(0, *d);  // a gun into an empty slot starts with an empty magazine
        if (hud) hud->SetWeapon01Image(weaponIDs[0]);
    } else if (d->weaponID == weaponIDs[0]) {
        weaponBulletCount[0] = d->bulletCount;  // replaced, not added
    } else if (weaponIDs[1] == 0) {
        FillSlot(1, *d);
        if (hud) hud->SetWeapon02Image(weaponIDs[1]);
    } else if (d->weaponID == weaponIDs[1]) {
        weaponBulletCount[1] = d->bulletCount;
    } else if (weapon03IsUse || useWeaponID == 2) {
        // The fists are in hand: the gun of slot 0 is exchanged, and nothing is drawn.
        tellCopies();
        replace(0);
        FillSlot(0, *d);
        // An exchanged gun keeps the rounds in its magazine, unlike one put into an empty slot.
        realUseBullet[0] = d->realUseBullet;
        if (hud) hud->SetWeapon01Image(weaponIDs[0]);
    } else {
        const auto s = static_cast<std::size_t>(useWeaponID);
        canShoot = false;
        tellCopies();
        replace(s);
        // The model is found by the old id, so it must be hidden before FillSlot writes the new
        // one.
        if (const auto* old = At(weapons, weaponIDs[s]); old && *old) (*old)->Hide();
        FillSlot(s, *d);
        realUseBullet[s] = d->realUseBullet;
        if (realUseBullet[s] == 0) SetAnimInt("WeaponType_int", changeWeaponType(weaponIDs[s]));
        if (hud) {
            if (s == 1) hud->SetWeapon02Image(weaponIDs[1]);
            else hud->SetWeapon01Image(weaponIDs[0]);
        }
        StartChangeGun();
    }
    // Done after every case, so a gun slot holding id 12 has exactly one round loaded, even where
    // FillSlot left the magazine alone or the item brought another count.
    for (std::size_t s = 0; s < 2; ++s)
        if (weaponIDs[s] == 12) realUseBullet[s] = 1;
    RemoveItem(item);
    BackModelsFromSlots();
    ScopeMarkers();
    UpdateBackGun();
}

void PlayerCore::TakeMelee(cf::GameObject& item) {
    const auto* d = item.GetComponent<WeaponData>();
    if (!d || weaponIDs.size() < 3) return;
    // The old melee weapon goes down before its id is overwritten; withCounts is false, so the two
    // zeros are not used.
    if (weaponIDs[2] != 0) DropWeapon(weaponIDs[2], false, 0, 0);
    if (weapon03IsUse) {
        canShoot = false;
        if (const auto* old = At(weapons, weaponIDs[static_cast<std::size_t>(useWeaponID)]); old && *old) (*old)->Hide();
        SetAnimInt("WeaponType_int", 10);
    }
    weaponIDs[2] = d->weaponID;
    damage[2] = d->weaponDamage;
    HeadShotDamage[2] = d->HeadShotDamage;
    fireTime[2] = d->fireTime;
    fireRange[2] = d->fireRange;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetWeapon03Image(weaponIDs[2]);
    if (weapon03IsUse) StartChangeGun();
    RemoveItem(item);
    BackModelsFromSlots();
}

void PlayerCore::BackModelsFromSlots() {
    // Every model is cleared first, then the three slots are shown, then the one in hand is
    // hidden. The order matters: with 3, 7 and 20 in the slots and slot 1 in use, all three are
    // switched on and 7 goes off again last. With nothing in hand all three stay on the back.
    for (std::size_t i = 0; i < BackWapons.size(); ++i) SendBackWeapon(static_cast<std::int32_t>(i), false);
    for (std::size_t k = 0; k < 3; ++k) SendBackWeapon(weaponIDs[k], true);
    if (weapon01IsUse || weapon02IsUse || weapon03IsUse)
        SendBackWeapon(weaponIDs[static_cast<std::size_t>(useWeaponID)], false);
}

void PlayerCore::ScopeMarkers() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud) return;
    for (std::size_t s = 0; s < 2 && s < hud->aimPointIcon.size(); ++s)
        if (hud->aimPointIcon[s]) hud->aimPointIcon[s]->gameObject().SetActive(AimPointLevel[s] >= 1);
}

void PlayerCore::TakeAmmo(cf::GameObject& item) {
    const auto* box = item.GetComponent<BulletBox>();
    // A gun must be in hand, though the rounds may go to the other slot.
    if (!box || !IsGun(weaponIDs[static_cast<std::size_t>(useWeaponID)])) return;
    // Slot 1 is tried first only while it is in use. If both guns take the same rounds, a box of
    // 30 on a reserve of 60 makes 90 in the first match, and the other gun gets none. Without a
    // match the box stays.
    const std::size_t order[2] = {weapon02IsUse ? 1u : 0u, weapon02IsUse ? 0u : 1u};
    for (const std::size_t s : order) {
        if (AmmoFamilyOf(weaponIDs[s]) == box->boxType) {
            weaponBulletCount[s] += box->bulletCount;
            RemoveItem(item);
            return;
        }
    }
}

void PlayerCore::TakeScope(cf::GameObject& item) {
    const auto* scope = item.GetComponent<AimPoint>();
    if (!scope) return;
    // With a melee weapon or nothing in hand the scope goes to slot 0; an empty slot there fails
    // IsGun and leaves the item lying.
    const std::size_t s = weapon02IsUse ? 1 : 0;
    const std::int32_t g = weaponIDs[s];
    if (IsGun(g)) {
        ComPonentControl* model = ModelControl(g);
        if (AimPointLevel[s] > 0 && model && model->curAimPoint) {
            world().Destroy(*model->curAimPoint);
            DropScope(AimPointLevel[s]);
        }
        // The scope model sits at the gun's mount, a little behind it; on this client only.
        const cf::TemplateRef* prefab = At(AimPointPrefab, scope->Level - 1);
        if (model && prefab && !prefab->empty()) {
            cf::GameObject& fitted = world().Instantiate(prefab->path, &model->gameObject());
            if (model->AimPointTr) {
                const cf::Transform& mount = model->AimPointTr->transform();
                fitted.transform().SetLocalPosition(mount.localPosition() - glm::vec3(0, 0, 0.1f));
                fitted.transform().SetLocalRotation(mount.localRotation());
                fitted.transform().SetLocalScale(mount.localScale());
            }
            // Remembered on the gun's model so that a later scope or an exchange of the gun can
            // destroy it.
            model->curAimPoint = &fitted;
        }
        AimPointLevel[s] = scope->Level;
        RemoveItem(item);  // hidden at once here too, so a second take in the next frame finds nothing
    }
    ScopeMarkers();
}

void PlayerCore::TakeArmour(cf::GameObject& item) {
    const auto* level = item.GetComponent<EqiupmemtLevel>();
    if (!level) return;
    const std::int32_t l = level->eqiupmemtLevel;
    const float v = ArmourValue(l);
    // The comparison is with arHp, not arMaxHp, so any different value is exchanged, a lower one
    // included, and the old armour is not dropped.
    if (arHp == v) return;  // no exchange for armour of the same points
    auto* hud = MatchHudPanel::Instance();
    if (l >= 1 && l <= 3) {
        arMaxHp = v;
        ArHp(v);
        if (hud) {
            // These icons are not those of the pick list: level 1 is 27 here and 33 there.
            if (const auto* icon = At(hud->Weapons, 26 + l); icon && hud->ArImg) hud->ArImg->SetSprite(*icon);
            ShowHudPair(true, hud->ArImg, hud->NoneArImg);
        }
    }
    if (!hasArmour) {
        hasArmour = true;
        CallOnCopies<&PlayerCore::EquipArmour>(*this, RpcTargets::All);
    }
    const bool meshAllowed = online_ || ModelIndex() < 6;
    if (meshAllowed && Armour && Armour->activeSelf())
        if (auto* mesh = Armour->GetComponent<SelectMesh>()) mesh->ChangeMesh();
    // Offline the cast gives null and there is no copy to tell. Online the new points go out with
    // the unchanged Hp.
    if (auto* online = dynamic_cast<PlayerMoveControl*>(this))
        CallOnCopies<&PlayerMoveControl::UpdateHP>(*this, RpcTargets::All, online->Hp, arHp, hasArmour, std::string());
    RemoveItem(item);
}

void PlayerCore::TakeHelmet(cf::GameObject& item) {
    const auto* level = item.GetComponent<EqiupmemtLevel>();
    if (!level) return;
    const std::int32_t l = level->eqiupmemtLevel;
    const float v = HelmetValue(l);
    if (hlHp == v) return;
    auto* hud = MatchHudPanel::Instance();
    if (l >= 1 && l <= 3) {
        hlMaxHp = v;
        HlHp(v);
        if (hud) {
            if (const auto* icon = At(hud->Weapons, 23 + l); icon && hud->HlImg) hud->HlImg->SetSprite(*icon);
            ShowHudPair(true, hud->HlImg, hud->NoneHlImg);
        }
    }
    // The equip call goes out only while the helmet model is hidden, so an exchange of helmets
    // does not repeat it.
    if (Helmet && !Helmet->activeSelf()) CallOnCopies<&PlayerCore::EquipHelmet>(*this, RpcTargets::All);
    // The same limit has two sources: online the copy's own model index, offline the character
    // chosen in the settings. Indices above 5 skip the mesh change.
    const bool modelsAllowed = online_ ? ModelIndex() <= 5 : keys::ChosenCharacter(world().settings()) <= 5;
    if (IsEquipHelmet() && modelsAllowed && Helmet) {
        if (auto* mesh = Helmet->GetComponent<SelectMesh>()) mesh->ChangeMesh();
        if (online_)
            if (ShopShow* shop = ShopHelmet())
                RPCSender::CallRPC<&ShopShow::selectHelmet>(shop->GetComponent<NetworkView>(), *shop,
                                                            RpcTargets::AllBuffered, -1);
    }
    RemoveItem(item);
}

}  // namespace game
