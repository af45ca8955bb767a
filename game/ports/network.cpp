/*
 * Gives game objects a network identity and carries calls made on them by method name. A
 * NetworkView enters the id table of the world's Network when it is created, gets its owner from
 * Network::Instantiate, and leaves the table when destroyed. Network::Call notes a call made in a
 * room and runs it here if its target group takes in this client. Ownership, presence and the
 * master role together decide whether this client controls a view.
 */
#include "game/ports/network.h"

namespace game {

bool NetworkView::ControlledLocally() const {
    const Network& n = Net(world());
    if (!n.InRoom()) return true;
    // Control falls to the master when the owner is 0 or has left: with owner 3 gone and master 1,
    // actor 1 controls the view, though OwnerPresent is false.
    const std::int32_t controller = (owner_ != 0 && n.Present(owner_)) ? owner_ : n.MasterActor();
    return controller == n.LocalActor();
}

bool NetworkView::OwnerPresent() const {
    const Network& n = Net(world());
    return !n.InRoom() || owner_ == 0 || n.Present(owner_);
}

void NetworkView::OnCreate() {
    Network& n = Net(world());
    // An id set beforehand is kept; 0 asks for the next free number, counted up from 1000.
    if (viewId == 0) viewId = n.nextViewId_++;
    n.views_[viewId] = this;
}

void NetworkView::OnDestroy() {
    Network& n = Net(world());
    auto it = n.views_.find(viewId);
    // A later view with the same id replaces the entry, so a view may remove it only while it is
    // still its own.
    if (it != n.views_.end() && it->second.get() == this) n.views_.erase(it);
}

NetworkView* Network::FindView(std::int32_t id) const {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.get();
}

cf::GameObject* Network::Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                                     bool roomObject) {
    if (inRoom_ && roomObject && !IsMasterClient()) {
        world_.Log("network").warn("room object {} refused: only the master creates room objects", path);
        return nullptr;
    }
    cf::GameObject& obj = world_.Instantiate(path, position, rotation);
    std::vector<NetworkView*> views;
    obj.GetComponentsInChildren(views, true);
    // Outside a room LocalActor is 0, so the views get owner 0 either way.
    for (NetworkView* v : views) v->owner_ = roomObject ? 0 : LocalActor();
    return &obj;
}

void Network::Destroy(cf::GameObject& obj) {
    if (obj.pendingDestroy()) return;
    ++destroyed_;
    world_.Destroy(obj);
}

void Network::RunLocally(NetworkView& view, std::string_view method, const std::vector<cf::Value>& args) {
    // The first component of the carrying object that has a method of this name taking
    // exactly these argument kinds; overloads with other lists are never chosen.
    for (const auto& c : view.gameObject().components()) {
        if (const cf::MethodEntry* m = c->type().FindMethod(method, args)) {
            world_.Guard(c.get(), method, [&] { m->invoke(*c, args); });
            return;
        }
    }
    world_.Log("network").debug("no receiver {} on {}", method, view.gameObject().path());
}

void Network::Call(NetworkView& view, std::string_view method, TargetGroup target, std::vector<cf::Value> args) {
    if (!inRoom_) {
        RunLocally(view, method, args);
        return;
    }
    const bool here = target == TargetGroup::All || target == TargetGroup::AllBuffered ||
                      (target == TargetGroup::MasterClient && IsMasterClient());
    // Recorded before it runs, so calls the receiver makes in turn follow it in the list.
    sent_.push_back({view.viewId, std::string(method), target, args});
    if (here) RunLocally(view, method, args);
}

void Network::SimulateRoom(std::int32_t localActor, std::int32_t masterActor, std::vector<std::int32_t> others) {
    inRoom_ = true;
    local_ = localActor;
    master_ = masterActor;
    present_ = {localActor, masterActor};
    present_.insert(others.begin(), others.end());
}

void Network::SimulateLeaveRoom() {
    inRoom_ = false;
    present_.clear();
}

void Network::SimulatePlayerLeft(std::int32_t actor) {
    present_.erase(actor);
    // The room hands the master role on to the lowest actor still present.
    if (actor == master_ && !present_.empty()) master_ = *present_.begin();
}

}  // namespace game
