/*
 * Builds the packets that the round-trip and hostile-traffic tests start from, by filling in each
 * message struct and packing it with the real encoder. Each packet keeps the name of its kind and
 * its direction, which tells a test which variant has to decode it. A message that fails to pack
 * is left out without an error here; the round-trip test notices by comparing the number of
 * packets with the number of kinds.
 */
#include "tests/services/rooms/samples.h"

#include <variant>

#include "protocol/rooms/messages.h"

namespace cf::test {

using namespace rooms;
using namespace rooms::wire;

namespace {

// Eight values, one per type, which also stays within the argument limit: the protocol tests
// expect nine to be refused. The types are spelled out so that each literal lands in the intended
// alternative.
std::vector<Value> EveryValueType() {
    return {true, int32_t{-7}, 2.5f, std::string("Ann"), Vec3{1, 2, 3}, Quat{0, 0, 0, 1},
            std::vector<int32_t>{1, 2, 3}, std::vector<float>{0.5f, 1.5f}};
}

// The rotation is a quarter turn about y: 0.7071 is the sine and cosine of 45 degrees, and the
// squares add up to about 1. Only view differs between entries.
StateEntry SampleState(int32_t view) { return {view, 1234, {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}, {0.25f, 1.0f}}; }

// Packs m and appends it under M::kName. to_server is given by hand and must match the variant
// that holds M, or the round-trip test decodes the packet in the wrong direction.
template <class M>
void Add(std::vector<SamplePacket>& out, const M& m, bool to_server) {
    SamplePacket p{M::kName, to_server, {}};
    Error e;
    if (Encode(m, p.bytes, e)) out.push_back(std::move(p));
}

}  // namespace

// The hostile-traffic test picks from this list by index with a fixed seed, so adding or moving an
// entry changes which mutations it sends.
std::vector<SamplePacket> SamplePackets() {
    std::vector<SamplePacket> out;
    Add(out, Hello{.protocol_version = kProtocolVersion, .app_version = "1.0", .player_name = "Ann"}, true);
    Add(out, JoinLobby{}, true);
    Add(out, LeaveLobby{}, true);
    // 100 is the highest player limit the format takes; 101 is refused in the protocol tests.
    Add(out, CreateRoom{.name = "GameRoomABCDEFGHIJ", .max_players = 100, .visible = true, .open = false}, true);
    Add(out, JoinRoom{.name = "GameRoomABCDEFGHIJ"}, true);
    Add(out, JoinFirstOpenRoom{}, true);
    Add(out, LeaveRoom{}, true);
    Add(out, SetRoomFlags{.open = false, .visible = true}, true);
    Add(out, CreateObject{.view_ids = {1001, 1002}, .template_path = "PlayerPrefab/Soldier", .position = {1, 2, 3},
                          .rotation = {0, 0, 0, 1}, .data = EveryValueType()},
        true);
    Add(out, DestroyObject{.view_id = 1001}, true);
    Add(out, ClearBufferedCalls{.view_id = 1001}, true);
    Add(out, Call{.view_id = 1001, .method = "UpdateHP", .target = TargetGroup::AllBuffered, .args = EveryValueType()},
        true);
    // Two entries, because an entry is packed as the difference to the one before it, and a single
    // entry would leave that step untried.
    Add(out, State{.entries = {SampleState(1001), SampleState(1002)}}, true);

    // From here on the packets go from server to client.
    Add(out, Welcome{}, false);
    Add(out, LobbyJoined{}, false);
    Add(out, LobbyLeft{}, false);
    Add(out, RoomList{.rooms = {{"GameRoomA", 3, 100, true, true}, {"GameRoomB", 100, 100, false, true}}}, false);
    Add(out, RoomJoined{.name = "GameRoomA", .max_players = 100, .open = true, .visible = true, .created = true,
                        .local_actor = 2, .master_actor = 1, .next_room_view = kRoomViewIdBase + 5,
                        .players = {{1, "Ann"}, {2, "Bob"}}},
        false);
    Add(out, RoomRefused{.operation = RoomOp::JoinFirstOpen, .reason = Reason::RoomFull}, false);
    Add(out, RoomLeft{}, false);
    Add(out, PlayerEntered{.player = {3, "Cy"}}, false);
    Add(out, PlayerLeft{.actor = 3}, false);
    Add(out, MasterSwitched{.actor = 2}, false);
    Add(out, RoomFlags{.open = false, .visible = false}, false);
    // Owner 0 with creator 1 is an object that belongs to the room, not to the player who made it,
    // and so its id comes from the room's own range.
    Add(out, ObjectCreated{.owner = 0, .creator = 1, .view_ids = {kRoomViewIdBase}, .template_path = "Crate",
                           .position = {4, 5, 6}, .rotation = {0, 1, 0, 0}, .data = EveryValueType(), .replayed = true},
        false);
    Add(out, ObjectDestroyed{.view_id = kRoomViewIdBase, .sender = 1}, false);
    Add(out, CallRelayed{.sender = 2, .view_id = 1, .method = "SetAliveCount", .target = TargetGroup::All,
                         .args = EveryValueType(), .replayed = false},
        false);
    Add(out, StateRelayed{.entries = {SampleState(2001)}}, false);
    Add(out, MessageRefused{.kind = 9, .view_id = 1001, .reason = Reason::RoomHistoryFull}, false);
    return out;
}

}  // namespace cf::test
