/*
 * Keeps the tree of game objects, their components and their active state, and passes the
 * consequences to the World. activeSelf_ is an object's own switch; activeInHierarchy_ also needs
 * every ancestor's switch on, and RecomputeActive brings it up to date for a subtree. Objects that
 * are not live just record changes; for live ones the World is told to register, activate or
 * deactivate. Messages go to components by method name through their ComponentType.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace cf {

GameObject::GameObject(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    const int was = layer_;
    // Layers stay within 0 to 31, so 40 becomes 31. The comparison uses the clamped value: asking
    // for 40 when already on 31 notes no change.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (watchers_ != 0 && layer_ != was) world_.NoteChange(*this);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}
const GameObject* GameObject::root() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::FindChild(std::string_view n) const {
    for (auto* c : children_)
        if (c->name_ == n) return c;
    return nullptr;
}

// Descends one name per step: "A/B" finds child A, then its child B. An empty path gives this
// object, and a trailing slash is ignored. A missing name ends the loop with null.
GameObject* GameObject::FindPath(std::string_view path) {
    GameObject* o = this;
    while (o && !path.empty()) {
        auto slash = path.find('/');
        o = o->FindChild(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return o;
}

// An object counts as its own child here, which also lets SetParent refuse an object as its own
// parent.
bool GameObject::IsChildOf(const GameObject& other) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

// Depth first, starting with this object, so a match deep under the first child comes before the
// second child itself.
GameObject* GameObject::FindDescendant(std::string_view n) {
    if (name_ == n) return this;
    for (auto* c : children_)
        if (auto* f = c->FindDescendant(n)) return f;
    return nullptr;
}

void GameObject::FindDescendants(std::string_view n, std::vector<GameObject*>& out) {
    if (name_ == n) out.push_back(this);
    for (auto* c : children_) c->FindDescendants(n, out);
}

void GameObject::Walk(const std::function<void(GameObject&)>& visit, bool activeOnly) {
    // Nothing below an inactive object can be active in the hierarchy, so the whole branch is
    // skipped.
    if (activeOnly && !activeInHierarchy_) return;
    // An object marked for destruction is still visited while it is live.
    if (pendingDestroy_ && !live_) return;
    visit(*this);
    // Index loop: a visitor may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(visit, activeOnly);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::SetParent(GameObject* p, bool keepWorldPose) {
    if (p == parent_) return;
    if (p && p->IsChildOf(*this)) return;  // would make a cycle
    // The world pose has to be read before the parent changes, since it depends on the old chain
    // of parents.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (live_) {
        // The world's root list holds live objects without a parent, so only those are taken out
        // here or added below.
        auto& roots = world_.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    else if (live_) world_.roots_.push_back(this);
    if (keepWorldPose) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // Local scale is world scale divided by the new parent's: 6 under a parent of 2 becomes 3.
        // An axis where the parent's scale is 0 keeps the world value, avoiding a division by
        // zero.
        const glm::vec3 ps = p ? p->transform_.lossyScale() : glm::vec3(1);
        transform_.SetLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                           ps.z != 0 ? scale.z / ps.z : scale.z));
    } else {
        transform_.SetLocalPosition(transform_.localPosition());
    }
    if (live_) {
        const bool parentActive = p ? p->activeInHierarchy_ : true;
        // The test may pass with nothing to change, as for a switched-off object under an active
        // parent; both lists then stay empty.
        if (parentActive != activeInHierarchy_ || (activeInHierarchy_ && !activeSelf_)) {
            std::vector<GameObject*> on, off;
            RecomputeActive(parentActive, on, off);
            for (auto* o : off) world_.Deactivated(*o);
            for (auto* o : on) world_.ActivateTree(*o);
        }
    }
}

// Collects just the objects whose state flips, parents before children. Callers tell the World
// afterwards, so the flags of the whole subtree are settled by then.
void GameObject::RecomputeActive(bool parentActive, std::vector<GameObject*>& turnedOn,
                                 std::vector<GameObject*>& turnedOff) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        (now ? turnedOn : turnedOff).push_back(this);
    }
    for (auto* c : children_) c->RecomputeActive(now, turnedOn, turnedOff);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Before the object is live, the switch is stored and activeInHierarchy_ is left alone.
    if (!live_) return;
    std::vector<GameObject*> turnedOn, turnedOff;
    RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true, turnedOn, turnedOff);
    for (auto* o : turnedOff) world_.Deactivated(*o);
    for (auto* o : turnedOn) world_.ActivateTree(*o);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const ComponentType& type) {
    c->object_ = this;
    c->type_ = &type;
    // The reference is taken before the move empties c; the component itself stays at the same
    // address. Owner and type are set first, so they are in place when the World registers it.
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (live_) {
        world_.RegisterComponent(ref);
        if (activeInHierarchy_) world_.RunCreateEnable(ref);
    }
    return ref;
}

// Accepts a component of a derived type too. Types are compared by address, so each needs a single
// ComponentType. Components being destroyed are passed over.
Component* GameObject::GetComponentOfType(const ComponentType& type) const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        for (const ComponentType* t = c->type_; t; t = t->base)
            if (t == &type) return c.get();
    }
    return nullptr;
}

void GameObject::DestroyComponent(Component& c) { world_.Destroy(c); }

int GameObject::SendMessage(std::string_view method, std::span<const Value> args, std::optional<Value>* result) {
    int ran = 0;
    // Indexing with a fresh size each time lets a called method add components, which then get the
    // message too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (const MethodEntry* m = c->type().FindMethod(method, args)) {
            // Counted before the call, so the result is the number of matching methods, whatever
            // they return.
            ++ran;
            world_.Guard(c, method, [&] {
                auto value = m->invoke(*c, args);
                // The first value returned is kept; later ones are dropped.
                if (result && value && !*result) *result = std::move(value);
            });
        }
    }
    return ran;
}

// Reaches this object first, then every level below, inactive objects included.
int GameObject::BroadcastMessage(std::string_view method, std::span<const Value> args) {
    int ran = SendMessage(method, args);
    for (std::size_t i = 0; i < children_.size(); ++i) ran += children_[i]->BroadcastMessage(method, args);
    return ran;
}

// ---- Component

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && created_ && !destroying_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an object that is not live or not active, only the flag changes and no callback is run
    // from here.
    if (!object_->live_ || !object_->activeInHierarchy()) return;
    if (on) world().RunCreateEnable(*this);
    else world().RunDisable(*this);
}

void Component::CancelCalls() { world().CancelCalls(*this, nullptr); }

bool Component::CallLaterByName(std::string_view method, float seconds) {
    // Looks for a method that takes no arguments; if there is none, a warning is logged and
    // nothing is scheduled.
    const MethodEntry* m = type().FindMethod(method, {});
    if (!m) {
        world().Log().warn("{} has no method {}() to call later", type().name, method);
        return false;
    }
    world().ScheduleCall(*this, *m, {}, seconds, -1);
    return true;
}

StepHandle Component::StartStep(Step step) { return world().StartStep(*this, std::move(step)); }
void Component::StopStep(StepHandle h) { world().StopStep(h); }
void Component::StopAllSteps() { world().StopSteps(*this); }

}  // namespace cf
