/*
 * Runs a world of objects: it owns them, sends their components the lifecycle hooks, and drives
 * physics steps, delayed calls, step functions and scene changes from one frame loop. Objects are
 * owned by one list, while the roots, child lists, hook lists and pending starts hold bare
 * pointers, so those are cleaned before memory is freed. Game code may create, destroy or stop
 * things from inside a callback. For that reason most loops go by index or over a copy, and
 * destruction and scene changes asked for during a frame wait until its end.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/core/content.h"
#include "engine/core/scene_loader.h"
#include "engine/process/process_log.h"
#include "engine/settings/stored_settings.h"

namespace cf {

namespace {

// Per thread: a world made current on one thread is not seen by Current() on another.
thread_local World* gCurrent = nullptr;

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CaptureSink(std::function<void(std::string)> out) : out_(std::move(out)) {}

protected:
    // base_sink calls this with its mutex held, and that mutex is not recursive, so the receiver
    // must not log through the same sink. The message holds views into the logger's buffers, hence
    // the copies.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        out_("[" + std::string(msg.logger_name.data(), msg.logger_name.size()) + "] " +
             std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    std::function<void(std::string)> out_;
};

}  // namespace

World* World::Current() { return gCurrent; }
// Scopes nest by each remembering the world before it, so they must end in the reverse of the
// order they began.
World::Scope::Scope(World& w) : previous_(gCurrent) { gCurrent = &w; }
World::Scope::~Scope() { gCurrent = previous_; }

World::World() : World(Options{}) {}

World::World(Options options) : options_(std::move(options)), random_(options_.seed) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    // A second world in the process (tests, several clients) puts its name before the logger's.
    std::string pattern(kLogPattern);
    // The pattern must contain "%n": without it `find` gives npos and `replace` throws.
    if (options_.name != "world") pattern.replace(pattern.find("%n"), 2, options_.name + " %n");
    console->set_pattern(pattern);
    sinks_.push_back(console);
    // The sink keeps a bare `this`, so a logger that outlives the world must not be written to.
    sinks_.push_back(std::make_shared<CaptureSink>([this](std::string line) {
        if (capture_) captured_.push_back(std::move(line));
    }));
    content_ = std::make_unique<Content>(*this, options_.dataDir, options_.dataOverlays);
    if (!gCurrent) gCurrent = this;
}

World::~World() {
    {
        // Destructors that run below can still reach this world through Current().
        Scope scope(*this);
        // Tear down in reverse: components may still read each other while they go.
        for (auto& s : steps_)
            if (s.handle) s.handle.destroy();
        // Step frames go first because their locals may refer to components that still exist at
        // this point.
        steps_.clear();
        calls_.clear();
        for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) (*it)->pendingDestroy_ = true;
        services_.clear();
        objects_.clear();
        // Comes after the services and objects, so that values their destructors store are still
        // written out.
        if (settings_) settings_->EndFrame();
    }
    // The scope put back whatever was current before; it must not stay pointing here.
    if (gCurrent == this) gCurrent = nullptr;
}

template <class F>
void World::ForEachService(F&& f) {
    // By index: a service may create another one while it runs.
    for (std::size_t i = 0; i < services_.size(); ++i) {
        // The reference is to the service itself, not to its slot, so it stays good when the
        // vector grows during the call.
        WorldService& s = *services_[i].second;
        Timed(s.profileSection(), [&] { f(s); });
    }
}

template <class F>
void World::Timed(FrameSection s, F&& f) {
    // A part run inside another counts as the outer one's.
    if (!profile_ || timing_) return f();
    timing_ = true;
    // Only the outermost part reads the clock, so time in nested parts is not added twice.
    const auto start = FrameProfile::Clock::now();
    f();
    timing_ = false;
    // The profile may have been detached by what ran.
    if (profile_) profile_->Add(s, FrameProfile::Clock::now() - start);
}

// ---------------------------------------------------------------- objects

void World::Register(GameObject& obj) {
    // Ids count up and are not reused, so an old id does not come to mean a newer object.
    obj.id_ = nextObjectId_++;
    obj.live_ = true;
    ++objectCount_;
    for (auto& c : obj.components_) RegisterComponent(*c);
}

void World::RegisterComponent(Component& c) {
    c.order_ = nextComponentOrder_++;
    // These three hooks run from lists each frame or physics step, in the order of registration.
    // The others are sent to a component directly.
    for (Hook h : {Hook::Frame, Hook::PhysicsStep, Hook::AfterFrame})
        if (c.type().Has(h)) List(h).items.push_back(&c);
    // Components without a Start hook join as well: RunHookList skips a component until RunStarts
    // has set `started_`.
    pendingStarts_.push_back(&c);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& obj = *owned;
    objects_.push_back(std::move(owned));
    Register(obj);
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(&obj);
    } else {
        roots_.push_back(&obj);
    }
    // A new object takes over its parent's state, so one made below a hidden parent starts out
    // hidden.
    obj.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return obj;
}

GameObject& World::Instantiate(std::string_view path, GameObject* parent) {
    SceneLoader loader(*this, std::string(path));
    return loader.InstantiateTemplate(path, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    SceneLoader loader(*this, std::string(path));
    return loader.InstantiateTemplate(path, parent, &position, &rotation);
}

GameObject& World::InstantiateWith(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                                   const std::function<void(GameObject&)>& prepare) {
    SceneLoader loader(*this, std::string(path));
    return loader.InstantiateTemplate(path, nullptr, &position, &rotation, prepare);
}

bool World::HasTemplate(std::string_view path) const { return content_->HasTemplate(path); }

void World::ActivateTree(GameObject& obj) {
    // Called for each object that just became active, parents before children.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (!obj.activeInHierarchy_) return;  // a callback hid it again
        if (c.destroying_) continue;
        RunCreateEnable(c);
    }
}

void World::RunCreateEnable(Component& c) {
    if (!c.created_) {
        // Set before the hook runs, so that a callback which leads back here does not create the
        // component twice.
        c.created_ = true;
        // The slot is filled before Create, so the hook can already find its own instance. A later
        // component with the same slot replaces the earlier one.
        if (c.type().instanceSlot != typeid(void)) instances_[c.type().instanceSlot] = Ref<Component>(&c);
        RunHook<Hook::Create>(c);
    }
    // Tested after Create, which may have disabled, hidden or destroyed the component.
    // `enabledCalled_` pairs the hooks: no second Enable without a Disable between them.
    if (c.enabled_ && !c.enabledCalled_ && c.object_->activeInHierarchy_ && !c.destroying_) {
        c.enabledCalled_ = true;
        RunHook<Hook::Enable>(c);
    }
}

void World::RunDisable(Component& c) {
    // A component that was not told of Enable is not told of Disable either.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    RunHook<Hook::Disable>(c);
}

void World::Deactivated(GameObject& obj) {
    for (auto& c : obj.components_) {
        RunDisable(*c);
        // Step functions live as long as their object is active.
        StopSteps(*c);
    }
}

void World::Destroy(GameObject& obj, float delay) {
    if (!obj.live_) return;
    // Counted in scaled game time, so a delayed destruction does not come closer while the time
    // scale is 0. A negative delay counts as 0.
    const double at = time_.time + std::max(0.0f, delay);
    if (obj.destroyAt_ >= 0) {
        // The earliest request wins: with 5.0 already set, a request for 3.0 moves it to 3.0 and
        // one for 8.0 changes nothing.
        if (at < obj.destroyAt_) obj.destroyAt_ = at;
        return;
    }
    obj.destroyAt_ = at;
    if (delay <= 0) obj.pendingDestroy_ = true;
    pendingDestroy_.push_back(&obj);
}

void World::Destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    // Disable runs at once, while Destroy waits for FinishDestroy.
    RunDisable(c);
    GameObject& obj = *c.object_;
    // `destroyAt_` has three ranges: zero or more is the time the whole object goes, -2 means only
    // marked components go, and -1 means nothing is due.
    if (obj.destroyAt_ < 0) {
        // The component goes at the end of the frame with the other destructions.
        pendingDestroy_.push_back(&obj);
        obj.destroyAt_ = -2;  // component-only marker
    }
}

// The object and everything below it are freed before this returns, so the caller's reference is
// dead afterwards.
void World::DestroyNow(GameObject& obj) {
    if (!obj.live_) return;
    DestroyTree(obj);
    // Must come before the erase: the test for a dead component reads the component, and the hook
    // lists would otherwise keep pointers to freed memory.
    CompactHookLists();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->live_; }),
                   objects_.end());
}

// Ends the objects but does not free them. Callers compact the hook lists and then erase the
// objects that are no longer live.
void World::DestroyTree(GameObject& top) {
    if (!top.live_) return;
    // The tree is gathered up front, parents before children, because the hooks below may change
    // the child lists.
    std::vector<GameObject*> tree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (!o.live_) return;
        tree.push_back(&o);
        for (auto* c : o.children_) collect(*c);
    };
    collect(top);
    // Every component of the tree is disabled before any is destroyed, parents first.
    for (auto* o : tree) {
        o->pendingDestroy_ = true;
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            for (auto& c : o->components_) RunDisable(*c);
        }
    }
    for (auto* o : tree) {
        for (auto& c : o->components_) {
            // A component whose Create did not run, as under an object that was never active, gets
            // no Destroy.
            if (c->created_ && c->life_.alive()) RunHook<Hook::Destroy>(*c);
        }
    }
    for (auto* o : tree) {
        for (auto& c : o->components_) {
            c->destroying_ = true;
            CancelCalls(*c, nullptr);
            StopSteps(*c);
            // Expires last: the cancelling and stopping above find their entries through
            // references to this component, and step locals may still use it.
            c->life_.Expire();
        }
        // Services hear of an object when its components have expired but it still counts as live
        // itself.
        ForEachService([&](WorldService& s) { s.OnObjectDestroyed(*o); });
    }
    // Only the top is unlinked. Links inside the tree may stay, since all of it goes together.
    if (top.parent_ && top.parent_->live_) {
        auto& sib = top.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &top), sib.end());
    } else if (!top.parent_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &top), roots_.end());
    }
    for (auto* o : tree) {
        o->life_.Expire();
        o->live_ = false;
        --objectCount_;
    }
}

void World::CompactHookLists() {
    auto dead = [](Component* c) { return c->destroying_ && !c->life_.alive(); };
    for (auto& l : lists_) l.items.erase(std::remove_if(l.items.begin(), l.items.end(), dead), l.items.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), dead), pendingStarts_.end());
}

// Runs at the end of the frame, when the frame's hook passes are over, and frees what came due.
void World::FinishDestroy() {
    bool any = false;
    // OnDestroy handlers may destroy more; keep going until nothing due is left.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        std::vector<GameObject*> due, later;
        for (auto* o : pendingDestroy_) {
            if (!o->live_) continue;
            if (o->destroyAt_ == -2 || o->destroyAt_ <= time_.time) due.push_back(o);
            else later.push_back(o);
        }
        // The queue is replaced before any hook runs, so whatever a handler adds lands in it for
        // the next round.
        pendingDestroy_ = std::move(later);
        if (due.empty()) break;
        for (auto* o : due) {
            // An earlier tree in this round may have taken this object along.
            if (!o->live_) continue;
            if (o->destroyAt_ == -2) {
                // Only some components go.
                o->destroyAt_ = -1;
                for (auto& c : o->components_) {
                    if (!c->destroying_ || !c->life_.alive()) continue;
                    if (c->created_) RunHook<Hook::Destroy>(*c);
                    CancelCalls(*c, nullptr);
                    StopSteps(*c);
                    c->life_.Expire();
                }
                any = true;
                continue;
            }
            DestroyTree(*o);
            any = true;
        }
    }
    if (!any) return;
    CompactHookLists();
    for (auto& o : objects_) {
        if (!o->live_) continue;
        // The objects that stay drop their expired components here, after the hook lists have let
        // go of them.
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return !c->life_.alive(); }), cs.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->live_; }),
                   objects_.end());
}

GameObject* World::FindFirst(const std::function<bool(GameObject&)>& match) {
    for (auto* r : roots_) {
        GameObject* found = nullptr;
        r->Walk([&](GameObject& o) {
            // The walk goes on after a match, so `found` also keeps later matches from replacing
            // the first.
            if (!found && match(o)) found = &o;
        }, true);
        if (found) return found;
    }
    return nullptr;
}

GameObject* World::Find(std::string_view name) {
    return FindFirst([&](GameObject& o) { return o.name() == name; });
}

GameObject* World::FindWithTag(std::string_view tag) {
    return FindFirst([&](GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto* r : roots_) r->Walk([&](GameObject& o) {
        if (o.tag() == tag) out.push_back(&o);
    }, true);
    return out;
}

// ---------------------------------------------------------------- frame loop

void World::Frame(float dt) {
    Scope scope(*this);
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative values. Infinity is caught by the second test.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    FrameProfile* const profile = profile_;
    if (profile) profile->BeginFrame();

    ForEachService([&](WorldService& s) { s.OnFrameBegin(); });
    // Starts come ahead of the physics steps, so a component gets Start before its first
    // PhysicsStep.
    Timed(FrameSection::Game, [&] { RunStarts(); });

    // Physics steps fall at fixed times from the start: step n at n x dt, so the clock
    // never drifts. A long frame catches up with at most a few steps.
    const double step = time_.fixedDeltaTime;
    int budget = 8;
    while (step > 0 && physicsStart_ + step <= time_.time + 1e-9 && budget-- > 0) {
        physicsStart_ += step;
        RunPhysicsStep();
    }
    // The budget falls below zero only when a ninth step was due. With a fixed step of 0.02 and a
    // frame from 0 to 1.0, eight steps reach 0.16, then the physics clock jumps to 1.0 and the
    // rest is dropped rather than carried into the next frame.
    if (budget < 0) physicsStart_ = time_.time;

    Timed(FrameSection::Game, [&] {
        // Components created during the physics steps get their Start before the first Frame hook.
        RunStarts();
        RunHookList(Hook::Frame);
        RunCalls();
        ResumeSteps(WaitKind::NextFrame);
    });
    ForEachService([&](WorldService& s) { s.OnFrameUpdate(); });
    Timed(FrameSection::Game, [&] { RunHookList(Hook::AfterFrame); });
    ForEachService([&](WorldService& s) { s.OnAfterFrame(); });
    Timed(FrameSection::Game, [&] { ResumeSteps(WaitKind::EndOfFrame); });
    // Destruction comes after the last game code of the frame, and the scene change after that, so
    // a new scene gets its first Frame hook in the next frame.
    FinishDestroy();
    ApplySceneChange();
    ForEachService([&](WorldService& s) { s.OnFrameEnd(); });
    // Every stored value written in this frame is on disk before the next one starts.
    if (settings_) settings_->EndFrame();
    // A profile swapped in during the frame had no BeginFrame, so it gets no EndFrame.
    if (profile && profile == profile_) profile->EndFrame();
}

StoredSettings& World::settings() {
    // Without given settings the values live in memory. The logger belongs to `loggers_`, so the
    // shared pointer gets a deleter that does nothing.
    if (!settings_) settings_ = StoredSettings::InMemory(std::shared_ptr<spdlog::logger>(&Log("settings"), [](auto*) {}));
    return *settings_;
}

void World::SetSettings(std::unique_ptr<StoredSettings> s) {
    // The old store writes out its pending values before it is replaced.
    if (settings_) settings_->EndFrame();
    settings_ = std::move(s);
}

void World::RunFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void World::RunSeconds(float seconds, float dt) {
    if (dt <= 0) return;
    // Rounds up to whole frames: 1 second at 0.3 gives 3.33 and so 4 frames. The small subtraction
    // keeps a rounding error just above a whole number from adding a frame.
    const int n = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    RunFrames(n, dt);
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(dt);
    }
    // Tested once more after the last frame, so a `maxFrames` of 0 still checks the condition
    // once.
    return done();
}

void World::RunStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Component*> waiting;
    // Index loop: a first-run may create components, which join the end of the list.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c->life_.alive() || c->destroying_) continue;
        if (!c->isActiveAndEnabled()) {
            // Kept for a later pass, so Start runs when the component is first found active and
            // enabled, however long that takes.
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        RunHook<Hook::Start>(*c);
    }
    // Nothing added during the loop is lost, because the loop ran on to the end of the grown list.
    pendingStarts_ = std::move(waiting);
}

void World::RunHookList(Hook h) {
    auto& items = List(h).items;
    const std::size_t n = items.size();  // components added during the pass wait for the next one
    // The second bound covers a list that a callback made shorter, as DestroyNow does.
    for (std::size_t i = 0; i < n && i < items.size(); ++i) {
        Component* c = items[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        Guard(c, HookName(h), [&] { detail::CallHook(h, *c); });
    }
}

void World::RunPhysicsStep() {
    time_.inPhysicsStep = true;
    // Counted before anything runs, so steps that began waiting earlier see a higher number, while
    // one that starts waiting during this step stays until the next.
    ++time_.physicsStepCount;
    Timed(FrameSection::Game, [&] { RunHookList(Hook::PhysicsStep); });
    ForEachService([&](WorldService& s) { s.OnPhysicsStep(time_.fixedDeltaTime); });
    // Step functions resume after the services have stepped, so they see the results of this
    // physics step.
    Timed(FrameSection::Game, [&] { ResumeSteps(WaitKind::PhysicsStep); });
    time_.inPhysicsStep = false;
}

void World::NotifyFocus(bool focused) {
    Scope scope(*this);
    // The loop goes over a copy, since a handler that makes a root object would grow the list
    // under it.
    for (auto* r : std::vector<GameObject*>(roots_))
        r->Walk([&](GameObject& o) { o.SendHook<Hook::Focus>(focused); }, true);
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleCall(Component& c, const MethodEntry& m, std::vector<Value> args, float delay, float period) {
    if (!c.life_.alive() || c.destroying_) return;
    const double due = time_.time + std::max(0.0f, delay);
    // The serial breaks ties, so calls due at the same time run in the order they were scheduled.
    // A negative period means the call runs once.
    calls_.emplace(std::make_pair(due, ++callSerial_), PendingCall{Ref<Component>(&c), &m, std::move(args), period});
}

void World::CancelCalls(Component& c, const MethodEntry* m) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        Component* t = it->second.target.get();
        // A null method matches every call. Entries whose target is gone are swept out along the
        // way.
        if ((t == &c || !t) && (!m || it->second.method == m)) it = calls_.erase(it);
        else ++it;
    }
}

// While a call runs, a repeating one counts as pending because its next turn is already stored,
// but a single one does not.
bool World::IsCallPending(const Component& c, const MethodEntry& m) const {
    for (const auto& [k, call] : calls_)
        if (call.target.get() == &c && call.method == &m) return true;
    return false;
}

void World::RunCalls() {
    // Only calls due now and scheduled before this pass run; a repeating call that comes
    // due again waits for the next pass.
    const std::uint64_t lastSerial = callSerial_;
    std::vector<std::pair<std::pair<double, std::uint64_t>, PendingCall>> due;
    for (auto it = calls_.begin(); it != calls_.end() && it->first.first <= time_.time + 1e-9;) {
        if (it->first.second > lastSerial) {
            ++it;
            continue;
        }
        // Due calls are moved out before any runs, so the methods can schedule and cancel without
        // disturbing this loop.
        due.emplace_back(it->first, std::move(it->second));
        it = calls_.erase(it);
    }
    for (auto& [key, call] : due) {
        Component* c = call.target.get();
        // An earlier call of this pass may have destroyed the target.
        if (!c || c->destroying_) continue;
        if (call.period >= 0) {
            // Counted from the due time, not from now, so late frames cause no drift: due at 1.0
            // with period 0.5 and run at 1.02, it comes next at 1.5. The lower limit keeps a
            // period of 0 moving forward.
            const double next = key.first + std::max<double>(call.period, 1e-4);
            // Stored before the method runs, so the method can cancel its own repetition.
            calls_.emplace(std::make_pair(next, ++callSerial_), PendingCall{call.target, call.method, call.args, call.period});
        }
        Guard(c, call.method->name, [&] { call.method->invoke(*c, call.args); });
    }
}

// ---------------------------------------------------------------- step functions

StepHandle World::StartStep(Component& c, Step step) {
    // Release hands over the coroutine frame, so from here each path must store it or destroy it.
    Step::Handle h = step.Release();
    if (!h) return {};
    if (!c.life_.alive() || c.destroying_ || !c.object_->activeInHierarchy_) {
        Log().warn("step function not started on {} {}: its object is inactive", c.gameObject().path(), c.type().name);
        h.destroy();
        return {};
    }
    steps_.push_back(RunningStep{nextStepId_++, Ref<Component>(&c), c.object_, h});
    // Kept as an index, because the step may start others and make the vector move.
    const std::size_t index = steps_.size() - 1;
    const std::uint64_t id = steps_[index].id;
    // The step runs to its first wait before the start returns.
    if (!ResumeOne(index)) {
        EndStep(index);
        // A step that finished in its first run gives back an empty handle, as there is nothing
        // left to stop.
        return {};
    }
    return StepHandle{id};
}

void World::EndStep(std::size_t index) {
    // Records are only appended while steps run; ended ones are swept after a pass. The
    // record is cleared before the frame goes: the frame's destructors may start steps.
    Step::Handle h = steps_[index].handle;
    steps_[index].handle = {};
    steps_[index].owner.reset();
    stepsToSweep_ = true;
    if (h) h.destroy();
}

// Tells whether a step is on the call stack now. Steps can nest, and a coroutine may be destroyed
// only while suspended, so this is asked before a frame is ended.
bool World::Resuming(std::uint64_t id) const {
    return std::find(resuming_.begin(), resuming_.end(), id) != resuming_.end();
}

// Runs a step to its next wait and notes when it may go on. False means it finished, failed or
// lost its owner, and the caller must then call EndStep.
bool World::ResumeOne(std::size_t index) {
    Step::Handle h = steps_[index].handle;
    Component* owner = steps_[index].owner.get();
    resuming_.push_back(steps_[index].id);
    h.resume();
    resuming_.pop_back();
    RunningStep& s = steps_[index];  // the vector may have grown while the step ran
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            Log().error("step function in {}: {}", owner ? owner->gameObject().path() : "?", e.what());
        } catch (...) {
            Log().error("step function in {}: unknown failure", owner ? owner->gameObject().path() : "?");
        }
        return false;
    }
    // An owner missing here means the step stopped itself or its component went while it ran.
    if (h.done() || !s.owner) return false;
    auto& p = h.promise();
    // A wait of no length would otherwise be over at once and could run again in the same frame.
    if (p.kind == WaitKind::Scaled && p.amount <= 0) p.kind = WaitKind::NextFrame;
    switch (p.kind) {
        case WaitKind::Scaled: s.wakeAt = time_.time + p.amount; break;
        case WaitKind::Unscaled: s.wakeAt = time_.unscaledTime + p.amount; break;
        // Notes the current frame, and the pass asks for a higher count, so a step that starts
        // waiting in frame 10 resumes in frame 11 at the earliest.
        case WaitKind::NextFrame: s.readyFrame = time_.frameCount; break;
        case WaitKind::PhysicsStep: s.readyPhysics = time_.physicsStepCount; break;
        default: break;
    }
    return true;
}

void World::ResumeSteps(WaitKind phase) {
    const std::size_t n = steps_.size();  // steps started during the pass wait for the next one
    // Passes can nest. Records are erased only when the outermost one ends, since erasing sooner
    // would shift the indexes in use.
    ++stepPassDepth_;
    for (std::size_t i = 0; i < n; ++i) {
        RunningStep& s = steps_[i];
        if (!s.handle) continue;
        if (!s.owner || !s.object->activeInHierarchy_) {
            // A step still on the stack is left to end when its own resume returns.
            if (!Resuming(s.id)) EndStep(i);
            continue;
        }
        auto& p = s.handle.promise();
        bool go = false;
        if (phase == WaitKind::PhysicsStep) {
            go = p.kind == WaitKind::PhysicsStep && time_.physicsStepCount > s.readyPhysics;
        } else if (phase == WaitKind::EndOfFrame) {
            go = p.kind == WaitKind::EndOfFrame;
        } else {
            switch (p.kind) {
                case WaitKind::NextFrame: go = time_.frameCount > s.readyFrame; break;
                case WaitKind::Scaled: go = time_.time + 1e-9 >= s.wakeAt; break;
                case WaitKind::Unscaled: go = time_.unscaledTime + 1e-9 >= s.wakeAt; break;
                case WaitKind::Until: {
                    Component* owner = s.owner.get();
                    // A copy, because the condition may stop its own step and so destroy the
                    // promise that holds the original.
                    auto cond = p.until;
                    Guard(owner, "step condition", [&] { go = cond ? cond() : true; });
                    break;
                }
                default: break;
            }
        }
        // Read again through the index, as the condition may have ended this step or made the
        // vector grow.
        if (go && steps_[i].handle && !ResumeOne(i)) EndStep(i);
    }
    if (--stepPassDepth_ == 0 && stepsToSweep_) {
        steps_.erase(std::remove_if(steps_.begin(), steps_.end(), [](const RunningStep& r) { return !r.handle; }),
                     steps_.end());
        stepsToSweep_ = false;
    }
}

std::size_t World::runningSteps() const {
    // Ended records that still await the sweep are not counted.
    return static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [](const RunningStep& r) { return r.handle && r.owner; }));
}

void World::StopStep(StepHandle h) {
    auto it = std::find_if(steps_.begin(), steps_.end(), [&](const RunningStep& s) { return s.id == h.id; });
    if (it != steps_.end()) StopStepAt(static_cast<std::size_t>(it - steps_.begin()));
}

void World::StopSteps(Component& c) {
    // The size is read afresh each time, since ending a frame runs destructors that may start
    // further steps.
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].owner.get() == &c) StopStepAt(i);
}

void World::StopStepAt(std::size_t index) {
    // A waiting step's frame ends now, while its component still exists: its locals may
    // refer to it. A step on the stack (one that stops itself) only forgets its owner and
    // ends when its resume returns.
    if (Resuming(steps_[index].id)) {
        steps_[index].owner.reset();
    } else {
        EndStep(index);
    }
}

// ---------------------------------------------------------------- scenes

void World::SetSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }

int World::SceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Only notes the request, which ApplySceneChange carries out at the end of the frame. A later
// request in the same frame replaces it.
void World::LoadScene(std::string_view name) { pendingScene_ = std::string(name); }

void World::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(sceneList_.size())) {
        Log().error("no scene with build index {}", index);
        return;
    }
    pendingScene_ = sceneList_[index];
}

std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
    auto h = std::make_shared<AsyncSceneLoad>();
    h->scene = std::string(name);
    asyncLoads_.push_back(h);
    return h;
}

// Swaps the scene before returning, and a failure reaches the caller as a LoadError instead of
// ending the run.
void World::LoadSceneNow(std::string_view name) {
    Scope scope(*this);
    if (auto error = ReplaceScene(std::string(name)); !error.empty()) throw LoadError(error);
}

// Adds to what is there: nothing is removed and the active scene's name stays.
std::vector<GameObject*> World::AddSceneText(std::string_view jsonText, std::string_view origin) {
    Scope scope(*this);
    SceneLoader loader(*this, std::string(origin));
    return loader.LoadText(jsonText);
}

void World::ApplySceneChange() {
    if (holdSceneChanges_) {
        for (const auto& h : asyncLoads_) Log("scene").info("scene change to {} held back", h->scene);
        if (pendingScene_) Log("scene").info("scene change to {} held back", *pendingScene_);
        // Held requests are dropped, not queued, so they do not take effect once holding ends.
        asyncLoads_.clear();
        pendingScene_.reset();
        return;
    }
    // Background loads read their file in the frame after the request and then wait,
    // at 0.9, for activation.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto& h = **it;
        if (h.progress < 0.9f) {
            try {
                // The result is not used here: the content keeps the file, so the later
                // replacement finds it already read.
                content_->Scene(h.scene);
                h.progress = 0.9f;
            } catch (const std::exception& e) {
                Log().error("background load of {} failed: {}", h.scene, e.what());
                // Also set on failure, so code that waits for the end does not wait forever.
                h.isDone = true;
                it = asyncLoads_.erase(it);
                continue;
            }
        }
        // One change per frame: a direct LoadScene goes first, and of two ready background loads
        // the second stays at 0.9 until a later frame.
        if (h.progress >= 0.9f && h.allowSceneActivation && !pendingScene_) {
            pendingScene_ = h.scene;
            h.progress = 1.0f;
            h.isDone = true;
            it = asyncLoads_.erase(it);
            continue;
        }
        ++it;
    }
    if (!pendingScene_) return;
    std::string name = std::move(*pendingScene_);
    // Cleared before the replacement, so a LoadScene called while the new scene loads is kept for
    // the next frame.
    pendingScene_.reset();
    // A scene the game cannot enter ends the run: what follows would not be the game.
    if (auto error = ReplaceScene(name); !error.empty()) {
        Log().error("{}", error);
        RequestQuit(1);
    }
}

std::string World::ReplaceScene(const std::string& name) {
    // The content keeps the file; a reference serves, and a copy would recurse the whole tree.
    const nlohmann::json* sceneJson = nullptr;
    // The file is read before anything is destroyed, so a missing or broken one leaves the current
    // scene standing.
    try {
        sceneJson = &content_->Scene(name);
    } catch (const std::exception& e) {
        return "cannot load scene " + name + ": " + e.what();
    }
    // Over a copy, since DestroyTree takes each root out of `roots_`. Roots marked to be kept
    // survive with their whole tree.
    for (auto* r : std::vector<GameObject*>(roots_))
        if (!r->keep_) DestroyTree(*r);
    CompactHookLists();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->live_; }),
                   objects_.end());
    activeScene_ = name;
    ForEachService([&](WorldService& s) { s.OnSceneChanged(); });
    SceneLoader loader(*this, "scene " + name);
    try {
        loader.LoadJson(*sceneJson);
    } catch (const std::exception& e) {
        // By now the old scene is gone, and objects loaded before the failure are not taken back.
        return e.what();
    }
    ++scenesLoaded_;
    Log("scene").info("scene {} loaded", name);
    // Every live subscriber hears of the load, kept objects too.
    for (auto* r : std::vector<GameObject*>(roots_))
        r->Walk([&](GameObject& o) { o.SendHook<Hook::SceneLoaded>(); }, true);
    return {};
}

// ---------------------------------------------------------------- logging

spdlog::logger& World::Log(std::string_view subsystem) {
    auto it = loggers_.find(subsystem);
    if (it != loggers_.end()) return *it->second;
    // Made on first use with the sinks known at that moment, then kept under its name.
    auto logger = std::make_shared<spdlog::logger>(std::string(subsystem), sinks_.begin(), sinks_.end());
    auto lv = levels_.find(subsystem);
    logger->set_level(lv != levels_.end() ? lv->second : defaultLevel_);
    auto [pos, ok] = loggers_.emplace(std::string(subsystem), std::move(logger));
    return *pos->second;
}

void World::SetLogLevel(std::string_view subsystem, spdlog::level::level_enum level) {
    // Stored even if the logger does not exist yet, so a level may be set before the first
    // message.
    levels_[std::string(subsystem)] = level;
    auto it = loggers_.find(subsystem);
    if (it != loggers_.end()) it->second->set_level(level);
}

void World::SetDefaultLogLevel(spdlog::level::level_enum level) {
    // Loggers made later take this level too, while subsystems with a level of their own keep it.
    defaultLevel_ = level;
    for (auto& [name, l] : loggers_)
        if (!levels_.count(name)) l->set_level(level);
}

// Switching capture off keeps the lines collected so far.
void World::CaptureLog(bool on) { capture_ = on; }

}  // namespace cf
