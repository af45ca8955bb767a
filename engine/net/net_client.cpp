/*
 * Client end of the room service over ENet: it tracks the connection and mirrors the room's
 * players, master and network views. Connect only starts the handshake; Pump must then be called
 * regularly, since it services the host, sends Hello, sorts decoded messages into a control queue
 * and a room queue, and dispatches them to the callbacks. Requests to join or leave a room move
 * state_ to a waiting value, and the server's reply settles it. Objects and calls are sent
 * reliably, state samples unreliably, and the view table decides who controls what.
 */
#include "engine/net/net_client.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <type_traits>

#include "engine/net/call_gate.h"
#include "engine/process/process_log.h"

namespace cf {

namespace wire = rooms::wire;

namespace {
// Distinct dropped-call kinds logged before the client goes quiet about them.
constexpr std::size_t kMaxLoggedDrops = 64;
// How often a view's samples carry every animator value rather than the changed ones.
constexpr uint32_t kFullParamsEveryMs = 1000;

// These go to the control queue, which Pump empties first and even while paused. RoomJoined is not
// among them, so it keeps its place in line ahead of the room messages that follow it.
bool IsControl(const wire::ToClient& m) {
    return std::holds_alternative<wire::Welcome>(m) || std::holds_alternative<wire::LobbyJoined>(m) ||
           std::holds_alternative<wire::LobbyLeft>(m) || std::holds_alternative<wire::RoomList>(m) ||
           std::holds_alternative<wire::RoomLeft>(m);
}

template <class F, class... A>
void Raise(const F& callback, A&&... args) {
    if (callback) callback(std::forward<A>(args)...);
}
}  // namespace

std::string_view NetStateName(NetState state) {
    switch (state) {
        case NetState::Disconnected: return "disconnected";
        case NetState::Connecting: return "connecting";
        case NetState::Connected: return "connected";
        case NetState::JoiningLobby: return "joining lobby";
        case NetState::InLobby: return "in lobby";
        case NetState::JoiningRoom: return "joining room";
        case NetState::InRoom: return "in room";
        case NetState::LeavingRoom: return "leaving room";
        case NetState::Disconnecting: return "disconnecting";
    }
    return "unknown";
}

// The first flag runs the call here, the second sends it. Outside a room a call just runs locally.
// For MasterClient exactly one flag is set: the master runs it without a round trip, anyone else
// only sends it.
CallRoute RouteCall(bool in_room, bool is_master, TargetGroup target) {
    if (!in_room) return {true, false};
    switch (target) {
        case TargetGroup::All:
        case TargetGroup::AllBuffered: return {true, true};
        case TargetGroup::Others:
        case TargetGroup::OthersBuffered: return {false, true};
        case TargetGroup::MasterClient: return is_master ? CallRoute{true, false} : CallRoute{false, true};
    }
    return {false, false};
}

struct NetClient::Transport {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

    // Resetting the peer tells the server nothing; a proper goodbye has to come earlier, from
    // Disconnect or ~NetClient. The peer's memory belongs to the host, so the host goes last.
    ~Transport() {
        if (peer) enet_peer_reset(peer);
        if (host) enet_host_destroy(host);
    }
};

NetClient::NetClient() : log_(ProcessLogger("net").get()) {}

NetClient::~NetClient() {
    if (transport_ && transport_->peer) {
        // Sends the notice at once, as no Pump will follow to deliver a queued one. The call also
        // resets the peer, so the pointer is cleared to keep ~Transport from resetting it again.
        enet_peer_disconnect_now(transport_->peer, 0);
        transport_->peer = nullptr;
    }
}

// The policy is not owned and must outlive its use here. With null, incoming calls are raised
// without a policy row and CarrierFor gives empty names.
void NetClient::SetCallPolicy(const rooms::CallPolicy* policy) { policy_ = policy; }

void NetClient::SetLogger(spdlog::logger* log) { log_ = log ? log : ProcessLogger("net").get(); }

// Counts from the creation of the current transport, so it restarts with a new connection and is 0
// without one. The 32-bit value wraps after about 49.7 days.
uint32_t NetClient::ClockMs() const {
    if (!transport_) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - transport_->epoch);
    return static_cast<uint32_t>(ms.count());
}

