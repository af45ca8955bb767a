#pragma once
// The room client bound to a world: network views on objects, networked creation and
// destruction of templates, remote calls dispatched through the method registry, and the
// owner's observed state applied to the other copies. Without a room everything runs
// locally, so online components also work on one machine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/net/net_client.h"
#include "engine/net/state_track.h"

namespace cf {

class Network;

// An object's identity in the room. Scene objects carry a fixed id in their file (1..999);
// copies of templates get theirs when they are created through the network.
class NetworkView : public Component {
public:
    std::int32_t viewId = 0;
    bool observePosition = true;
    bool observeRotation = true;
    // The float, int and bool parameters of the object's animator (on it or its first
    // descendant that has one) travel with the pose.
    bool observeAnimator = false;
    // Observed parameters beyond the pose (animator values), read on the controlling copy
    // and applied on the others by whatever module owns them.
    std::function<std::vector<float>()> readObserved;
    std::function<void(const std::vector<float>&)> applyObserved;

    std::int32_t ViewId() const { return viewId; }
    std::int32_t Owner() const;           // 0: the room
    bool ControlledLocally() const;       // this client controls the view
    bool OwnerPresent() const;            // the owning player is still in the room
    // Controlled here and owned by someone present (or a room object); always true with no room.
    bool IsMine() const;
    bool SameOwner(const NetworkView& other) const { return Owner() == other.Owner(); }

    void OnCreate();
    void OnDestroy();
    static void Describe(TypeBuilder<NetworkView>& t);

private:
    friend class Network;
    std::int32_t owner_ = 0;
    std::int32_t rootView_ = 0;  // the view of the object this copy was created as
    StateTrack track_;
    // The controlling copy's last sample sent, so a view at rest is sent only now and then.
    struct SentSample {
        rooms::Vec3 position;
        rooms::Quat rotation;
        std::vector<float> params;
        double at = 0;  // unscaled game time, the clock of the send interval
        bool valid = false;
    };
    SentSample sent_;
};

// What the game hears of the room, delivered on the main thread during the frame.
struct NetworkEvents {
    std::function<void()> connected;
    std::function<void(rooms::Reason)> connectionFailed;
    std::function<void(rooms::Reason)> disconnected;
    std::function<void()> joinedLobby;
    std::function<void()> leftLobby;
    std::function<void()> roomListUpdated;
    std::function<void()> createdRoom;
    std::function<void(rooms::Reason)> createFailed;
    std::function<void()> joinedRoom;
    std::function<void(rooms::Reason)> joinFailed;
    std::function<void()> leftRoom;
    std::function<void(const NetPlayer&)> playerEntered;
    std::function<void(const NetPlayer&)> playerLeft;
    std::function<void(std::int32_t)> masterSwitched;
};

class Network : public WorldService {
public:
    explicit Network(World& world);
    ~Network() override;

    NetClient& client() { return client_; }
    // Where the room service is; the connection manager connects with these plus its version.
    NetSettings defaults;
    const NetClient& client() const { return client_; }
    NetworkEvents events;
    // The receiver table both ends check; calls outside it are dropped before dispatch.
    void SetCallPolicy(const rooms::CallPolicy* policy);

    bool InRoom() const { return client_.InRoom(); }
    bool IsMasterClient() const { return client_.IsMasterClient(); }

    // Creates a template for the room (player-owned, or room-owned by the master) and
    // returns the local copy at once; every other client creates its copy before any
    // later call on its views. Without a room it is a local creation. nullptr (logged)
    // when the room refuses it.
    GameObject* Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                            bool roomObject = false, std::vector<Value> data = {});
    // Networked destruction by the view's controller or the master; local without a room.
    void Destroy(GameObject& obj);
    void RemoveBufferedCalls(const NetworkView& view);

    // A remote call by method name to a target group. Runs on this client at once where
    // the group includes it (always when no room is joined).
    void Call(NetworkView& view, std::string_view method, rooms::TargetGroup target, std::vector<Value> args);

    void SetIncomingPaused(bool paused) { client_.SetIncomingPaused(paused); }
    bool IsIncomingPaused() const { return client_.IsIncomingPaused(); }
    // Observed state is sent this often by the controlling copy.
    void SetSendRate(float hz) { sendInterval_ = hz > 0 ? 1.0f / hz : 0.1f; }

    NetworkView* FindView(std::int32_t id) const;
    // The actor whose remote call is running now (this client's own for a call it runs at
    // once); 0 outside a call. For receivers whose rule depends on a value.
    std::int32_t CallSender() const { return callSender_; }
    std::size_t droppedCalls() const { return droppedCalls_; }

    void OnFrameBegin() override;
    FrameSection profileSection() const override { return FrameSection::Network; }
    void OnAfterFrame() override;
    void OnObjectDestroyed(GameObject& obj) override;

private:
    friend class NetworkView;
    void Register(NetworkView& v);
    void Unregister(NetworkView& v);
    void OnCreated(const NetCreation& c);
    void OnCall(const NetCall& call, const rooms::Overload* row);
    // The row a call sent from here runs under on this client, or null.
    const rooms::Overload* LocalRow(NetworkView& view, std::string_view method,
                                    const std::vector<Value>& args);
    // Runs the row's method on the component of the row's class on the view's object: the
    // one path of every call, incoming or the sender's own. False when the call was dropped.
    bool Run(NetworkView& view, const rooms::Overload& row, std::int32_t sender, std::string_view name,
             const std::vector<Value>& args);
    void OnState(const NetStateEntry& e);
    void Drop(std::int32_t sender, std::string_view method, std::string_view why);
    std::int32_t callSender_ = 0;
    void AssignViews(GameObject& root, const std::vector<std::int32_t>& ids, std::int32_t owner);

    World& world_;
    NetClient client_;
    const rooms::CallPolicy* policy_ = nullptr;
    std::map<std::int32_t, Ref<NetworkView>> views_;
    std::set<std::pair<std::int32_t, std::string>> dropLogged_;
    std::size_t droppedCalls_ = 0;
    float sendInterval_ = 1.0f / 15.0f;
    double nextSend_ = 0;
    // Every controlled view goes out at the next send, at rest or not: someone entered.
    bool resendAll_ = false;
};

// Conversions between the engine's values and the wire's.
std::optional<rooms::Value> ToWire(const Value& v);
Value FromWire(const rooms::Value& v);

void RegisterNetworkTypes(Content& content);

}  // namespace cf
