// Weapon slots: the three slot buttons, the timed switch, reloading and the refill, the
// ammunition texts, the models in the hands and on the back (mirrored to the other copies
// online), and the weapon handed back after a sprint or an automatic run.

#include <algorithm>
#include <array>

#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/text/number_text.h"
#include "game/core/audio_clip_manager.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/weapon_models.h"

namespace game {

namespace {

constexpr float kNormalFieldOfView = 26.66f;
constexpr float kSniperPutAwayFieldOfView = 40;
// Has to equal the 0.3 and 0.5 second waits in ChangeGun, because changeGunUntil_ is computed from
// it before they run.
constexpr double kChangeGunSeconds = 0.8;  // the switch sequence's two waits
constexpr std::array<const char*, 3> kSlotButtons = {"Weapon01", "Weapon02", "Weapon03"};

// The fists of the melee slot, online and offline.
struct Fists {
    float damage, head, fireTime;
    std::int32_t range;
};
constexpr Fists kOnlineFists{10, 15, 0.5f, 10};
constexpr Fists kOfflineFists{10, 20, 1.05f, 6};

// Gives a reference into the list, or to one shared dummy per element type when the slot is out of
// range. The dummy is reset on each such call, so reads give zero and writes are lost. Two
// out-of-range references of the same type name the same object.
template <class T>
T& At(std::vector<T>& list, std::int32_t slot) {
    static T none{};
    if (slot < 0 || static_cast<std::size_t>(slot) >= list.size()) return none = T{};
    return list[static_cast<std::size_t>(slot)];
}

}  // namespace

// Turns slot 2 into the fists by writing id 0 and the fist values over whatever the slot held. Id
// 0 makes ChangeGun show no model after its first wait, while weapon03IsUse lets it allow attacks
// again after the second.
void PlayerCore::handAttack() {
    canShoot = false;
    weapon03IsUse = true;
    weapon01IsUse = weapon02IsUse = false;
    useWeaponID = 2;
    isMeleeAttack = true;
    SetAnimInt("WeaponType_int", 0);
    StartChangeGun();
    const Fists& f = online_ ? kOnlineFists : kOfflineFists;
    At(weaponIDs, 2) = 0;
    At(damage, 2) = f.damage;
    At(HeadShotDamage, 2) = f.head;
    At(fireTime, 2) = f.fireTime;
    At(fireRange, 2) = f.range;
}

// Works from the slot flags, which keep their values while the weapon is lowered. With no flag set
// nothing happens. The caller decides whether the models are switched through the remote calls
// too.
void PlayerCore::GiveWeaponBack(bool withRemoteCalls) {
    const std::int32_t id = WeaponInHand();
    if (weapon01IsUse || weapon02IsUse) {
        SetAnimInt("WeaponType_int", changeWeaponType(id));
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
    } else if (weapon03IsUse) {
        SetAnimInt("WeaponType_int", 10);
        if (withRemoteCalls) {
            SendWeaponShow(id, true);
            SendBackWeapon(id, false);
        }
        // Slot 2 without a weapon replaces the 10 set above with 0, the value handAttack uses.
        if (id == 0) SetAnimInt("WeaponType_int", 0);  // fists
    }
}

// Maps a weapon id to the animator's WeaponType_int. Id 0 and ids not listed give 0, the same
// value PressSlot sets when a weapon is put away. A new weapon needs an entry here, or it is held
// like empty hands.
std::int32_t PlayerCore::changeWeaponType(std::int32_t id) {
    switch (id) {
        case 5: case 10: case 11: return 1;
        case 6: case 12: case 15: return 2;
        case 13: case 14: return 4;
        case 1: case 3: case 4: case 7: return 6;
        case 8: case 9: case 16: case 17: case 18: return 7;
        case 2: return 8;
        case 19: case 20: case 21: case 22: case 23: return 10;
        default: return 0;
    }
}

void PlayerCore::SetWeaponShow(std::int32_t index, bool state) {
    // The index may come off the wire: a model that does not exist is left alone.
    if (index < 0 || static_cast<std::size_t>(index) >= weapons.size() || !weapons[index]) return;
    // Returning on an unchanged state keeps the log to real switches; ChangeGunModel calls this
    // for every model in the list.
    if (weapons[index]->activeSelf() == state) return;
    weapons[index]->SetActive(state);
    LogWeaponModel(index, state ? "in hand" : "out of hand");
}

void PlayerCore::SetBackWeapon(std::int32_t index, bool state) {
    if (index < 0 || static_cast<std::size_t>(index) >= BackWapons.size() || !BackWapons[index]) return;
    if (BackWapons[index]->activeSelf() == state) return;
    BackWapons[index]->SetActive(state);
    LogWeaponModel(index, state ? "on the back" : "off the back");
}

// Every copy logs what it shows, so the copies of one player can be compared switch by switch.
void PlayerCore::LogWeaponModel(std::int32_t index, std::string_view where) {
    if (index == 0) return;  // the empty model of "no weapon"
    auto& log = world().Log("player");
    // The level is tested first so that the arguments are not evaluated when debug logging is off.
    if (log.should_log(spdlog::level::debug)) log.debug("{} shows weapon {} {}", gameObject().name(), index, where);
}

// Answers for the selected slot, drawn or not: PressSlot leaves useWeaponID alone when it puts a
// weapon away. Callers that need a drawn weapon must check the slot flags as well. 0 stands for no
// weapon or a slot out of range.
std::int32_t PlayerCore::WeaponInHand() const {
    if (useWeaponID < 0 || static_cast<std::size_t>(useWeaponID) >= weaponIDs.size()) return 0;
    return weaponIDs[useWeaponID];
}

// ---------------------------------------------------------------- slot buttons

void PlayerCore::SetUseWeaponID() {
    auto& in = world().Service<cf::InputService>();
    for (std::int32_t k = 0; k < 3; ++k) {
        if (!in.GetButtonDown(kSlotButtons[static_cast<std::size_t>(k)])) continue;
        // Only putting a weapon away ends the loop. When two other slots are pressed in one frame
        // both are handled in order, and the higher one is drawn last if it holds a weapon or is
        // the melee slot.
        if (PressSlot(k)) return;
    }
}

// Pressing the drawn slot puts its weapon away and returns true; pressing another slot draws from
// it and returns false.
bool PlayerCore::PressSlot(std::int32_t k) {
    auto* hud = MatchHudPanel::Instance();
    auto* cam = PlayerCamera::Instance();
    if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
    // The scope state is left before the slot changes. Only the target view is set here; SetAim
    // narrows the difference over its next calls.
    if (isAim) {
        SetAimLerp = true;
        aimFv = kNormalFieldOfView;
        isAim = false;
        if (cam) cam->turnSpeed = cameraTurnspeed;
        if (hud) {
            hud->SetAimOn();
            hud->SetAimPanelOff();
        }
    }
    bool* flags[3] = {&weapon01IsUse, &weapon02IsUse, &weapon03IsUse};
    const std::int32_t idK = At(weaponIDs, k);

    if (*flags[k]) {
        // Put away. Online the sniper rifles of slot 1 leave the zoomed view at once.
        const std::int32_t inHand = WeaponInHand();
        if (online_ && k == 1 && (inHand == 5 || inHand == 6)) {
            // The view jumps to 40 without a glide. If the scope was open, SetAimLerp is already
            // set and SetAim continues from 40 to 26.66.
            if (playerCamera) playerCamera->fieldOfView = kSniperPutAwayFieldOfView;
            isAim = false;
            if (cam) cam->turnSpeed = cameraTurnspeed;
            if (hud) {
                hud->SetLookAroundOn();
                hud->SetAimOn();
                hud->SetAimPanelOff();
            }
        }
        canShoot = false;
        SendWeaponShow(idK, false);
        SendBackWeapon(idK, true);
        SetAnimInt("WeaponType_int", 0);
        if (k < 2) {
            SetAnimBool("L", k == 0);
            SetAnimBool("R", k == 1);
        } else {
            isMeleeAttack = false;
        }
        *flags[k] = false;
        if (hud) hud->SetSelect(-1);
        Report("puts the weapon of slot " + std::to_string(k) + " away");
        return true;
    }

    // The two other slots, lower first.
    const std::int32_t o1 = k == 0 ? 1 : 0, o2 = k == 2 ? 1 : 2;
    // Sets exactly one flag, so at most one slot is drawn. For slot 1, the weapons of slots 0 and
    // 2 leave the hand and go on the back, and its own leaves the back. The flags and useWeaponID
    // are set before StartChangeGun because ChangeGun works from them, and it is ChangeGun that
    // puts the new model in the hand.
    auto drawSlot = [&] {
        for (int s = 0; s < 3; ++s) *flags[s] = s == k;
        useWeaponID = k;
        SendWeaponShow(At(weaponIDs, o1), false);
        SendWeaponShow(At(weaponIDs, o2), false);
        SendBackWeapon(At(weaponIDs, o1), true);
        SendBackWeapon(At(weaponIDs, o2), true);
        SendBackWeapon(idK, false);
        StartChangeGun();
    };
    if (k < 2) {
        // An empty gun slot draws nothing: the current weapon, flags and canShoot stay as they
        // were, and only the guns on the back are arranged again.
        if (idK != 0) {
            canShoot = false;
            isMeleeAttack = false;
            drawSlot();
            SetAnimInt("WeaponType_int", changeWeaponType(idK));
            SetAnimBool("L", k == 0);
            SetAnimBool("R", k == 1);
            if (hud) hud->SetSelect(k);
            Report("draws weapon " + std::to_string(idK) + " from slot " + std::to_string(k));
        }
        UpdateBackGun();
        return false;
    }
    // Unlike the gun slots, the melee slot is drawn even when it holds id 0, which means the
    // fists. Attacks stay blocked until ChangeGun has finished.
    canShoot = false;
    isMeleeAttack = true;
    drawSlot();
    // Offline the back is arranged at once; in both modes ChangeGun arranges it again after its
    // waits.
    if (!online_) UpdateBackGun();
    if (idK != 0) {
        if (hud) hud->SetSelect(2);
        SetAnimInt("WeaponType_int", 10);
    } else {
        if (hud && online_) hud->SetSelect(-1);
        SetAnimInt("WeaponType_int", 0);
    }
    Report(idK != 0 ? "draws melee weapon " + std::to_string(idK) : std::string("raises the fists"));
    return false;
}

// The arranging component sits on the parent of back model 0, so without that model, its parent or
// the component nothing is arranged.
void PlayerCore::UpdateBackGun() {
    if (BackWapons.empty() || !BackWapons[0]) return;
    cf::GameObject* holder = BackWapons[0]->parent();
    auto* arrange = holder ? holder->GetComponent<SetWeaponPos>() : nullptr;
    if (!arrange) return;
    // The empty model of "no weapon" is shown on the back like the others but is no gun.
    arrange->noWeapon = BackWapons[0];
    arrange->UpdateBackGun();
}

// ---------------------------------------------------------------- the timed switch

void PlayerCore::StartChangeGun() { StartStep(ChangeGun()); }

// Shows the new weapon after 0.3 seconds and decides on shooting 0.5 seconds later. The slot state
// is read again after each wait, so an overlapping sequence acts on the latest choice. Sequences
// started at 10.0 and 10.2 move changeGunUntil_ to 10.8 and then 11.0.
cf::Step PlayerCore::ChangeGun() {
    // The last of overlapping sequences ends last.
    changeGunUntil_ = std::max(changeGunUntil_, world().time().time + kChangeGunSeconds);
    // Sent before the first wait, so the message does not carry the 0.3 second delay of the local
    // model.
    if (Controlling()) SendChangeGunModel();
    co_await cf::Wait(0.3f);
    const std::int32_t id = WeaponInHand();
    // The weapon may have been put away during the wait; without the flag test its model would
    // come back into the hand. Id 0 has no model to show.
    if (id != 0 && AnySlotDrawn()) {
        // All three go on the back first and the drawn one comes off last, so the weapon in hand
        // is never left on the back too, even if two slots share an id.
        for (std::int32_t s = 0; s < 3; ++s) SetBackWeapon(At(weaponIDs, s), true);
        SetBackWeapon(id, false);
        SetWeaponShow(id, true);
    }
    co_await cf::Wait(0.5f);
    // A gun needs rounds in the magazine, the melee slot needs nothing. If everything was put away
    // meanwhile, all flags are false and shooting stays blocked.
    canShoot = ((weapon01IsUse || weapon02IsUse) && At(realUseBullet, useWeaponID) != 0) || weapon03IsUse;
    UpdateBackGun();
}

void PlayerMoveControl::SendChangeGunModel() {
    RPCSender::CallRPC<&PlayerMoveControl::ChangeGunModel>(View(), *this, RpcTargets::All, weaponIDs, WeaponInHand(),
                                                           useWeaponID);
}

// ---------------------------------------------------------------- reload

void PlayerCore::SetReload() {
    auto& in = world().Service<cf::InputService>();
    const std::int32_t id = WeaponInHand();
    // These are copies for the tests below; the rounds themselves move in ReloadAniEvent.
    const float magazine = At(realUseBullet, useWeaponID);
    const float reserve = At(weaponBulletCount, useWeaponID);
    // The rocket launcher reloads only through its cool-down.
    if (in.GetButtonDown("Reload") && id != 2) {
        isReload = true;
        SetAnimBool("Reload_b", true);
        SetAnimBool("Shoot_b", false);
        canShoot = false;
        Report("reloads");
    }
    // Releasing the button ends the reload state even if ReloadAniEvent has not run. With an empty
    // gun magazine and rounds in reserve, the next block sets it again in the same call.
    if (in.GetButtonUp("Reload") && id != 2) {
        isReload = false;
        SetAnimBool("Reload_b", false);
        SetAnimBool("Shoot_b", false);
    }
    // An empty magazine reloads without the button. The report comes only on the first call, since
    // isReload is set right after it and stays set until the refill or a release of the button.
    if (magazine == 0 && (weapon01IsUse || weapon02IsUse) && !isMeleeAttack && id != 2) {
        canShoot = false;
        if (reserve != 0) {
            if (!isReload) Report("reloads an empty magazine");
            isReload = true;
            SetAnimBool("Reload_b", true);
        } else {
            // With nothing in reserve no reload is started; the animation just follows the current
            // flag.
            SetAnimBool("Reload_b", isReload);
        }
    }
    if (id == 2 && magazine == 0 && reserve == 0) canShoot = false;
}

// Moves rounds from the reserve to the magazine, keeping their sum. With a full count of 30, 12
// loaded and 50 in reserve, the gap is 18 and the result 30/32; with 10 in reserve it is 22/0.
// Both names are references, so the slot's stored counts change directly.
void PlayerCore::ReloadAniEvent() {
    float& magazine = At(realUseBullet, useWeaponID);
    float& reserve = At(weaponBulletCount, useWeaponID);
    const float gap = At(useBullet, useWeaponID) - magazine;
    if (reserve >= gap) {
        magazine += gap;
        reserve -= gap;
    } else {
        magazine += reserve;
        reserve = 0;
    }
    // Lifts the block that SetReload set; until this point the weapon cannot fire during a reload.
    canShoot = true;
    isReload = false;
    SetAnimBool("Reload_b", false);
    Report("refilled the magazine: " + cf::FormatFloatShortest(magazine) + "/" + cf::FormatFloatShortest(reserve));
}

// Ends the firing state, whatever the fire mode. With isShoot cleared, AimOffsetChange lets the
// spread fall back.
void PlayerCore::SetSingleShoot() {
    isShoot = false;
    SetAnimBool("Shoot_b", false);
    SetAnimBool("FullAuto_b", false);
}

// ---------------------------------------------------------------- the HUD and the body

void PlayerCore::SetBulletText() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud) return;
    // A slot with id 0 gives an empty text, so no count is shown for a missing gun; otherwise the
    // text is magazine, slash, reserve, such as 12/50. The melee slot has no text.
    auto text = [this](std::int32_t slot) {
        if (At(weaponIDs, slot) == 0) return std::string();
        return cf::FormatFloatShortest(At(realUseBullet, slot)) + "/" + cf::FormatFloatShortest(At(weaponBulletCount, slot));
    };
    hud->SetBulletText01(text(0));
    hud->SetBulletText02(text(1));
}

