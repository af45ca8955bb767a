#include "services/rooms/server.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "protocol/rooms/messages.h"

namespace cf::rooms {
namespace {

using Clock = std::chrono::steady_clock;

// State is relayed in packets small enough to never need fragmenting: a lost fragment
// would cost the whole packet.
constexpr std::size_t kStatePacketBudget = 1300;
// Distinct drop reasons logged per client before it goes quiet, so a client that
// invents method names cannot grow the log or the set without bound.
constexpr std::size_t kMaxLoggedDropKinds = 64;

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
    int32_t view = 0;  // the view a call travels on, or the root of a created object
    std::vector<uint8_t> packet;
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
    int32_t next_room_view = kRoomViewIdBase;
    std::vector<wire::StateEntry> pending_state;
    std::unordered_map<int32_t, std::size_t> pending_index;  // view -> slot in pending_state

    int32_t Cap() const { return max_players > 0 ? max_players : kMaxPlayersPerRoom; }
    bool Present(int32_t actor) const {
        return std::any_of(members.begin(), members.end(), [&](const Client* c) { return c->actor == actor; });
    }
    int32_t ControllerOf(int32_t owner) const { return owner != 0 && Present(owner) ? owner : master; }
};

struct Lobby {
    std::vector<std::unique_ptr<Room>> rooms;  // creation order is the listing order
    std::size_t users = 0;                     // greeted clients of this app version
    bool dirty = false;
    Clock::time_point last_list{};
};

template <class M>
std::string_view KindName(const M&) {
    return M::kName;
}

}  // namespace

struct Server::Impl {
    ServerConfig config;
    ENetHost* host = nullptr;
    uint16_t port = 0;
    ServerStats stats;
    std::unordered_map<uint32_t, std::unique_ptr<Client>> clients;
    std::map<std::string, Lobby, std::less<>> lobbies;
    std::size_t room_count = 0;
    uint32_t next_client_id = 1;
    uint64_t room_serial = 0;
    Clock::time_point next_state_flush{};
    std::vector<uint8_t> scratch;

    explicit Impl(ServerConfig c) : config(std::move(c)) {}

    // ---- sending ----------------------------------------------------------------------

    template <class M>
    bool Pack(const M& message, std::vector<uint8_t>& out) {
        wire::Error error;
        if (wire::Encode(message, out, error)) return true;
        spdlog::error("rooms: cannot pack {}: {}", M::kName, error.Message());
        return false;
    }

