// The plane's flight over the match and the local player's jump, on every client; the
// master's paratrooper batches, airstrikes and supply drops.
#include <glm/geometric.hpp>

#include "engine/math/smoothing.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/airship.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/match_names.h"
#include "game/match/supply_crate.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {
constexpr float kBatchInterval = 5;
constexpr int kDropsPerBatch = 7;
// Compared with bombTimer: the strike is announced past 230 and shells fall past 240, so the
// marker stands for a while before the first shell.
constexpr float kAnnounceAfter = 230;
constexpr float kShellAfter = 240;
constexpr float kFewestForAirstrike = 9;
constexpr int kShellSpread = 200;
constexpr float kSupplyDropInterval = 180;
const glm::vec3 kCrateDropHeight{0, 200, 0};
}  // namespace

// ---------------------------------------------------------------- plane and jump

void OnlineControlSyem::PlaneStep() {
    if (!plane) {
        if (auto* ship = Airship::Instance()) {
            plane = &ship->gameObject();
            ship->Init();
        }
    }
    // Remembered each frame while playerPos is set, so JumpFromPlane still has an exit point once
    // it is gone.
    if (playerPos && plane) {
        exitAt_ = playerPos->transform().position();
        exitKnown_ = true;
    }
    // Clients in a room stop here unless they are the master, which alone moves and destroys the
    // plane; outside a room the local copy does it.
    if (!plane || (Net(world()).InRoom() && !IsMasterClient())) return;
    auto* ship = plane->GetComponent<Airship>();
    if (!ship) return;
    cf::Transform& t = plane->transform();
    t.SetPosition(cf::MoveTowards(t.position(), ship->right, planeFlySpeed * world().time().deltaTime));
    // At the end point there is no direction left to look in, so the turn is skipped.
    if (t.position() != ship->right) t.LookAt(ship->right);
    if (t.position() == ship->right) {
        world().Log("match").info("the plane has reached the end of its route");
        Net(world()).Destroy(*plane);
        canLeave = false;
    }
}

void OnlineControlSyem::JumpFromPlane() {
    if (AlreadyLeft("JumpFromPlane")) return;
    if (!playerPos && !exitKnown_) {
        world().Log("match").warn("jump without an exit point on {}", gameObject().path());
        return;
    }
    const glm::vec3 at = playerPos ? playerPos->transform().position() : exitAt_;
    if (!CreateLocalPlayer(at)) return;
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->watch && lookPos)
        links->watch(world(), *lookPos, false);
    // Set only after CreateLocalPlayer has succeeded; a failed attempt leaves the flags and the
    // leave button as they were.
    isLeave = true;
    isFly = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOff();
    world().Log("match").info("jumped from the plane at ({:.0f}, {:.0f}, {:.0f})", at.x, at.y, at.z);
}

// ---------------------------------------------------------------- paratroopers

void OnlineControlSyem::ParatrooperTimer() {
    DropParatroopers(canLeave, downTimer, kBatchInterval, kDropsPerBatch);
}

cf::Step OnlineControlSyem::ParatrooperDrop() {
    // Waits 1 or 2 seconds, the upper bound being left out. Other drops may advance downPosIndex
    // meanwhile, so it is checked only after the wait.
    co_await cf::Wait(static_cast<float>(world().random().Range(1, 3)));
    // Once the last landing point is taken the drops stop: an index past the list would
    // name no point, and the room refuses it.
    if (downPosIndex + 1 >= static_cast<std::int32_t>(downMovePos.size())) co_return;
    ++downPosIndex;
    RPCSender::CallRPC<&OnlineControlSyem::SendDownPosIndex>(View(), *this, RpcTargets::All, downPosIndex);
    auto& net = Net(world());
    const int players = net.InRoom() ? static_cast<int>(net.client().Players().size()) : 1;
    // Landing points used and players in the room share one limit: with index 9 and 4 players the
    // sum is 14, so a limit of 14 still allows the paratrooper and 13 does not. The index has
    // moved on either way.
    if (!playerPos || planeCreateAILimit < downPosIndex + players + 1 || downPlayerPrefabs.empty()) co_return;
    const auto c = static_cast<int>(world().random().PickIndex(downPlayerPrefabs.size()));
    const auto& land = downMovePos[static_cast<std::size_t>(downPosIndex)];
    cf::GameObject* para = net.Instantiate(std::string(kParatrooperPath) + LeafName(downPlayerPrefabs[static_cast<std::size_t>(c)].path),
                                           playerPos->transform().position(), glm::quat(1, 0, 0, 0), true);
    if (!para || !land) co_return;
    if (auto* links = world().FindService<MatchLinks>(); links && links->routeParatrooper)
        links->routeParatrooper(*para, land->transform().position(), c);
}

// ---------------------------------------------------------------- airstrikes

glm::vec3 OnlineControlSyem::StartCentre() const {
    // Without a relay the first entry is used; an index outside the list or an unset entry gives
    // the world origin.
    const auto* relay = GameControlReceiver::_instance();
    const std::size_t i = relay ? static_cast<std::size_t>(relay->duQuanIndex) : 0;
    return i < duQuanPos.size() && duQuanPos[i] ? duQuanPos[i]->transform().position() : glm::vec3(0);
}

