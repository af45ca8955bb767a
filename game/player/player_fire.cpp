// Firing: the aim ray and the automatic fire, the seven fire modes of the weapon in hand, a
// shot's interval, magazine, sound, recoil and ray, the rocket and its cool-down, the fire
// button, and the direction of a shot shown to the other players.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/core/content.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"
#include "engine/text/number_text.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_sender.h"
#include "game/player/bullet_trigger.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"
#include "game/player/player_fire_timer.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

// Fire tests the mode against each branch below. None matches no weapon branch, so an id without a
// case spends no round.
enum class FireMode { None, Tap, TapFallOff, Sniper, FullAuto, Rocket, Swing };

// Maps the id from WeaponInHand to its branch in Fire. An id missing here falls to None: id 24,
// for example, would never reach FireShot.
FireMode ModeOf(std::int32_t id) {
    switch (id) {
        case 1: case 12: case 13: case 16: case 17: return FireMode::Tap;
        case 3: case 15: return FireMode::TapFallOff;
        case 5: case 11: return FireMode::Sniper;
        case 4: case 6: case 7: case 8: case 9: case 10: case 14: case 18: return FireMode::FullAuto;
        case 2: return FireMode::Rocket;
        case 0: case 19: case 20: case 21: case 22: case 23: return FireMode::Swing;
        default: return FireMode::None;
    }
}

// ReleaseScope puts one of these two angles into aimFv, chosen by online_.
constexpr float kOnlineSniperFieldOfView = 40;
constexpr float kOfflineSniperFieldOfView = 26.66f;
constexpr float kShotHearingDistance = 300;

// A slot that is negative or past the end reads as zero, so an invalid useWeaponID gives no rounds
// and a zero interval instead of a read outside the list.
template <class T>
T SlotValue(const std::vector<T>& list, std::int32_t slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : T{};
}

}  // namespace

// Casts from the middle of the screen and leaves the result in fireRay and fireHit, which Fire and
// FireShot read afterwards. fireRayDir holds a screen point here, not a direction. Without a
// camera it returns false and leaves fireHit as it was.
bool PlayerCore::CastShotRay() {
    if (!playerCamera) return false;
    fireRayDir = glm::vec3(static_cast<float>(playerCamera->pixelWidth() / 2),
                           static_cast<float>(playerCamera->pixelHeight() / 2), 0);
    fireRay = playerCamera->ScreenPointToRay(fireRayDir);
    // Cleared first, so that a miss does not leave the target of an earlier cast behind.
    fireHit = {};
    return cf::Physics(world()).Raycast(fireRay.origin, fireRay.direction, &fireHit, fireDistance);
}

bool PlayerCore::InFiringScene() {
    const std::string& scene = world().activeScene();
    // The answer is kept per scene name, so the file checks below run again only when the active
    // scene changes.
    if (scene == firingSceneChecked_) return firingScene_;
    firingSceneChecked_ = scene;
    firingScene_ = scene == (online_ ? "MainScene" : "MainScene_Offline");
    // A scene that only a test overlay brings (a shooting range) is never one the game ships:
    // there the player fires as in the match.
    const auto file = std::filesystem::path("scenes") / (scene + ".json");
    const auto& content = world().content();
    std::error_code ec;
    // Counts as a firing scene when the file is absent from the data directory but present in an
    // overlay. The error code form makes a failed check count as absent instead of throwing.
    if (!firingScene_ && !std::filesystem::is_regular_file(content.dataDir() / file, ec))
        for (const auto& overlay : content.overlays())
            if (std::filesystem::is_regular_file(overlay / file, ec)) firingScene_ = true;
    return firingScene_;
}

