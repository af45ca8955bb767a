#pragma once
// The room server's own state: clients, lobbies, rooms and what each client has queued.
// Private to the server's sources; server.cpp holds the transport and the tick,
// room_handlers.cpp what each message does.
#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/rooms/peer_queue.h"
#include "protocol/rooms/messages.h"
#include "services/rooms/server.h"

namespace cf::rooms {

struct Bucket {
    double tokens = 0;
    double rate = 0;
    double burst = 0;
    Clock::time_point last{};

    void Reset(double r, double b, Clock::time_point now) {
        rate = r;
        burst = b;
        tokens = b;
        last = now;
    }
    bool Take(double n, Clock::time_point now) {
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        tokens = std::min(burst, tokens + rate * dt) - n;
        return tokens >= 0;
    }
};

struct Room;

struct Client {
    uint32_t id = 0;
    ENetPeer* peer = nullptr;
    bool greeted = false;
    bool kicked = false;
    std::string app_version;
    std::string name;
    bool in_lobby = false;
    Room* room = nullptr;
    int32_t actor = 0;
    Bucket messages;
    Bucket bytes;
    Bucket joins;
    PeerQueue queue;
    std::set<std::string, std::less<>> logged;
};

struct Object {
    int32_t owner = 0;  // 0: the room's
    std::vector<int32_t> view_ids;
};

struct ViewRecord {
    int32_t root = 0;
    std::string carrier;
};

// One kept message of the room's history, already packed as a late joiner receives it.
struct HistoryEntry {
    bool creation = false;
    bool removal = false;  // a scene object the master destroyed: it stays gone for late joiners
    int32_t view = 0;  // the view a call travels on, or the root of a created object
    SharedPacket packet;
};

// The newest sample of a view in this relay period, the animator values that changed in
// it, and who sent it: the relay never sends a client its own samples.
struct PendingState {
    wire::StateEntry entry;
    wire::ParamMemory params;
    uint32_t changed = 0;
    int32_t from = 0;
};

struct Room {
    std::string name;
    std::string app_version;
    int32_t max_players = 0;
    bool open = true;
    bool visible = true;
    int32_t next_actor = 1;
    int32_t master = 0;
    std::vector<Client*> members;  // ascending actor numbers: joins only ever append
    std::unordered_map<int32_t, Object> objects;  // by root view id
    std::unordered_map<int32_t, ViewRecord> views;
    std::vector<HistoryEntry> history;
    std::size_t history_bytes = 0;
    int32_t next_room_view = kRoomViewIdBase;
    std::vector<PendingState> pending_state;
    std::unordered_map<int32_t, std::size_t> pending_index;  // view -> slot in pending_state

    int32_t Cap() const { return max_players > 0 ? max_players : kMaxPlayersPerRoom; }
    bool Present(int32_t actor) const {
        return std::any_of(members.begin(), members.end(), [&](const Client* c) { return c->actor == actor; });
    }
    int32_t ControllerOf(int32_t owner) const { return owner != 0 && Present(owner) ? owner : master; }
    // Drops the kept messages that match, keeping the byte count.
    template <class Pred>
    void EraseHistory(Pred pred) {
        std::erase_if(history, [&](const HistoryEntry& h) {
            if (!pred(h)) return false;
            history_bytes -= h.packet.size();
            return true;
        });
    }
};

struct Lobby {
    std::vector<std::unique_ptr<Room>> rooms;  // creation order is the listing order
    std::size_t users = 0;                     // greeted clients of this app version
    bool dirty = false;
    Clock::time_point last_list{};
};

struct Server::Impl {
    ServerConfig config;
    QueueLimits limits;
    ENetHost* host = nullptr;
    uint16_t port = 0;
    ServerStats stats;
    std::unordered_map<uint32_t, std::unique_ptr<Client>> clients;
    std::map<std::string, Lobby, std::less<>> lobbies;
    std::size_t room_count = 0;
    uint32_t next_client_id = 1;
    uint64_t room_serial = 0;
    Clock::time_point now{};  // the current tick's time
    Clock::time_point next_state_flush{};
    std::vector<uint8_t> scratch;
    std::mt19937 loss_rng{0x5eed};

