/*
 * Takes the player from connecting to a joined room by reacting to the room service's
 * notifications. StartConnect leads to OnJoinedLobby, which schedules CreateOrJoinRoom; that joins
 * a listed room or creates one, and a failed join falls back to creating. OnJoinedRoom pauses
 * incoming traffic and raises the event, and OnSceneLoaded lifts the pause in the waiting room.
 * What a step does often depends on the active scene, so the scene names here must match the real
 * ones.
 */
#include "game/online/link_manager.h"

#include "engine/settings/stored_settings.h"
#include "game/core/character_settings.h"
#include "game/online/net.h"

namespace game {

namespace {
constexpr std::string_view kLoadingScene = "LoadingScene";
constexpr std::string_view kWaitScene = "WaitScene";
constexpr std::string_view kMenuScene = "BeginScene";
}  // namespace

void LinkManager::OnCreate() {
    // The service's notifications reach this component while it lives; a destroyed manager
    // leaves none behind.
    cf::Ref<LinkManager> self(this);
    auto& ev = Net(world()).events;
    ev.joinedLobby = [self] {
        if (self) self->OnJoinedLobby();
    };
    ev.leftLobby = [self] {
        if (self) self->OnLeftLobby();
    };
    ev.joinedRoom = [self] {
        if (self) self->OnJoinedRoom();
    };
    ev.joinFailed = [self](cf::Reason r) {
        if (self) self->OnJoinRoomFailed(r);
    };
    ev.createFailed = [self](cf::Reason r) {
        if (self) self->OnCreateRoomFailed(r);
    };
    ev.leftRoom = [self] {
        if (self) self->OnLeftRoom();
    };
    ev.connectionFailed = [self](cf::Reason r) {
        if (self) self->OnConnectionFail(r);
    };
}

void LinkManager::OnDestroy() {
    // Only the registered instance clears the handlers; another LinkManager being destroyed must
    // not cut off the live one.
    if (Instance() == this) Net(world()).events = {};
}

void LinkManager::StartConnect() {
    auto& net = Net(world());
    // Works on a copy, so the defaults stay unchanged for the next connection.
    cf::NetSettings settings = net.defaults;
    settings.app_version = lobbyName;
    settings.player_name = cf::Get(world().settings(), keys::kPlayerName);
    // The lobby is joined by the service itself once connected. A player's objects stay
    // in the room when it leaves: the room service keeps them unless the master removes them.
    settings.auto_join_lobby = true;
    // A refused attempt is only logged; nothing here tries again.
    if (!net.client().Connect(settings)) world().Log("network").warn("cannot connect to the room service");
}

std::string LinkManager::GetRandomString() {
    std::string out;
    // An empty alphabet has no character to pick, so the index below would be out of range. The
    // room name is then the bare prefix.
    if (randomStr.empty()) return out;
    for (int i = 0; i < kRoomNameLength; ++i)
        out += randomStr[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(randomStr.size())))];
    return out;
}

void LinkManager::CreateRoom() {
    cf::NetRoomOptions options;
    options.max_players = kMaxPlayers;
    options.visible = true;
    options.open = true;
    const std::string name = std::string(kRoomPrefix) + GetRandomString();
    world().Log("network").info("creating room \"{}\"", name);
    // The outcome arrives later as a notification: OnJoinedRoom or OnCreateRoomFailed.
    Net(world()).client().CreateRoom(name, options);
}

void LinkManager::CreateOrJoinRoom() {
    auto& client = Net(world()).client();
    if (!client.IsConnectedAndReady()) {
        // Calls itself again after the delay, with no limit on the number of tries, for as long as
        // the client is not ready.
        CallLater<&LinkManager::CreateOrJoinRoom>(kRetrySeconds);
        return;
    }
    // This list is a snapshot, so a room can fill up or close before the join reaches the service;
    // OnJoinRoomFailed then creates one instead. A room at 100 of 100 is passed over, one at 99 of
    // 100 is joined.
    roomInfos = client.RoomList();
    for (const auto& room : roomInfos) {
        // A room without a maximum (0) is never joined: no count is below it.
        if (room.open && room.player_count < room.max_players) {
            world().Log("network").info("joining room \"{}\" ({} of {})", room.name, room.player_count, room.max_players);
            client.JoinRoom(room.name);
            return;
        }
    }
    CreateRoom();
}

