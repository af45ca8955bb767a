#pragma once
// The client of the room server: connection, lobby, rooms, players, view ids, networked
// creation and destruction, remote calls and state. It knows nothing of the World; the
// engine binds views, creation from templates and method dispatch on top of it.
//
// Threading: everything runs on the thread that calls Pump(), which the frame loop calls
// once a frame. Pump() reads the network and delivers what arrived, in arrival order,
// through the callbacks. Sending only queues, the callbacks' sends included; Flush() (or
// the next Pump()) puts it on the wire, so a frame's state and calls leave together.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "protocol/rooms/call_policy.h"
#include "protocol/rooms/messages.h"

namespace spdlog {
class logger;
}

namespace cf {

using rooms::Reason;
using rooms::TargetGroup;

enum class NetState : uint8_t {
    Disconnected,
    Connecting,     // transport handshake and hello
    Connected,      // ready, in neither lobby nor room
    JoiningLobby,
    InLobby,
    JoiningRoom,    // create or join asked, no answer yet
    InRoom,
    LeavingRoom,
    Disconnecting,
};
std::string_view NetStateName(NetState state);

struct NetSettings {
    std::string address = "127.0.0.1";
    uint16_t port = rooms::kDefaultPort;
    std::string app_version;  // clients with different values never see each other's rooms
    std::string player_name;
    bool auto_join_lobby = true;  // join the lobby after connecting and after leaving a room
    uint32_t timeout_ms = 10000;
};

struct NetRoomOptions {
    int32_t max_players = rooms::kMaxPlayersPerRoom;
    bool visible = true;
    bool open = true;
};

struct NetRoom {
    std::string name;
    int32_t max_players = 0;
    bool open = true;
    bool visible = true;
};

using NetRoomInfo = rooms::wire::RoomInfo;
using NetPlayer = rooms::wire::PlayerInfo;
using NetCreation = rooms::wire::ObjectCreated;
using NetCall = rooms::wire::CallRelayed;
using NetStateEntry = rooms::wire::StateEntry;

struct NetView {
    int32_t id = 0;
    int32_t root = 0;   // the view of the object the view belongs to
    int32_t owner = 0;  // 0: owned by the room
    std::string carrier;  // the view's receiver class in the call policy, if one is set
};

struct NetCallbacks {
    std::function<void()> connected;
    // The connection could not be made, or was lost or ended by the server.
    std::function<void(Reason)> connection_failed;
    // Always the last word of a connection, whatever ended it.
    std::function<void(Reason)> disconnected;
    std::function<void()> joined_lobby;
    std::function<void()> left_lobby;
    std::function<void()> room_list_updated;
    std::function<void()> created_room;  // followed by joined_room
    std::function<void(Reason)> create_failed;
    std::function<void()> joined_room;
    std::function<void(Reason)> join_failed;
    std::function<void()> left_room;
    std::function<void(const NetPlayer&)> player_entered;
    std::function<void(const NetPlayer&)> player_left;
    std::function<void(int32_t new_master)> master_switched;
    std::function<void(const NetCreation&)> object_created;
    std::function<void(int32_t view_id, int32_t sender)> object_destroyed;
    // The room had no room for an object this client created (its history or object cap
    // is reached): the object is no longer the room's, and its view ids are free again.
    std::function<void(int32_t view_id, Reason)> creation_refused;
    // overload: the index among the receiver's overloads when a call policy is set, else -1.
    // An incoming call that passed the call policy, with the receiver row it matched (null
    // when the client runs without a policy). Refused calls never get here.
    std::function<void(const NetCall&, const rooms::Overload* row)> call;
    std::function<void(const NetStateEntry&)> state;
};

// Where a remote call runs. All and AllBuffered run on the sender at once; MasterClient
// runs at once on the master; without a room every call runs locally and only there.
struct CallRoute {
    bool run_locally = false;
    bool sent = false;
};
CallRoute RouteCall(bool in_room, bool is_master, TargetGroup target);

class NetClient {
public:
    NetClient();
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    NetCallbacks callbacks;

    // Borrowed; when set, every received call is checked against it before `call` runs,
    // and views learn their receiver class from it.
    void SetCallPolicy(const rooms::CallPolicy* policy);
    // Borrowed; where the client logs. A world's network passes its own logger; a client on
    // its own logs through the process's "net" logger.
    void SetLogger(spdlog::logger* log);

    // ---- connection -------------------------------------------------------------------
    bool Connect(const NetSettings& settings);
    void Disconnect();
    NetState State() const { return state_; }
    bool IsConnected() const;
    // Connected and not in the middle of a lobby or room operation.
    bool IsConnectedAndReady() const;

    // ---- lobby ------------------------------------------------------------------------
    bool JoinLobby();
    bool LeaveLobby();
    bool InLobby() const { return state_ == NetState::InLobby; }
    const std::vector<NetRoomInfo>& RoomList() const { return room_list_; }

    // ---- rooms ------------------------------------------------------------------------
    bool CreateRoom(const std::string& name, const NetRoomOptions& options);
    bool JoinRoom(const std::string& name);
    bool JoinFirstOpenRoom();
    bool LeaveRoom();
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    bool InRoom() const { return state_ == NetState::InRoom; }
    bool IsMasterClient() const { return InRoom() && master_ == local_actor_; }
    const NetRoom* Room() const { return InRoom() ? &room_ : nullptr; }
    const std::vector<NetPlayer>& Players() const { return players_; }  // ascending actor numbers
    const NetPlayer* LocalPlayer() const { return FindPlayer(local_actor_); }
    const NetPlayer* FindPlayer(int32_t actor) const;
    int32_t LocalActor() const { return InRoom() ? local_actor_ : 0; }
    int32_t MasterActor() const { return InRoom() ? master_ : 0; }