// ---- connection ---------------------------------------------------------------------------

bool NetClient::Connect(const NetSettings& settings) {
    // Runs once per process, on the first Connect. The result is kept, so if ENet failed to start,
    // later calls fail as well.
    static const bool enet_ready = enet_initialize() == 0;
    if (!enet_ready || state_ != NetState::Disconnected) return false;
    wire::Error check;
    wire::Hello hello{.protocol_version = rooms::kProtocolVersion,
                      .app_version = settings.app_version,
                      .player_name = settings.player_name};
    // A trial run: a name or version that cannot be encoded fails here, before a socket is opened.
    // Pump encodes Hello again and sends it once ENet reports the connection.
    if (!wire::Encode(hello, scratch_, check)) {
        log_->error("cannot connect: {}", check.Message());
        return false;
    }
    // Kept in a local until every step has worked. An early return destroys the half-built
    // transport and leaves state_ at Disconnected, so Connect can be tried again.
    auto transport = std::make_unique<Transport>();
    transport->host = enet_host_create(nullptr, 1, rooms::kChannelCount, 0, 0);
    if (!transport->host) return false;
    transport->host->maximumPacketSize = rooms::kMaxMessageBytes;
    ENetAddress address{};
    if (enet_address_set_host(&address, settings.address.c_str()) != 0) {
        log_->error("cannot resolve {}", settings.address);
        return false;
    }
    address.port = settings.port;
    transport->peer = enet_host_connect(transport->host, &address, rooms::kChannelCount, 0);
    if (!transport->peer) return false;
    // With timeout_ms at 10000, a peer that leaves reliable data unacknowledged is dropped after
    // 10 seconds at the latest, or from 5 seconds on if ENet's retry limit of 32 has been reached.
    enet_peer_timeout(transport->peer, 32, settings.timeout_ms / 2, settings.timeout_ms);
    transport_ = std::move(transport);
    settings_ = settings;
    state_ = NetState::Connecting;
    welcomed_ = false;
    closing_ = false;
    return true;
}

// Only starts the close. The room is dropped right away, but TearDown and the disconnected
// callback wait until Pump sees ENet's event. closing_ marks the close as asked for, so that
// connection_failed is not raised too.
void NetClient::Disconnect() {
    if (!transport_ || !transport_->peer || state_ == NetState::Disconnecting || state_ == NetState::Disconnected) return;
    closing_ = true;
    if (log_) log_->info("leaving the room service{}", InRoom() ? " and the room" : "");
    ResetRoom();
    state_ = NetState::Disconnecting;
    enet_peer_disconnect(transport_->peer, 0);
}

bool NetClient::IsConnected() const {
    return welcomed_ && state_ != NetState::Disconnected && state_ != NetState::Disconnecting;
}

// The waiting states are left out, so a second lobby or room request is refused until the first
// one has been answered.
bool NetClient::IsConnectedAndReady() const {
    return welcomed_ && (state_ == NetState::Connected || state_ == NetState::InLobby || state_ == NetState::InRoom);
}

