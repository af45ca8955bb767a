/*
 * Runs animator graphs as state machines, one per layer, and turns their progress into clip
 * events, transitions and state callbacks. The service loads the graphs and shares them read-only,
 * while each animator keeps its own parameter values, layer progress and behaviour objects, stored
 * at the same indices as in the graph. Once per frame the service calls Update on the registered
 * animators, which steps the layers in order and then sends the inverse-kinematics hook. Play and
 * the cross-fades only leave a request on the layer for its next step. Events and callbacks run
 * game code that may replace the controller, so the update checks the graph again after them.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/render/renderer.h"

namespace cf {

namespace {

constexpr double kEntry = 1e-6;  // a state entered at t starts "just before" t, so an event at t fires

// The name becomes part of a file path below the animators folder. A slash inside it is allowed
// for subfolders, but a leading slash or ".." anywhere is refused, even in a harmless-looking name
// like "a..b".
bool SafeGraphName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '/' || n.find("..") != std::string_view::npos) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.' || c == ' '))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- controller and parameters

void Animator::SetController(std::shared_ptr<const AnimatorGraph> g) {
    // The lists below are indexed by the graph's own positions, so none of the old entries may
    // outlive the swap. A null graph leaves them empty, which is the state the update code tests
    // for.
    graph_ = std::move(g);
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    if (!graph_) return;
    for (const auto& p : graph_->params) params_.push_back(Param{p.f, p.i, p.b});
    // The service may be absent. The layers and states are still set up then, and every behaviour
    // name just ends in a warning.
    auto* service = world().FindService<AnimationService>();
    behaviours_.resize(graph_->layers.size());
    for (std::size_t l = 0; l < graph_->layers.size(); ++l) {
        const AnimLayer& layer = graph_->layers[l];
        LayerRun run;
        run.state = layer.defaultState;
        // Starting slightly below zero lets an event at 0 fire on the first step. The entered flag
        // stays false, so the enter callbacks wait for that step and don't run from here.
        run.time = -kEntry;
        run.weight = layer.weight;
        layers_.push_back(run);
        behaviours_[l].resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            for (const auto& name : layer.states[s].behaviours) {
                auto b = service ? service->MakeBehaviour(name) : nullptr;
                if (b) behaviours_[l][s].push_back(std::move(b));
                else Warn(name, "has no state callback of that name registered");
            }
        }
    }
}

void Animator::SetController(std::string_view name) {
    controller.name = std::string(name);
    // An empty name detaches the graph and leaves the animator idle.
    SetController(name.empty() ? nullptr : world().Service<AnimationService>().FindGraph(name));
}

void Animator::Warn(std::string_view name, const char* what) const {
    // Message and name together form the key, so each complaint about a name is logged once per
    // animator. The set isn't cleared when the controller changes. It is mutable because the const
    // getters warn through here too.
    const std::string key = std::string(what) + ":" + std::string(name);
    if (!warned_.insert(key).second) return;
    world().Log("animation").warn("{} animator \"{}\": \"{}\" {}", gameObject().path(), graph_ ? graph_->name : std::string("(none)"),
                                  name, what);
}

const AnimParam* Animator::Lookup(std::string_view name, AnimParamType type, const char* op) const {
    if (!graph_) return nullptr;
    const int i = graph_->FindParam(name);
    if (i < 0) {
        Warn(name, "is no parameter of the graph");
        return nullptr;
    }
    const AnimParam& p = graph_->params[static_cast<std::size_t>(i)];
    // A trigger may be read as a bool but not written as one: GetBool accepts it, while SetBool on
    // the same name is refused with a warning.
    const bool ok = p.type == type || (type == AnimParamType::Bool && p.type == AnimParamType::Trigger &&
                                       std::string_view(op) == "read");
    if (!ok) {
        Warn(name, "has another type");
        return nullptr;
    }
    return &p;
}

// Recovers the index by pointer subtraction, so it works only on a reference into graph_->params
// itself, as Lookup returns. A copy of the parameter would give a meaningless index.
#define CF_PARAM_INDEX(p) static_cast<std::size_t>(&(p) - graph_->params.data())

void Animator::SetFloat(std::string_view name, float v) {
    if (const auto* p = Lookup(name, AnimParamType::Float, "set")) params_[CF_PARAM_INDEX(*p)].f = v;
}
void Animator::SetInteger(std::string_view name, std::int32_t v) {
    if (const auto* p = Lookup(name, AnimParamType::Int, "set")) params_[CF_PARAM_INDEX(*p)].i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
    if (const auto* p = Lookup(name, AnimParamType::Bool, "set")) params_[CF_PARAM_INDEX(*p)].b = v;
}
void Animator::SetTrigger(std::string_view name) {
    // The flag stays up until StartTransition uses it or ResetTrigger clears it, so a trigger set
    // early waits for a transition that wants it.
    if (const auto* p = Lookup(name, AnimParamType::Trigger, "set")) params_[CF_PARAM_INDEX(*p)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (const auto* p = Lookup(name, AnimParamType::Trigger, "set")) params_[CF_PARAM_INDEX(*p)].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* p = Lookup(name, AnimParamType::Float, "read");
    return p ? params_[CF_PARAM_INDEX(*p)].f : 0.0f;
}
std::int32_t Animator::GetInteger(std::string_view name) const {
    const auto* p = Lookup(name, AnimParamType::Int, "read");
    return p ? params_[CF_PARAM_INDEX(*p)].i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Lookup(name, AnimParamType::Bool, "read");
    return p ? params_[CF_PARAM_INDEX(*p)].b : false;
}

#undef CF_PARAM_INDEX

// ---------------------------------------------------------------- layers and states

int Animator::GetLayerIndex(std::string_view name) const {
    if (!graph_) return -1;
    for (std::size_t i = 0; i < graph_->layers.size(); ++i)
        if (graph_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    if (!graph_ || layer < 0 || layer >= layerCount()) return {};
    return graph_->layers[static_cast<std::size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (layer <= 0 || layer >= layerCount()) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

// Builds the snapshot for queries and callbacks. Without a graph, or with an index out of range,
// the result keeps valid at false, which also makes IsName answer false.
AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    AnimatorStateInfo info;
    if (!graph_ || layer < 0 || layer >= layerCount()) return info;
    const AnimLayer& l = graph_->layers[static_cast<std::size_t>(layer)];
    if (state < 0 || state >= static_cast<int>(l.states.size())) return info;
    const AnimState& s = l.states[static_cast<std::size_t>(state)];
    info.valid = true;
    info.name = s.name;
    info.fullName = s.fullName;
    // Hides the small negative time a state has just after entry.
    info.normalizedTime = static_cast<float>(std::max(0.0, time));
    // The absolute value keeps the length positive for a state that plays backwards. A 2 second
    // state with state speed 2 and animator speed 0.5 reports 2 seconds, and a combined speed of 0
    // reports infinity.
    const float sp = std::abs(s.speed * speed);
    info.speed = s.speed;
    info.length = sp > 0 ? graph_->LengthOf(s) / sp : std::numeric_limits<float>::infinity();
    info.loop = graph_->LoopOf(s);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const auto& run = layers_[static_cast<std::size_t>(layer)];
    return Info(layer, run.state, run.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const auto& run = layers_[static_cast<std::size_t>(layer)];
    return run.next >= 0 ? Info(layer, run.next, run.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return layers_[static_cast<std::size_t>(layer)].next >= 0;
}

int Animator::ResolveLayer(std::string_view state, int layer) const {
    if (!graph_) return -1;
    // A layer given explicitly is the only one searched; there is no fallback to the others.
    if (layer >= 0) return layer < layerCount() && graph_->layers[static_cast<std::size_t>(layer)].FindState(state) >= 0 ? layer : -1;
    for (int l = 0; l < layerCount(); ++l)
        if (graph_->layers[static_cast<std::size_t>(l)].FindState(state) >= 0) return l;
    return -1;
}

int Animator::RequestState(std::string_view state, int layer, std::optional<float> time, float fade) {
    const int l = ResolveLayer(state, layer);
    if (l < 0) {
        if (graph_) Warn(state, "is no state of that layer");
        return -1;
    }
    // Each layer holds a single request, so a second one made before the next step replaces the
    // first.
    auto& run = layers_[static_cast<std::size_t>(l)];
    run.pendingState = graph_->layers[static_cast<std::size_t>(l)].FindState(state);
    run.pendingTime = time;
    run.pendingFade = fade;
    return l;
}

void Animator::Play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    RequestState(state, layer, normalizedTime, -1);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedOffset) {
    // The offset is always passed on as a time, so a fade of 0 seconds becomes a jump that
    // restarts the state even if it is already playing.
    RequestState(state, layer, normalizedOffset, std::max(0.0f, seconds));
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
    const int l = ResolveLayer(state, layer);
    if (l < 0) {
        if (graph_) Warn(state, "is no state of that layer");
        return;
    }
    const auto& run = layers_[static_cast<std::size_t>(l)];
    // The duration is a fraction of the current state's length, not the target's: 0.25 out of a 2
    // second state fades for 0.5 seconds. The state's speed isn't counted in.
    const float length = graph_->LengthOf(graph_->layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(run.state)]);
    CrossFadeInFixedTime(state, normalizedDuration * length, l, normalizedOffset);
}

// ---------------------------------------------------------------- inverse kinematics

void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    ik_.lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
    ik_.bodyWeight = std::clamp(body, 0.0f, 1.0f);
    ik_.headWeight = std::clamp(head, 0.0f, 1.0f);
    ik_.eyesWeight = std::clamp(eyes, 0.0f, 1.0f);
    ik_.clampWeight = std::clamp(clamp, 0.0f, 1.0f);
}

void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
    ik_.goals[static_cast<std::size_t>(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
    ik_.goals[static_cast<std::size_t>(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- the update

std::vector<std::unique_ptr<StateBehaviour>>& Animator::Behaviours(int layer, int state) {
    // There is no range check here. The indices must come from the current graph, whose shape
    // SetController copied into this table.
    return behaviours_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
}

void Animator::Enter(int layer, int state) {
    auto& list = Behaviours(layer, state);
    if (list.empty()) return;
    // The snapshot reports time 0 even when the state is entered at an offset.
    const AnimatorStateInfo info = Info(layer, state, 0);
    for (auto& b : list) world().Guard(this, "OnStateEnter", [&] { b->OnStateEnter(*this, info, layer); });
}

// The time is passed in because callers have often moved the layer on to its new state by now, and
// the old progress is no longer in the run.
void Animator::Exit(int layer, int state, double time) {
    auto& list = Behaviours(layer, state);
    if (list.empty()) return;
    const AnimatorStateInfo info = Info(layer, state, time);
    for (auto& b : list) world().Guard(this, "OnStateExit", [&] { b->OnStateExit(*this, info, layer); });
}

// All conditions must hold. An empty list holds too, which leaves the decision to the exit time
// alone.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        const auto& p = params_[static_cast<std::size_t>(c.param)];
        const AnimParamType type = graph_->params[static_cast<std::size_t>(c.param)].type;
        const float v = type == AnimParamType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimConditionMode::If: ok = p.b; break;
            case AnimConditionMode::IfNot: ok = !p.b; break;
            case AnimConditionMode::Greater: ok = v > c.threshold; break;
            case AnimConditionMode::Less: ok = v < c.threshold; break;
            // Equality works on whole numbers, so the threshold loses its fraction: 3.7 is
            // compared as 3.
            case AnimConditionMode::Equals: ok = p.i == static_cast<std::int32_t>(c.threshold); break;
            case AnimConditionMode::NotEqual: ok = p.i != static_cast<std::int32_t>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimTransition& t, const AnimState& s, double prev, double cur) const {
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    // Time counts whole loops, so an exit time of 2.5 on a looping state waits for two and a half
    // loops. From 1 upwards, and in states that don't loop, the exit stays open once reached.
    if (!graph_->LoopOf(s) || e >= 1) return cur >= e;
    // A looping state offers the exit once per loop: when the loop passes the exit point, and
    // for the rest of that loop.
    if (std::floor(cur - e) > std::floor(prev - e)) return true;
    // With an exit time of 0.75, a step from 1.70 to 1.80 passes the point and was accepted above.
    // A later step ending at 1.90 is accepted here, and one ending at 2.10 must wait until 2.75.
    return cur >= e && cur - std::floor(cur) >= e;
}

void Animator::FireEvents(int layer, int state, double prev, double cur) {
    // The window excludes prev and includes cur, so an event exactly on the border of two steps
    // fires in one of them only. A step that stands still or runs backwards fires nothing.
    if (cur <= prev) return;
    const AnimState& s = graph_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    const AnimClip* clip = graph_->ClipOf(s);
    if (!clip || clip->events.empty()) return;
    struct Due {
        double at;
        const AnimEvent* e;
    };
    std::vector<Due> due;
    for (const auto& e : clip->events) {
        // Event times are divided by the clip length to match the normalised time of the state.
        const double te = e.time / clip->length;
        if (clip->loop) {
            // Every loop passes the event once: the integers k with prev < te + k <= cur.
            const double first = std::floor(prev - te) + 1, last = std::floor(cur - te);
            // For an event at 0.25 and a step from 0.9 to 2.3, first is 1 and last is 2, so it is
            // due at 1.25 and 2.25. Starting at 0 or later leaves out loops before the state
            // began, and the cap of 64 entries bounds the work of a huge step.
            for (double k = std::max(0.0, first); k <= last && due.size() < 64; ++k) due.push_back({te + k, &e});
        } else if (prev < te && te <= cur) {
            due.push_back({te, &e});
        }
    }
    // Entries were gathered event by event, so several loops would come out of order without the
    // sort. Being stable, it keeps events due at the same moment in clip order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    GameObject& obj = gameObject();
    for (const auto& d : due) {
        int ran = 0;
        if (d.e->arg) {
            const Value args[1] = {*d.e->arg};
            ran = obj.SendMessage(d.e->function, args);
        }
        // When no component took the call with its argument, the function is tried once more
        // without one.
        if (ran == 0) ran = obj.SendMessage(d.e->function);
        if (ran == 0) Warn(d.e->function, "is an animation event no component of the object takes");
        if (!graph_ || layers_.empty()) return;  // an event handler changed the controller
    }
}

void Animator::StartTransition(int layer, const AnimTransition& t) {
    auto& run = layers_[static_cast<std::size_t>(layer)];
    // Triggers are used up by the transition they fire.
    for (const auto& c : t.conditions)
        if (graph_->params[static_cast<std::size_t>(c.param)].type == AnimParamType::Trigger)
            params_[static_cast<std::size_t>(c.param)].b = false;
    // Without a duration there is no fade, so the layer never shows a next state. The run is
    // switched first, so callbacks that query the animator already see the new state, and the new
    // state's enter callbacks come before the old one's exit callbacks.
    if (t.duration <= 0) {
        const int old = run.state;
        const double oldTime = run.time;
        run.state = t.to;
        run.time = t.offset - kEntry;
        run.entered = true;
        Enter(layer, t.to);
        Exit(layer, old, oldTime);
        return;
    }
    // For a fade, the old state stays current and only the target is entered now. StepLayer calls
    // the old state's exit once elapsed reaches duration.
    run.next = t.to;
    run.nextTime = t.offset - kEntry;
    run.duration = t.duration;
    run.elapsed = 0;
    Enter(layer, t.to);
}

// The order within a step matters: first a stored request, then the advance of time, the clip
// events, the end of a running fade, the choice of a new transition, and last the update callbacks
// of the states that are active by then.
void Animator::StepLayer(int layer, float dt) {
    const AnimLayer& L = graph_->layers[static_cast<std::size_t>(layer)];
    auto& run = layers_[static_cast<std::size_t>(layer)];
    if (!run.entered) {
        run.entered = true;
        Enter(layer, run.state);
    }
    if (run.pendingState >= 0) {
        const int target = run.pendingState;
        const std::optional<float> time = run.pendingTime;
        const float fade = run.pendingFade;
        // Cleared before any callback runs, so that a Play made inside one is kept for the next
        // step and not wiped here.
        run.pendingState = -1;
        if (fade > 0) {
            // A request breaks off a running fade. The half-entered target gets its exit, and the
            // new fade starts from the state that was still current.
            if (run.next >= 0) {
                Exit(layer, run.next, run.nextTime);
                run.next = -1;
            }
            // Built without conditions, so no trigger is used up by a requested fade.
            AnimTransition t;
            t.to = target;
            t.duration = fade;
            t.offset = time.value_or(0);
            StartTransition(layer, t);
        } else if (target != run.state || time) {
            if (run.next >= 0) {
                Exit(layer, run.next, run.nextTime);
                run.next = -1;
            }
            const int old = run.state;
            const double oldTime = run.time;
            run.state = target;
            run.time = static_cast<double>(time.value_or(0)) - kEntry;
            Enter(layer, target);
            // Playing the current state again with a time rewinds it and calls its enter
            // callbacks, but not its exit, since the state was never left.
            if (old != target) Exit(layer, old, oldTime);
        }
    }
    const AnimState& cur = L.states[static_cast<std::size_t>(run.state)];
    const double prev = run.time;
    // Converts seconds to normalised time: 0.1 seconds at state speed 2 in a 4 second state adds
    // 0.05.
    run.time += static_cast<double>(dt) * cur.speed / graph_->LengthOf(cur);
    double prevNext = run.nextTime;
    if (run.next >= 0) {
        const AnimState& nxt = L.states[static_cast<std::size_t>(run.next)];
        run.nextTime += static_cast<double>(dt) * nxt.speed / graph_->LengthOf(nxt);
        // Counted in the same scaled time as the states, so an animator running at speed 2
        // finishes its fades in half the frame time.
        run.elapsed += dt;
    }
    // A layer without weight moves its state machines but makes no calls.
    if (run.weight > 0) {
        const int state = run.state, next = run.next;
        FireEvents(layer, state, prev, run.time);
        if (!graph_ || layers_.empty()) return;
        if (next >= 0 && run.next == next) FireEvents(layer, next, prevNext, run.nextTime);
        if (!graph_ || layers_.empty()) return;
    }
    double evalPrev = prev;
    if (run.next >= 0 && run.elapsed >= run.duration) {
        // The exit-time test below now looks at the state that has just become current, so it
        // needs that state's own previous time and not the one of the state being left.
        evalPrev = prevNext;
        const int old = run.state;
        const double oldTime = run.time;
        run.state = run.next;
        run.time = run.nextTime;
        run.next = -1;
        Exit(layer, old, oldTime);
    }
    // The graph's transitions are considered only when no fade is running; a fade that ended in
    // this very step already allows one.
    if (run.next < 0) {
        const AnimState& now = L.states[static_cast<std::size_t>(run.state)];
        const AnimTransition* take = nullptr;
        // Any-state transitions are tried before the state's own. In both lists the first match
        // wins, so their order in the graph is their priority.
        for (const auto& t : L.anyState) {
            // Without this, a condition that stays true would re-enter the same state over and
            // over.
            if (t.to == run.state && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t) && ExitTimeReached(t, now, evalPrev, run.time)) {
                take = &t;
                break;
            }
        }
        if (!take) {
            for (const auto& t : now.transitions) {
                if (ConditionsHold(t) && ExitTimeReached(t, now, evalPrev, run.time)) {
                    take = &t;
                    break;
                }
            }
        }
        if (take) StartTransition(layer, *take);
    }
    auto updateState = [&](int state, double time) {
        auto& list = Behaviours(layer, state);
        if (list.empty()) return;
        const AnimatorStateInfo info = Info(layer, state, time);
        for (auto& b : list) world().Guard(this, "OnStateUpdate", [&] { b->OnStateUpdate(*this, info, layer); });
    };
    const int s = run.state, n = run.next;
    updateState(s, run.time);
    // During a fade both states are updated. The callbacks of the first may have changed the
    // controller, so the layer and its target are checked again before the second.
    if (n >= 0 && !layers_.empty() && layers_[static_cast<std::size_t>(layer)].next == n) updateState(n, run.nextTime);
}

void Animator::Update(float dt) {
    // The negated comparison also rejects NaN. A step of 0 is let through: it fires no clip events
    // but still serves requests and transitions.
    if (!graph_ || !(dt >= 0) || !std::isfinite(dt)) return;
    ++updates_;
    // This handle also keeps the old graph alive, because StepLayer holds references to its layer
    // and states across the callbacks. Once the controller differs, the remaining layers are left
    // alone and the inverse-kinematics pass is skipped.
    const std::shared_ptr<const AnimatorGraph> keep = graph_;  // a callback may swap the controller
    for (int l = 0; l < static_cast<int>(layers_.size()) && graph_ == keep; ++l) StepLayer(l, dt);
    if (graph_ != keep) return;
    bool anyIk = false;
    for (const auto& l : graph_->layers) anyIk = anyIk || l.ikPass;
    if (!anyIk) return;
    // Goals hold for one pass: a pass that sets none leaves the limbs to the animation.
    const int passes = ik_.passes;
    ik_ = AnimatorIK{};
    // The count is carried over the reset because it runs across passes, unlike the goals.
    ik_.passes = passes + 1;
    ik_.frame = world().time().frameCount;
    for (int l = 0; l < static_cast<int>(graph_->layers.size()); ++l)
        if (graph_->layers[static_cast<std::size_t>(l)].ikPass) gameObject().SendHook<Hook::AnimatorIK>(l);
}

bool Animator::AnyRendererVisible() const {
    std::vector<Renderer*> rs;
    gameObject().GetComponentsInChildren<Renderer>(rs);
    for (auto* r : rs)
        if (r->isVisible()) return true;
    return false;
}

void Animator::OnCreate() {
    // A graph set in code before creation wins over the one named in the controller field.
    if (!graph_ && !controller.empty()) SetController(world().Service<AnimationService>().FindGraph(controller.name));
}

void Animator::OnEnable() { world().Service<AnimationService>().Add(*this); }

void Animator::OnDisable() {
    // A world without the service has no list to leave, so nothing is done.
    if (auto* s = world().FindService<AnimationService>()) s->Remove(*this);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    // Only the settings are described. Parameters and layer progress are rebuilt from the
    // controller's graph.
    CF_FIELD(t, controller);
    CF_FIELD(t, cullingMode);
    CF_FIELD(t, speed);
    CF_FIELD(t, unscaledTime);
}

// ---------------------------------------------------------------- the service

std::shared_ptr<const AnimatorGraph> AnimationService::FindGraph(std::string_view name) {
    // Animators that name the same graph share one parsed copy, which is why it is handed out as
    // const.
    auto it = graphs_.find(name);
    if (it != graphs_.end()) return it->second;
    if (!SafeGraphName(name)) throw LoadError("no animator graph \"" + std::string(name) + "\"");
    // A name such as "npc/guard" reads animators/npc/guard.json.
    const auto rel = std::filesystem::path("animators") / (std::string(name) + ".json");
    const auto j = world_.content().ReadJson(rel);
    auto g = ParseAnimatorGraph(j, std::string(name), world_.content().Resolve(rel).string());
    // Stored only after parsing has succeeded, so a graph that throws is not remembered and is
    // read again on the next call.
    graphs_.emplace(std::string(name), g);
    return g;
}

bool AnimationService::HasGraph(std::string_view name) {
    // Graphs added from text count as present although they have no file.
    if (graphs_.count(name)) return true;
    if (!SafeGraphName(name)) return false;
    std::error_code ec;
    const auto file = world_.content().Resolve(std::filesystem::path("animators") / (std::string(name) + ".json"));
    // With the error code passed in, a failing file lookup yields false and doesn't throw.
    if (world_.content().dataDir().empty() || !std::filesystem::is_regular_file(file, ec)) return false;
    FindGraph(name);  // a broken graph fails the scene that names it, with the graph's own message
    return true;
}

void AnimationService::AddGraph(std::string name, std::string_view jsonText) {
    const auto j = ParseJsonText(jsonText, "animator graph \"" + name + "\"");
    // Replaces a graph of the same name. Animators already running the old one keep it through
    // their shared pointer until their controller is set again.
    graphs_[name] = ParseAnimatorGraph(j, name, "animator graph \"" + name + "\"");
}

void AnimationService::RegisterBehaviour(std::string name, StateBehaviourFactory make) {
    behaviours_[std::move(name)] = std::move(make);
}

std::unique_ptr<StateBehaviour> AnimationService::MakeBehaviour(std::string_view name) const {
    auto it = behaviours_.find(name);
    // An unknown name and an empty factory both give null, which SetController turns into a
    // warning.
    return it == behaviours_.end() || !it->second ? nullptr : it->second();
}

void AnimationService::Add(Animator& a) {
    // The flag makes a repeated call harmless; a second entry would step the animator twice per
    // frame.
    if (a.registered_) return;
    a.registered_ = true;
    animators_.push_back(&a);
}

void AnimationService::Remove(Animator& a) {
    if (!a.registered_) return;
    a.registered_ = false;
    // The list holds bare pointers, so an animator has to be taken out before it is destroyed. The
    // others keep their order.
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &a), animators_.end());
}

void AnimationService::OnFrameUpdate() {
    const Time& t = world_.time();
    // Index loop over a copy of the handles: an event may destroy or disable an animator.
    std::vector<Ref<Animator>> list(animators_.begin(), animators_.end());
    for (auto& ref : list) {
        Animator* a = ref.get();
        // Checked for each animator just before its turn, since those stepped earlier may have
        // destroyed it, disabled it or taken its graph.
        if (!a || !a->isActiveAndEnabled() || !a->graph_) continue;
        // Culling here stops the animator altogether: time, events and stored requests all wait
        // until a renderer is seen. The CullUpdateTransforms mode is stepped like AlwaysAnimate.
        if (a->cullingMode == AnimatorCullingMode::CullCompletely && !a->AnyRendererVisible()) continue;
        const float dt = a->unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
        a->Update(dt * a->speed);
    }
}

void RegisterAnimationTypes(World& world) {
    world.content().RegisterType<Animator>();
    // The check registered below keeps this bare pointer, so it must not be called once the world
    // is gone.
    World* w = &world;
    world.content().RegisterAssetKind("animator",
                                      [w](std::string_view name) { return w->Service<AnimationService>().HasGraph(name); });
}

}  // namespace cf