    // ---- views ------------------------------------------------------------------------
    // A free id of the local player's block, or of the room's range (master only).
    // Ids given here stay taken until ReleaseViewId or the object's destruction.
    std::optional<int32_t> AllocateViewId();
    std::optional<int32_t> AllocateRoomViewId();
    void ReleaseViewId(int32_t id);

    const NetView* FindView(int32_t id) const;
    // The actor that controls the view: its owner while present, else the master.
    int32_t ControllerOf(int32_t view_id) const;
    bool OwnerPresent(int32_t view_id) const;
    // Controlled by this client. Without a room everything is local, so everything is.
    bool IsMine(int32_t view_id) const;

    // ---- networked objects and calls ----------------------------------------------------
    // Creates the object for the room and returns it at once with its view ids; without
    // a room it only gives ids. view_count 0 takes the count from the policy's template
    // (1 without a policy). Room objects are the master's to create.
    std::optional<NetCreation> CreateObject(const std::string& template_path, rooms::Vec3 position, rooms::Quat rotation,
                                            std::vector<rooms::Value> data, bool room_owned, std::size_t view_count = 0,
                                            std::string* error = nullptr);
    // By the view's controller or the master. Without a room there is nothing to tell.
    bool DestroyObject(int32_t view_id);
    bool ClearBufferedCalls(int32_t view_id);

    // Sends a call for the room; the caller runs it locally when the route says so.
    CallRoute SendCall(int32_t view_id, std::string_view method, TargetGroup target, std::vector<rooms::Value> args,
                       std::string* error = nullptr);
    // Observed state of views this client controls, sent unreliably; stamps time_ms.
    // Each entry's params are the view's whole list; only the changed ones travel. The
    // `state` callback hands back whole lists too (empty until a whole one has arrived).
    bool SendState(std::span<const NetStateEntry> entries);

    // While paused, everything of the room (joins, players, creations, calls) waits and
    // then runs in arrival order; state samples arriving meanwhile are dropped, as the
    // owner sends fresh ones many times a second.
    void SetIncomingPaused(bool paused) { paused_ = paused; }
    bool IsIncomingPaused() const { return paused_; }

    void Pump();
    void Flush();

    // Datagrams this client's transport has sent and received, for measuring.
    struct Traffic {
        uint64_t datagrams_sent = 0;
        uint64_t datagrams_received = 0;
    };
    Traffic TransportTraffic() const;
    // Messages this client has handed to the transport since it was made, with their bytes:
    // what the room service's per-client rate caps count. By message kind ("State", "Call",
    // ...), and the calls again by method.
    struct SentKind {
        uint64_t messages = 0;
        uint64_t bytes = 0;
    };
    struct SentTally {
        uint64_t messages = 0;
        uint64_t bytes = 0;
        std::map<std::string, SentKind, std::less<>> kinds;
        std::map<std::string, SentKind, std::less<>> calls;
    };
    const SentTally& Sent() const { return sent_; }

    // Milliseconds of the clock that stamps outgoing state.
    uint32_t ClockMs() const;

private:
    struct TransportDown {
        Reason reason = Reason::None;
    };
    using Event = std::variant<rooms::wire::ToClient, TransportDown>;

    template <class M>
    bool SendMessage(const M& message, bool reliable, std::string* error = nullptr);
    void OnReceive(std::span<const uint8_t> bytes);
    void Dispatch(Event& event);
    void DispatchMessage(rooms::wire::ToClient& message);
    void ResetRoom();
    void ClearRoomModel();
    void TearDown();
    void RecordObject(const NetCreation& creation);
    void ForgetObject(int32_t root);
    std::string CarrierFor(const std::string& template_path, std::size_t index) const;

    struct Transport;
    std::unique_ptr<Transport> transport_;
    const rooms::CallPolicy* policy_ = nullptr;
    spdlog::logger* log_ = nullptr;
    NetSettings settings_;
    NetState state_ = NetState::Disconnected;
    bool welcomed_ = false;
    bool closing_ = false;  // this client asked to disconnect
    bool leaving_room_ = false;
    bool lobby_member_ = false;  // the server counts us in the lobby
    bool paused_ = false;
    bool pumping_ = false;
    std::deque<Event> control_;
    std::deque<Event> room_queue_;

    std::vector<NetRoomInfo> room_list_;
    NetRoom room_;
    std::vector<NetPlayer> players_;
    int32_t local_actor_ = 0;
    int32_t master_ = 0;
    int32_t next_room_view_ = rooms::kRoomViewIdBase;
    std::unordered_map<int32_t, NetView> views_;
    std::set<int32_t> own_ids_;  // ids of the local block given out
    int32_t offline_next_ = rooms::kSceneViewIdEnd;
    std::set<std::string, std::less<>> logged_drops_;
    // Animator values: what this client last sent of each of its views (a sample then
    // carries only the values that changed, and all of them now and then, so a receiver
    // that lost one catches up), and what it knows of each remote view.
    struct SentParams {
        std::vector<float> values;
        std::optional<uint32_t> last_full_ms;
    };
    std::unordered_map<int32_t, SentParams> sent_params_;
    std::unordered_map<int32_t, rooms::wire::ParamMemory> received_params_;
    std::vector<uint8_t> scratch_;
    SentTally sent_;
};

}  // namespace cf