// Works in a fixed order: the aim ray decides autoFire, autoFire feeds pressed and held, and these
// drive the branch of the current mode. Each shot or blow moves nextFire, which closes passed()
// for the branches after it in the same call.
void PlayerCore::Fire() {
    if (!InFiringScene()) return;
    auto& in = world().Service<cf::InputService>();
    auto* timer = AutoFireTimer::Instance();
    auto* hud = MatchHudPanel::Instance();
    const float now = static_cast<float>(world().time().time);

    // The aim ray: whether the crosshair rests on a target. Nothing hit keeps the last answer.
    if (CastShotRay()) {
        cf::GameObject& o = *fireHit.gameObject();
        const bool bot = o.CompareTag("Enemy") || o.CompareTag("EnemyHead");
        if (online_) {
            // The shooter's own body and own trigger child are left out, so the ray cannot start
            // automatic fire on the player itself.
            const bool otherPlayer = (o.CompareTag("Player") && &o != &gameObject()) ||
                                     (o.CompareTag("PlayerTrigger") && o.parent() != &gameObject());
            autoFire = (bot || otherPlayer) && ifAutoFire && !isDrive;
            // Wider than the autoFire test: a car or tank counts as an aimed target but does not
            // start automatic fire.
            isAimEnemy = bot || o.CompareTag("Player") || o.CompareTag("PlayerTrigger") || o.CompareTag("Car") ||
                         o.CompareTag("Tank");
        } else {
            autoFire = bot && ifAutoFire && !isDrive;
            isAimEnemy = bot;
        }
        // Resting on something that is no target drains the timer. A ray that hits nothing does
        // not come here, so the timer goes on as it was.
        if (!isAimEnemy && timer) timer->SetTimerReturn();
    }

    const bool pressed = in.GetButtonDown("Fire") || autoFire;
    // Automatic fire makes both flags true, so even a tap weapon repeats at its interval while the
    // target stays under the crosshair.
    const bool held = in.GetButton("Fire") || autoFire;
    // The comparison is strict: right after a shot with a zero interval, nextFire equals now and a
    // second shot in the same call is refused.
    auto passed = [&] { return now > nextFire; };
    const std::int32_t id = WeaponInHand();
    const FireMode mode = ModeOf(id);
    // A gun fires only a round that is in its magazine.
    auto loaded = [&] { return SlotValue(realUseBullet, useWeaponID) > 0; };
    auto shotStarted = [&] {
        isShoot = true;
        SetAnimBool("Shoot_b", true);
    };

    if ((mode == FireMode::Tap || mode == FireMode::TapFallOff) && pressed && passed() && canShoot &&
        !isMeleeAttack && loaded()) {
        FireShot(false, mode == FireMode::TapFallOff);
        shotStarted();
    }
    // A manual shot leaves at once. An automatic one waits for the timer: at 1.2 fill per second
    // an empty image needs about 0.83 seconds. nextFire does not move during the wait, so this
    // branch is tried again on each call.
    if (mode == FireMode::Sniper && pressed && passed() && canShoot && !isMeleeAttack && loaded()) {
        bool fired = true;
        if (autoFire) {
            // Repeated calls during the wait only set flags and do not restart the fill.
            if (timer) timer->SetTimer();
            fired = timer && timer->Done;
            if (fired) {
                FireShot(true, false);
                shotStarted();
                // Taking Done back makes the next automatic shot wait for a full timer again.
                timer->Done = false;
            }
        } else {
            FireShot(false, false);
            shotStarted();
        }
        // The scope stays open while the timer is still filling and closes only after a shot has
        // left.
        if (fired) ReleaseScope();
    }
    // Tests held instead of pressed, so one long press keeps firing, one round per interval.
    if (mode == FireMode::FullAuto && held && passed() && canShoot && loaded()) {
        FireShot(false, false);
        shotStarted();
        SetAnimBool("FullAuto_b", isShoot);
        // Read after FireShot has taken its round, so this is true when that shot was the last in
        // the magazine.
        if (SlotValue(realUseBullet, useWeaponID) == 0) isShoot = false;
    }
    // Offline a blow repeats while the button is held.
    const bool blowTrigger = online_ ? pressed : held;
    // A blow spends no round and casts no ray here. It sets the interval and the shooting state.
    if (mode == FireMode::Swing && blowTrigger && passed() && canShoot && isMeleeAttack) {
        nextFire = now + SlotValue(fireTime, useWeaponID);
        shotStarted();
    }
    // Covers id 0 and the case of no drawn slot. If the branch above has already struck, nextFire
    // has moved and passed() fails, so one press does not count twice.
    if (blowTrigger && passed() && (id == 0 || !AnySlotDrawn())) {
        nextFire = now + SlotValue(fireTime, useWeaponID);
        shotStarted();
    }
    // Runs before the rocket branch, so a round moved into the magazine by the end of the
    // cool-down can be fired in this same call.
    if (isRPGShoot) RocketCoolDown(now);
    if (mode == FireMode::Rocket && pressed && passed() && canShoot && loaded()) {
        bool fired = true;
        if (!autoFire) {
            FireShot(false, false);
        } else {
            nextFire = now + SlotValue(fireTime, useWeaponID);
            if (timer) timer->SetTimer();
            fired = timer && timer->Done;
            if (fired) {
                // The automatic rocket does its own share of FireShot's work: round, sound and
                // ray, but no kickback and no SendShotDirection.
                realUseBullet[static_cast<std::size_t>(useWeaponID)] -= 1;
                if (audioPlay) audioPlay->ShootAudio();
                if (CastShotRay()) LaunchRocket(fireHit.point, cf::LookRotation(fireHit.normal));
                timer->Done = false;
            }
        }
        // isRPGShoot makes the following calls run RocketCoolDown, which clears it when the
        // interval is over.
        if (fired) {
            shotStarted();
            isRPGShoot = true;
            if (hud) hud->SetFireColdOn();
        }
    }
    if (in.GetButtonUp("Fire")) {
        isShoot = false;
        SetAnimBool("Shoot_b", false);
        SetAnimBool("FullAuto_b", false);
    }
}

