// The transport side of the room server and its tick: read and handle everything that
// arrived, run the timed work, then hand each client what the tick queued for it and
// send it all in one flush.
#include "services/rooms/server.h"

#include <thread>
#include <variant>

#include "services/rooms/server_impl.h"

namespace cf::rooms {
namespace {

// State is relayed in packets small enough to never need fragmenting: a lost fragment
// would cost the whole packet.
constexpr std::size_t kStatePacketBudget = 1300;
// Distinct drop reasons logged per client before it goes quiet, so a client that invents
// method names cannot grow the log or the set without bound.
constexpr std::size_t kMaxLoggedDropKinds = 64;
// The transport takes packets up to this size, so a client that sends one over the
// protocol's cap hears why it was dropped; beyond it the transport drops it unheard.
constexpr std::size_t kLargestHeardPacket = 16 * kMaxMessageBytes;
// What the transport may buffer for one client's packets still in reassembly.
constexpr std::size_t kMaxWaitingBytesPerPeer = 2 * kLargestHeardPacket;

}  // namespace

Server::Impl::Impl(ServerConfig c) : config(std::move(c)) {
    limits.window_bytes = config.peer_window_bytes;
    limits.held_ceiling = config.peer_held_ceiling_bytes;
    limits.full_timeout = std::chrono::milliseconds(config.peer_full_timeout_ms);
}

void Server::Impl::Queue(Client& to, const SharedPacket& packet, bool reliable) {
    if (to.kicked || !packet) return;
    if (!reliable && config.loss > 0 && std::uniform_real_distribution<double>(0, 1)(loss_rng) < config.loss) return;
    to.queue.Push(packet, reliable, now + std::chrono::milliseconds(config.latency_ms));
}

// ---- bookkeeping ------------------------------------------------------------------------

void Server::Impl::LogDrop(Client& c, std::string_view what, std::string_view reason, std::string_view detail) {
    std::string key = std::string(what) + "|" + std::string(reason);
    if (c.logged.size() >= kMaxLoggedDropKinds || !c.logged.insert(key).second) return;
    spdlog::warn("dropped {} from client {} (actor {}): {}{}{}", what, c.id, c.actor, reason, detail.empty() ? "" : ": ",
                 detail);
}

void Server::Impl::DropCall(Client& c, std::string_view method, const CallVerdict& verdict) {
    ++stats.calls_dropped;
    ++stats.drops_by_reason[static_cast<std::size_t>(verdict.drop)];
    LogDrop(c, method, CallDropName(verdict.drop), verdict.detail);
}

void Server::Impl::Kick(Client& c, Reason reason, std::string_view detail) {
    if (c.kicked) return;
    spdlog::warn("disconnecting client {} ({}): {}{}{}", c.id, c.name, ReasonName(reason), detail.empty() ? "" : ": ",
                 detail);
    ++stats.kicks;
    LeaveRoom(c);
    c.in_lobby = false;
    c.kicked = true;
    c.queue = PeerQueue{};
    enet_peer_disconnect(c.peer, static_cast<uint32_t>(reason));
}

void Server::Impl::DropSlowClient(Client& c, std::string_view detail) {
    spdlog::warn("disconnecting client {} ({}): {}: {}", c.id, c.name, ReasonName(Reason::TooSlow), detail);
    ++stats.kicks;
    ++stats.slow_clients_dropped;
    // The goodbye goes out once, unreliably, and the transport forgets the peer at once:
    // waiting for a client that does not acknowledge would keep its queue alive.
    ENetPeer* peer = c.peer;
    enet_peer_disconnect_now(peer, static_cast<uint32_t>(Reason::TooSlow));
    peer->data = &c;
    OnDisconnect(peer);
}

// ---- transport ----------------------------------------------------------------------------

void Server::Impl::OnConnect(ENetPeer* peer) {
    std::size_t live = 0;
    for (const auto& [id, c] : clients) live += c->kicked ? 0 : 1;
    if (live >= static_cast<std::size_t>(config.max_clients)) {
        // Answered and forgotten at once, so the few peer slots kept beyond the cap are
        // always free to say so, even to clients that never acknowledge.
        ++stats.refused_full;
        spdlog::info("refused a connection: {}", ReasonName(Reason::ServerFull));
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, static_cast<uint32_t>(Reason::ServerFull));
        return;
    }
    auto client = std::make_unique<Client>();
    client->id = next_client_id++;
    client->peer = peer;
    client->messages.Reset(config.message_rate, config.message_burst, now);
    client->bytes.Reset(config.byte_rate, config.byte_burst, now);
    client->joins.Reset(config.join_rate, config.join_burst, now);
    peer->data = client.get();
    enet_peer_timeout(peer, 32, config.peer_timeout_ms / 2, config.peer_timeout_ms);
    clients[client->id] = std::move(client);
}

