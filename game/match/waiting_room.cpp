// The online waiting room: the countdown the master keeps and sends each second, the room
// closed to joiners, the plane created and routed, the match scene loaded in the background
// and entered by the master first, the waiting-room bot, and pooled bots woken again.
#include <glm/geometric.hpp>

#include "engine/text/number_text.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/airship.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/match_names.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

namespace {
constexpr float kCloseRoomBelow = 13;
constexpr float kCreatePlaneBelow = 7;
constexpr float kLoadHeldAt = 0.9f;
const glm::vec3 kPlaneWaitingPlace{0, 50000, 0};
}  // namespace

void OnlineControlSyem::BackgroundLoad() {
    // The load reads the match scene in the background and holds at 0.9 until let go.
    operation_ = world().LoadSceneAsync(kOnlineMatchScene);
    operation_->allowSceneActivation = false;
}

void OnlineControlSyem::WaitingRoomStep() {
    auto& net = Net(world());
    if (net.IsMasterClient()) {
        waitTimer += world().time().deltaTime;
        if (waitTimer >= 1) {
            waitSeconds -= 1;
            waitTimer = 0;
            RPCSender::CallRPC<&OnlineControlSyem::SetWaitTime>(View(), *this, RpcTargets::All, waitSeconds);
        }
        if (waitSeconds < kCloseRoomBelow && net.client().Room() && net.client().Room()->open) {
            net.client().SetRoomOpen(false);
            world().Log("match").info("room closed to joiners at {}", waitSeconds);
        }
        if (waitSeconds < kCreatePlaneBelow && !plane && !leftWayPoints.empty()) {
            plane = net.Instantiate(kPlanePath, kPlaneWaitingPlace, glm::quat(1, 0, 0, 0), true);
            auto* ship = plane ? plane->GetComponent<Airship>() : nullptr;
            const std::size_t d = world().random().PickIndex(leftWayPoints.size());
            const auto& l = leftWayPoints[d];
            const auto& r = d < rightWayPoints.size() ? rightWayPoints[d] : cf::Ref<cf::GameObject>();
            if (ship && l && r) {
                left = l->transform().position();
                right = r->transform().position();
                RPCSender::CallRPC<&Airship::SetFlyPointa>(ship->GetComponent<NetworkView>(), *ship,
                                                           RpcTargets::AllBuffered, left, right);
                world().Log("match").info("plane route {} from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", d, left.x,
                                          left.z, right.x, right.z);
            }
        }
    }
    // The master enters the match scene first; the others follow on the relay's call.
    if (waitSeconds < 1 && operation_ && operation_->progress == kLoadHeldAt && net.IsMasterClient() &&
        !operation_->allowSceneActivation) {
        operation_->allowSceneActivation = true;
        world().Log("match").info("entering the match scene first, as the master");
    }
    if (auto* hud = MatchHudPanel::Instance())
        hud->SetWaitTimeCount(waitSeconds <= 1 ? "LOADING..." : cf::FormatTwoDigits(waitSeconds));
}

void OnlineControlSyem::SetWaitTime(float WaitSec) {
    // The master keeps its own count.
    if (!IsMasterClient()) waitSeconds = WaitSec;
}

void OnlineControlSyem::GoToMainScene() {
    if (IsMasterClient() || !operation_ || operation_->allowSceneActivation) return;
    operation_->allowSceneActivation = true;
    world().Log("match").info("following the master into the match scene");
}

void OnlineControlSyem::CreatEnemy() {
    if (!IsMasterClient() || enemyPrefabs.empty() || waitEnemyCreatPos.empty()) return;
    auto& net = Net(world());
    const bool waitingRoom = world().activeScene() == kWaitingScene;
    if (waitingRoom) {
        const auto& body = *world().random().Pick(enemyPrefabs);
        if (const auto& at = waitEnemyCreatPos.front())
            net.Instantiate(std::string(kWaitingBotPath) + LeafName(body.path), at->transform().position(),
                            glm::quat(1, 0, 0, 0));
        return;
    }
    for (const auto& at : waitEnemyCreatPos) {
        if (!at) continue;
        const glm::vec3 p = at->transform().position();
        std::erase_if(deathAIObjList, [](const cf::Ref<cf::GameObject>& o) { return !o; });
        if (deathAIObjList.empty()) {
            net.Instantiate(std::string(kBotPath) + LeafName(enemyPrefabs.front().path), p, glm::quat(1, 0, 0, 0));
            continue;
        }
        const auto* view = (*world().random().Pick(deathAIObjList))->GetComponent<NetworkView>();
        if (view) RPCSender::CallRPC<&OnlineControlSyem::SetAIActive>(View(), *this, RpcTargets::All, view->ViewId(), p);
    }
}

void OnlineControlSyem::SetAIActive(std::int32_t viewId, glm::vec3 ActivePos) {
    for (const auto& bot : deathAIObjList) {
        const auto* view = bot ? bot->GetComponent<NetworkView>() : nullptr;
        if (!view || view->ViewId() != viewId) continue;
        cf::GameObject& obj = *bot;
        // Its activation takes it out of the pool and makes it a live bot again.
        WakeBot(world(), obj, ActivePos);
        return;
    }
}

}  // namespace game
