/*
 * Ties the room client to the objects of a World. The client's callbacks, set in the constructor,
 * pass events on and turn incoming creations, calls and samples into template instances, component
 * method runs and track entries; views_ maps view ids to the live views that these paths look up.
 * OnFrameBegin pumps the client, and OnAfterFrame sends the state of locally controlled views,
 * places the others from their tracks and flushes. A view needs its id before OnCreate, because
 * that is where it registers.
 */
#include "engine/network/network.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/content.h"

namespace cf {

namespace {

rooms::Vec3 ToWireVec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
rooms::Quat ToWireQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 FromWireVec(const rooms::Vec3& v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first, while the wire struct keeps it last.
glm::quat FromWireQuat(const rooms::Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// A view whose pose and parameters have not changed since its last sample is sent again only
// this often: a receiver that lost the last one, unreliable as samples are, catches up, and
// a room of a thousand resting items costs a few messages a second instead of hundreds.
constexpr double kRestingResend = 1.0;

// The comparison is exact, with no tolerance: the smallest change makes a view count as moving.
bool SamePose(const rooms::Vec3& a, const rooms::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SamePose(const rooms::Quat& a, const rooms::Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

// Gives nullopt for a Record and a value for the other types. The callers differ on it:
// Instantiate leaves such a value out, while Call gives up the whole call when in a room.
std::optional<rooms::Value> ToWire(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::optional<rooms::Value> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, glm::vec3>) return rooms::Value(ToWireVec(x));
            else if constexpr (std::is_same_v<T, glm::quat>) return rooms::Value(ToWireQuat(x));
            else if constexpr (std::is_same_v<T, Record>) return std::nullopt;  // local structs stay local
            else return rooms::Value(x);
        },
        v);
}

Value FromWire(const rooms::Value& v) {
    return std::visit(
        [](const auto& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, rooms::Vec3>) return Value(FromWireVec(x));
            else if constexpr (std::is_same_v<T, rooms::Quat>) return Value(FromWireQuat(x));
            else return Value(x);
        },
        v);
}

// ---------------------------------------------------------------- NetworkView

void NetworkView::Describe(TypeBuilder<NetworkView>& t) {
    // Only the id and the observe flags are described as fields. The owner and root view are set
    // at run time by AssignViews.
    CF_FIELD(t, viewId);
    CF_FIELD(t, observePosition);
    CF_FIELD(t, observeRotation);
    CF_FIELD(t, observeAnimator);
}

namespace {

// Animator values as the floats of an observed state, in the graph's parameter order.
void ObserveAnimator(NetworkView& v) {
    Animator* anim = v.gameObject().GetComponentInChildren<Animator>(true);
    if (!anim) return;
    // Both closures hold a Ref and test it on each use, since the animator can be gone while the
    // view still has them. The reader then gives an empty list and the writer does nothing.
    Ref<Animator> ref(anim);
    v.readObserved = [ref]() {
        std::vector<float> out;
        const Animator* a = ref.get();
        if (!a || !a->graph()) return out;
        for (const auto& p : a->graph()->params) {
            switch (p.type) {
                case AnimParamType::Float: out.push_back(a->GetFloat(p.name)); break;
                case AnimParamType::Int: out.push_back(static_cast<float>(a->GetInteger(p.name))); break;
                case AnimParamType::Bool: out.push_back(a->GetBool(p.name) ? 1.0f : 0.0f); break;
                case AnimParamType::Trigger: break;  // an event, not a state
            }
        }
        return out;
    };
    v.applyObserved = [ref](const std::vector<float>& in) {
        Animator* a = ref.get();
        if (!a || !a->graph()) return;
        std::size_t i = 0;
        // Has to walk the parameters exactly as the reader does, because the floats carry no
        // names. For Float, Trigger, Bool the list holds two floats: the trigger takes no slot, so
        // the second one belongs to the Bool. A list that is too short leaves the remaining
        // parameters as they are.
        for (const auto& p : a->graph()->params) {
            if (p.type == AnimParamType::Trigger) continue;
            if (i >= in.size()) return;
            const float x = in[i++];
            if (p.type == AnimParamType::Float) a->SetFloat(p.name, x);
            else if (p.type == AnimParamType::Int) a->SetInteger(p.name, static_cast<std::int32_t>(x));
            else a->SetBool(p.name, x != 0.0f);
        }
    };
}

}  // namespace

void NetworkView::OnCreate() {
    // A readObserved that is already set is kept.
    if (observeAnimator && !readObserved) ObserveAnimator(*this);
    // Id 0 means none has been given; such a view stays out of the map and cannot be found by id.
    if (viewId != 0) world().Service<Network>().Register(*this);
}

void NetworkView::OnDestroy() {
    if (auto* n = world().FindService<Network>()) n->Unregister(*this);
}

// The client's record comes first while in a room; owner_, set at creation, answers outside a room
// or for a view the client does not know.
std::int32_t NetworkView::Owner() const {
    const auto* n = world().FindService<Network>();
    if (n && n->InRoom())
        if (const NetView* v = n->client().FindView(viewId)) return v->owner;
    return owner_;
}

// Decides who sends and who receives state: a view controlled here is sent by OnAfterFrame, and
// samples for it are ignored by OnState. This includes a master standing in for an owner who has
// left.
bool NetworkView::ControlledLocally() const {
    const auto* n = world().FindService<Network>();
    return !n || !n->InRoom() || n->client().IsMine(viewId);
}

bool NetworkView::OwnerPresent() const {
    const auto* n = world().FindService<Network>();
    if (!n || !n->InRoom()) return true;
    return n->client().OwnerPresent(viewId);
}

// Narrower than ControlledLocally. If player 2 owns a view and leaves, the master controls it, yet
// this is false there because the owner is absent. A view owned by the room (owner 0) has no
// player to be absent, so it is the master's.
bool NetworkView::IsMine() const {
    const auto* n = world().FindService<Network>();
    if (!n || !n->InRoom()) return true;
    if (!n->client().IsMine(viewId)) return false;
    return Owner() == 0 || n->client().OwnerPresent(viewId);
}

// ---------------------------------------------------------------- Network

Network::Network(World& world) : world_(world) {
    client_.SetLogger(&world_.Log("net"));
    auto& cb = client_.callbacks;
    cb.connected = [this] {
        world_.Log("network").info("connected");
        if (events.connected) events.connected();
    };
    cb.connection_failed = [this](rooms::Reason r) {
        if (events.connectionFailed) events.connectionFailed(r);
    };
    cb.disconnected = [this](rooms::Reason r) {
        if (events.disconnected) events.disconnected(r);
    };
    cb.joined_lobby = [this] {
        if (events.joinedLobby) events.joinedLobby();
    };
    cb.left_lobby = [this] {
        if (events.leftLobby) events.leftLobby();
    };
    cb.room_list_updated = [this] {
        if (events.roomListUpdated) events.roomListUpdated();
    };
    cb.created_room = [this] {
        if (events.createdRoom) events.createdRoom();
    };
    cb.create_failed = [this](rooms::Reason r) {
        if (events.createFailed) events.createFailed(r);
    };
    cb.joined_room = [this] {
        if (events.joinedRoom) events.joinedRoom();
    };
    cb.join_failed = [this](rooms::Reason r) {
        if (events.joinFailed) events.joinFailed(r);
    };
    cb.left_room = [this] {
        if (events.leftRoom) events.leftRoom();
    };
    cb.player_entered = [this](const NetPlayer& p) {
        // The newcomer knows the views at rest only from their creations.
        resendAll_ = true;
        if (events.playerEntered) events.playerEntered(p);
    };
    cb.player_left = [this](const NetPlayer& p) {
        if (events.playerLeft) events.playerLeft(p);
    };
    cb.master_switched = [this](std::int32_t m) {
        if (events.masterSwitched) events.masterSwitched(m);
    };
    cb.object_created = [this](const NetCreation& c) { OnCreated(c); };
    cb.object_destroyed = [this](std::int32_t view, std::int32_t) {
        // A created object goes whole; an object of the scene content is the view's own
        // object, which may lie under a parent of the scene.
        NetworkView* v = FindView(view);
        if (v && rooms::IsSceneViewId(view)) world_.Destroy(v->gameObject());
        else if (v) world_.Destroy(v->gameObject().root() ? *v->gameObject().root() : v->gameObject());
    };
    cb.call = [this](const NetCall& call, const rooms::Overload* row) { OnCall(call, row); };
    cb.state = [this](const NetStateEntry& e) { OnState(e); };
}

// The callbacks capture this, so the connection is ended while the members they use still exist.
Network::~Network() { client_.Disconnect(); }

// Both sides need the table: the client checks incoming calls with it, and LocalRow finds the
// receiver of the sender's own run. With null, LocalRow finds no row, so no call runs locally,
// even without a room.
void Network::SetCallPolicy(const rooms::CallPolicy* policy) {
    policy_ = policy;
    client_.SetCallPolicy(policy);
}

// The latest view to register under an id wins, and a different live view already there brings a
// warning. Registering the same view again is silent.
void Network::Register(NetworkView& v) {
    auto it = views_.find(v.viewId);
    if (it != views_.end() && it->second && it->second.get() != &v)
        world_.Log("network").warn("view id {} is used twice ({} and {})", v.viewId, it->second->gameObject().path(),
                                   v.gameObject().path());
    views_[v.viewId] = Ref<NetworkView>(&v);
}

void Network::Unregister(NetworkView& v) {
    auto it = views_.find(v.viewId);
    // Erases the entry only if it is this view's or already dead, so that destroying one of two
    // views with the same id does not remove the other. The lookup uses the current viewId, so the
    // id must not change while the view is registered.
    if (it != views_.end() && (!it->second || it->second.get() == &v)) views_.erase(it);
}

// Also null when the entry is there but its view is gone.
NetworkView* Network::FindView(std::int32_t id) const {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.get();
}

// Pairs views and ids by position, so clients agree on the ids only if the template yields its
// views in the same order everywhere. With ids 2001, 2002 and 2003, all three views get root view
// 2001. Views beyond the end of the list keep the id they had, and an empty list changes nothing.
void Network::AssignViews(GameObject& root, const std::vector<std::int32_t>& ids, std::int32_t owner) {
    std::vector<NetworkView*> views;
    root.GetComponentsInChildren<NetworkView>(views, true);
    for (std::size_t i = 0; i < views.size() && i < ids.size(); ++i) {
        views[i]->viewId = ids[i];
        views[i]->owner_ = owner;
        views[i]->rootView_ = ids.front();
    }
}

// The client is asked first and the object built after, because the view ids come from its answer.
// Returns null, with nothing made, when the template is missing or the creation is refused.
GameObject* Network::Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                                 bool roomObject, std::vector<Value> data) {
    if (!world_.HasTemplate(path)) {
        world_.Log("network").error("no template \"{}\" to create", path);
        return nullptr;
    }
    std::vector<rooms::Value> wire;
    for (const auto& v : data)
        if (auto w = ToWire(v)) wire.push_back(std::move(*w));
    // Left at 0 when a policy is set, so that the client takes the count from it.
    std::size_t viewCount = 0;
    if (!policy_) {
        // Without a table the template itself says how many views it has.
        const auto& t = world_.content().Template(path);
        // A std::function rather than a plain lambda, because it calls itself for each child.
        std::function<void(const nlohmann::json&)> count = [&](const nlohmann::json& o) {
            if (o.contains("components"))
                for (const auto& c : o["components"])
                    if (c.value("type", "") == "NetworkView") ++viewCount;
            if (o.contains("children"))
                for (const auto& ch : o["children"]) count(ch);
        };
        count(t);
        // A count of 0 would ask for the policy's number, and there is no policy here; one id is
        // the least requested.
        if (viewCount == 0) viewCount = 1;
    }
    std::string error;
    auto created = client_.CreateObject(std::string(path), ToWireVec(position), ToWireQuat(rotation), std::move(wire),
                                        roomObject, viewCount, &error);
    if (!created) {
        world_.Log("network").warn("creation of {} refused: {}", path, error);
        return nullptr;
    }
    // Outside a room LocalActor is 0 as well, so the object then has owner 0 in either case.
    const std::int32_t owner = roomObject ? 0 : client_.LocalActor();
    auto ids = created->view_ids;
    // The ids are put on through the callback because OnCreate registers only views that have one.
    // OnCreated relies on that registration to recognise an object made here.
    return &world_.InstantiateWith(path, position, rotation,
                                   [&](GameObject& root) { AssignViews(root, ids, owner); });
}

void Network::OnCreated(const NetCreation& c) {
    if (!c.view_ids.empty() && FindView(c.view_ids.front())) return;  // our own, already made
    if (!world_.HasTemplate(c.template_path)) {
        world_.Log("network").warn("no template \"{}\" for a creation by player {}", c.template_path, c.creator);
        return;
    }
    // This runs inside the client's Pump; a template that throws is logged here and does not break
    // off the delivery of later messages.
    try {
        world_.InstantiateWith(c.template_path, FromWireVec(c.position), FromWireQuat(c.rotation),
                               [&](GameObject& root) { AssignViews(root, c.view_ids, c.owner); });
    } catch (const std::exception& e) {
        world_.Log("network").error("creation of {} failed: {}", c.template_path, e.what());
    }
}

void Network::Destroy(GameObject& obj) {
    NetworkView* v = obj.GetComponent<NetworkView>();
    // The room is told while the view can still be read. It is given the object's root view, or
    // the view's own id when AssignViews never set a root, as for scene content. The local object
    // is destroyed whatever the client returns.
    if (v && InRoom()) client_.DestroyObject(v->rootView_ ? v->rootView_ : v->viewId);
    world_.Destroy(obj);
}

void Network::RemoveBufferedCalls(const NetworkView& view) {
    if (InRoom()) client_.ClearBufferedCalls(view.viewId);
}

// Outside a room the route stays local and nothing is converted for sending. In a room SendCall
// decides: target All, for example, is both sent and run here at once. The local run uses the
// original args, as the wire copies have been moved away.
void Network::Call(NetworkView& view, std::string_view method, rooms::TargetGroup target, std::vector<Value> args) {
    CallRoute route{true, false};
    if (InRoom()) {
        std::vector<rooms::Value> wire;
        for (const auto& a : args) {
            auto w = ToWire(a);
            if (!w) {
                world_.Log("network").error("{}: a local record cannot be sent to the room", method);
                // Returns before the local run too, so the sender does not run a call that the
                // room cannot receive.
                return;
            }
            wire.push_back(std::move(*w));
        }
        std::string error;
        route = client_.SendCall(view.viewId, method, target, std::move(wire), &error);
        if (!error.empty()) world_.Log("network").warn("call {} on view {} not sent: {}", method, view.viewId, error);
    }
    if (route.run_locally) {
        // The sender's own run is always allowed: it is the sender's own decision. It takes
        // the path of an incoming call: the row's method on the row's component.
        const rooms::Overload* row = LocalRow(view, method, args);
        if (!row) {
            world_.Log("network").warn("no receiver {} on {}", method, view.gameObject().path());
            return;
        }
        Run(view, *row, client_.LocalActor(), method, args);
    }
}

// Every drop is counted, but each pair of sender and method is logged once: fifty refused calls of
// one method from player 3 add 50 to the counter and one line to the log.
void Network::Drop(std::int32_t sender, std::string_view method, std::string_view why) {
    ++droppedCalls_;
    if (dropLogged_.emplace(sender, std::string(method)).second)
        world_.Log("network").warn("call {} from player {} not run: {}", method, sender, why);
}

namespace {

// The component of `object` whose class, or one of its declared bases, is `name`.
Component* ComponentOfClass(GameObject& object, std::string_view name) {
    for (const auto& c : object.components()) {
        if (c->isDestroying()) continue;
        // Walks from the component's own class up through its bases, so a row naming a base class
        // also finds a derived component. The first match in component order is taken; one being
        // destroyed is passed over.
        for (const ComponentType* t = &c->type(); t; t = t->base) {
            if (t->name == name) return c.get();
        }
    }
    return nullptr;
}

}  // namespace

// Finds the policy row for a call made here, comparing the arguments by their wire types. The
// types must be equal, with no conversion: an integer does not match a float parameter. The
// pointer leads into the policy, which has to outlive its use.
const rooms::Overload* Network::LocalRow(NetworkView& view, std::string_view method,
                                         const std::vector<Value>& args) {
    if (!policy_) return nullptr;
    std::vector<rooms::ValueType> types;
    for (const auto& a : args) {
        auto w = ToWire(a);
        if (!w) return nullptr;
        types.push_back(rooms::TypeOf(*w));
    }
    auto matches = [&](const rooms::Overload& o) {
        if (o.args.size() != types.size()) return false;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (o.args[i].type != types[i]) return false;
        }
        return ComponentOfClass(view.gameObject(), o.component) != nullptr;
    };
    // In a room the view's class picks the receiver; without one the view has no class yet,
    // and the row is the one whose component the object carries.
    const NetView* known = InRoom() ? client_.FindView(view.viewId) : nullptr;
    if (known && !known->carrier.empty()) {
        if (const auto* overloads = policy_->FindReceiver(known->carrier, method)) {
            for (const auto& o : *overloads) {
                if (matches(o)) return &o;
            }
        }
        // There is no wider search once the class is known: a method the view's class does not
        // receive must not run on another component that happens to have it.
        return nullptr;
    }
    // The first match in the policy's order wins, so with several fitting receivers that order
    // decides.
    for (const auto& r : policy_->Receivers()) {
        if (r.method != method) continue;
        for (const auto& o : *r.overloads) {
            if (matches(o)) return &o;
        }
    }
    return nullptr;
}

