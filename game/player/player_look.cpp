// The player's side of the camera: the look point the camera orbits, placed by stance and
// by the parachute, and the free look that swings the camera back when released.

#include "engine/input/input.h"
#include "engine/math/smoothing.h"
#include "game/hud/match_hud_panel.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void PlayerCore::SetLookAround() {
    auto& in = world().Service<cf::InputService>();
    auto* cam = PlayerCamera::Instance();
    const float dt = world().time().deltaTime;
    if (lookaroundReturn && cam) {
        cam->x = cf::SmoothDampAngle(cam->x, TempX, a, 0.15f, dt);
        cam->y = cf::SmoothDampAngle(cam->y, TempY, b, 0.15f, dt);
    }
    const bool flying = IsFlying();
    if (in.GetButtonDown("LookAround") && !flying && cam) {
        TempX = cam->x;
        TempY = cam->y;
    }
    if (in.GetButton("LookAround") && !flying) {
        lookAround = true;
        canShoot = false;
        if (cam) cam->turnSpeed = cameraTurnspeed * 4;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetAimOff();
    }
    // Offline a release during the sky-dive is not handled.
    if (in.GetButtonUp("LookAround") && (online_ || !flying)) {
        lookAround = false;
        // The trigger stays with a reload or a weapon switch that is still running.
        canShoot = (weapon01IsUse || weapon02IsUse || weapon03IsUse) && !isReload && !ChangeGunRunning();
        if (cam) cam->turnSpeed = cameraTurnspeed;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetAimOn();
        lookaroundReturn = true;
        CallLater<&PlayerCore::SetLookAroundReturnDone>(0.5f);
    }
}

void PlayerCore::SetLookAroundReturnDone() {
    lookaroundReturn = false;
    lookAround = false;
}

void PlayerCore::LooKPosReset() {
    if (!Controlling()) return;
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target) return;
    cam->target->SetParent(&gameObject());
    if (StandPos) cam->target->transform().SetPosition(StandPos->transform().position());
}

void PlayerCore::LooKPosSetParachutePos() {
    if (!Controlling()) return;
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target || !ParachutePos) return;
    cam->target->SetParent(ParachutePos.get(), true);
}

void PlayerCore::PlaceLookPoint(const cf::Ref<cf::GameObject>& at) {
    if (!Controlling() || !at) return;
    auto* cam = PlayerCamera::Instance();
    if (cam && cam->target) cam->target->transform().SetPosition(at->transform().position());
}

void PlayerMoveControlOffline::SetlookAt() {
    auto* cam = PlayerCamera::Instance();
    if (!cam || !cam->target) return;
    cf::GameObject* top = cam->target->root();
    if (top != cam->target.get()) cam->target->SetParent(top, true);
}

}  // namespace game
