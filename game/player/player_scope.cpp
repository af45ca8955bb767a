// Aiming: the scope view of a fitted scope (a narrow field of view by the scope's level,
// slow turning, the scope picture, some HUD groups moved away) and the aim spread that
// follows shooting and movement.

#include "engine/input/input.h"
#include "engine/math/smoothing.h"
#include "engine/tween/tween.h"
#include "game/core/audio_clip_manager.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"

namespace game {

namespace {
// Both the resting view of the camera and the answer for a level without a scope.
constexpr float kNormalFov = 26.66f;
constexpr float kGroupDrop = 300;  // HUD groups move down this far while scoped
constexpr float kGroupMoveTime = 1;

// Levels 1 to 4 narrow the view step by step; 0 or an unlisted level gets the normal view, so it
// would not zoom at all.
float ScopeFov(std::int32_t level) {
    switch (level) {
        case 1: return 9.2f;
        case 2: return 8;
        case 3: return 4;
        case 4: return 3;
        default: return kNormalFov;
    }
}

// The parents of the slot buttons and the two medicine buttons.
std::vector<cf::GameObject*> HudGroups(MatchHudPanel& hud) {
    // Images that are not set and images without a parent are passed over, so the list can be
    // shorter than five or empty.
    std::vector<cf::GameObject*> out;
    for (const cf::Ref<cf::Image>* image :
         {&hud.weapon01, &hud.weapon02, &hud.weapon03, &hud.medicalColdIma, &hud.agentiaColdIma})
        if (*image)
            if (cf::GameObject* group = (*image)->gameObject().parent()) out.push_back(group);
    return out;
}

void MoveGroups(cf::World& world, MatchHudPanel& hud, float by) {
    auto& tweens = world.Service<cf::TweenService>();
    // Each target is computed from where the group stands now, so running moves have to be
    // finished first. With a group at 500 dropping to 200, a close at the half-way point 350 would
    // otherwise aim for 650 instead of 500.
    tweens.CompleteAll();
    for (cf::GameObject* g : HudGroups(hud))
        tweens.MoveY(g->transform(), g->transform().position().y + by, kGroupMoveTime);
}
}  // namespace

void PlayerCore::SetAim() {
    if (SetAimLerp && playerCamera) {
        // The step is a fixed amount per call, not per second. MoveTowards ends exactly on the
        // target, which is why the equality test below can end the zoom.
        playerCamera->fieldOfView = cf::MoveTowards(playerCamera->fieldOfView, aimFv, aimFvSpeed);
        if (playerCamera->fieldOfView == aimFv) {
            SetAimLerp = false;
            auto* hud = MatchHudPanel::Instance();
            const bool overlay = hud && hud->aimPanel && hud->aimPanel->activeSelf();
            // Chosen once, when the zoom has arrived: online 7 with the scope picture up and 1
            // without it, offline 0.3.
            playerCamera->nearClipPlane = online_ ? (overlay ? 7.0f : 1.0f) : 0.3f;
        }
    }
    auto& in = world().Service<cf::InputService>();
    auto* hud = MatchHudPanel::Instance();
    // A negative slot turns into a huge unsigned number here, so the size checks below reject it
    // as well.
    const auto slot = static_cast<std::size_t>(useWeaponID);
    const bool scoped = slot < AimPointLevel.size() && AimPointLevel[slot] > 0;
    const std::int32_t id = slot < weaponIDs.size() ? weaponIDs[slot] : -1;
    const bool modelShown = id >= 0 && static_cast<std::size_t>(id) < weapons.size() && weapons[id] &&
                            weapons[id]->activeSelf();
    if (in.GetButtonDown("Aim") && scoped && modelShown) {
        if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
        auto* cam = PlayerCamera::Instance();
        if (isAim) {
            CloseScopeInterface();
            SetAimLerp = true;
            aimFv = kNormalFov;
            isAim = false;
            if (cam) cam->turnSpeed = cameraTurnspeed;
            if (hud) {
                hud->SetAimOn();
                hud->SetAimPanelOff();
            }
            SetAllMesh(true);
        } else {
            // The drop is relative, and CloseScopeInterface adds the same distance back; the two
            // have to stay paired.
            if (hud) MoveGroups(world(), *hud, -kGroupDrop);
            if (hud && hud->AimBtn) hud->AimBtn->color = cf::Color{1, 0.9216f, 0.0157f, 1};
            // This switches renderers and leaves the objects active. The weapon's activeSelf
            // therefore stays true, and modelShown lets the same button close the scope again.
            SetAllMesh(false);
            const std::int32_t level = AimPointLevel[slot];
            aimFv = ScopeFov(level);
            SetAimLerp = true;
            // Levels count from 1 and pictures from 0, so level 1 takes picture 0. A level beyond
            // the list keeps the picture already set.
            if (hud && hud->AimImage && level >= 1 && static_cast<std::size_t>(level) <= hud->aimPointImg.size())
                hud->AimImage->SetSprite(hud->aimPointImg[static_cast<std::size_t>(level - 1)]);
            isAim = true;
            // Scaled from the stored speed, not from the camera's current one, so repeated opening
            // cannot shrink it further: 2.0 always gives 0.2.
            if (cam) cam->turnSpeed = cameraTurnspeed * 0.1f;
            if (hud) {
                hud->SetAimPanelOn();
                hud->SetAimOff();
            }
        }
        world().Log("player").debug("scope {}", isAim ? "open" : "closed");
    } else if (hud && (in.GetButtonDown("Weapon01") || in.GetButtonDown("Weapon02") || in.GetButtonDown("Weapon03"))) {
        hud->SetLookAroundOn();
        hud->SetAimPanelOff();
    }
}

// Undoes only the HUD part of opening: group positions and button colour. The caller resets isAim,
// the view, the turn speed and the meshes.
void PlayerCore::CloseScopeInterface() {
    auto* hud = MatchHudPanel::Instance();
    if (!hud) return;
    MoveGroups(world(), *hud, kGroupDrop);
    if (hud->AimBtn) hud->AimBtn->color = cf::Color{1, 1, 1, 1};
}

void PlayerCore::AimOffsetChange() {
    // The spread moves one step per call towards its target. Offline, firing from 0 gives 5, 10,
    // 15, 20, 25; standing still afterwards takes off 1.5 per call.
    float target = 5, step = 3;  // moving
    if (isShoot && !isMeleeAttack) {
        target = online_ ? 20.0f : 25.0f;
        step = 5;
    } else if (isShoot || (horizontal == 0 && vertical == 0)) {
        target = online_ ? 4.0f : 0.0f;
        step = online_ ? 4.0f : 1.5f;
    }
    aimOffsetValue = cf::MoveTowards(aimOffsetValue, target, step);
}

}  // namespace game
