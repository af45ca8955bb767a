#include "game/match/match_controller.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/text/number_text.h"
#include "game/core/character_settings.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {
constexpr std::string_view kOnlineMatchScene = "MainScene";
constexpr std::string_view kOfflineMatchScene = "MainScene_Offline";

std::string LeafName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// ---------------------------------------------------------------- shared

void MatchController::AliveCount(float value) {
    aliveCount = value;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetAliveText(cf::FormatFloat(value));
}

const cf::TemplateRef* MatchController::ChosenPrefab() const {
    if (playerPrefabs.empty()) return nullptr;
    const bool known = characterIndex >= 0 && static_cast<std::size_t>(characterIndex) < playerPrefabs.size();
    return &playerPrefabs[known ? characterIndex : 0];
}

void MatchController::FollowPlayer(cf::GameObject* look) {
    if (look) lookPos = look;
    if (lookPos) {
        if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = lookPos;
        if (auto* minimap = MiniMapCamera::Instance()) minimap->target = lookPos;
    }
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->SetplayerPanelOn();
        hud->SetAimOn();
    }
}

void MatchController::AdvanceMatchClock() {
    if (!isWait && isBegin) gameTimer += world().time().deltaTime;
}

void MatchController::Describe(cf::TypeBuilder<MatchController>& t) {
    CF_FIELD(t, playerPrefabs);
    CF_FIELD(t, SummonPrefab);
    CF_FIELD(t, waitEnemyCreatPos);
    CF_FIELD(t, targetCamera);
    CF_FIELD(t, playerPos);
    CF_FIELD(t, duQuan);
    CF_FIELD_SET(t, aliveCount, AliveCount);
    CF_FIELD(t, isWait);
    CF_FIELD(t, isBegin);
    CF_FIELD(t, isFly);
    CF_FIELD(t, isLeave);
    CF_FIELD(t, gameTimer);
    CF_FIELD(t, characterIndex);
    CF_FIELD(t, lookPos);
    CF_FIELD(t, dropItem);
    CF_FIELD(t, isFirst);
    CF_FIELD(t, getMoney);
    CF_FIELD(t, killSource);
}

// ---------------------------------------------------------------- online

void OnlineControlSyem::OnCreate() {
    LinkMatchToHud(world());
    view_ = GetComponent<NetworkView>();
    isLeave = isFly = false;
}

NetworkView* OnlineControlSyem::View() {
    if (!view_) view_ = GetComponent<NetworkView>();
    return view_.get();
}

bool OnlineControlSyem::IsMine() {
    const NetworkView* v = View();
    return v && v->IsMine();
}

bool OnlineControlSyem::IsMasterClient() const { return Net(world()).IsMasterClient(); }

void OnlineControlSyem::GoToMainScene() {
    // The match scene's own controller hears the master's call too, before its first run has
    // cleared isWait; loading the match again there would restart it for ever.
    if (world().activeScene() != kOnlineMatchScene) world().LoadScene(kOnlineMatchScene);
}

void MatchController::FirstRun(std::string_view matchScene,
                               const std::function<void(const glm::vec3&)>& createPlayer) {
    isWait = world().activeScene() != matchScene;
    characterIndex = keys::ChosenCharacter(world().settings());
    if (isWait && !waitEnemyCreatPos.empty()) {
        const auto* at = world().random().Pick(waitEnemyCreatPos);
        if (at && *at) createPlayer((*at)->transform().position());
    }
    if (!isWait) {
        // The in-plane quality until the landing switches back to the on-ground one.
        if (auto* lod = LODManager::Instance()) lod->CloseLOD();
        // The circle appears with the first landing. Another participant's landing may
        // already have reached this client before its first frame; that one stands.
        if (duQuan && !isBegin) duQuan->Hide();
    }
    AliveCount(aliveCount);
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillText("0");
}

void OnlineControlSyem::SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType) {
    RPCSender::CallRPC<&OnlineControlSyem::ReportDeathInfo>(View(), *this, RpcTargets::All, std::move(KillerName),
                                                             std::move(VictimName), KillType);
}

void OnlineControlSyem::ReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t) {
    std::string me;
    auto* links = world().FindService<ParticipantLinks>();
    const bool known = links && links->localName && links->localName(world(), me);
    const std::int32_t type = !known ? 0 : me == KillerName ? 1 : me == VictimName ? 2 : 0;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillReport(std::move(KillerName), std::move(VictimName), type);
}

void OnlineControlSyem::SetDeathViewCamera() {
    spectating = true;
    auto* links = world().FindService<ParticipantLinks>();
    struct Watched {
        std::string name;
        cf::GameObject* look;
    };
    std::vector<Watched> players;
    if (links && links->player) {
        for (const auto& obj : playerObjList) {
            Watched w{{}, nullptr};
            if (obj && links->player(*obj, w.name, w.look) && w.look) players.push_back(std::move(w));
        }
    }
    if (players.size() <= 1) {
        spectating = false;
        ExitGame();
        return;
    }
    const Watched* watched = nullptr;
    for (const auto& w : players)
        if (w.name == HurtTargetName) watched = &w;
    const bool randomPick = watched == nullptr;
    if (randomPick) watched = world().random().Pick(players);
    if (links->watch) links->watch(world(), *watched->look, randomPick);
    if (auto* minimap = MiniMapCamera::Instance()) minimap->target = watched->look;
    if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = watched->look;
    if (auto* hud = MatchHudPanel::Instance())
        if (hud->SpectatingPanel) hud->SpectatingPanel->Show();
    world().Log("match").info("spectating {}", watched->name);
}