// Changes the renderers' enabled state only. The objects' active state must stay untouched,
// because SetAim reads it to tell whether the weapon is shown.
void PlayerCore::SetAllMesh(bool value) {
    std::vector<cf::SkinnedMeshRenderer*> skinned;
    gameObject().GetComponentsInChildren(skinned, true);
    for (auto* r : skinned) r->SetEnabled(value);
    std::vector<cf::MeshRenderer*> meshes;
    gameObject().GetComponentsInChildren(meshes, true);
    for (auto* r : meshes) r->SetEnabled(value);
}

// Only stores the target; the camera moves when SetAim runs.
void PlayerCore::SetAimLerpOn(float fieldOfView) {
    SetAimLerp = true;
    aimFv = fieldOfView;
}

// ---------------------------------------------------------------- online mirrors

void PlayerMoveControl::SendWeaponShow(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetWeaponShow>(View(), *this, RpcTargets::All, id, state);
}

void PlayerMoveControl::SendBackWeapon(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetBackWeapon>(View(), *this, RpcTargets::All, id, state);
}

void PlayerMoveControl::ChangeGunModel(std::vector<std::int32_t> WeaponIDs, std::int32_t ModelIndex,
                                       std::int32_t UseWeaponID) {
    // The owner's arrays are the source of this message, and its own ChangeGun shows the model
    // after the wait, so the owner ignores the call.
    if (IsMine()) return;
    // The lengths and ranges come checked from the call table; a local call is checked here.
    if (WeaponIDs.size() != 3 || UseWeaponID < 0 || UseWeaponID > 2 || ModelIndex < 0 ||
        static_cast<std::size_t>(ModelIndex) >= weapons.size())
        return;
    // Goes through the whole list so that exactly one model ends up in the hand, whatever was
    // shown before. ModelIndex 0 leaves only the empty model.
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < weapons.size(); ++i) SetWeaponShow(i, i == ModelIndex);
    weaponIDs = std::move(WeaponIDs);
    useWeaponID = UseWeaponID;
}

// Despite its name this sends nothing: it overwrites this copy's slot, ammunition and weapon ids.
// All arguments are checked before the first write, so a bad set changes nothing, and slots 0 to 2
// stay valid indexes. No model is switched here.
void PlayerMoveControl::SendWeaponAbout(std::int32_t _useWeaponID, std::vector<float> _weaponBulletCount,
                                        std::vector<float> _realUseBullet, std::vector<std::int32_t> _weaponIDs) {
    if (_useWeaponID < 0 || _useWeaponID > 2 || _weaponBulletCount.size() != 3 || _realUseBullet.size() != 3 ||
        _weaponIDs.size() != 3)
        return;
    useWeaponID = _useWeaponID;
    weaponBulletCount = std::move(_weaponBulletCount);
    realUseBullet = std::move(_realUseBullet);
    weaponIDs = std::move(_weaponIDs);
}

}  // namespace game