// Callers must have checked loaded(), since the slot is used as an index without a test. The
// round, the interval and the sound are spent before the ray is cast, so a miss costs as much as a
// hit. timerShot marks the automatic sniper shot, which skips kickback and the direction call.
void PlayerCore::FireShot(bool timerShot, bool fallOff) {
    const float now = static_cast<float>(world().time().time);
    const auto slot = static_cast<std::size_t>(useWeaponID);
    const std::int32_t id = WeaponInHand();
    nextFire = now + SlotValue(fireTime, useWeaponID);
    realUseBullet[slot] -= 1;
    if (audioPlay) audioPlay->ShootAudio();
    if (!timerShot) {
        if (auto* cam = PlayerCamera::Instance()) cam->SetKickback();
        SendShotDirection();
    }
    const bool hit = CastShotRay();
    // The level is tested first so that the text is not built when debug output is off.
    if (world().Log("player").should_log(spdlog::level::debug) && Controlling()) {
        world().Log("player").debug("{} fires weapon {} ({} left){}", gameObject().name(), id,
                                    cf::FormatFloatShortest(realUseBullet[slot]),
                                    hit ? " at " + fireHit.gameObject()->name() : std::string(", hitting nothing"));
    }
    if (!hit) return;
    // A rocket deals no damage through ResolveShotHit. It is created at the point the ray hit, so
    // a shot into empty space creates none.
    if (id == 2) {
        LaunchRocket(fireHit.point, cf::LookRotation(fireHit.normal));
        return;
    }
    ResolveShotHit(fireHit, fallOff, timerShot);
}

// Shows the remaining share of the interval: with an interval of 4, nextFire at 10 and now at 9,
// the fill is 0.25. A zero interval counts as finished.
void PlayerCore::RocketCoolDown(float now) {
    const float interval = SlotValue(fireTime, useWeaponID);
    const float f = interval > 0 ? (nextFire - now) / interval : 0;
    auto* hud = MatchHudPanel::Instance();
    if (f > 0) {
        if (hud) hud->SetFireColdFill(f);
        return;
    }
    const auto slot = static_cast<std::size_t>(useWeaponID);
    // Moves one round from weaponBulletCount to the magazine, for example 5 and 0 become 4 and 1.
    // With none left, the cool-down still ends but the magazine stays empty. A negative slot turns
    // into a huge index and fails the size test.
    if (slot < weaponBulletCount.size() && weaponBulletCount[slot] > 0) {
        realUseBullet[slot] += 1;
        weaponBulletCount[slot] -= 1;
    }
    if (hud) hud->SetFireColdOff();
    isRPGShoot = false;
}