// A closed room fails the open test in CreateOrJoinRoom, so clients searching later pass it by.
void LinkManager::CloseGameRoom() { Net(world()).client().SetRoomOpen(false); }

void LinkManager::OnJoinedLobby() {
    world().Log("network").info("OnJoinedLobby!!!");
    auto& client = Net(world()).client();
    // The scene tells the two cases apart: in the loading scene the player is looking for a match,
    // anywhere else the lobby is of no further use and the connection is dropped.
    if (world().activeScene() == kLoadingScene) {
        cf::Set(world().settings(), keys::kIsDisconnect, 0);
        CallLater<&LinkManager::CreateOrJoinRoom>(kRetrySeconds);
    } else if (client.State() != cf::NetState::Disconnected) {
        // Back in the lobby after a match: nothing to look for there.
        client.Disconnect();
    }
}

void LinkManager::OnLeftLobby() { world().Log("network").info("OnLeftLobby!!!"); }

void LinkManager::OnLeftRoom() { world().Log("network").info("OnLeftRoom!!!"); }

void LinkManager::OnJoinedRoom() {
    auto& net = Net(world());
    // The room's history waits until the waiting room's components exist.
    net.SetIncomingPaused(true);
    if (const auto* room = net.client().Room())
        world().Log("network").info("joined room \"{}\" as player {}{}", room->name, net.client().LocalActor(),
                                    net.IsMasterClient() ? ", the master client" : "");
    if (!OnJoinedRoomEvent.empty()) OnJoinedRoomEvent.Raise();
}

// Goes straight to creating a room without trying the rest of the list, so one failed join cannot
// lead to a chain of them.
void LinkManager::OnJoinRoomFailed(cf::Reason why) {
    world().Log("network").info("joining a room failed ({}); creating one", cf::rooms::ReasonName(why));
    CreateRoom();
}

void LinkManager::OnCreateRoomFailed(cf::Reason why) {
    // The loader's time-out takes the player offline.
    world().Log("network").info("creating a room failed ({})", cf::rooms::ReasonName(why));
}

void LinkManager::OnConnectionFail(cf::Reason why) {
    world().Log("network").warn("{}", cf::rooms::ReasonName(why));
    // Set before the menu loads, so the menu finds the flag already at 1. A player who is in the
    // menu already stays there without a reload.
    cf::Set(world().settings(), keys::kIsDisconnect, 1);
    if (world().activeScene() != kMenuScene) world().LoadScene(kMenuScene);
}

void LinkManager::OnSceneLoaded() {
    auto& net = Net(world());
    // Scenes other than the waiting room leave the pause in place, and without a pause there is
    // nothing to lift.
    if (net.IsIncomingPaused() && world().activeScene() == kWaitScene) net.SetIncomingPaused(false);
}

// Regaining focus withdraws a pending disconnect notice; losing focus changes nothing.
void LinkManager::OnFocus(bool focused) {
    if (focused) cf::Set(world().settings(), keys::kIsDisconnect, 0);
}

void LinkManager::Describe(cf::TypeBuilder<LinkManager>& t) {
    CF_FIELD(t, lobbyName);
    // The elements go through the FieldCodec in the header. A room given there without counts has
    // 0 of 0 players, so CreateOrJoinRoom never joins it.
    CF_FIELD(t, roomInfos);
    CF_FIELD(t, randomStr);
    CF_FIELD(t, SoloMode);
    CF_METHOD(t, CreateOrJoinRoom);
    CF_METHOD(t, StartConnect);
    CF_METHOD(t, CloseGameRoom);
}

}  // namespace game
