/*
 * Connects the plane to the fog, the minimap, the participant links and the match controllers, and
 * turns its contact with land areas into jump permissions. In the offline match OnStart does the
 * connecting. Init does it otherwise, and needs the route from SetFlyPointa stored first, because
 * it places the plane at `left`. The online trigger later measures against the same two route
 * ends. Instances and services are tested for null before use, so a scene that lacks one skips
 * that link.
 */
#include "game/match/airship.h"

#include <glm/geometric.hpp>

#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/settings/setting_key.h"
#include "engine/sound/sound.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/match_names.h"
#include "game/online/rpc_catalogue.h"

namespace game {

namespace {
// The plane alone reads this key; every other source reads "Volum".
inline constexpr cf::SettingKey<float> kVolume{"Volume", 1.0f};
constexpr float kPropellerStep = 30;
}  // namespace

void Airship::OnCreate() {
    // Only a plane created in the waiting scene is kept across loads, which is why OnSceneLoaded
    // has to destroy it explicitly later.
    if (world().activeScene() == kWaitingScene) gameObject().KeepAcrossLoads();
}

void Airship::OnStart() {
    if (world().activeScene() != "MainScene_Offline") return;
    if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = &gameObject();
    if (auto* minimap = MiniMapCamera::Instance()) minimap->target = &gameObject();
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->mark) links->mark(world(), gameObject());
}

void Airship::SetVolume() {
    if (auto* source = GetComponent<cf::AudioSource>()) source->SetVolume(cf::Get(world().settings(), kVolume));
}

void Airship::OnSceneLoaded() {
    const std::string& scene = world().activeScene();
    if (scene == kOnlineMatchScene || scene == "MainScene_Offline") SetVolume();
    // A plane that came over from the waiting room is not wanted in the menu or a new match.
    if (scene == "LoadingScene" || scene == "BeginScene") world().Destroy(gameObject());
}

// Stores the route without moving the plane. A route that arrives after Init changes the ends
// LandTrigger measures against, but not the plane's position.
void Airship::SetFlyPointa(glm::vec3 _left, glm::vec3 _right) {
    left = _left;
    right = _right;
}

void Airship::Init() {
    SetVolume();
    if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = &gameObject();
    if (auto* minimap = MiniMapCamera::Instance()) minimap->target = &gameObject();
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->watch) links->watch(world(), gameObject(), false);
    transform().SetPosition(left);
    std::vector<cf::GameObject*> exits;
    gameObject().FindDescendants("PlayerCreatPos", exits);
    // With several descendants of that name the last one found becomes the exit; with none, the
    // controller keeps the exit it had.
    if (auto* control = OnlineControlSyem::Instance(); control && !exits.empty()) control->playerPos = exits.back();
    world().Log("match").info("the plane takes off at ({:.0f}, {:.0f}, {:.0f}) for ({:.0f}, {:.0f}, {:.0f})", left.x,
                              left.y, left.z, right.x, right.y, right.z);
}

void Airship::Describe(cf::TypeBuilder<Airship>& t) {
    CF_FIELD(t, left);
    CF_FIELD(t, right);
    GAME_RPC_RECEIVER(t, Airship, SetFlyPointa);
}

void PlaneAnim::OnFrame() {
    // The roll is accumulated in `z` rather than read back from the rotation. Twelve frames make a
    // full turn, so the visible speed follows the frame rate.
    z += kPropellerStep;
    const glm::vec3 e = transform().localEulerAngles();
    transform().SetLocalRotation(cf::Euler(e.x, e.y, z));
}

// ---------------------------------------------------------------- jump areas

void LandTrigger::OnTriggerEnter(cf::Collider& other) {
    if (!other.gameObject().CompareTag("Plane")) return;
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    control->canLeave = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOn();
    world().Log("match").info("the plane is over the land: the jump is open");
}

void LandTrigger::OnTriggerExit(cf::Collider& other) {
    auto* control = OnlineControlSyem::Instance();
    auto* ship = Airship::Instance();
    if (!other.gameObject().CompareTag("Plane") || !control || control->isLeave || !ship) return;
    // On a route from x = 0 to x = 1000, leaving land at 300 compares 300 with 700 and does
    // nothing; leaving at 800 compares 800 with 200 and forces the jump. Equal distances count as
    // the near side.
    const glm::vec3 at = other.transform().position();
    // Leaving on the far side of the route pushes the player out; on the near side it is
    // the plane coming back over water between two land areas.
    if (glm::distance(at, ship->left) > glm::distance(at, ship->right)) {
        world().Log("match").info("the plane leaves the land: the local player is pushed out");
        control->JumpFromPlane();
    }
}

void LandTriggerOffline::OnTriggerEnter(cf::Collider& other) {
    if (!other.gameObject().CompareTag("Plane")) return;
    auto* control = OfflineMatchController::Instance();
    if (!control) return;
    control->canLeave = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOn();
}

// Unlike the online trigger, this one does not compare route ends: any exit with the player still
// aboard calls StopMenu.
void LandTriggerOffline::OnTriggerExit(cf::Collider& other) {
    auto* control = OfflineMatchController::Instance();
    if (!other.gameObject().CompareTag("Plane") || !control || control->isLeave) return;
    control->StopMenu();
}

}  // namespace game