void OnlineControlSyem::ExitGame() {
    auto* hud = MatchHudPanel::Instance();
    if (hud && hud->SpectatingPanel) hud->SpectatingPanel->Hide();
    if (hud) hud->SetDeathpanel();
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->endPanel) links->endPanel(world());
    Net(world()).client().Disconnect();
}

void OnlineControlSyem::OnStart() {
    FirstRun(kOnlineMatchScene, [this](const glm::vec3& at) { CreateLocalPlayer(at); });
}

cf::GameObject* OnlineControlSyem::CreateLocalPlayer(const glm::vec3& at) {
    const cf::TemplateRef* prefab = ChosenPrefab();
    if (!prefab) {
        world().Log("match").warn("no player templates on {}", gameObject().path());
        return nullptr;
    }
    // The player takes up the camera and raises its look point while it is created.
    return Net(world()).Instantiate("PlayerPrefab/" + LeafName(prefab->path), at, glm::quat(1, 0, 0, 0));
}

bool MatchController::AlreadyLeft(std::string_view how) {
    if (!isLeave) return false;
    // The jump button comes back over every land area on the route; a second player of
    // this participant would be a second controlling copy.
    world().Log("match").debug("{} ignored: the local player has already left the plane", how);
    return true;
}

void OnlineControlSyem::JumpFromPlane() {
    if (AlreadyLeft("JumpFromPlane")) return;
    if (!playerPos) {
        world().Log("match").warn("jump without an exit point on {}", gameObject().path());
        return;
    }
    if (!CreateLocalPlayer(playerPos->transform().position())) return;
    isLeave = true;
    isFly = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOff();
    world().Log("match").info("jumped from the plane at ({:.0f}, {:.0f}, {:.0f})", playerPos->transform().position().x,
                              playerPos->transform().position().y, playerPos->transform().position().z);
}

void OnlineControlSyem::SendAliveCount() {
    if (!IsMasterClient()) return;
    RPCSender::CallRPC<&OnlineControlSyem::SetAliveCount>(View(), *this, RpcTargets::All, aliveCount);
}

void OnlineControlSyem::SetAliveCount(float LeftAliveCount) {
    if (!std::isfinite(LeftAliveCount)) return;
    AliveCount(LeftAliveCount);
    if (aliveCount <= 1) AliveCount(1);
}

void OnlineControlSyem::SetBegin(bool value) {
    // Every participant's landing tells the room; each arrival is one line.
    if (value) world().Log("match").info("told that the match has begun; poison circle shown");
    isBegin = value;
    if (value && duQuan) duQuan->Show();
}

void OnlineControlSyem::Describe(cf::TypeBuilder<OnlineControlSyem>& t) {
    t.Base<MatchController>();
    CF_FIELD(t, enemyDeathPrefabs);
    CF_METHOD(t, JumpFromPlane);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetAliveCount);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetBegin);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, ReportDeathInfo);
}

// ---------------------------------------------------------------- offline

void OfflineMatchController::OnCreate() {
    LinkMatchToHud(world());
    isLeave = isFly = false;
}

void OfflineMatchController::OnStart() {
    FirstRun(kOfflineMatchScene, [this](const glm::vec3& at) { CreateLocalPlayer(at); });
}

void OfflineMatchController::OnFrame() {
    AdvanceMatchClock();
    if (!isWait && isBegin && duQuan) duQuan->Show();
}

cf::GameObject* OfflineMatchController::CreateLocalPlayer(const glm::vec3& at) {
    const cf::TemplateRef* prefab = ChosenPrefab();
    if (!prefab) {
        world().Log("match").warn("no player templates on {}", gameObject().path());
        return nullptr;
    }
    // The player takes up the camera and raises its look point while it is created.
    return &world().Instantiate(prefab->path, at, glm::quat(1, 0, 0, 0));
}

void OfflineMatchController::StopMenu() {
    if (AlreadyLeft("StopMenu")) return;
    if (!playerPos) {
        world().Log("match").warn("jump without an exit point on {}", gameObject().path());
        return;
    }
    cf::GameObject* obj = CreateLocalPlayer(playerPos->transform().position());
    if (!obj) return;
    obj->SetName("LocalPlayer");
    isLeave = true;
    isFly = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOff();
    world().Log("match").info("jumped from the plane at ({:.0f}, {:.0f}, {:.0f})", playerPos->transform().position().x,
                              playerPos->transform().position().y, playerPos->transform().position().z);
}

void OfflineMatchController::Describe(cf::TypeBuilder<OfflineMatchController>& t) {
    t.Base<MatchController>();
    CF_METHOD(t, StopMenu);
}

// ---------------------------------------------------------------- safe area

float SafeArea::SafeAreaRadius() const { return std::sqrt(SafeAreaRadiusSqr()); }

float SafeArea::SafeAreaRadiusSqr() const {
    if (!centerPoint || !edgePoint) return 0;
    const glm::vec3 d = centerPoint->transform().position() - edgePoint->transform().position();
    return glm::dot(d, d);
}

void SafeArea::ShowMarker() {
    auto* marker = gameObject().child(0);
    if (!marker) return;
    marker->Show();
    world().Log("match").info("safe area shown at ({:.0f}, {:.0f}), radius {:.0f}", transform().position().x,
                              transform().position().z, SafeAreaRadius());
}

}  // namespace game