void Server::Impl::OnDisconnect(ENetPeer* peer) {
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

void Server::Impl::OnPacket(ENetPeer* peer, std::span<const uint8_t> bytes) {
    auto* c = static_cast<Client*>(peer->data);
    if (!c || c->kicked) return;
    ++stats.packets_in;
    if (!c->messages.Take(1, now) || !c->bytes.Take(static_cast<double>(std::min(bytes.size(), kMaxMessageBytes)), now)) {
        return Kick(*c, Reason::Flooding, "");
    }
    if (bytes.size() > kMaxMessageBytes) {
        LogDrop(*c, "packet", ReasonName(Reason::PacketTooLarge), std::to_string(bytes.size()) + " bytes");
        return Send(*c, wire::MessageRefused{.kind = bytes.front(), .view_id = 0, .reason = Reason::PacketTooLarge});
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

void Server::Impl::Handle(ENetEvent& ev) {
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

// ---- timed work ------------------------------------------------------------------------------

// Each member gets the newest samples of every view but its own, in packets under the MTU.
void Server::Impl::FlushState() {
    for (auto& [version, lobby] : lobbies) {
        for (auto& room : lobby.rooms) {
            if (room->pending_state.empty()) continue;
            for (PendingState& s : room->pending_state) {
                s.entry.param_count = static_cast<uint8_t>(s.params.values.size());
                s.entry.params_mask = s.changed;
                s.entry.params = s.params.Pick(s.changed);
            }
            for (Client* to : room->members) {
                wire::StateRelayed batch;
                std::size_t bytes = 3;
                auto flush = [&] {
                    if (batch.entries.empty()) return;
                    Queue(*to, Packet(batch, false), false);
                    stats.states_relayed += batch.entries.size();
                    batch.entries.clear();
                    bytes = 3;
                };
                for (const PendingState& s : room->pending_state) {
                    if (s.from == to->actor) continue;
                    std::size_t size = wire::PackedSampleBound(s.entry);
                    if (bytes + size > kStatePacketBudget || batch.entries.size() == kMaxStateEntriesRelayed) flush();
                    batch.entries.push_back(s.entry);
                    bytes += size;
                }
                flush();
            }
            room->pending_state.clear();
            room->pending_index.clear();
        }
    }
}

void Server::Impl::FlushRoomLists() {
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

void Server::Impl::Periodic() {
    if (now >= next_state_flush) {
        FlushState();
        const auto period = std::chrono::milliseconds(std::max(config.state_flush_ms, 1));
        next_state_flush = std::max(next_state_flush + period, now);
    }
    FlushRoomLists();
}

void Server::Impl::Drain() {
    std::vector<Client*> slow;
    for (auto& [id, c] : clients) {
        if (c->kicked || c->queue.Empty()) continue;
        switch (c->queue.Drain(c->peer, now, limits)) {
            case QueueHealth::Fine: break;
            case QueueHealth::Stalled: slow.push_back(c.get()); break;
            case QueueHealth::Overrun: slow.push_back(c.get()); break;
        }
    }
    for (Client* c : slow) {
        bool stalled = c->queue.HeldBytes() <= limits.held_ceiling;
        DropSlowClient(*c, stalled ? "nothing acknowledged for " + std::to_string(config.peer_full_timeout_ms) + " ms"
                                   : "over " + std::to_string(limits.held_ceiling) + " bytes waiting");
    }
    enet_host_flush(host);
    // The transport's counters are 32-bit; they are moved into the server's own each tick.
    stats.datagrams_in += host->totalReceivedPackets;
    stats.datagrams_out += host->totalSentPackets;
    host->totalReceivedPackets = 0;
    host->totalSentPackets = 0;
}

// ---- the server -------------------------------------------------------------------------------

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
    impl_->host->maximumPacketSize = kLargestHeardPacket;
    impl_->host->maximumWaitingData = kMaxWaitingBytesPerPeer;
    ENetAddress bound{};
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    impl_->now = Clock::now();
    impl_->next_state_flush = impl_->now;
    return true;
}

uint16_t Server::Port() const { return impl_->port; }

void Server::Service(int timeout_ms) {
    if (!impl_->host) return;
    ENetEvent ev;
    // Handlers only queue: nothing a handler produces reaches the transport before the
    // tick's end, so the reads below send acknowledgements only. One read takes at most a
    // few hundred datagrams; go again while they keep coming, so a busy tick never leaves
    // input behind for the next.
    int r = enet_host_service(impl_->host, &ev, static_cast<enet_uint32>(std::max(timeout_ms, 0)));
    impl_->now = Clock::now();
    for (int rounds = 1; r > 0; ++rounds) {
        while (r > 0) {
            impl_->Handle(ev);
            r = enet_host_check_events(impl_->host, &ev);
        }
        if (r == 0 && rounds < 16) r = enet_host_service(impl_->host, &ev, 0);
    }
    impl_->now = Clock::now();
    impl_->Periodic();
    impl_->Drain();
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