// Shared by incoming calls and the sender's own runs. False means that the component or the method
// was not found; both cases are counted by Drop.
bool Network::Run(NetworkView& view, const rooms::Overload& row, std::int32_t sender, std::string_view name,
                  const std::vector<Value>& args) {
    Component* target = ComponentOfClass(view.gameObject(), row.component);
    if (!target) {
        Drop(sender, name, "no " + row.component + " on " + view.gameObject().path());
        return false;
    }
    const MethodEntry* method = target->type().FindMethod(name, args);
    if (!method) {
        Drop(sender, name, row.component + " registers no such method");
        return false;
    }
    // Calls can nest: while player 2's call runs, the method may make a call that runs here as
    // player 1. Putting the outer value back makes callSender_ 2 again for the rest of the first
    // method.
    const std::int32_t outer = std::exchange(callSender_, sender);
    world_.Guard(target, name, [&] { method->invoke(*target, args); });
    callSender_ = outer;
    return true;
}

void Network::OnCall(const NetCall& call, const rooms::Overload* row) {
    // The client has checked the call against the policy; what is left is finding the one
    // method its row names. A call without a row is one this world has no table for.
    if (!row) {
        Drop(call.sender, call.method, "no receiver table");
        return;
    }
    // The id may be unknown here, for instance when the object has been destroyed locally or its
    // template was missing.
    NetworkView* v = FindView(call.view_id);
    if (!v) {
        Drop(call.sender, call.method, "no such view here");
        return;
    }
    std::vector<Value> args;
    args.reserve(call.args.size());
    for (const auto& a : call.args) args.push_back(FromWire(a));
    Run(*v, *row, call.sender, call.method, args);
}

