#pragma once
// Caps of the room protocol. Every one of them bounds memory or work that a single
// client can cause on the server or on another client.
#include <cstddef>
#include <cstdint>
#include <limits>

namespace cf::rooms {

// Raised whenever the layout of any message changes. The connect message always starts
// with its kind byte and this number, so a client of any other version is refused with
// a clear reason instead of failing somewhere in the middle of a packet.
inline constexpr uint32_t kProtocolVersion = 2;

inline constexpr uint16_t kDefaultPort = 47600;

inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
inline constexpr uint32_t kMaxAppVersionBytes = 64;
inline constexpr uint32_t kMaxPlayerNameBytes = 64;
inline constexpr uint32_t kMaxRoomNameBytes = 64;
inline constexpr int32_t kMaxPlayersPerRoom = 100;
inline constexpr uint32_t kMaxListedRooms = 256;
inline constexpr uint32_t kMaxMethodNameBytes = 64;
inline constexpr uint32_t kMaxTemplatePathBytes = 128;
inline constexpr uint32_t kMaxCallArgs = 8;
inline constexpr uint32_t kMaxArgStringBytes = 256;
inline constexpr uint32_t kMaxArgArrayCount = 64;
inline constexpr uint32_t kMaxCreationValues = 16;
inline constexpr uint32_t kMaxViewsPerObject = 8;
inline constexpr uint32_t kMaxStateEntriesSent = 64;
inline constexpr uint32_t kMaxStateEntriesRelayed = 256;
inline constexpr uint32_t kMaxStateParams = 32;

// ENet channels: everything that must arrive in order shares the reliable one, so one
// sender's calls, creations and destructions keep their order; state is best effort.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kStateChannel = 1;
inline constexpr std::size_t kChannelCount = 2;

// View ids. Scene-placed views carry fixed ids from the scene content, each player gets
// a block of its own, and objects the room owns (created by the master) come from a high
// range that only ever counts up, so a new master never reuses an id the old one gave.
inline constexpr int32_t kSceneViewIdEnd = 1000;  // [1, kSceneViewIdEnd)
inline constexpr int32_t kViewIdsPerActor = 1000;  // actor n owns [n * 1000 + 1, n * 1000 + 999]
inline constexpr int32_t kRoomViewIdBase = 1'000'000'000;
inline constexpr int32_t kMaxActorNumber = kRoomViewIdBase / kViewIdsPerActor - 1;

constexpr bool IsSceneViewId(int32_t id) { return id >= 1 && id < kSceneViewIdEnd; }
constexpr bool IsRoomObjectViewId(int32_t id) { return id >= kRoomViewIdBase; }
// The actor whose block holds the id, or 0 for scene and room-owned ids.
constexpr int32_t ActorBlockOf(int32_t id) {
    return (id >= kSceneViewIdEnd && id < kRoomViewIdBase) ? id / kViewIdsPerActor : 0;
}
constexpr bool IsInActorBlock(int32_t id, int32_t actor) {
    return actor >= 1 && ActorBlockOf(id) == actor && id % kViewIdsPerActor != 0;
}

}  // namespace cf::rooms
