/*
 * Passes match state between the clients of a room and hands it to the match controller of the
 * active scene. The Send methods address the receivers on all clients through one network view,
 * and the receivers mostly just store what arrives. OnSceneLoaded puts the stored state to use:
 * the master's arrival in the match scene calls the others on, and a client arriving there takes
 * its zone from the centre index received earlier.
 */
#include "game/online/game_control_receiver.h"

#include <algorithm>

#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

void GameControlReceiver::OnCreate() { view_ = GetComponent<NetworkView>(); }

// Looks the view up again when OnCreate found none or the reference has since gone empty. The
// result can still be null.
NetworkView* GameControlReceiver::View() {
    if (!view_) view_ = GetComponent<NetworkView>();
    return view_.get();
}

// Compares exactly, so names differing only in case count as different.
bool GameControlReceiver::IsCurNameRepeat(const std::string& CurName) const {
    return std::find(useNameList.begin(), useNameList.end(), CurName) != useNameList.end();
}

void GameControlReceiver::SendGoToMainScene() {
    RPCSender::CallRPC<&GameControlReceiver::GoToMainScene>(View(), *this, RpcTargets::All);
}

void GameControlReceiver::SendDuQuan(std::int32_t DuQuanIndex) {
    RPCSender::CallRPC<&GameControlReceiver::OnGetDuQuan>(View(), *this, RpcTargets::All, DuQuanIndex);
}

void GameControlReceiver::SendPlanePos(glm::vec3 PlanePos) {
    RPCSender::CallRPC<&GameControlReceiver::OnGetPlanePos>(View(), *this, RpcTargets::All, PlanePos);
}

void GameControlReceiver::SendPlaneLeftRight(glm::vec3 LeftPos, glm::vec3 RightPos) {
    RPCSender::CallRPC<&GameControlReceiver::OnGetPlaneLeftRight>(View(), *this, RpcTargets::All, LeftPos, RightPos);
}

void GameControlReceiver::OnGetPlaneLeftRight(glm::vec3 LeftPos, glm::vec3 RightPos) {
    planeLeft = LeftPos;
    planeRight = RightPos;
}

void GameControlReceiver::GoToMainScene() {
    // Only a controller still in the waiting room goes on to the match.
    if (gameControl && gameControl->isWait) gameControl->GoToMainScene();
}

void GameControlReceiver::TakeStartZone(OnlineControlSyem& control) {
    // An index this scene has no centre for keeps the zone the controller had.
    const auto& centres = control.duQuanPos;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With 5 centres, 0 to 4 pass.
    if (duQuanIndex < 0 || static_cast<std::size_t>(duQuanIndex) >= centres.size()) {
        world().Log("match").warn("start centre {} is not among the {} of this scene; the bot zone stays", duQuanIndex,
                                  centres.size());
        return;
    }
    // An entry can be an empty reference; then the controller's triggerID is left alone.
    if (const auto& centre = centres[static_cast<std::size_t>(duQuanIndex)]) ZoneOf(*centre, control.triggerID);
}

// Counts from this client's own player list, so the number holds only for the moment of the call.
void GameControlReceiver::GetConnectPlayer() {
    connectPlayer = static_cast<std::int32_t>(Net(world()).client().Players().size());
}

void GameControlReceiver::OnSceneLoaded() {
    // Must come before the scene checks: the controller of the previous scene is no longer the
    // right one, and the new scene may have none, hence the null tests.
    gameControl = world().FindComponentOfType<OnlineControlSyem>();
    const std::string& scene = world().activeScene();
    if (scene == "MainScene") {
        if (Net(world()).IsMasterClient()) SendGoToMainScene();
        else if (gameControl) TakeStartZone(*gameControl);
    }
    // The waiting room and the match scene are not listed here, so names collected in the waiting
    // room last into the match.
    if (scene == "BeginScene" || scene == "LoadingScene") useNameList.clear();
}

void GameControlReceiver::Describe(cf::TypeBuilder<GameControlReceiver>& t) {
    CF_FIELD(t, useNameList);
    CF_FIELD(t, connectPlayer);
    CF_FIELD(t, gameControl);
    CF_FIELD(t, duQuanIndex);
    CF_FIELD(t, planePos);
    CF_FIELD(t, planeLeft);
    CF_FIELD(t, planeRight);
    // The methods that the Send calls name are registered here as receivers, and GetConnectPlayer
    // with them.
    GAME_RPC_RECEIVER(t, GameControlReceiver, OnGetDuQuan);
    GAME_RPC_RECEIVER(t, GameControlReceiver, OnGetPlanePos);
    GAME_RPC_RECEIVER(t, GameControlReceiver, OnGetPlaneLeftRight);
    GAME_RPC_RECEIVER(t, GameControlReceiver, GoToMainScene);
    GAME_RPC_RECEIVER(t, GameControlReceiver, GetConnectPlayer);
}

}  // namespace game
