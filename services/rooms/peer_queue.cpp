/*
 * Holds one client's outgoing packets and passes them to ENet as its acknowledgements make room.
 * SharedPacket lets many queues share one ENet packet by taking part in the packet's own reference
 * count. PeerQueue keeps reliable and unreliable items in separate queues; Drain serves the
 * reliable one first, then state, against one window, and reports whether the client keeps up. Due
 * times must not decrease from front to back, since Drain stops at the first item that is not yet
 * due.
 */
#include "services/rooms/peer_queue.h"

#include <enet/enet.h>

#include <utility>

#include "protocol/rooms/limits.h"

namespace cf::rooms {

// ---- shared packets -----------------------------------------------------------------------

SharedPacket SharedPacket::Make(std::span<const uint8_t> bytes, bool reliable) {
    SharedPacket p;
    p.packet_ = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet creates a packet with a count of 0 and frees it when a peer's release brings the count
    // back to 0. This extra count keeps it alive between sends.
    if (p.packet_) ++p.packet_->referenceCount;
    return p;
}

SharedPacket::SharedPacket(const SharedPacket& other) : packet_(other.packet_) {
    if (packet_) ++packet_->referenceCount;
}

SharedPacket::SharedPacket(SharedPacket&& other) noexcept : packet_(std::exchange(other.packet_, nullptr)) {}

// The parameter is already a copy or a moved value, so the swap leaves the old packet to be
// released with it, and self-assignment works.
SharedPacket& SharedPacket::operator=(SharedPacket other) noexcept {
    std::swap(packet_, other.packet_);
    return *this;
}

SharedPacket::~SharedPacket() {
    // If ENet still counts the packet for some peer, this only lowers the count and ENet frees the
    // packet later.
    if (packet_ && --packet_->referenceCount == 0) enet_packet_destroy(packet_);
}

std::size_t SharedPacket::size() const { return packet_ ? packet_->dataLength : 0; }

// ---- the queue ------------------------------------------------------------------------------

void PeerQueue::Push(SharedPacket packet, bool reliable, Clock::time_point due) {
    if (!packet) return;
    if (reliable) held_bytes_ += packet.size();
    (reliable ? reliable_ : unreliable_).push_back(Item{std::move(packet), {}, 0, due});
}

void PeerQueue::PushHistory(std::vector<SharedPacket> history, Clock::time_point due) {
    if (history.empty()) return;
    reliable_.push_back(Item{{}, std::move(history), 0, due});
}

std::size_t PeerQueue::InTransport(ENetPeer* peer) {
    std::size_t bytes = 0;
    for (ENetList* list : {&peer->outgoingCommands, &peer->sentReliableCommands}) {
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
            // A large packet is split into one command per fragment, so adding fragment lengths
            // counts its bytes once. Commands without a packet, such as pings, add nothing.
            if (command->packet) bytes += command->fragmentLength;
        }
    }
    return bytes;
}

QueueHealth PeerQueue::Drain(ENetPeer* peer, Clock::time_point now, const QueueLimits& limits) {
    std::size_t in_transport = Empty() ? 0 : InTransport(peer);
    while (!reliable_.empty() && reliable_.front().due <= now) {
        Item& front = reliable_.front();
        bool from_history = !front.history.empty();
        const SharedPacket& next = from_history ? front.history[front.cursor] : front.packet;
        // Read before pop_front, which destroys the item that next refers into.
        std::size_t size = next.size();
        // A packet bigger than the whole window still goes, alone.
        if (in_transport > 0 && in_transport + size > limits.window_bytes) break;
        if (enet_peer_send(peer, kReliableChannel, next.get()) != 0) return QueueHealth::Overrun;
        in_transport += size;
        if (!from_history) {
            held_bytes_ -= size;
            // A history keeps its place in cursor between calls and leaves the queue only after
            // its last packet, so later live messages wait behind it.
            reliable_.pop_front();
        } else if (++front.cursor == front.history.size()) {
            reliable_.pop_front();
        }
    }
    // A front item still held back by its due time does not count as blocked.
    bool blocked = !reliable_.empty() && reliable_.front().due <= now;
    while (!unreliable_.empty() && unreliable_.front().due <= now) {
        const SharedPacket& next = unreliable_.front().packet;
        if (blocked || in_transport + next.size() > limits.window_bytes ||
            enet_peer_send(peer, kStateChannel, next.get()) != 0) {
            ++unreliable_dropped_;
        } else {
            in_transport += next.size();
        }
        unreliable_.pop_front();
    }
    if (held_bytes_ > limits.held_ceiling) return QueueHealth::Overrun;
    if (!blocked) {
        full_since_.reset();
        return QueueHealth::Fine;
    }
    // The clock starts at the first drain that leaves a due reliable packet behind, and runs until
    // one leaves none. With a time-out of 5000 ms, exactly 5000 is still Fine and 5001 is Stalled.
    if (!full_since_) full_since_ = now;
    return now - *full_since_ > limits.full_timeout ? QueueHealth::Stalled : QueueHealth::Fine;
}

}  // namespace cf::rooms
