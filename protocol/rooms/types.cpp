/*
 * Turns the enums and argument lists of the room protocol into readable text, by plain lookup with
 * no state kept.
 */
#include "protocol/rooms/types.h"

namespace cf::rooms {

// The views point at string literals, so they stay valid for the whole run. There is no default
// case, which lets a compiler warn about an enumerator left out; a number outside the enum ends at
// the last return.
std::string_view TargetGroupName(TargetGroup target) {
    switch (target) {
        case TargetGroup::All: return "All";
        case TargetGroup::Others: return "Others";
        case TargetGroup::MasterClient: return "MasterClient";
        case TargetGroup::AllBuffered: return "AllBuffered";
        case TargetGroup::OthersBuffered: return "OthersBuffered";
    }
    return "unknown target";
}

std::string_view ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Vec3: return "vector";
        case ValueType::Quat: return "rotation";
        case ValueType::IntArray: return "int[]";
        case ValueType::FloatArray: return "float[]";
    }
    return "unknown";
}

// An Int followed by a Vec3 gives "(int, vector)", and an empty span gives "()". A variant left
// without a value has the index variant_npos, which wraps to tag 0 in TypeOf and reads "unknown".
std::string DescribeTypes(std::span<const Value> values) {
    std::string out = "(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += ValueTypeName(TypeOf(values[i]));
    }
    return out + ")";
}

std::string_view ReasonName(Reason reason) {
    // The numbers have gaps, and a Reason cast from a raw byte can fall into one: 9 or 25 matches
    // no case and gives "unknown reason".
    switch (reason) {
        case Reason::None: return "none";
        case Reason::VersionMismatch: return "protocol version mismatch";
        case Reason::ServerFull: return "server full";
        case Reason::MalformedPacket: return "malformed packet";
        case Reason::Flooding: return "message rate over the cap";
        case Reason::ProtocolViolation: return "message out of sequence";
        case Reason::ServerShutdown: return "server shutting down";
        case Reason::PacketTooLarge: return "packet too large";
        case Reason::TooSlow: return "client not keeping up";
        case Reason::RoomNotFound: return "room not found";
        case Reason::RoomFull: return "room full";
        case Reason::RoomClosed: return "room closed";
        case Reason::RoomNameTaken: return "room name taken";
        case Reason::TooManyRooms: return "too many rooms";
        case Reason::NoOpenRoom: return "no open room";
        case Reason::AlreadyInRoom: return "already in a room";
        case Reason::NotInLobby: return "not in the lobby";
        case Reason::RoomHistoryFull: return "room history full";
        case Reason::TooManyObjects: return "room object cap reached";
        case Reason::Unreachable: return "server unreachable";
        case Reason::TimedOut: return "connection timed out";
        case Reason::ClientDisconnect: return "disconnected by the client";
    }
    return "unknown reason";
}

}  // namespace cf::rooms
