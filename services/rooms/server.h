#pragma once
// The room server: lobbies per app version, rooms of up to 100 players with a master
// client, networked objects, remote calls with buffering, and the state relay.
// Single-threaded: everything happens inside Service(), so tests can run it in-process
// and step it in turn with their clients.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/rooms/call_policy.h"
#include "protocol/rooms/limits.h"

namespace cf::rooms {

struct ServerConfig {
    std::string address = "127.0.0.1";
    uint16_t port = kDefaultPort;  // 0: any free port, read back with Server::Port()
    int max_rooms = 1000;
    int max_clients = 1024;
    CallPolicy policy;

    // Flood caps per client. Honest clients stay below: the heaviest steady sender of the
    // game (a driver sending its vehicle every physics step and its turret every frame)
    // makes about 100 messages a second, and the burst holds the master's creation of a
    // match scene's ground items, about 1,200 within a second of each other.
    double message_rate = 400;
    double message_burst = 2400;
    double byte_rate = 256 * 1024;
    double byte_burst = 512 * 1024;

    // Room joins and creations: each sends the joiner the room's whole history.
    double join_rate = 2;
    double join_burst = 10;

    std::size_t max_objects_per_room = 4096;
    std::size_t max_history_per_room = 16384;  // kept creations plus buffered calls
    std::size_t max_history_bytes_per_room = 24 * 1024 * 1024;

    // What one client may hold: reliable messages are handed to the transport only while
    // it holds less than the window for the client (unacknowledged or unsent); live
    // messages waiting behind a full window past the ceiling, or a window full for longer
    // than the time-out, end the client ("client not keeping up").
    std::size_t peer_window_bytes = 256 * 1024;
    std::size_t peer_held_ceiling_bytes = 4 * 1024 * 1024;
    int peer_full_timeout_ms = 5000;

    int tick_ms = 25;  // Run() paces its work in ticks of this length
    int state_flush_ms = 50;  // the state relay runs at 20 Hz
    int room_list_interval_ms = 250;
    uint32_t peer_timeout_ms = 10000;

    // For trying the game under network trouble: every message to a client is held this
    // long, and each unreliable one (state) is lost with this probability.
    int latency_ms = 0;
    double loss = 0;
};

struct ServerStats {
    uint64_t packets_in = 0;
    uint64_t calls_relayed = 0;
    uint64_t calls_dropped = 0;
    std::array<uint64_t, 7> drops_by_reason{};  // indexed by CallDrop
    uint64_t creations = 0;
    uint64_t creations_dropped = 0;
    uint64_t destructions = 0;
    uint64_t states_relayed = 0;
    uint64_t states_dropped = 0;
    uint64_t kicks = 0;
    uint64_t slow_clients_dropped = 0;
    uint64_t refused_full = 0;  // connections answered "server full"
    uint64_t datagrams_in = 0;
    uint64_t datagrams_out = 0;

    uint64_t Dropped(CallDrop why) const { return drops_by_reason[static_cast<std::size_t>(why)]; }
};

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the socket. False, with a message, when the address or port is unusable.
    bool Start(std::string* error);
    uint16_t Port() const;

    // Waits up to timeout_ms for traffic, handles everything that arrived, runs the
    // timed work (state relay, room lists) and sends what is queued.
    void Service(int timeout_ms);
    // Services in paced ticks until `stop` is set, then shuts down.
    void Run(const std::atomic<bool>& stop);
    // Tells every client the server is going away and closes the socket.
    void Shutdown();

    const ServerStats& Stats() const;
    std::size_t ClientCount() const;
    std::size_t RoomCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cf::rooms