    explicit Impl(ServerConfig c);

    // ---- sending: everything goes through the client's queue --------------------------

    template <class M>
    bool Pack(const M& message, std::vector<uint8_t>& out) {
        wire::Error error;
        if (wire::Encode(message, out, error)) return true;
        spdlog::error("cannot pack {}: {}", M::kName, error.Message());
        return false;
    }
    template <class M>
    SharedPacket Packet(const M& message, bool reliable) {
        if (!Pack(message, scratch)) return {};
        return SharedPacket::Make(scratch, reliable);
    }
    // Queued to leave at the end of the tick, or after the configured latency; an
    // unreliable one may be lost on purpose when a loss rate is configured.
    void Queue(Client& to, const SharedPacket& packet, bool reliable);
    template <class M>
    void Send(Client& to, const M& message) {
        Queue(to, Packet(message, true), true);
    }
    template <class M>
    void SendToRoom(Room& room, const M& message, const Client* except) {
        SharedPacket packet = Packet(message, true);
        for (Client* c : room.members) {
            if (c != except) Queue(*c, packet, true);
        }
    }
    void SendRoomList(Lobby& lobby, std::span<Client* const> to);

    // ---- bookkeeping ------------------------------------------------------------------

    void LogDrop(Client& c, std::string_view what, std::string_view reason, std::string_view detail);
    void DropCall(Client& c, std::string_view method, const CallVerdict& verdict);
    void Kick(Client& c, Reason reason, std::string_view detail);
    // Ends a client that does not read at once, freeing what the transport holds for it.
    void DropSlowClient(Client& c, std::string_view detail);
    Lobby& LobbyOf(const Client& c) { return lobbies[c.app_version]; }
    Room* FindRoom(const Client& c, std::string_view name);
    void Enter(Client& c, Room& room, bool created);
    void LeaveRoom(Client& c);
    void Refuse(Client& c, RoomOp op, Reason reason) { Send(c, wire::RoomRefused{.operation = op, .reason = reason}); }
    Reason Admits(const Room& r) const;
    bool TakeJoin(Client& c);

    struct ViewFacts {
        std::string_view carrier;
        int32_t owner = 0;
        int32_t root = 0;
    };
    std::optional<ViewFacts> FindView(const Room& room, int32_t id) const;

    // ---- message handlers (room_handlers.cpp) -------------------------------------------

    void On(Client& c, const wire::Hello&);
    void On(Client& c, const wire::JoinLobby&);
    void On(Client& c, const wire::LeaveLobby&);
    void On(Client& c, const wire::CreateRoom& m);
    void On(Client& c, const wire::JoinRoom& m);
    void On(Client& c, const wire::JoinFirstOpenRoom&);
    void On(Client& c, const wire::LeaveRoom&);
    void On(Client& c, const wire::SetRoomFlags& m);
    void On(Client& c, const wire::CreateObject& m);
    void On(Client& c, const wire::DestroyObject& m);
    void DestroySceneObject(Client& c, Room& room, int32_t view_id);
    void On(Client& c, const wire::ClearBufferedCalls& m);
    void On(Client& c, const wire::Call& m);
    void On(Client& c, const wire::State& m);
    void DropCreation(Client& c, std::string_view why, std::string_view detail);
    void RefuseCreation(Client& c, int32_t root, Reason reason);

    // ---- transport and the tick (server.cpp) --------------------------------------------

    void OnConnect(ENetPeer* peer);
    void OnDisconnect(ENetPeer* peer);
    void OnPacket(ENetPeer* peer, std::span<const uint8_t> bytes);
    void Handle(ENetEvent& ev);
    void FlushState();
    void FlushRoomLists();
    void Periodic();
    // Hands every client's due messages to the transport, then sends them in one flush.
    void Drain();
};

}  // namespace cf::rooms