void Network::OnState(const NetStateEntry& e) {
    NetworkView* v = FindView(e.view_id);
    // A view controlled here is moved by this world, so samples for it must not fill its track.
    if (!v || v->ControlledLocally()) return;
    // Stamped with the same clock that OnAfterFrame passes to Sample; the track's offset means
    // nothing on another clock.
    v->track_.Push(e, client_.ClockMs());
}

// Arrived creations, calls and samples take effect here, inside the client's callbacks.
void Network::OnFrameBegin() { client_.Pump(); }

// Sending keeps to sendInterval_, while remote views are placed every frame, so their motion is
// smoother than the send rate.
void Network::OnAfterFrame() {
    if (!InRoom()) {
        client_.Flush();
        return;
    }
    const std::uint32_t now = client_.ClockMs();
    const bool send = world_.time().unscaledTime >= nextSend_;
    // Counted from now, not from the missed time, so a long frame is not followed by a burst. With
    // an interval of 0.05, a send due at 1.05 but made at 1.07 puts the next at 1.12.
    if (send) nextSend_ = world_.time().unscaledTime + sendInterval_;
    std::vector<NetStateEntry> out;
    for (auto& [id, ref] : views_) {
        NetworkView* v = ref.get();
        if (!v || !v->gameObject().activeInHierarchy()) continue;
        if (!v->observePosition && !v->observeRotation && !v->readObserved) continue;
        auto& t = v->transform();
        if (v->ControlledLocally()) {
            if (!send) continue;
            // Position and rotation both travel even if only one is observed; the receiver's own
            // flags choose which to apply. A change in either therefore ends the resting state.
            NetStateEntry e;
            e.view_id = id;
            e.position = ToWireVec(t.position());
            e.rotation = ToWireQuat(t.rotation());
            if (v->readObserved) e.params = v->readObserved();
            auto& last = v->sent_;
            const bool resting = last.valid && SamePose(last.position, e.position) && SamePose(last.rotation, e.rotation) &&
                                 last.params == e.params;
            const double at = world_.time().unscaledTime;
            if (resting && !resendAll_ && at - last.at < kRestingResend) continue;
            // Updated only when an entry goes out, so the resting time runs from the last send. A
            // view last sent at 10.0 and unmoved is skipped at 10.5 and sent again once 11.0 is
            // reached.
            last = {e.position, e.rotation, e.params, at, true};
            out.push_back(std::move(e));
        } else if (auto s = v->track_.Sample(now)) {
            if (v->observePosition) t.SetPosition(FromWireVec(s->position));
            if (v->observeRotation) t.SetRotation(FromWireQuat(s->rotation));
            if (v->applyObserved && !s->params.empty()) v->applyObserved(s->params);
        }
    }
    // Cleared only after a sending pass; otherwise a player entering between two sends would be
    // forgotten before the resting views were sent.
    if (send) resendAll_ = false;
    if (!out.empty()) client_.SendState(out);
    client_.Flush();
}

void Network::OnObjectDestroyed(GameObject& obj) {
    // Looks at this object's own view only, not at its children. The view's OnDestroy unregisters
    // as well; whichever comes second finds no entry of its own and does nothing.
    if (auto* v = obj.GetComponent<NetworkView>()) Unregister(*v);
}

void RegisterNetworkTypes(Content& content) { content.RegisterType<NetworkView>(); }

}  // namespace cf
