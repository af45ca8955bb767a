/*
 * Runs a networked player through its life in the room, with IsMine dividing the copy this client
 * controls from the remote ones. At the start the controlling copy sends its health and name by
 * RPC, and each copy enters the shared playerObjList, which it leaves again when destroyed. After
 * that only the controlling copy runs the frame steps and moves, while remote copies just log
 * where they are. The master also takes out players whose owner has left. Methods called by RPC
 * are registered in Describe.
 */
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
#include "game/player/shop_show.h"

namespace game {

// Before OnStart has filled roomView the component is looked up on each call, so this also works
// early. It may still return null.
NetworkView* PlayerMoveControl::View() const {
    return roomView ? roomView.get() : GetComponent<NetworkView>();
}

// The owner must be present as well: a player left behind is not driven by a client that merely
// holds control of its view.
bool PlayerMoveControl::IsMine() const {
    const NetworkView* v = View();
    return v && v->ControlledLocally() && v->OwnerPresent();
}

MatchController* PlayerMoveControl::Match() const { return OnlineControlSyem::Instance(); }

void PlayerMoveControl::OnCreate() {
    OnCreateCommon();
    // Health starts at the template's maximum until the owner's SetRoleMaxHp, which reaches
    // only the clients already in the room: a copy made for a later joiner reads a living player.
    Hp = maxHp;
}

void PlayerMoveControl::OnStart() {
    FirstRunCommon();
    roomView = GetComponent<NetworkView>();
    const bool mine = IsMine();
    auto& settings = world().settings();
    if (mine) {
        RPCSender::CallRPC<&PlayerMoveControl::SetRoleMaxHp>(roomView.get(), *this, RpcTargets::All,
                                                             keys::ChosenCharacterMaxHp(settings));
    }
    // The player object itself is not accepted as its own look point; in that case lookPos keeps
    // its former value.
    if (cf::GameObject* look = gameObject().FindDescendant("LookPos"); look && look != &gameObject()) lookPos = look;
    auto* control = OnlineControlSyem::Instance();
    const std::int32_t viewId = roomView ? roomView->ViewId() : 0;
    if (mine) {
        playerName = cf::Get(settings, keys::kPlayerName);
        if (control) control->playingCharacter = this;
        if (auto* cam = PlayerCamera::Instance()) cam->Begin = true;
        // Buffered, so clients that join later still receive the name.
        RPCSender::CallRPC<&PlayerMoveControl::Init>(roomView.get(), *this, RpcTargets::AllBuffered, playerName);
        gameObject().SetName("LocalPlayer" + std::to_string(viewId));
    } else {
        gameObject().SetName("RemotePlayer" + std::to_string(viewId));
    }
    if (control) control->playerObjList.emplace_back(&gameObject());
    HelmetInit();
    handAttack();
    if (mine) BindHudButtons();
    world().Log("player").info("{} ready ({})", gameObject().name(), mine ? "controlling copy" : "remote copy");
}

void PlayerMoveControl::OnFrame() {
    // If there was no view at the start, it is looked for again in each frame, and the check for a
    // departed owner waits until the next one.
    if (!roomView) {
        roomView = GetComponent<NetworkView>();
    } else {
        // Must come before the test below: a player whose owner has left is never ours, so the
        // method would return before reaching it.
        RemoveDepartedPlayer();
    }
    if (!IsMine()) {
        ReportRemoteCopy();
        return;
    }
    RunFrameSteps();
}

// After the first sighting a line needs both 10 units of distance and one second since the last
// line. A copy that moves 12 units in half a second is logged only when the second is over, and
// one that has moved 9 units stays silent however long it takes.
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
        // The new count is stored first, so that the call after it sends the lowered number.
        control->AliveCount(control->AliveCount() - 1);
        control->SendAliveCount();
    }
    // Marks the player as counted, so that another frame before the object is gone does not lower
    // the count again.
    isDeath = true;
    world().Log("player").info("{} left the room; removed", gameObject().name());
    Net(world()).Destroy(gameObject());
}

void PlayerMoveControl::OnPhysicsStep() {
    // Inside a vehicle the body does not move by itself, and remote copies are not moved from
    // here.
    if (!isDrive && IsMine()) Move();
}

void PlayerMoveControl::OnDestroy() {
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    auto& list = control->playerObjList;
    // Besides this player, references that have become empty are dropped, so the list does not
    // keep objects destroyed elsewhere.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const cf::Ref<cf::GameObject>& o) { return !o || o.get() == &gameObject(); }),
               list.end());
}

// ---------------------------------------------------------------- the room

void PlayerMoveControl::Init(std::string PlayerName) {
    playerName = std::move(PlayerName);
    auto* control = OnlineControlSyem::Instance();
    // While the controller is waiting the name is kept on the player but not added to the relay's
    // list.
    if (!control || control->isWait) return;
    if (auto* relay = GameControlReceiver::_instance()) relay->useNameList.push_back(playerName);
}

void PlayerMoveControl::AnnounceBegin() {
    auto* control = OnlineControlSyem::Instance();
    if (!control) return;
    RPCSender::CallRPC<&OnlineControlSyem::SetBegin>(control->View(), *control, RpcTargets::All, true);
}

void PlayerMoveControl::Describe(cf::TypeBuilder<PlayerMoveControl>& t) {
    t.Base<PlayerCore>();
    CF_FIELD(t, PrefabID);
    CF_FIELD(t, Hp);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, Init);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetRoleMaxHp);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, DestroyParachute);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetParentSummon);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetDriveOn);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetDriveOff);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetWeaponShow);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetBackWeapon);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, ChangeGunModel);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SendWeaponAbout);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SentSoundDir);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, RPGShoot);
    CF_METHOD(t, ShootSoundDir);
    // Damage, death and equipment.
    CF_FIELD(t, rank);
    CF_FIELD(t, hurtTarget);
    CF_FIELD(t, lastHitEnemy);
    CF_FIELD(t, deathBody);
    CF_FIELD(t, lookPos);
    CF_FIELD(t, myHelmet);
    // The signature is spelled out to pick one form of the method, the one that kTakeNamedDamage
    // calls.
    GAME_RPC_RECEIVER_SIG(t, PlayerMoveControl, TakeDamage, void(float, std::string));
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetHurtUI);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, UpdateHP);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, AddKillCount);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, FakeAttack);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetInPoison);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetArValue);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, SetHlValue);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, EquipArmour);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, EquipHelmet);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, UnEquipArmour);
    GAME_RPC_RECEIVER(t, PlayerMoveControl, UnEquipHelmet);
    // Registered twice, once for each parameter list, so a change to either form has to be made in
    // its own entry.
    GAME_RPC_RECEIVER_SIG(t, PlayerMoveControl, CreatSceneObject, void(std::string, glm::vec3, glm::quat));
    GAME_RPC_RECEIVER_SIG(t, PlayerMoveControl, CreatSceneObject,
                          void(std::string, glm::vec3, glm::quat, float, float));
    GAME_RPC_RECEIVER(t, PlayerMoveControl, PlayerDropItem);
}

}  // namespace game