void PlayerCore::ReleaseScope() {
    SetAllMesh(true);
    // isAim must still hold its old value here, because it decides whether there is a scope to
    // close. It is cleared further down.
    if (isAim) CloseScopeInterface();
    SetAimLerp = true;
    aimFv = online_ ? kOnlineSniperFieldOfView : kOfflineSniperFieldOfView;
    if (auto* cam = PlayerCamera::Instance()) cam->turnSpeed = cameraTurnspeed;
    isAim = false;
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->SetAimPanelOff();
        hud->SetAimOn();
    }
}

void PlayerCore::FireButtonOff() {
    auto* hud = MatchHudPanel::Instance();
    cf::GameObject* button = hud && hud->fireColdIma ? hud->fireColdIma->gameObject().parent() : nullptr;
    if (!button) return;
    // Offline, automatic fire hides the button for every weapon. Online, ids above 17 keep it.
    const bool hidden = ifAutoFire && (!online_ || WeaponInHand() <= 17);
    if (hidden) button->Hide();
    else button->Show();
}

// ---------------------------------------------------------------- online

void PlayerMoveControl::SendShotDirection() {
    // Runs SentSoundDir on the other clients' copies of this shooter, where each works out the
    // arrow for its own player.
    RPCSender::CallRPC<&PlayerMoveControl::SentSoundDir>(View(), *this, RpcTargets::Others);
}

// Returns 0 for left, 1 for right, 2 for ahead, 3 for behind and -1 for no arrow. A shooter 10 to
// the right and 2 ahead gives side 0.98 and fwd 0.2, hence 1. When both are equal in size, the
// sideways answer wins.
std::int32_t PlayerMoveControl::ShotArrow(const cf::Transform& listener, const glm::vec3& shooter) {
    const glm::vec3 toShooter = shooter - listener.position();
    const float distance = glm::length(toShooter);
    // The shooter's own copy (a call run without a room) is no direction at all.
    if (!(distance < kShotHearingDistance) || distance <= 0) return -1;
    const glm::vec3 d = toShooter / distance;
    const float fwd = glm::dot(listener.forward(), d);
    const float side = glm::dot(listener.right(), d);
    return std::abs(fwd) > std::abs(side) ? (fwd > 0 ? 2 : 3) : (side > 0 ? 1 : 0);
}

// Here this object is the shooter's copy and the listener is the character played on this client.
void PlayerMoveControl::SentSoundDir() {
    auto* control = OnlineControlSyem::Instance();
    PlayerMoveControl* listener = control ? control->playingCharacter.get() : nullptr;
    if (!listener) return;
    const std::int32_t arrow = ShotArrow(listener->transform(), transform().position());
    if (arrow < 0) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetSoundDirShow(arrow);
}

void PlayerMoveControl::ShootSoundDir() {
    if (OnlineControlSyem::Instance() && IsMine()) SentSoundDir();
}

void PlayerMoveControl::LaunchRocket(const glm::vec3& at, const glm::quat& rotation) {
    // Every client is told to create its own rocket from the same point and rotation.
    RPCSender::CallRPC<&PlayerMoveControl::RPGShoot>(View(), *this, RpcTargets::All, at, rotation);
}

void PlayerMoveControl::RPGShoot(glm::vec3 Pos, glm::quat Rota) {
    if (rpgBullet.empty() || !world().HasTemplate(rpgBullet.path)) return;
    cf::GameObject& rocket = world().Instantiate(rpgBullet.path, Pos, Rota);
    // Ties the rocket to this client's copy of the shooter. A template without a BulletTrigger is
    // still created, but has no such link.
    if (auto* trigger = rocket.GetComponent<BulletTrigger>()) trigger->curPlayer = this;
    world().Log("player").info("{}'s rocket lands at ({:.1f}, {:.1f}, {:.1f})", gameObject().name(), Pos.x, Pos.y, Pos.z);
}

// ---------------------------------------------------------------- offline

void PlayerMoveControlOffline::LaunchRocket(const glm::vec3& at, const glm::quat& rotation) {
    // With no template there is no rocket, although the caller has already spent the round.
    if (rpgBullet.empty() || !world().HasTemplate(rpgBullet.path)) return;
    world().Instantiate(rpgBullet.path, at, rotation);
    world().Log("player").info("{}'s rocket lands at ({:.1f}, {:.1f}, {:.1f})", gameObject().name(), at.x, at.y, at.z);
}

}  // namespace game
