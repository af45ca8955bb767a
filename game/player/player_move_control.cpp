#include "game/player/player_move_control.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_camera.h"
#include "game/player/player_settings.h"

namespace game {

NetworkView* PlayerMoveControl::View() const {
    return roomView ? roomView.get() : GetComponent<NetworkView>();
}

bool PlayerMoveControl::IsMine() const {
    const NetworkView* v = View();
    return v && v->ControlledLocally() && v->OwnerPresent();
}

MatchController* PlayerMoveControl::Match() const { return OnlineControlSyem::Instance(); }

void PlayerMoveControl::OnCreate() { OnCreateCommon(); }

void PlayerMoveControl::OnStart() {
    FirstRunCommon();
    roomView = GetComponent<NetworkView>();
    const bool mine = IsMine();
    auto& settings = world().settings();
    if (mine) {
        RPCSender::CallRPC<&PlayerMoveControl::SetRoleMaxHp>(roomView.get(), *this, RpcTargets::All,
                                                             keys::ChosenCharacterMaxHp(settings));
    }
    if (cf::GameObject* look = gameObject().FindDescendant("LookPos"); look && look != &gameObject()) lookPos = look;
    auto* control = OnlineControlSyem::Instance();
    const std::int32_t viewId = roomView ? roomView->ViewId() : 0;
    if (mine) {
        playerName = cf::Get(settings, keys::kPlayerName);
        if (control) control->playingCharacter = this;
        if (auto* cam = PlayerCamera::Instance()) cam->Begin = true;
        RPCSender::CallRPC<&PlayerMoveControl::Init>(roomView.get(), *this, RpcTargets::AllBuffered, playerName);
        gameObject().SetName("LocalPlayer" + std::to_string(viewId));
    } else {
        gameObject().SetName("RemotePlayer" + std::to_string(viewId));
    }
    if (control) control->playerObjList.emplace_back(&gameObject());
    handAttack();
    HelmetInit();
    if (mine) BindHudButtons();
    world().Log("player").info("{} ready ({})", gameObject().name(), mine ? "controlling copy" : "remote copy");
}

void PlayerMoveControl::OnFrame() {
    if (!roomView) {
        roomView = GetComponent<NetworkView>();
    } else {
        RemoveDepartedPlayer();
    }
    if (!IsMine()) {
        ReportRemoteCopy();
        return;
    }
    RunFrameSteps();
}

void PlayerMoveControl::ReportRemoteCopy() {
    constexpr float kReportDistance = 10;
    constexpr double kReportInterval = 1;
    const glm::vec3 at = transform().position();
    const double now = world().time().time;
    if (copyReported_ &&
        (glm::distance(at, copyReportedAt_) < kReportDistance || now - copyReportTime_ < kReportInterval))
        return;
    world().Log("player").info("{} {} ({:.1f}, {:.1f}, {:.1f})", gameObject().name(),
                               copyReported_ ? "moved to" : "seen at", at.x, at.y, at.z);
    copyReported_ = true;
    copyReportedAt_ = at;
    copyReportTime_ = now;
}

void PlayerMoveControl::RemoveDepartedPlayer() {
    // The master takes out the player of a participant who left; once only, and a player
    // already dead has been counted by its death.
    if (!Net(world()).IsMasterClient() || roomView->OwnerPresent() || isDeath) return;
    if (auto* control = OnlineControlSyem::Instance()) {
        control->AliveCount(control->AliveCount() - 1);
        control->SendAliveCount();
    }
    isDeath = true;
    world().Log("player").info("{} left the room; removed", gameObject().name());
    Net(world()).Destroy(gameObject());
}

void PlayerMoveControl::OnPhysicsStep() {
    if (!isDrive && IsMine()) Move();
}

void PlayerMoveControl::OnDestroy() {
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    auto& list = control->playerObjList;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const cf::Ref<cf::GameObject>& o) { return !o || o.get() == &gameObject(); }),
               list.end());
}

// ---------------------------------------------------------------- receivers

void PlayerMoveControl::Init(std::string PlayerName) {
    playerName = std::move(PlayerName);
    auto* control = OnlineControlSyem::Instance();
    if (!control || control->isWait) return;
    if (auto* relay = GameControlReceiver::_instance()) relay->useNameList.push_back(playerName);
}

void PlayerMoveControl::SetRoleMaxHp(std::int32_t _maxhp) {
    if (_maxhp <= 0) return;  // a maximum that would leave the player dead on arrival
    maxHp = static_cast<float>(_maxhp);
    Hp = maxHp;
}

void PlayerMoveControl::DestroyParachute() {
    if (parachuteTemp) world().Destroy(*parachuteTemp);
}

void PlayerMoveControl::SetDriveOn(bool IsInTank) {
    isDrive = true;
    inTank = IsInTank;
    transform().SetLocalScale(glm::vec3(0.1f));
    SetAnimFloat("Speed", 0);
    if (player) player->SetEnabled(false);
}

void PlayerMoveControl::SetDriveOff() {
    isDrive = inTank = false;
    // Character 2 is drawn at twice the size, the others at 0.8.
    transform().SetLocalScale(glm::vec3(PrefabID == 2 ? 2.0f : 0.8f));
    if (player) player->SetEnabled(true);
}

void PlayerMoveControl::TakeDamage(float damage) {
    // The local form: only the owner's copy applies it. Armour, the shield and death are
    // the damage code's; here only health is lowered.
    if (!IsMine() || !std::isfinite(damage) || damage < 0) return;
    Hp -= damage;
}

// ---------------------------------------------------------------- twin differences

void PlayerMoveControl::SendWeaponShow(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetWeaponShow>(View(), *this, RpcTargets::All, id, state);
}

void PlayerMoveControl::SendBackWeapon(std::int32_t id, bool state) {
    RPCSender::CallRPC<&PlayerMoveControl::SetBackWeapon>(View(), *this, RpcTargets::All, id, state);
}

void PlayerMoveControl::RemoveSkyDiveMount() {
    RPCSender::CallRPC<&PlayerMoveControl::DestroyParachute>(View(), *this, RpcTargets::All);
}

void PlayerMoveControl::AnnounceBegin() {
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(control->View(), *control, RpcTargets::All, true);
}

void PlayerMoveControl::Describe(cf::TypeBuilder<PlayerMoveControl>& t) {
    // Each receiver stands in the remote-call catalogue with these parameter types.
    GAME_RPC_RECEIVER(PlayerMoveControl, Init);
    GAME_RPC_RECEIVER(PlayerMoveControl, SetRoleMaxHp);
    GAME_RPC_RECEIVER(PlayerMoveControl, DestroyParachute);
    GAME_RPC_RECEIVER(PlayerMoveControl, SetDriveOn);
    GAME_RPC_RECEIVER(PlayerMoveControl, SetDriveOff);
    GAME_RPC_RECEIVER(PlayerMoveControl, SetWeaponShow);
    GAME_RPC_RECEIVER(PlayerMoveControl, SetBackWeapon);
    t.Base<PlayerCore>();
    CF_FIELD(t, PrefabID);
    CF_METHOD(t, Init);
    CF_METHOD(t, SetRoleMaxHp);
    CF_METHOD(t, DestroyParachute);
    CF_METHOD(t, SetDriveOn);
    CF_METHOD(t, SetDriveOff);
    CF_METHOD(t, SetWeaponShow);
    CF_METHOD(t, SetBackWeapon);
}

}  // namespace game
