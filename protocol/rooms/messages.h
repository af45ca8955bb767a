#pragma once
// The room protocol: every message kind, its fields and their ranges, declared once.
// A packet is one kind byte followed by the fields in the order listed here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "protocol/rooms/codec.h"
#include "protocol/rooms/state_packing.h"

namespace cf::rooms::wire {

enum class MessageKind : uint8_t {
    // client -> server
    Hello = 1,
    JoinLobby = 2,
    LeaveLobby = 3,
    CreateRoom = 4,
    JoinRoom = 5,
    JoinFirstOpenRoom = 6,
    LeaveRoom = 7,
    SetRoomFlags = 8,
    CreateObject = 9,
    DestroyObject = 10,
    ClearBufferedCalls = 11,
    Call = 12,
    State = 13,
    // server -> client
    Welcome = 64,
    LobbyJoined = 65,
    LobbyLeft = 66,
    RoomList = 67,
    RoomJoined = 68,
    RoomRefused = 69,
    RoomLeft = 70,
    PlayerEntered = 71,
    PlayerLeft = 72,
    MasterSwitched = 73,
    RoomFlags = 74,
    ObjectCreated = 75,
    ObjectDestroyed = 76,
    CallRelayed = 77,
    StateRelayed = 78,
    MessageRefused = 79,
};

#define CF_ROOMS_MESSAGE(Name)                                     \
    static constexpr MessageKind kKind = MessageKind::Name;        \
    static constexpr const char* kName = #Name;                    \
    bool operator==(const Name&) const = default

inline constexpr Range kActorRange{1, kMaxActorNumber};
inline constexpr Range kActorOrRoomRange{0, kMaxActorNumber};
inline constexpr Range kViewIdRange{1, std::numeric_limits<int32_t>::max()};
inline constexpr Range kTargetRange{0, 4};
inline constexpr Range kPlayerCountRange{0, kMaxPlayersPerRoom};
inline constexpr Text kRoomNameText{1, kMaxRoomNameBytes};
inline constexpr Text kPlayerNameText{0, kMaxPlayerNameBytes};
inline constexpr Text kMethodText{1, kMaxMethodNameBytes, Chars::Identifier};
inline constexpr Text kTemplateText{1, kMaxTemplatePathBytes, Chars::Path};

// ---- records inside messages ----------------------------------------------------------

struct RoomInfo {
    std::string name;
    int32_t player_count = 0;
    int32_t max_players = 0;
    bool open = true;
    bool visible = true;
    bool operator==(const RoomInfo&) const = default;
    static constexpr auto Fields() {
        return std::tuple{field("name", &RoomInfo::name, kRoomNameText),
                          field("player_count", &RoomInfo::player_count, kPlayerCountRange),
                          field("max_players", &RoomInfo::max_players, kPlayerCountRange),
                          field("open", &RoomInfo::open), field("visible", &RoomInfo::visible)};
    }
};

struct PlayerInfo {
    int32_t actor = 0;
    std::string name;
    bool operator==(const PlayerInfo&) const = default;
    static constexpr auto Fields() {
        return std::tuple{field("actor", &PlayerInfo::actor, kActorRange),
                          field("name", &PlayerInfo::name, kPlayerNameText)};
    }
};

// The observed state of one view: position, rotation and animator parameters. The time
// is the owner's clock in milliseconds, so receivers can interpolate between samples.
// Packed compactly (state_packing.h): `params` holds every parameter when `params_mask`
// is 0, else only the values of the set bits, of `param_count` parameters in all.
struct StateEntry {
    int32_t view_id = 0;
    uint32_t time_ms = 0;
    Vec3 position;
    Quat rotation;
    std::vector<float> params;
    uint8_t param_count = 0;
    uint32_t params_mask = 0;
    bool operator==(const StateEntry&) const = default;
};

// ---- client -> server -----------------------------------------------------------------

// Must keep protocol_version as its first field in every version (see kProtocolVersion).
struct Hello {
    CF_ROOMS_MESSAGE(Hello);
    uint32_t protocol_version = kProtocolVersion;
    std::string app_version;  // clients of different app versions never see each other's rooms
    std::string player_name;
    static constexpr auto Fields() {
        return std::tuple{
            field("protocol_version", &Hello::protocol_version, Range{0, std::numeric_limits<uint32_t>::max()}),
            field("app_version", &Hello::app_version, Text{1, kMaxAppVersionBytes}),
            field("player_name", &Hello::player_name, kPlayerNameText)};
    }
};

struct JoinLobby {
    CF_ROOMS_MESSAGE(JoinLobby);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct LeaveLobby {
    CF_ROOMS_MESSAGE(LeaveLobby);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct CreateRoom {
    CF_ROOMS_MESSAGE(CreateRoom);
    std::string name;         // empty: the server picks a unique one
    int32_t max_players = 0;  // 0: no limit set; the server's own cap applies
    bool visible = true;
    bool open = true;
    static constexpr auto Fields() {
        return std::tuple{field("name", &CreateRoom::name, Text{0, kMaxRoomNameBytes}),
                          field("max_players", &CreateRoom::max_players, kPlayerCountRange),
                          field("visible", &CreateRoom::visible), field("open", &CreateRoom::open)};
    }
};

struct JoinRoom {
    CF_ROOMS_MESSAGE(JoinRoom);
    std::string name;
    static constexpr auto Fields() { return std::tuple{field("name", &JoinRoom::name, kRoomNameText)}; }
};

struct JoinFirstOpenRoom {
    CF_ROOMS_MESSAGE(JoinFirstOpenRoom);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct LeaveRoom {
    CF_ROOMS_MESSAGE(LeaveRoom);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct SetRoomFlags {
    CF_ROOMS_MESSAGE(SetRoomFlags);
    bool open = true;
    bool visible = true;
    static constexpr auto Fields() {
        return std::tuple{field("open", &SetRoomFlags::open), field("visible", &SetRoomFlags::visible)};
    }
};

// The first view id is the object's own; the others belong to its parts, in the order
// the template declares them.
struct CreateObject {
    CF_ROOMS_MESSAGE(CreateObject);
    std::vector<int32_t> view_ids;
    std::string template_path;
    Vec3 position;
    Quat rotation;
    std::vector<Value> data;
    static constexpr auto Fields() {
        return std::tuple{field("view_ids", &CreateObject::view_ids, List<Range>{1, kMaxViewsPerObject, kViewIdRange}),
                          field("template_path", &CreateObject::template_path, kTemplateText),
                          field("position", &CreateObject::position, Finite{}),
                          field("rotation", &CreateObject::rotation, Finite{}),
                          field("data", &CreateObject::data, List<>{0, kMaxCreationValues})};
    }
};

struct DestroyObject {
    CF_ROOMS_MESSAGE(DestroyObject);
    int32_t view_id = 0;
    static constexpr auto Fields() { return std::tuple{field("view_id", &DestroyObject::view_id, kViewIdRange)}; }
};

struct ClearBufferedCalls {
    CF_ROOMS_MESSAGE(ClearBufferedCalls);
    int32_t view_id = 0;
    static constexpr auto Fields() {
        return std::tuple{field("view_id", &ClearBufferedCalls::view_id, kViewIdRange)};
    }
};

struct Call {
    CF_ROOMS_MESSAGE(Call);
    int32_t view_id = 0;
    std::string method;
    TargetGroup target = TargetGroup::All;
    std::vector<Value> args;
    static constexpr auto Fields() {
        return std::tuple{field("view_id", &Call::view_id, kViewIdRange),
                          field("method", &Call::method, kMethodText),
                          field("target", &Call::target, kTargetRange),
                          field("args", &Call::args, List<>{0, kMaxCallArgs})};
    }
};

struct State {
    CF_ROOMS_MESSAGE(State);
    std::vector<StateEntry> entries;
    static constexpr auto Fields() {
        return std::tuple{field("entries", &State::entries, PackedSamples{1, kMaxStateEntriesSent})};
    }
};

// ---- server -> client -----------------------------------------------------------------

struct Welcome {
    CF_ROOMS_MESSAGE(Welcome);
    uint32_t protocol_version = kProtocolVersion;
    static constexpr auto Fields() {
        return std::tuple{
            field("protocol_version", &Welcome::protocol_version, Range{0, std::numeric_limits<uint32_t>::max()})};
    }
};

struct LobbyJoined {
    CF_ROOMS_MESSAGE(LobbyJoined);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct LobbyLeft {
    CF_ROOMS_MESSAGE(LobbyLeft);
    static constexpr auto Fields() { return std::tuple{}; }
};

// Visible rooms of the client's app version, in the order they were created.
struct RoomList {
    CF_ROOMS_MESSAGE(RoomList);
    std::vector<RoomInfo> rooms;
    static constexpr auto Fields() {
        return std::tuple{field("rooms", &RoomList::rooms, List<>{0, kMaxListedRooms})};
    }
};

// Followed, before anything else of the room, by the kept creations and buffered calls.
struct RoomJoined {
    CF_ROOMS_MESSAGE(RoomJoined);
    std::string name;
    int32_t max_players = 0;
    bool open = true;
    bool visible = true;
    bool created = false;  // this client created the room
    int32_t local_actor = 0;
    int32_t master_actor = 0;
    int32_t next_room_view = kRoomViewIdBase;  // lowest room-owned id never given in this room
    std::vector<PlayerInfo> players;
    static constexpr auto Fields() {
        return std::tuple{field("name", &RoomJoined::name, kRoomNameText),
                          field("max_players", &RoomJoined::max_players, kPlayerCountRange),
                          field("open", &RoomJoined::open),
                          field("visible", &RoomJoined::visible),
                          field("created", &RoomJoined::created),
                          field("local_actor", &RoomJoined::local_actor, kActorRange),
                          field("master_actor", &RoomJoined::master_actor, kActorRange),
                          field("next_room_view", &RoomJoined::next_room_view,
                                Range{kRoomViewIdBase, std::numeric_limits<int32_t>::max()}),
                          field("players", &RoomJoined::players, List<>{1, kMaxPlayersPerRoom})};
    }
};

struct RoomRefused {
    CF_ROOMS_MESSAGE(RoomRefused);
    RoomOp operation = RoomOp::Join;
    Reason reason = Reason::None;
    static constexpr auto Fields() {
        return std::tuple{field("operation", &RoomRefused::operation, Range{0, 2}),
                          field("reason", &RoomRefused::reason, Range{0, 255})};
    }
};

struct RoomLeft {
    CF_ROOMS_MESSAGE(RoomLeft);
    static constexpr auto Fields() { return std::tuple{}; }
};

struct PlayerEntered {
    CF_ROOMS_MESSAGE(PlayerEntered);
    PlayerInfo player;
    static constexpr auto Fields() { return std::tuple{field("player", &PlayerEntered::player)}; }
};

struct PlayerLeft {
    CF_ROOMS_MESSAGE(PlayerLeft);
    int32_t actor = 0;
    static constexpr auto Fields() { return std::tuple{field("actor", &PlayerLeft::actor, kActorRange)}; }
};

struct MasterSwitched {
    CF_ROOMS_MESSAGE(MasterSwitched);
    int32_t actor = 0;
    static constexpr auto Fields() { return std::tuple{field("actor", &MasterSwitched::actor, kActorRange)}; }
};

struct RoomFlags {
    CF_ROOMS_MESSAGE(RoomFlags);
    bool open = true;
    bool visible = true;
    static constexpr auto Fields() {
        return std::tuple{field("open", &RoomFlags::open), field("visible", &RoomFlags::visible)};
    }
};

struct ObjectCreated {
    CF_ROOMS_MESSAGE(ObjectCreated);
    int32_t owner = 0;  // 0: owned by the room, controlled by the master
    int32_t creator = 0;
    std::vector<int32_t> view_ids;
    std::string template_path;
    Vec3 position;
    Quat rotation;
    std::vector<Value> data;
    bool replayed = false;  // part of the room's history sent to a late joiner
    static constexpr auto Fields() {
        return std::tuple{field("owner", &ObjectCreated::owner, kActorOrRoomRange),
                          field("creator", &ObjectCreated::creator, kActorRange),
                          field("view_ids", &ObjectCreated::view_ids, List<Range>{1, kMaxViewsPerObject, kViewIdRange}),
                          field("template_path", &ObjectCreated::template_path, kTemplateText),
                          field("position", &ObjectCreated::position, Finite{}),
                          field("rotation", &ObjectCreated::rotation, Finite{}),
                          field("data", &ObjectCreated::data, List<>{0, kMaxCreationValues}),
                          field("replayed", &ObjectCreated::replayed)};
    }
};

struct ObjectDestroyed {
    CF_ROOMS_MESSAGE(ObjectDestroyed);
    int32_t view_id = 0;
    int32_t sender = 0;
    static constexpr auto Fields() {
        return std::tuple{field("view_id", &ObjectDestroyed::view_id, kViewIdRange),
                          field("sender", &ObjectDestroyed::sender, kActorRange)};
    }
};

// A remote call stamped by the server with the actor that really sent it.
struct CallRelayed {
    CF_ROOMS_MESSAGE(CallRelayed);
    int32_t sender = 0;
    int32_t view_id = 0;
    std::string method;
    TargetGroup target = TargetGroup::All;
    std::vector<Value> args;
    bool replayed = false;
    static constexpr auto Fields() {
        return std::tuple{field("sender", &CallRelayed::sender, kActorRange),
                          field("view_id", &CallRelayed::view_id, kViewIdRange),
                          field("method", &CallRelayed::method, kMethodText),
                          field("target", &CallRelayed::target, kTargetRange),
                          field("args", &CallRelayed::args, List<>{0, kMaxCallArgs}),
                          field("replayed", &CallRelayed::replayed)};
    }
};

struct StateRelayed {
    CF_ROOMS_MESSAGE(StateRelayed);
    std::vector<StateEntry> entries;
    static constexpr auto Fields() {
        return std::tuple{field("entries", &StateRelayed::entries, PackedSamples{1, kMaxStateEntriesRelayed})};
    }
};

// A message the server would not take, and why: a packet over the size cap, or a creation
// beyond the room's caps (the sender then forgets the object it made for the room).
struct MessageRefused {
    CF_ROOMS_MESSAGE(MessageRefused);
    uint8_t kind = 0;     // the kind byte of the refused message
    int32_t view_id = 0;  // the created object's view, 0 for other messages
    Reason reason = Reason::None;
    static constexpr auto Fields() {
        return std::tuple{field("kind", &MessageRefused::kind, Range{0, 255}),
                          field("view_id", &MessageRefused::view_id, Range{0, std::numeric_limits<int32_t>::max()}),
                          field("reason", &MessageRefused::reason, Range{0, 255})};
    }
};

#undef CF_ROOMS_MESSAGE

// What each side may receive. A kind from the other list is malformed input.
using ToServer = std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinFirstOpenRoom, LeaveRoom,
                              SetRoomFlags, CreateObject, DestroyObject, ClearBufferedCalls, Call, State>;
using ToClient = std::variant<Welcome, LobbyJoined, LobbyLeft, RoomList, RoomJoined, RoomRefused, RoomLeft,
                              PlayerEntered, PlayerLeft, MasterSwitched, RoomFlags, ObjectCreated, ObjectDestroyed,
                              CallRelayed, StateRelayed, MessageRefused>;

// Packs with the same checks the receiver makes; a failure leaves `out` cleared.
template <Record M>
bool Encode(const M& message, std::vector<uint8_t>& out, Error& error) {
    out.clear();
    Writer w(out);
    w.U8(static_cast<uint8_t>(M::kKind));
    if (!Put(w, message, NoRule{}, error)) {
        Within(error, M::kName);
        out.clear();
        return false;
    }
    if (out.size() > kMaxMessageBytes) {
        error = {M::kName, "message of " + std::to_string(out.size()) + " bytes over the cap"};
        out.clear();
        return false;
    }
    return true;
}

bool Decode(std::span<const uint8_t> bytes, ToServer& out, Error& error);
bool Decode(std::span<const uint8_t> bytes, ToClient& out, Error& error);

// The protocol number of a Hello, read without trusting the rest of the packet.
std::optional<uint32_t> PeekHelloVersion(std::span<const uint8_t> bytes);

}  // namespace cf::rooms::wire
