#pragma once
// Plain values shared by the room server and its clients.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cf::rooms {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// Target groups of a remote call; the numbers are the ones the game passes.
enum class TargetGroup : uint8_t { All = 0, Others = 1, MasterClient = 2, AllBuffered = 3, OthersBuffered = 4 };
std::string_view TargetGroupName(TargetGroup target);
constexpr bool IsBuffered(TargetGroup t) { return t == TargetGroup::AllBuffered || t == TargetGroup::OthersBuffered; }

// The kinds of a remote-call argument. The variant below keeps the same order, so a
// tag is the variant index plus one (0 is never a valid tag on the wire).
enum class ValueType : uint8_t { Bool = 1, Int = 2, Float = 3, String = 4, Vec3 = 5, Quat = 6, IntArray = 7, FloatArray = 8 };
using Value = std::variant<bool, int32_t, float, std::string, Vec3, Quat, std::vector<int32_t>, std::vector<float>>;

constexpr ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index() + 1); }
std::string_view ValueTypeName(ValueType type);
// "(float, string)": used in drop reasons so a log line shows what was sent.
std::string DescribeTypes(std::span<const Value> values);

// Why the server refused or ended something. One list for connection-level refusals
// (carried in the disconnect data) and room operations (carried in RoomRefused).
enum class Reason : uint8_t {
    None = 0,
    VersionMismatch = 1,
    ServerFull = 2,
    MalformedPacket = 3,
    Flooding = 4,
    ProtocolViolation = 5,
    ServerShutdown = 6,
    PacketTooLarge = 7,
    TooSlow = 8,  // the client's queue stayed full: it does not read or acknowledge
    RoomNotFound = 10,
    RoomFull = 11,
    RoomClosed = 12,
    RoomNameTaken = 13,
    TooManyRooms = 14,
    NoOpenRoom = 15,
    AlreadyInRoom = 16,
    NotInLobby = 17,
    RoomHistoryFull = 18,
    TooManyObjects = 19,
    // Seen only on the client: the transport never came up or went silent.
    Unreachable = 30,
    TimedOut = 31,
    ClientDisconnect = 32,
};
std::string_view ReasonName(Reason reason);

enum class RoomOp : uint8_t { Create = 0, Join = 1, JoinFirstOpen = 2 };

}  // namespace cf::rooms