template <class M>
bool NetClient::SendMessage(const M& message, bool reliable, std::string* error) {
    if (!transport_ || !transport_->peer) return false;
    wire::Error e;
    // Only a failed encoding fills in the error text. A missing peer or an ENet failure returns
    // false and leaves it untouched, which CreateObject reports as "not connected".
    if (!wire::Encode(message, scratch_, e)) {
        if (error) *error = e.Message();
        log_->warn("not sent: {}", e.Message());
        return false;
    }
    ENetPacket* packet = enet_packet_create(scratch_.data(), scratch_.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // ENet takes over the packet only when the send succeeds, so a refused one is destroyed here.
    // State samples have their own channel, so a reliable packet waiting to be resent does not
    // hold them up.
    if (enet_peer_send(transport_->peer, reliable ? rooms::kReliableChannel : rooms::kStateChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    // Runs after a successful send, so refused messages are not counted. The bytes are the encoded
    // message without ENet's headers. A kind's name is copied only when it is first seen.
    auto tally = [&](std::map<std::string, SentKind, std::less<>>& kinds, std::string_view kind) {
        auto it = kinds.find(kind);
        if (it == kinds.end()) it = kinds.emplace(std::string(kind), SentKind{}).first;
        ++it->second.messages;
        it->second.bytes += scratch_.size();
    };
    tally(sent_.kinds, M::kName);
    if constexpr (std::is_same_v<M, wire::Call>) tally(sent_.calls, message.method);
    ++sent_.messages;
    sent_.bytes += scratch_.size();
    return true;
}

// ---- lobby and rooms ----------------------------------------------------------------------

bool NetClient::JoinLobby() {
    if (!IsConnectedAndReady() || state_ == NetState::InRoom) return false;
    if (!SendMessage(wire::JoinLobby{}, true)) return false;
    state_ = NetState::JoiningLobby;
    return true;
}

bool NetClient::LeaveLobby() {
    if (state_ != NetState::InLobby) return false;
    // state_ stays InLobby until LobbyLeft arrives; there is no waiting state for this request.
    return SendMessage(wire::LeaveLobby{}, true);
}

bool NetClient::CreateRoom(const std::string& name, const NetRoomOptions& options) {
    if (!IsConnectedAndReady() || InRoom()) return false;
    wire::CreateRoom m{.name = name,
                       .max_players = std::clamp(options.max_players, 0, rooms::kMaxPlayersPerRoom),
                       .visible = options.visible,
                       .open = options.open};
    if (!SendMessage(m, true)) return false;
    state_ = NetState::JoiningRoom;
    return true;
}

bool NetClient::JoinRoom(const std::string& name) {
    if (!IsConnectedAndReady() || InRoom()) return false;
    if (!SendMessage(wire::JoinRoom{.name = name}, true)) return false;
    state_ = NetState::JoiningRoom;
    return true;
}

bool NetClient::JoinFirstOpenRoom() {
    if (!IsConnectedAndReady() || InRoom()) return false;
    if (!SendMessage(wire::JoinFirstOpenRoom{}, true)) return false;
    state_ = NetState::JoiningRoom;
    return true;
}

bool NetClient::LeaveRoom() {
    if (!InRoom()) return false;
    if (!SendMessage(wire::LeaveRoom{}, true)) return false;
    // Whatever the old room still sends until the server confirms is of no use.
    ResetRoom();
    // Makes OnReceive discard room messages until RoomLeft arrives; the reset above only covers
    // those already queued.
    leaving_room_ = true;
    state_ = NetState::LeavingRoom;
    return true;
}

bool NetClient::SetRoomOpen(bool open) {
    // Both flags travel in one message, so the one that is not changing is repeated from room_.
    // The local copy changes as soon as the message is sent, without waiting for RoomFlags.
    if (!IsMasterClient() || !SendMessage(wire::SetRoomFlags{.open = open, .visible = room_.visible}, true)) return false;
    room_.open = open;
    return true;
}

bool NetClient::SetRoomVisible(bool visible) {
    if (!IsMasterClient() || !SendMessage(wire::SetRoomFlags{.open = room_.open, .visible = visible}, true)) return false;
    room_.visible = visible;
    return true;
}

// A binary search, so players_ must stay sorted by actor: RoomJoined sorts it and PlayerEntered
// inserts in order. The returned pointer holds only until players_ changes.
const NetPlayer* NetClient::FindPlayer(int32_t actor) const {
    auto it = std::lower_bound(players_.begin(), players_.end(), actor,
                               [](const NetPlayer& p, int32_t a) { return p.actor < a; });
    return it != players_.end() && it->actor == actor ? &*it : nullptr;
}

void NetClient::ResetRoom() {
    room_queue_.clear();
    ClearRoomModel();
}

// Leaves room_queue_ alone, unlike ResetRoom. RoomJoined depends on that, or the messages that
// build up the new room would be thrown away unread.
void NetClient::ClearRoomModel() {
    room_ = {};
    players_.clear();
    local_actor_ = 0;
    master_ = 0;
    views_.clear();
    own_ids_.clear();
    sent_params_.clear();
    received_params_.clear();
    next_room_view_ = rooms::kRoomViewIdBase;
}

// ---- views ----------------------------------------------------------------------------------

std::optional<int32_t> NetClient::AllocateViewId() {
    // Offline, both kinds of id come from this one counter, so they cannot collide.
    if (!InRoom()) return offline_next_++;
    int32_t base = local_actor_ * rooms::kViewIdsPerActor;
    // Takes the lowest free id in this actor's own block, so clients need not agree on ids with
    // each other. If kViewIdsPerActor were 1000, actor 2 would get 2001 to 2999. own_ids_ reserves
    // the id even before a view is recorded for it.
    for (int32_t id = base + 1; id < base + rooms::kViewIdsPerActor; ++id) {
        if (!own_ids_.contains(id) && !views_.contains(id)) {
            own_ids_.insert(id);
            return id;
        }
    }
    return std::nullopt;
}

std::optional<int32_t> NetClient::AllocateRoomViewId() {
    if (!InRoom()) return offline_next_++;
    if (!IsMasterClient()) return std::nullopt;
    while (views_.contains(next_room_view_) && next_room_view_ < INT32_MAX) ++next_room_view_;
    if (next_room_view_ == INT32_MAX) return std::nullopt;
    // Room ids are not entered in own_ids_, so ReleaseViewId has no effect on them and a creation
    // that fails leaves a gap in the numbering.
    return next_room_view_++;
}

void NetClient::ReleaseViewId(int32_t id) { own_ids_.erase(id); }

const NetView* NetClient::FindView(int32_t id) const {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : &it->second;
}

// The master stands in when no present player owns the view: scene views, room objects with owner
// 0, and objects whose owner has left. If actor 3 owned a view and leaves while actor 1 is master,
// the answer changes from 3 to 1. Zero means offline or an unknown view.
int32_t NetClient::ControllerOf(int32_t view_id) const {
    if (!InRoom()) return 0;
    int32_t owner = 0;
    if (const NetView* v = FindView(view_id)) {
        owner = v->owner;
    } else if (!rooms::IsSceneViewId(view_id)) {
        return 0;
    }
    return owner != 0 && FindPlayer(owner) ? owner : master_;
}

bool NetClient::OwnerPresent(int32_t view_id) const {
    const NetView* v = FindView(view_id);
    return v && v->owner != 0 && FindPlayer(v->owner);
}

bool NetClient::IsMine(int32_t view_id) const {
    // Offline there is nobody to share with, so every view counts as ours, even though
    // ControllerOf gives 0.
    if (!InRoom()) return true;
    return ControllerOf(view_id) == local_actor_;
}

std::string NetClient::CarrierFor(const std::string& template_path, std::size_t index) const {
    if (!policy_) return {};
    const auto* t = policy_->FindTemplate(template_path);
    return t && index < t->view_classes.size() ? t->view_classes[index] : std::string{};
}

void NetClient::RecordObject(const NetCreation& creation) {
    for (std::size_t i = 0; i < creation.view_ids.size(); ++i) {
        int32_t id = creation.view_ids[i];
        // Each view stores the object's first id as its root, which lets ForgetObject remove them
        // all together.
        views_[id] = {id, creation.view_ids.front(), creation.owner, CarrierFor(creation.template_path, i)};
        // Moves the counter past room ids handed out by others, so a client that becomes master
        // later does not reuse one. With the counter at N, seeing N + 2 sets it to N + 3.
        // INT32_MAX is left out because adding 1 would overflow.
        if (rooms::IsRoomObjectViewId(id) && id >= next_room_view_ && id < INT32_MAX) next_room_view_ = id + 1;
    }
}

void NetClient::ForgetObject(int32_t root) {
    for (auto it = views_.begin(); it != views_.end();) {
        if (it->second.root == root) {
            // Frees the id and drops its parameter history, so a later object with the same id
            // starts from a full sample and not from a difference to the old one's values.
            own_ids_.erase(it->first);
            sent_params_.erase(it->first);
            received_params_.erase(it->first);
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- networked objects and calls -------------------------------------------------------------

std::optional<NetCreation> NetClient::CreateObject(const std::string& template_path, rooms::Vec3 position, rooms::Quat rotation,
                                                   std::vector<rooms::Value> data, bool room_owned, std::size_t view_count,
                                                   std::string* error) {
    auto fail = [&](std::string why) -> std::optional<NetCreation> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Zero asks for as many views as the policy lists for the template, or one when the template
    // is not listed.
    if (view_count == 0) {
        const auto* t = policy_ ? policy_->FindTemplate(template_path) : nullptr;
        view_count = t ? t->view_classes.size() : 1;
    }
    if (view_count > rooms::kMaxViewsPerObject) return fail("too many views");
    if (InRoom() && room_owned && !IsMasterClient()) return fail("room objects are created by the master");

    // Owner 0 marks a room object, which follows whoever is master; creator still tells who made
    // it.
    NetCreation creation{.owner = room_owned ? 0 : local_actor_,
                         .creator = local_actor_,
                         .view_ids = {},
                         .template_path = template_path,
                         .position = position,
                         .rotation = rotation,
                         .data = std::move(data),
                         .replayed = false};
    for (std::size_t i = 0; i < view_count; ++i) {
        std::optional<int32_t> id = room_owned ? AllocateRoomViewId() : AllocateViewId();
        if (!id) {
            for (int32_t given : creation.view_ids) ReleaseViewId(given);
            return fail("no free view id");
        }
        creation.view_ids.push_back(*id);
    }
    // Offline the caller still gets a complete creation with usable ids, but nothing is sent and
    // no view is recorded.
    if (!InRoom()) return creation;

    wire::CreateObject m{.view_ids = creation.view_ids,
                         .template_path = creation.template_path,
                         .position = position,
                         .rotation = rotation,
                         .data = creation.data};
    std::string why;
    if (!SendMessage(m, true, &why)) {
        for (int32_t given : creation.view_ids) ReleaseViewId(given);
        return fail(why.empty() ? "not connected" : why);
    }
    // Recorded without waiting for the server, so the views can be used at once. If the server
    // refuses the object, the MessageRefused branch takes this back.
    RecordObject(creation);
    return creation;
}

bool NetClient::DestroyObject(int32_t view_id) {
    if (!InRoom()) return true;
    const NetView* v = FindView(view_id);
    if (!v) {
        // An object of the scene content is the master's to remove for the room.
        if (!rooms::IsSceneViewId(view_id) || !IsMasterClient()) return false;
        return SendMessage(wire::DestroyObject{.view_id = view_id}, true);
    }
    int32_t root = v->root;
    // The right to destroy is judged on the root, whichever of the object's views was named.
    if (ControllerOf(root) != local_actor_ && !IsMasterClient()) return false;
    if (!SendMessage(wire::DestroyObject{.view_id = root}, true)) return false;
    // Should the server echo the removal, ObjectDestroyed finds no view for the id and returns
    // before raising object_destroyed.
    ForgetObject(root);
    return true;
}

bool NetClient::ClearBufferedCalls(int32_t view_id) {
    if (!InRoom()) return false;
    return SendMessage(wire::ClearBufferedCalls{.view_id = view_id}, true);
}

CallRoute NetClient::SendCall(int32_t view_id, std::string_view method, TargetGroup target, std::vector<rooms::Value> args,
                              std::string* error) {
    CallRoute route = RouteCall(InRoom(), IsMasterClient(), target);
    if (!route.sent) return route;
    wire::Call m{.view_id = view_id, .method = std::string(method), .target = target, .args = std::move(args)};
    if (!SendMessage(m, true, error)) {
        // Running it here alone would split this copy from the others'.
        return {false, false};
    }
    return route;
}

bool NetClient::SendState(std::span<const NetStateEntry> entries) {
    if (!InRoom()) return false;
    uint32_t now = ClockMs();
    wire::State m;
    bool ok = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m.entries.push_back(entries[i]);
        NetStateEntry& e = m.entries.back();
        e.time_ms = now;
        // Values with a zero mask are a full list, which is cut here to what changed since the
        // last sample. Entries that already carry a mask pass through as they are.
        if (e.params_mask == 0 && !e.params.empty()) {
            SentParams& last = sent_params_[e.view_id];
            // Samples may get lost, so the full list goes out the first time, when its length
            // changes, and again once a second has passed, which repairs what a lost packet left
            // wrong. The unsigned subtraction stays right when the clock wraps.
            bool full = !last.last_full_ms || last.values.size() != e.params.size() || now - *last.last_full_ms >= kFullParamsEveryMs;
            if (full) {
                last.last_full_ms = now;
                last.values = e.params;
            } else {
                uint32_t changed = 0;
                std::vector<float> values;
                for (std::size_t k = 0; k < e.params.size(); ++k) {
                    if (e.params[k] == last.values[k]) continue;
                    // Bit k stands for value k. With {1, 2, 3} sent last and {1, 5, 3} now, the
                    // mask is 2, params is {5} and param_count is 3. With no change, mask and
                    // count are 0 and params is empty.
                    changed |= 1u << k;
                    values.push_back(e.params[k]);
                    last.values[k] = e.params[k];
                }
                e.param_count = changed ? static_cast<uint8_t>(e.params.size()) : 0;
                e.params_mask = changed;
                e.params = std::move(values);
            }
        }
        // Sends when a batch is full or the input ends. SendMessage stands to the left of && so
        // that one failed batch does not keep the later ones from being sent.
        if (m.entries.size() == rooms::kMaxStateEntriesSent || i + 1 == entries.size()) {
            ok = SendMessage(m, false) && ok;
            m.entries.clear();
        }
    }
    return ok;
}

// ---- receiving --------------------------------------------------------------------------------

void NetClient::OnReceive(std::span<const uint8_t> bytes) {
    wire::ToClient message;
    wire::Error error;
    if (!wire::Decode(bytes, message, error)) {
        // A server that sends what the table forbids is not one to stay connected to.
        log_->error("malformed packet from the server: {}", error.Message());
        enet_peer_disconnect(transport_->peer, 0);
        return;
    }
    if (std::holds_alternative<wire::RoomLeft>(message)) {
        leaving_room_ = false;
    } else if (leaving_room_ && !IsControl(message)) {
        return;
    }
    // Samples go stale, so they are dropped during a pause; other room messages wait in order.
    if (paused_ && std::holds_alternative<wire::StateRelayed>(message)) return;
    if (IsControl(message)) {
        control_.emplace_back(std::move(message));
    } else {
        room_queue_.emplace_back(std::move(message));
    }
}

void NetClient::Pump() {
    // A callback may call Pump again. The inner call returns at once, so one event is finished
    // before the next is taken.
    if (pumping_) return;
    pumping_ = true;
    if (transport_ && transport_->host) {
        ENetEvent ev;
        // This loop only collects. Callbacks run after it, because dispatching TransportDown
        // destroys the host that is being serviced here.
        while (transport_ && enet_host_service(transport_->host, &ev, 0) > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    wire::Hello hello{.protocol_version = rooms::kProtocolVersion,
                                      .app_version = settings_.app_version,
                                      .player_name = settings_.player_name};
                    SendMessage(hello, true);
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE:
                    OnReceive({ev.packet->data, ev.packet->dataLength});
                    enet_packet_destroy(ev.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT: {
                    Reason reason = static_cast<Reason>(ev.data);
                    // A nonzero code is used as the reason itself. Zero gives none, so it is
                    // worked out: we asked for the close, a welcomed connection went silent, or
                    // the server never welcomed us.
                    if (ev.data == 0) {
                        reason = closing_ ? Reason::ClientDisconnect : welcomed_ ? Reason::TimedOut : Reason::Unreachable;
                    }
                    control_.emplace_back(TransportDown{reason});
                    // ENet has already reset the peer when it reports this event, so ~Transport
                    // must not do it again.
                    transport_->peer = nullptr;
                    break;
                }
                case ENET_EVENT_TYPE_NONE: break;
            }
            if (!transport_->peer) break;
        }
    }
    while (!control_.empty()) {
        // Moved out before dispatch, because a handler may clear this queue, as TearDown does.
        Event e = std::move(control_.front());
        control_.pop_front();
        Dispatch(e);
    }
    // paused_ is read before each event, so a callback that pauses the client stops the queue
    // right there and the rest waits in order.
    while (!room_queue_.empty() && !paused_) {
        Event e = std::move(room_queue_.front());
        room_queue_.pop_front();
        Dispatch(e);
    }
    pumping_ = false;
}

// Counts the UDP packets of the current host. One can carry several messages, so these numbers
// differ from the message counts in sent_.
NetClient::Traffic NetClient::TransportTraffic() const {
    if (!transport_ || !transport_->host) return {};
    return {transport_->host->totalSentPackets, transport_->host->totalReceivedPackets};
}

// Sends what is queued now instead of at the next Pump, without receiving or dispatching anything.
void NetClient::Flush() {
    if (transport_ && transport_->host) enet_host_flush(transport_->host);
}

void NetClient::TearDown() {
    ResetRoom();
    control_.clear();
    room_list_.clear();
    leaving_room_ = false;
    lobby_member_ = false;
    welcomed_ = false;
    state_ = NetState::Disconnected;
    transport_.reset();
}

void NetClient::Dispatch(Event& event) {
    if (auto* down = std::get_if<TransportDown>(&event)) {
        // The flag is saved and the client torn down before any callback runs, so a callback finds
        // state_ at Disconnected. A close that was asked for raises only disconnected.
        bool asked = closing_;
        closing_ = false;
        TearDown();
        if (!asked) Raise(callbacks.connection_failed, down->reason);
        Raise(callbacks.disconnected, down->reason);
        return;
    }
    DispatchMessage(std::get<wire::ToClient>(event));
}

void NetClient::DispatchMessage(wire::ToClient& message) {
    // Messages queued before Disconnect are still dispatched by Pump; without this test a late
    // Welcome would move state_ from Disconnecting back to Connected.
    if (state_ == NetState::Disconnected || state_ == NetState::Disconnecting) return;
    std::visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, wire::Welcome>) {
                welcomed_ = true;
                state_ = NetState::Connected;
                Raise(callbacks.connected);
                // state_ is tested again because the connected callback may already have sent a
                // request or disconnected.
                if (settings_.auto_join_lobby && state_ == NetState::Connected) JoinLobby();
            } else if constexpr (std::is_same_v<M, wire::LobbyJoined>) {
                lobby_member_ = true;
                if (state_ == NetState::JoiningLobby || state_ == NetState::Connected) state_ = NetState::InLobby;
                Raise(callbacks.joined_lobby);
            } else if constexpr (std::is_same_v<M, wire::LobbyLeft>) {
                lobby_member_ = false;
                if (state_ == NetState::InLobby) state_ = NetState::Connected;
                room_list_.clear();
                Raise(callbacks.left_lobby);
            } else if constexpr (std::is_same_v<M, wire::RoomList>) {
                room_list_ = std::move(m.rooms);
                Raise(callbacks.room_list_updated);
            } else if constexpr (std::is_same_v<M, wire::RoomJoined>) {
                // The room's history sits right behind this message in the queue.
                ClearRoomModel();
                room_ = {m.name, m.max_players, m.open, m.visible};
                players_ = std::move(m.players);
                std::sort(players_.begin(), players_.end(), [](const auto& a, const auto& b) { return a.actor < b.actor; });
                local_actor_ = m.local_actor;
                master_ = m.master_actor;
                next_room_view_ = m.next_room_view;
                room_list_.clear();
                lobby_member_ = false;
                state_ = NetState::InRoom;
                if (m.created) Raise(callbacks.created_room);
                Raise(callbacks.joined_room);
            } else if constexpr (std::is_same_v<M, wire::RoomRefused>) {
                // A refused request puts the client back where it was: in the lobby if it was
                // still a member, else just connected.
                if (state_ == NetState::JoiningRoom) state_ = lobby_member_ ? NetState::InLobby : NetState::Connected;
                if (m.operation == rooms::RoomOp::Create) {
                    Raise(callbacks.create_failed, m.reason);
                } else {
                    Raise(callbacks.join_failed, m.reason);
                }
            } else if constexpr (std::is_same_v<M, wire::RoomLeft>) {
                if (state_ == NetState::LeavingRoom) state_ = NetState::Connected;
                Raise(callbacks.left_room);
                if (settings_.auto_join_lobby && state_ == NetState::Connected) JoinLobby();
            } else if constexpr (std::is_same_v<M, wire::PlayerEntered>) {
                if (!InRoom()) return;
                auto at = std::lower_bound(players_.begin(), players_.end(), m.player.actor,
                                           [](const NetPlayer& p, int32_t a) { return p.actor < a; });
                players_.insert(at, m.player);
                Raise(callbacks.player_entered, m.player);
            } else if constexpr (std::is_same_v<M, wire::PlayerLeft>) {
                if (!InRoom()) return;
                // Copied before the erase, which would leave the pointer dangling. An unknown
                // actor is still reported, by its number alone.
                NetPlayer gone{m.actor, {}};
                if (const NetPlayer* p = FindPlayer(m.actor)) gone = *p;
                // The player's views stay in views_; from here on ControllerOf gives them to the
                // master.
                std::erase_if(players_, [&](const NetPlayer& p) { return p.actor == m.actor; });
                Raise(callbacks.player_left, gone);
            } else if constexpr (std::is_same_v<M, wire::MasterSwitched>) {
                if (!InRoom()) return;
                master_ = m.actor;
                Raise(callbacks.master_switched, m.actor);
            } else if constexpr (std::is_same_v<M, wire::RoomFlags>) {
                room_.open = m.open;
                room_.visible = m.visible;
            } else if constexpr (std::is_same_v<M, wire::ObjectCreated>) {
                if (!InRoom()) return;
                RecordObject(m);
                Raise(callbacks.object_created, m);
            } else if constexpr (std::is_same_v<M, wire::ObjectDestroyed>) {
                if (!InRoom()) return;
                const NetView* v = FindView(m.view_id);
                // Any view of an object removes the whole object. Scene views may have no record
                // here, yet their removal is still reported.
                if (v) ForgetObject(v->root);
                else if (!rooms::IsSceneViewId(m.view_id)) return;
                Raise(callbacks.object_destroyed, m.view_id, m.sender);
            } else if constexpr (std::is_same_v<M, wire::CallRelayed>) {
                if (!InRoom()) return;
                const rooms::Overload* row = nullptr;
                if (policy_) {
                    rooms::CallVerdict verdict = CheckIncomingCall(*policy_, *this, m);
                    if (!verdict) {
                        // The key leaves out the view and the detail, so the same sender, method
                        // and reason are logged once. Testing the size first keeps the set from
                        // growing past its limit.
                        std::string key = std::to_string(m.sender) + "|" + m.method + "|" +
                                          std::string(rooms::CallDropName(verdict.drop));
                        if (logged_drops_.size() < kMaxLoggedDrops && logged_drops_.insert(key).second) {
                            log_->warn("dropped {} from actor {}: {}: {}", m.method, m.sender,
                                         rooms::CallDropName(verdict.drop), verdict.detail);
                        }
                        return;
                    }
                    row = verdict.row;
                }
                Raise(callbacks.call, m, row);
            } else if constexpr (std::is_same_v<M, wire::MessageRefused>) {
                log_->warn("the server refused a message of kind {}{}: {}", m.kind,
                             m.view_id ? " on view " + std::to_string(m.view_id) : std::string(), rooms::ReasonName(m.reason));
                // Only a refused creation has something to undo, the early RecordObject in
                // CreateObject; other kinds are just logged. The id must be the object's root.
                if (m.kind != static_cast<uint8_t>(wire::MessageKind::CreateObject) || !InRoom()) return;
                const NetView* v = FindView(m.view_id);
                if (!v || v->root != m.view_id) return;
                ForgetObject(m.view_id);
                Raise(callbacks.creation_refused, m.view_id, m.reason);
            } else if constexpr (std::is_same_v<M, wire::StateRelayed>) {
                if (!InRoom()) return;
                for (const NetStateEntry& e : m.entries) {
                    // The relay sends one packet to the whole room; our own views come back.
                    if (ControllerOf(e.view_id) == local_actor_) continue;
                    // Samples travel on another channel than creations, so one may arrive before
                    // its object exists or after it is gone. Skipping it here avoids keeping
                    // values for an unknown view.
                    if (!FindView(e.view_id) && !rooms::IsSceneViewId(e.view_id)) continue;
                    rooms::wire::ParamMemory& known = received_params_[e.view_id];
                    // Merges the sample into the values remembered for this view, which reverses
                    // the cut made in SendState. The callback gets the whole list with a zero
                    // mask, or an empty list while known is not complete.
                    known.Take(e);
                    NetStateEntry whole = e;
                    whole.param_count = 0;
                    whole.params_mask = 0;
                    whole.params = known.Complete() ? known.values : std::vector<float>{};
                    Raise(callbacks.state, whole);
                }
            }
        },
        message);
}

}  // namespace cf
