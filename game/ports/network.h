#pragma once
// The network binding of the world as the game uses it: a view per networked object,
// networked creation and destruction, and remote calls by method name to target groups.
// A stand-in for the engine's binding until it is merged, with the same rules: without a
// room everything is local and every view is this client's; a call whose group includes
// the sender runs on it at once, before the call returns.
//
// It can also stand for a room inside one world (SimulateRoom): which actor is local,
// which is master, who owns which view and who has left. Calls then run locally as a room
// would run them and are recorded as sent; nothing is delivered anywhere else.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace game {

enum class TargetGroup : std::uint8_t { All = 0, Others = 1, MasterClient = 2, AllBuffered = 3, OthersBuffered = 4 };

class Network;

class NetworkView : public cf::Component {
public:
    std::int32_t viewId = 0;
    bool observePosition = true;
    bool observeRotation = true;

    std::int32_t ViewId() const { return viewId; }
    std::int32_t Owner() const { return owner_; }  // 0: the room
    bool ControlledLocally() const;
    bool OwnerPresent() const;
    // Controlled here and owned by someone present (or a room object); always true with no room.
    bool IsMine() const { return ControlledLocally() && OwnerPresent(); }

    void OnCreate();
    void OnDestroy();
    static void Describe(cf::TypeBuilder<NetworkView>& t) {
        CF_FIELD(t, viewId);
        CF_FIELD(t, observePosition);
        CF_FIELD(t, observeRotation);
    }

private:
    friend class Network;
    std::int32_t owner_ = 0;
};

class Network : public cf::WorldService {
public:
    explicit Network(cf::World& world) : world_(world) {}

    bool InRoom() const { return inRoom_; }
    bool IsMasterClient() const { return inRoom_ && master_ == local_; }
    std::int32_t LocalActor() const { return inRoom_ ? local_ : 0; }
    std::int32_t MasterActor() const { return inRoom_ ? master_ : 0; }

    // Creates a template for the room, owned by this client or (roomObject) by the room.
    cf::GameObject* Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                                bool roomObject = false);
    void Destroy(cf::GameObject& obj);
    void Call(NetworkView& view, std::string_view method, TargetGroup target, std::vector<cf::Value> args);
    NetworkView* FindView(std::int32_t id) const;

    // --- a room inside this world
    void SimulateRoom(std::int32_t localActor, std::int32_t masterActor, std::vector<std::int32_t> others = {});
    void SimulateLeaveRoom();
    void SimulatePlayerLeft(std::int32_t actor);
    void SimulateMaster(std::int32_t actor) { master_ = actor; }
    void SimulateOwner(NetworkView& view, std::int32_t actor) { view.owner_ = actor; }
    bool Present(std::int32_t actor) const { return present_.count(actor) != 0; }

    struct SentCall {
        std::int32_t viewId;
        std::string method;
        TargetGroup target;
        std::vector<cf::Value> args;
    };
    const std::vector<SentCall>& sent() const { return sent_; }
    void ClearSent() { sent_.clear(); }
    std::size_t destroyedCount() const { return destroyed_; }

private:
    friend class NetworkView;
    void RunLocally(NetworkView& view, std::string_view method, const std::vector<cf::Value>& args);

    cf::World& world_;
    bool inRoom_ = false;
    std::int32_t local_ = 0;
    std::int32_t master_ = 0;
    std::set<std::int32_t> present_;
    std::int32_t nextViewId_ = 1000;
    std::map<std::int32_t, cf::Ref<NetworkView>> views_;
    std::vector<SentCall> sent_;
    std::size_t destroyed_ = 0;
};

inline Network& Net(cf::World& world) { return world.Service<Network>(); }

}  // namespace game