    static void SendPacket(std::span<Client* const> to, const uint8_t* data, std::size_t size, bool reliable) {
        if (to.empty()) return;
        ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return;
        for (Client* c : to) enet_peer_send(c->peer, reliable ? kReliableChannel : kStateChannel, packet);
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    template <class M>
    void Send(Client& to, const M& message) {
        if (!Pack(message, scratch)) return;
        Client* one[] = {&to};
        SendPacket(one, scratch.data(), scratch.size(), true);
    }

    template <class M>
    void SendToRoom(Room& room, const M& message, const Client* except) {
        if (!Pack(message, scratch)) return;
        std::vector<Client*> to;
        to.reserve(room.members.size());
        for (Client* c : room.members) {
            if (c != except) to.push_back(c);
        }
        SendPacket(to, scratch.data(), scratch.size(), true);
    }

    // ---- bookkeeping ------------------------------------------------------------------

    void LogDrop(Client& c, std::string_view what, std::string_view reason, std::string_view detail) {
        std::string key = std::string(what) + "|" + std::string(reason);
        if (c.logged.size() >= kMaxLoggedDropKinds || !c.logged.insert(key).second) return;
        spdlog::warn("rooms: dropped {} from client {} (actor {}): {}{}{}", what, c.id, c.actor, reason,
                     detail.empty() ? "" : ": ", detail);
    }

    void DropCall(Client& c, std::string_view method, const CallVerdict& verdict) {
        ++stats.calls_dropped;
        ++stats.drops_by_reason[static_cast<std::size_t>(verdict.drop)];
        LogDrop(c, method, CallDropName(verdict.drop), verdict.detail);
    }

    void Kick(Client& c, Reason reason, std::string_view detail) {
        if (c.kicked) return;
        spdlog::warn("rooms: disconnecting client {} ({}): {}{}{}", c.id, c.name, ReasonName(reason),
                     detail.empty() ? "" : ": ", detail);
        ++stats.kicks;
        LeaveRoom(c);
        c.in_lobby = false;
        c.kicked = true;
        enet_peer_disconnect(c.peer, static_cast<uint32_t>(reason));
    }

    Lobby& LobbyOf(const Client& c) { return lobbies[c.app_version]; }

    Room* FindRoom(const Client& c, std::string_view name) {
        auto it = lobbies.find(c.app_version);
        if (it == lobbies.end()) return nullptr;
        for (auto& r : it->second.rooms) {
            if (r->name == name) return r.get();
        }
        return nullptr;
    }

    void SendRoomList(Lobby& lobby, std::span<Client* const> to) {
        wire::RoomList list;
        for (const auto& r : lobby.rooms) {
            if (!r->visible) continue;
            if (list.rooms.size() == kMaxListedRooms) break;
            list.rooms.push_back({r->name, static_cast<int32_t>(r->members.size()), r->max_players, r->open, r->visible});
        }
        if (!Pack(list, scratch)) return;
        SendPacket(to, scratch.data(), scratch.size(), true);
    }

    // ---- rooms ------------------------------------------------------------------------

    void Enter(Client& c, Room& room, bool created) {
        c.room = &room;
        c.actor = room.next_actor++;
        c.in_lobby = false;
        room.members.push_back(&c);
        if (room.master == 0) room.master = c.actor;

        wire::RoomJoined joined;
        joined.name = room.name;
        joined.max_players = room.max_players;
        joined.open = room.open;
        joined.visible = room.visible;
        joined.created = created;
        joined.local_actor = c.actor;
        joined.master_actor = room.master;
        joined.next_room_view = room.next_room_view;
        for (const Client* m : room.members) joined.players.push_back({m->actor, m->name});
        Send(c, joined);
        // The joiner gets the room's past before anything live: each kept call comes
        // after the creation of the object it travels on, in the order they were sent.
        Client* one[] = {&c};
        for (const HistoryEntry& h : room.history) SendPacket(one, h.packet.data(), h.packet.size(), true);
        SendToRoom(room, wire::PlayerEntered{.player = {c.actor, c.name}}, &c);
        LobbyOf(c).dirty = true;
    }

    void LeaveRoom(Client& c) {
        Room* room = c.room;
        if (!room) return;
        c.room = nullptr;
        int32_t actor = c.actor;
        c.actor = 0;
        std::erase(room->members, &c);
        Lobby& lobby = LobbyOf(c);
        lobby.dirty = true;
        if (room->members.empty()) {
            std::erase_if(lobby.rooms, [&](const auto& r) { return r.get() == room; });
            --room_count;
            return;
        }
        // The leaver's objects stay; their control passes to the master by the rule in
        // Room::ControllerOf. Every client sees the departure and then the new master at
        // the same place in its stream.
        SendToRoom(*room, wire::PlayerLeft{.actor = actor}, nullptr);
        if (room->master == actor) {
            room->master = room->members.front()->actor;
            SendToRoom(*room, wire::MasterSwitched{.actor = room->master}, nullptr);
        }
    }

    void Refuse(Client& c, RoomOp op, Reason reason) { Send(c, wire::RoomRefused{.operation = op, .reason = reason}); }

    // ---- message handlers ---------------------------------------------------------------

    void On(Client& c, const wire::Hello&) { Kick(c, Reason::ProtocolViolation, "second hello"); }

    void On(Client& c, const wire::JoinLobby&) {
        if (c.room) {
            LogDrop(c, "JoinLobby", "in a room", "");
            return;
        }
        c.in_lobby = true;
        Send(c, wire::LobbyJoined{});
        Client* one[] = {&c};
        SendRoomList(LobbyOf(c), one);
    }

    void On(Client& c, const wire::LeaveLobby&) {
        c.in_lobby = false;
        Send(c, wire::LobbyLeft{});
    }

    void On(Client& c, const wire::CreateRoom& m) {
        if (c.room) return Refuse(c, RoomOp::Create, Reason::AlreadyInRoom);
        std::string name = m.name;
        if (name.empty()) {
            do {
                name = "Room" + std::to_string(++room_serial);
            } while (FindRoom(c, name));
        } else if (FindRoom(c, name)) {
            return Refuse(c, RoomOp::Create, Reason::RoomNameTaken);
        }
        if (room_count >= static_cast<std::size_t>(config.max_rooms)) return Refuse(c, RoomOp::Create, Reason::TooManyRooms);
        auto room = std::make_unique<Room>();
        room->name = std::move(name);
        room->app_version = c.app_version;
        room->max_players = m.max_players;
        room->open = m.open;
        room->visible = m.visible;
        Room& r = *room;
        LobbyOf(c).rooms.push_back(std::move(room));
        ++room_count;
        Enter(c, r, true);
    }

    Reason Admits(const Room& r) const {
        if (!r.open) return Reason::RoomClosed;
        if (static_cast<int32_t>(r.members.size()) >= r.Cap() || r.next_actor > kMaxActorNumber) return Reason::RoomFull;
        return Reason::None;
    }

    void On(Client& c, const wire::JoinRoom& m) {
        if (c.room) return Refuse(c, RoomOp::Join, Reason::AlreadyInRoom);
        Room* room = FindRoom(c, m.name);
        if (!room) return Refuse(c, RoomOp::Join, Reason::RoomNotFound);
        if (Reason why = Admits(*room); why != Reason::None) return Refuse(c, RoomOp::Join, why);
        Enter(c, *room, false);
    }

    void On(Client& c, const wire::JoinFirstOpenRoom&) {
        if (c.room) return Refuse(c, RoomOp::JoinFirstOpen, Reason::AlreadyInRoom);
        // The same walk the game makes over the list: a room whose maximum is 0 (no limit
        // set) never qualifies, since no player count is below 0.
        for (auto& r : LobbyOf(c).rooms) {
            if (r->visible && r->open && static_cast<int32_t>(r->members.size()) < r->max_players &&
                Admits(*r) == Reason::None) {
                return Enter(c, *r, false);
            }
        }
        Refuse(c, RoomOp::JoinFirstOpen, Reason::NoOpenRoom);
    }

    void On(Client& c, const wire::LeaveRoom&) {
        LeaveRoom(c);
        Send(c, wire::RoomLeft{});
    }

    void On(Client& c, const wire::SetRoomFlags& m) {
        Room* room = c.room;
        if (!room || room->master != c.actor) return LogDrop(c, "SetRoomFlags", "sender not allowed", "not the master");
        room->open = m.open;
        room->visible = m.visible;
        LobbyOf(c).dirty = true;
        SendToRoom(*room, wire::RoomFlags{.open = m.open, .visible = m.visible}, &c);
    }

    void DropCreation(Client& c, std::string_view why, std::string_view detail) {
        ++stats.creations_dropped;
        LogDrop(c, "CreateObject", why, detail);
    }

    void On(Client& c, const wire::CreateObject& m) {
        Room* room = c.room;
        if (!room) return DropCreation(c, "not in a room", "");
        const CallPolicy::TemplateEntry* t = config.policy.FindTemplate(m.template_path);
        if (!t) return DropCreation(c, "unknown template", m.template_path);
        if (m.view_ids.size() != t->view_classes.size()) {
            return DropCreation(c, "wrong view count", m.template_path + " has " + std::to_string(t->view_classes.size()));
        }
        bool room_owned = IsRoomObjectViewId(m.view_ids.front());
        if (room_owned && room->master != c.actor) return DropCreation(c, "sender not allowed", "room objects are the master's");
        for (std::size_t i = 0; i < m.view_ids.size(); ++i) {
            int32_t id = m.view_ids[i];
            bool ours = room_owned ? IsRoomObjectViewId(id) : IsInActorBlock(id, c.actor);
            if (!ours) return DropCreation(c, "view id not the sender's", std::to_string(id));
            if (room->views.contains(id) || std::find(m.view_ids.begin(), m.view_ids.begin() + i, id) != m.view_ids.begin() + i) {
                return DropCreation(c, "view id in use", std::to_string(id));
            }
        }
        if (room->objects.size() >= config.max_objects_per_room || room->history.size() >= config.max_history_per_room) {
            return DropCreation(c, "room object cap reached", "");
        }
        int32_t root = m.view_ids.front();
        Object& object = room->objects[root];
        object.owner = room_owned ? 0 : c.actor;
        object.view_ids = m.view_ids;
        for (std::size_t i = 0; i < m.view_ids.size(); ++i) {
            room->views[m.view_ids[i]] = {root, t->view_classes[i]};
            if (room_owned && m.view_ids[i] >= room->next_room_view) {
                room->next_room_view = m.view_ids[i] == INT32_MAX ? INT32_MAX : m.view_ids[i] + 1;
            }
        }
        wire::ObjectCreated created{.owner = object.owner,
                                    .creator = c.actor,
                                    .view_ids = m.view_ids,
                                    .template_path = m.template_path,
                                    .position = m.position,
                                    .rotation = m.rotation,
                                    .data = m.data,
                                    .replayed = false};
        SendToRoom(*room, created, &c);
        created.replayed = true;
        HistoryEntry entry{.creation = true, .view = root, .packet = {}};
        if (Pack(created, entry.packet)) room->history.push_back(std::move(entry));
        ++stats.creations;
    }

    struct ViewFacts {
        std::string_view carrier;
        int32_t owner = 0;
        int32_t root = 0;
    };

    std::optional<ViewFacts> FindView(const Room& room, int32_t id) const {
        if (IsSceneViewId(id)) {
            auto carrier = config.policy.SceneViewCarrier(id);
            if (!carrier) return std::nullopt;
            return ViewFacts{*carrier, 0, id};
        }
        auto v = room.views.find(id);
        if (v == room.views.end()) return std::nullopt;
        return ViewFacts{v->second.carrier, room.objects.at(v->second.root).owner, v->second.root};
    }

    void On(Client& c, const wire::DestroyObject& m) {
        Room* room = c.room;
        if (!room) return LogDrop(c, "DestroyObject", "not in a room", "");
        auto v = room->views.find(m.view_id);
        if (v == room->views.end()) return LogDrop(c, "DestroyObject", "unknown view", std::to_string(m.view_id));
        int32_t root = v->second.root;
        Object& object = room->objects.at(root);
        if (c.actor != room->ControllerOf(object.owner) && c.actor != room->master) {
            return LogDrop(c, "DestroyObject", "sender not allowed", std::to_string(m.view_id));
        }
        std::vector<int32_t> ids = object.view_ids;
        for (int32_t id : ids) {
            room->views.erase(id);
            room->pending_index.erase(id);
        }
        room->objects.erase(root);
        // Nothing of a destroyed object may reach a late joiner: neither its creation nor
        // any call buffered on one of its views.
        std::erase_if(room->history, [&](const HistoryEntry& h) {
            return std::find(ids.begin(), ids.end(), h.view) != ids.end();
        });
        std::erase_if(room->pending_state, [&](const wire::StateEntry& s) {
            return std::find(ids.begin(), ids.end(), s.view_id) != ids.end();
        });
        room->pending_index.clear();
        for (std::size_t i = 0; i < room->pending_state.size(); ++i) room->pending_index[room->pending_state[i].view_id] = i;
        ++stats.destructions;
        SendToRoom(*room, wire::ObjectDestroyed{.view_id = root, .sender = c.actor}, &c);
    }

    void On(Client& c, const wire::ClearBufferedCalls& m) {
        Room* room = c.room;
        if (!room) return LogDrop(c, "ClearBufferedCalls", "not in a room", "");
        auto facts = FindView(*room, m.view_id);
        if (!facts) return LogDrop(c, "ClearBufferedCalls", "unknown view", std::to_string(m.view_id));
        if (c.actor != room->ControllerOf(facts->owner) && c.actor != room->master) {
            return LogDrop(c, "ClearBufferedCalls", "sender not allowed", std::to_string(m.view_id));
        }
        std::erase_if(room->history, [&](const HistoryEntry& h) { return !h.creation && h.view == m.view_id; });
    }

    void On(Client& c, const wire::Call& m) {
        Room* room = c.room;
        if (!room) {
            ++stats.calls_dropped;
            return LogDrop(c, m.method, "not in a room", "");
        }
        auto facts = FindView(*room, m.view_id);
        if (!facts) {
            return DropCall(c, m.method, {CallDrop::UnknownView, -1, "view " + std::to_string(m.view_id)});
        }
        CallSubject subject{.carrier = facts->carrier,
                            .sender = c.actor,
                            .view_owner = facts->owner,
                            .view_controller = room->ControllerOf(facts->owner),
                            .master = room->master,
                            .replayed = false,
                            .sender_in_room = true,
                            .target = m.target};
        CallVerdict verdict = config.policy.Check(subject, m.method, m.args);
        if (!verdict) return DropCall(c, m.method, verdict);

        wire::CallRelayed relayed{.sender = c.actor,
                                  .view_id = m.view_id,
                                  .method = m.method,
                                  .target = m.target,
                                  .args = m.args,
                                  .replayed = false};
        // The sender has already run All, AllBuffered and its own MasterClient calls
        // locally, so nothing is ever echoed back to it.
        if (m.target == TargetGroup::MasterClient) {
            if (room->master != c.actor) {
                auto master = std::find_if(room->members.begin(), room->members.end(),
                                           [&](const Client* x) { return x->actor == room->master; });
                if (master != room->members.end()) Send(**master, relayed);
            }
        } else {
            SendToRoom(*room, relayed, &c);
        }
        if (IsBuffered(m.target)) {
            if (room->history.size() >= config.max_history_per_room) {
                LogDrop(c, m.method, "room buffer full", "relayed but not kept");
            } else {
                relayed.replayed = true;
                HistoryEntry entry{.creation = false, .view = m.view_id, .packet = {}};
                if (Pack(relayed, entry.packet)) room->history.push_back(std::move(entry));
            }
        }
        ++stats.calls_relayed;
    }

    void On(Client& c, const wire::State& m) {
        Room* room = c.room;
        if (!room) {
            stats.states_dropped += m.entries.size();
            return;
        }
        for (const wire::StateEntry& e : m.entries) {
            auto facts = FindView(*room, e.view_id);
            if (!facts || room->ControllerOf(facts->owner) != c.actor) {
                ++stats.states_dropped;
                LogDrop(c, "State", facts ? "sender not allowed" : "unknown view", std::to_string(e.view_id));
                continue;
            }
            // Only the newest sample of a view per relay tick is worth sending.
            auto [it, fresh] = room->pending_index.try_emplace(e.view_id, room->pending_state.size());
            if (fresh) {
                room->pending_state.push_back(e);
            } else {
                room->pending_state[it->second] = e;
            }
        }
    }

    // ---- transport ----------------------------------------------------------------------

    void OnConnect(ENetPeer* peer) {
        Clock::time_point now = Clock::now();
        std::size_t live = 0;
        for (const auto& [id, c] : clients) live += c->kicked ? 0 : 1;
        auto client = std::make_unique<Client>();
        client->id = next_client_id++;
        client->peer = peer;
        client->messages.Reset(config.message_rate, config.message_burst, now);
        client->bytes.Reset(config.byte_rate, config.byte_burst, now);
        peer->data = client.get();
        enet_peer_timeout(peer, 32, config.peer_timeout_ms / 2, config.peer_timeout_ms);
        Client& c = *client;
        clients[c.id] = std::move(client);
        if (live >= static_cast<std::size_t>(config.max_clients)) Kick(c, Reason::ServerFull, "");
    }

    void OnDisconnect(ENetPeer* peer) {
        auto* c = static_cast<Client*>(peer->data);
        peer->data = nullptr;
        if (!c) return;
        LeaveRoom(*c);
        if (c->greeted) {
            auto lobby = lobbies.find(c->app_version);
            if (lobby != lobbies.end() && --lobby->second.users == 0 && lobby->second.rooms.empty()) lobbies.erase(lobby);
        }
        clients.erase(c->id);
    }

    void OnPacket(ENetPeer* peer, std::span<const uint8_t> bytes) {
        auto* c = static_cast<Client*>(peer->data);
        if (!c || c->kicked) return;
        ++stats.packets_in;
        Clock::time_point now = Clock::now();
        if (!c->messages.Take(1, now) || !c->bytes.Take(static_cast<double>(bytes.size()), now)) {
            return Kick(*c, Reason::Flooding, "");
        }
        if (!c->greeted) {
            std::optional<uint32_t> version = wire::PeekHelloVersion(bytes);
            if (!version) return Kick(*c, Reason::ProtocolViolation, "first message is not a hello");
            if (*version != kProtocolVersion) {
                return Kick(*c, Reason::VersionMismatch,
                            "client " + std::to_string(*version) + ", server " + std::to_string(kProtocolVersion));
            }
        }
        wire::ToServer message;
        wire::Error error;
        if (!wire::Decode(bytes, message, error)) return Kick(*c, Reason::MalformedPacket, error.Message());
        if (!c->greeted) {
            const auto* hello = std::get_if<wire::Hello>(&message);
            if (!hello) return Kick(*c, Reason::ProtocolViolation, "first message is not a hello");
            c->greeted = true;
            c->app_version = hello->app_version;
            c->name = hello->player_name;
            ++lobbies[c->app_version].users;
            Send(*c, wire::Welcome{});
            return;
        }
        std::visit([&](const auto& m) { On(*c, m); }, message);
    }

    void FlushState() {
        for (auto& [version, lobby] : lobbies) {
            for (auto& room : lobby.rooms) {
                if (room->pending_state.empty()) continue;
                wire::StateRelayed batch;
                std::size_t bytes = 3;
                auto flush = [&] {
                    if (batch.entries.empty() || !Pack(batch, scratch)) return;
                    SendPacket(room->members, scratch.data(), scratch.size(), false);
                    stats.states_relayed += batch.entries.size();
                    batch.entries.clear();
                    bytes = 3;
                };
                for (const wire::StateEntry& e : room->pending_state) {
                    std::size_t size = 4 + 4 + 12 + 16 + 2 + 4 * e.params.size();
                    if (bytes + size > kStatePacketBudget || batch.entries.size() == kMaxStateEntriesRelayed) flush();
                    batch.entries.push_back(e);
                    bytes += size;
                }
                flush();
                room->pending_state.clear();
                room->pending_index.clear();
            }
        }
    }

    void FlushRoomLists(Clock::time_point now) {
        for (auto& [version, lobby] : lobbies) {
            if (!lobby.dirty || now - lobby.last_list < std::chrono::milliseconds(config.room_list_interval_ms)) continue;
            std::vector<Client*> members;
            for (auto& [id, c] : clients) {
                if (c->in_lobby && c->app_version == version) members.push_back(c.get());
            }
            SendRoomList(lobby, members);
            lobby.dirty = false;
            lobby.last_list = now;
        }
    }

    void Periodic() {
        Clock::time_point now = Clock::now();
        if (now >= next_state_flush) {
            FlushState();
            next_state_flush = now + std::chrono::milliseconds(config.state_flush_ms);
        }
        FlushRoomLists(now);
    }

    void Handle(ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer); break;
            case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(ev.peer); break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnPacket(ev.peer, {ev.packet->data, ev.packet->dataLength});
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() {
    if (impl_->host) Shutdown();
}

bool Server::Start(std::string* error) {
    static const bool enet_ready = enet_initialize() == 0;
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (!enet_ready) return fail("the network library did not initialise");
    if (impl_->host) return fail("already started");
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, impl_->config.address.c_str()) != 0) {
        return fail("not an IPv4 address: " + impl_->config.address);
    }
    address.port = impl_->config.port;
    // A few peers beyond the cap, so a client over it hears "server full" instead of
    // timing out.
    std::size_t peers = std::min<std::size_t>(static_cast<std::size_t>(std::max(impl_->config.max_clients, 1)) + 16,
                                              ENET_PROTOCOL_MAXIMUM_PEER_ID);
    impl_->host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    if (!impl_->host) {
        return fail("cannot listen on " + impl_->config.address + ":" + std::to_string(impl_->config.port));
    }
    impl_->host->maximumPacketSize = kMaxMessageBytes;
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    return true;
}