void OnlineControlSyem::KeepInRange(std::vector<cf::Ref<cf::GameObject>>& from,
                                    std::vector<cf::Ref<cf::GameObject>>& into) {
    // The centre handed on is where the circle started, not where it has moved to; paraDistance
    // follows the circle's radius as WaveStep shrinks it.
    MatchController::KeepInRange(from, into, StartCentre(), paraDistance);
}

// Runs one strike in three stages: announce a point, shell around it at random gaps, then
// BombClear. bombIndex refers to useBombPos, so that list must stay as it is between announcement
// and clearing.
void OnlineControlSyem::AirstrikeStep() {
    if (!canBomb || bombPos.empty()) return;
    if (bombTimer > kAnnounceAfter && !bombReady && aliveCount > kFewestForAirstrike) {
        KeepInRange(bombPos, useBombPos);
        if (!useBombPos.empty()) {
            bombIndex = static_cast<std::int32_t>(world().random().PickIndex(useBombPos.size()));
            RPCSender::CallRPC<&OnlineControlSyem::SetBombUIOn>(View(), *this, RpcTargets::All, bombIndex,
                                                                useBombPos[static_cast<std::size_t>(bombIndex)]->transform().position());
            // Set only when a point was found; otherwise the search is repeated on the next call.
            bombReady = true;
        }
    }
    if (bombPos.empty() || bombTimer <= kShellAfter) return;
    bombCreatTime = world().random().Range(0.5f, 1.5f);
    const auto now = static_cast<float>(world().time().time);
    if (now <= bombTime) return;
    // A shell turn at 300 with a draw of 0.8 puts the next one after 300.8.
    bombTime = now + bombCreatTime;
    const auto i = static_cast<std::size_t>(bombIndex);
    if (aliveCount > kFewestForAirstrike && i < useBombPos.size() && useBombPos[i]) {
        const glm::vec3 offset(static_cast<float>(world().random().Range(-kShellSpread, kShellSpread + 1)), 0,
                               static_cast<float>(world().random().Range(-kShellSpread, kShellSpread + 1)));
        // The offset is drawn here and the finished position sent, so the shell is placed at the
        // same spot on each client.
        RPCSender::CallRPC<&OnlineControlSyem::CreateBomb>(View(), *this, RpcTargets::All,
                                                           useBombPos[i]->transform().position() + offset);
    }
    // Turns count even when no shell was sent, so a strike with nine or fewer alive still runs out
    // and the timer starts again.
    if (++bombCreatCount >= bombCount) RPCSender::CallRPC<&OnlineControlSyem::BombClear>(View(), *this, RpcTargets::All);
}

// The index goes unused: the position travels with it, so the receiver needs no filled useBombPos.
void OnlineControlSyem::SetBombUIOn(std::int32_t, glm::vec3 BombCanvasPos) {
    if (auto* hud = MatchHudPanel::Instance()) hud->SetBombTextOn();
    if (bombCanvas) {
        bombCanvas->transform().SetPosition(BombCanvasPos);
        bombCanvas->Show();
    }
    world().Log("match").info("airstrike announced at ({:.0f}, {:.0f})", BombCanvasPos.x, BombCanvasPos.z);
}

void OnlineControlSyem::CreateBomb(glm::vec3 BombPos) {
    if (bombPre.empty()) return;
    world().Instantiate(bombPre.path, BombPos, glm::quat(1, 0, 0, 0));
}

void OnlineControlSyem::BombClear() {
    if (bombCanvas) bombCanvas->Hide();
    useBombPos.clear();
    bombTimer = 0;
    bombCreatCount = 0;
    bombReady = false;
}

// ---------------------------------------------------------------- supply drops

void OnlineControlSyem::SupplyDropStep() {
    if (gameTimer <= kSupplyDropInterval) return;
    KeepInRange(paradropPos, useParadropPos);
    if (!useParadropPos.empty() && !paradropPre.empty()) {
        const cf::Ref<cf::GameObject> point = *world().random().Pick(useParadropPos);
        const glm::vec3 at = point->transform().position();
        cf::GameObject* crate = Net(world()).Instantiate(std::string(kSupplyCratePath) + LeafName(paradropPre.path),
                                                         at + kCrateDropHeight, glm::quat(1, 0, 0, 0), true);
        // An unset moveTo counts as landed, so without this the crate would hang and could be
        // opened 200 units up.
        if (auto* falling = crate ? crate->GetComponent<Paradrop>() : nullptr) falling->moveTo = point;
        if (auto* hud = MatchHudPanel::Instance()) hud->SetParadropTextOn();
        // Each point serves one drop; when the list runs out, the drops end.
        std::erase(paradropPos, point);
        world().Log("match").info("supply drop at ({:.0f}, {:.0f})", at.x, at.z);
    }
    useParadropPos.clear();
    // Reset even when nothing was dropped, so the next try waits a full interval.
    gameTimer = 0;
}

}  // namespace game
