#pragma once
// What the server has for one client and has not yet given to the transport. Everything
// a tick produces for a client is queued here and handed over at the end of the tick, so
// it leaves in one flush. Reliable messages are handed over only while the bytes the
// transport still holds for the client (sent and not acknowledged, or not yet sent) stay
// under a window: a client that stops acknowledging stops receiving, and a room's history
// reaches a joiner as fast as its acknowledgements make room, never all at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct _ENetPacket;
struct _ENetPeer;

namespace cf::rooms {

using Clock = std::chrono::steady_clock;

// A transport packet held by the server's queues and histories. The transport keeps its
// own count while it still needs the bytes, so one packet serves every client it goes to.
class SharedPacket {
public:
    SharedPacket() = default;
    static SharedPacket Make(std::span<const uint8_t> bytes, bool reliable);
    SharedPacket(const SharedPacket& other);
    SharedPacket(SharedPacket&& other) noexcept;
    SharedPacket& operator=(SharedPacket other) noexcept;
    ~SharedPacket();

    explicit operator bool() const { return packet_ != nullptr; }
    _ENetPacket* get() const { return packet_; }
    std::size_t size() const;

private:
    _ENetPacket* packet_ = nullptr;
};

struct QueueLimits {
    std::size_t window_bytes = 256 * 1024;
    // Bytes of live messages waiting behind a full window; past it the client is dropped
    // at once, so a stalled client costs at most this much beyond the window.
    std::size_t held_ceiling = 4 * 1024 * 1024;
    std::chrono::milliseconds full_timeout{5000};
};

enum class QueueHealth : uint8_t {
    Fine,
    Stalled,  // the window stayed full past the time-out
    Overrun,  // live messages waiting behind the window passed the ceiling
};

class PeerQueue {
public:
    void Push(SharedPacket packet, bool reliable, Clock::time_point due);
    // A room's history for a joiner: the packets are shared with the room, so this costs
    // a pointer per entry; they are handed over in order, before anything pushed later.
    void PushHistory(std::vector<SharedPacket> history, Clock::time_point due);

    // Hands to the transport what is due and fits in the window; unreliable messages
    // that find the window full are dropped, as a fresher sample follows.
    QueueHealth Drain(_ENetPeer* peer, Clock::time_point now, const QueueLimits& limits);

    bool Empty() const { return reliable_.empty() && unreliable_.empty(); }
    std::size_t HeldBytes() const { return held_bytes_; }
    uint64_t UnreliableDropped() const { return unreliable_dropped_; }
    // Bytes the transport holds for the peer: queued to send, or sent and not acknowledged.
    static std::size_t InTransport(_ENetPeer* peer);

private:
    struct Item {
        SharedPacket packet;
        std::vector<SharedPacket> history;
        std::size_t cursor = 0;
        Clock::time_point due{};
    };
    std::deque<Item> reliable_;
    std::deque<Item> unreliable_;
    std::size_t held_bytes_ = 0;
    uint64_t unreliable_dropped_ = 0;
    std::optional<Clock::time_point> full_since_;
};

}  // namespace cf::rooms