uint16_t Server::Port() const { return impl_->port; }

void Server::Service(int timeout_ms) {
    if (!impl_->host) return;
    ENetEvent ev;
    // One read of the socket takes at most a few hundred datagrams; go again while they
    // keep coming, so a busy tick never leaves input behind for the next.
    int r = enet_host_service(impl_->host, &ev, static_cast<enet_uint32>(std::max(timeout_ms, 0)));
    for (int rounds = 1; r > 0; ++rounds) {
        while (r > 0) {
            impl_->Handle(ev);
            r = enet_host_check_events(impl_->host, &ev);
        }
        if (r == 0 && rounds < 16) r = enet_host_service(impl_->host, &ev, 0);
    }
    impl_->Periodic();
    enet_host_flush(impl_->host);
}

void Server::Run(const std::atomic<bool>& stop) {
    // Paced ticks rather than waking on every datagram: everything a tick queues for a
    // client leaves in one datagram, which is what keeps a full room cheap. Tick n runs
    // at start + n * tick, so the pace does not drift.
    const auto tick = std::chrono::milliseconds(std::max(impl_->config.tick_ms, 1));
    Clock::time_point start = Clock::now();
    int64_t n = 0;
    while (!stop.load()) {
        Service(0);
        Clock::time_point next = start + tick * ++n;
        Clock::time_point now = Clock::now();
        if (now > next + tick * 5) {  // fell far behind: start counting afresh
            start = now;
            n = 0;
            continue;
        }
        std::this_thread::sleep_until(next);
    }
    Shutdown();
}

void Server::Shutdown() {
    if (!impl_->host) return;
    for (auto& [id, c] : impl_->clients) {
        if (!c->kicked) enet_peer_disconnect(c->peer, static_cast<uint32_t>(Reason::ServerShutdown));
    }
    // Give the goodbyes a moment to leave; clients that do not answer time out by themselves.
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
    ENetEvent ev;
    while (!impl_->clients.empty() && Clock::now() < until) {
        if (enet_host_service(impl_->host, &ev, 10) > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) impl_->OnDisconnect(ev.peer);
        }
    }
    for (auto& [id, c] : impl_->clients) c->peer->data = nullptr;
    impl_->clients.clear();
    impl_->lobbies.clear();
    impl_->room_count = 0;
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
}

const ServerStats& Server::Stats() const { return impl_->stats; }
std::size_t Server::ClientCount() const { return impl_->clients.size(); }
std::size_t Server::RoomCount() const { return impl_->room_count; }

}  // namespace cf::rooms
