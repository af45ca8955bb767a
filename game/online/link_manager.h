#pragma once
// The connection manager: the game's one contact with the room service's connection and
// rooms. It connects with the lobby name as its version string, joins the first open room
// of the lobby that still has space or creates one of up to 100 players, tells the loader
// when a room has been joined, keeps the room's incoming traffic paused until the waiting
// room has loaded, and sends the player back to the menu when the connection fails. It
// also carries the solo choice of the menu. One lives from the start-up scene on.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/net/net_client.h"
#include "engine/settings/setting_key.h"

namespace game {

namespace keys {
// 1 after a lost or failed connection: the menu shows its notice and clears it.
inline constexpr cf::SettingKey<std::int32_t> kIsDisconnect{"isDisconnect", 0};
}  // namespace keys

// A parameterless event whose subscribers come and go by the id they were given.
class JoinedRoomDelegate {
public:
    using Handler = std::function<void()>;
    int Add(Handler h) {
        handlers_.emplace_back(++next_, std::move(h));
        return next_;
    }
    void Remove(int id) { std::erase_if(handlers_, [id](const auto& p) { return p.first == id; }); }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void Raise() const {
        // A copy: a handler may remove itself.
        const auto copy = handlers_;
        for (const auto& [id, h] : copy) h();
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 0;
};

class LinkManager : public cf::Component, public cf::SingleInstance<LinkManager> {
public:
    static LinkManager* _instance() { return Instance(); }

    // Rooms this client creates: "GameRoom" and 10 characters of this alphabet.
    static constexpr std::string_view kRoomPrefix = "GameRoom";
    static constexpr int kRoomNameLength = 10;
    static constexpr std::int32_t kMaxPlayers = 100;
    static constexpr float kRetrySeconds = 0.5f;

    // The version string handed to the service: clients with different values never see
    // each other's rooms (scene value).
    std::string lobbyName;
    JoinedRoomDelegate OnJoinedRoomEvent;
    // The lobby's room list as last read when looking for a room.
    std::vector<cf::NetRoomInfo> roomInfos;
    std::string randomStr = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The player chose to play without the network (set by the menu).
    bool SoloMode = false;

    void StartConnect();
    // Joins the first open room with space in list order, else creates one; waits for the
    // service to be ready, retrying every half second.
    void CreateOrJoinRoom();
    std::string GetRandomString();
    void CloseGameRoom();

    // The service's notifications.
    void OnJoinedLobby();
    void OnLeftLobby();
    void OnJoinedRoom();
    void OnJoinRoomFailed(cf::Reason why);
    void OnCreateRoomFailed(cf::Reason why);
    void OnLeftRoom();
    void OnConnectionFail(cf::Reason why);

    void OnCreate();
    void OnDestroy();
    void OnSceneLoaded();
    void OnFocus(bool focused);
    static void Describe(cf::TypeBuilder<LinkManager>& t);

private:
    void CreateRoom();
};

}  // namespace game

// A listed room as snapshots show it and test scenes give it.
template <>
struct cf::FieldCodec<cf::NetRoomInfo> {
    static std::string Read(const nlohmann::json& j, cf::NetRoomInfo& out, cf::LoadContext&) {
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return "a room with a name";
        cf::NetRoomInfo r;
        r.name = j["name"].get<std::string>();
        r.player_count = j.value("player_count", 0);
        r.max_players = j.value("max_players", 0);
        r.open = j.value("open", true);
        r.visible = j.value("visible", true);
        out = std::move(r);
        return {};
    }
    static nlohmann::json Write(const cf::NetRoomInfo& r) {
        return {{"name", r.name}, {"player_count", r.player_count}, {"max_players", r.max_players}, {"open", r.open},
                {"visible", r.visible}};
    }
};
