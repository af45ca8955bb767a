#pragma once
// The World holds all engine state: objects, scenes, clocks, schedulers and the
// services of the engine modules. Nothing lives in process-wide globals, so a test can
// run several clients, each with its own world, in one process and step them in turn.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <spdlog/logger.h>

#include "engine/core/component.h"
#include "engine/core/frame_profile.h"
#include "engine/core/object.h"
#include "engine/core/step.h"
#include "engine/core/type.h"
#include "engine/math/random.h"

namespace cf {

class StoredSettings;

class Content;
class SceneLoader;
struct AsyncSceneLoad;

struct Time {
    float deltaTime = 0;          // scaled seconds since the last frame
    double time = 0;              // scaled seconds since the start
    float unscaledDeltaTime = 0;
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f;  // the physics step
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    std::uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

// An engine module's per-world state, stepped by the frame loop at fixed points.
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void OnFrameBegin() {}        // before first-runs and physics: input, network
    virtual void OnPhysicsStep(float) {}  // after the components' physics steps
    virtual void OnFrameUpdate() {}       // after the frame steps and step functions (animators)
    virtual void OnAfterFrame() {}        // after the after-frame steps (cameras, visibility)
    virtual void OnFrameEnd() {}          // after destruction (settings flush)
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnSceneChanged() {}
    // The subsystem its time counts under in a frame profile.
    virtual FrameSection profileSection() const { return FrameSection::Rest; }
};

// Told of every pose or layer write to an object it watches (GameObject::SetWatched).
class ChangeWatcher {
public:
    virtual ~ChangeWatcher() = default;
    virtual void ObjectChanged(GameObject& changed) = 0;
};

// A scene's contents, loaded at once or in the background with held activation.
struct AsyncSceneLoad {
    std::string scene;
    float progress = 0;             // stops at exactly 0.9 while activation is held
    bool allowSceneActivation = true;
    bool isDone = false;
};

class World {
public:
    struct Options {
        std::filesystem::path dataDir;  // scenes, templates, tables
        std::vector<std::filesystem::path> dataOverlays;  // laid over dataDir, the last on top
        std::uint64_t seed = 1;
        std::string name = "world";     // for log lines when several worlds run in one process
    };
    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Options& options() const { return options_; }

    // The world whose frame is running on this thread; the single-instance references of
    // the game's managers are kept per world and read through it (see InstanceOf).
    static World* Current();
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
    private:
        World* previous_;
    };

    // --- objects
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Copies a template by resource path ("PlayerPrefab/Player01"): creation and enabling
    // of the whole copy run inside the call; its first-runs come before its first frame.
    // Throws std::runtime_error naming the path when there is no such template.
    GameObject& Instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
    GameObject& Instantiate(std::string_view resourcePath, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    // As above, with a step that runs on the built copy before anything of it is created or
    // enabled (a network view learns its id and owner there).
    GameObject& InstantiateWith(std::string_view resourcePath, const glm::vec3& position, const glm::quat& rotation,
                                const std::function<void(GameObject&)>& prepare);
    bool HasTemplate(std::string_view resourcePath) const;
    // Destruction is carried out at the end of the frame (or after a delay in scaled
    // seconds); until then the object stays readable. A second call is harmless.
    void Destroy(GameObject& obj, float delay = 0);
    void Destroy(Component& c);
    void DestroyNow(GameObject& obj);

    GameObject* Find(std::string_view name);
    GameObject* FindWithTag(std::string_view tag);
    // The first active object, in hierarchy order, that matches.
    GameObject* FindFirst(const std::function<bool(GameObject&)>& match);
    std::vector<GameObject*> FindAllWithTag(std::string_view tag);
    template <class T>
    T* FindComponentOfType();
    template <class T>
    std::vector<T*> FindComponentsOfType();
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objectCount_; }

    // --- time and the frame loop
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // Runs one frame of dt unscaled seconds: first-runs, physics steps due by then, frame
    // steps, delayed calls and step functions, after-frame steps, destruction, scene change.
    void Frame(float dt);
    void RunFrames(int n, float dt);
    void RunSeconds(float seconds, float dt);
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt);

    // --- scenes
    void SetSceneList(std::vector<std::string> names);
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    int SceneIndex(std::string_view name) const;
    const std::string& activeScene() const { return activeScene_; }
    int activeSceneIndex() const { return SceneIndex(activeScene_); }
    // Takes effect at the end of the current frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    // Loads a scene now, outside the frame loop (start-up and tests); throws LoadError naming
    // the file when the scene cannot be loaded (nothing of it is built then).
    void LoadSceneNow(std::string_view name);
    // While held, the scene changes that frames ask for are dropped (and logged): a program
    // started in another scene runs the start-up scene's first frames without its change.
    void HoldSceneChanges(bool on) { holdSceneChanges_ = on; }
    // Scenes loaded so far, the first one included.
    std::uint64_t scenesLoaded() const { return scenesLoaded_; }
    // Builds objects from a scene text without replacing the current scene (tests).
    std::vector<GameObject*> AddSceneText(std::string_view jsonText, std::string_view origin = "inline scene");
    Content& content() { return *content_; }

    // --- scheduling (used through Component)
    void ScheduleCall(Component& c, const MethodEntry& m, std::vector<Value> args, float delay, float period);
    void CancelCalls(Component& c, const MethodEntry* m);
    bool IsCallPending(const Component& c, const MethodEntry& m) const;
    StepHandle StartStep(Component& c, Step step);
    void StopStep(StepHandle h);
    void StopSteps(Component& c);
    std::size_t runningSteps() const;
    std::size_t pendingCalls() const { return calls_.size(); }

    // --- services of the engine modules, created on first use
    template <class S>
    S& Service();
    template <class S>
    S* FindService() const;

    // --- the world's one seeded random source and its stored settings
    Random& random() { return random_; }
    // The stored settings; an in-memory store until the program opens a profile.
    StoredSettings& settings();
    void SetSettings(std::unique_ptr<StoredSettings> s);

    // --- a frame profile that times each part of every frame (null: none)
    void SetProfile(FrameProfile* p) { profile_ = p; }

    // --- the watchers of watched objects' pose and layer writes, one per kind (null: none)
    void SetChangeWatcher(Watcher kind, ChangeWatcher* w) { changeWatchers_[static_cast<std::size_t>(kind)] = w; }
    void NoteChange(GameObject& o) {
        for (std::size_t i = 0; i < kWatcherCount; ++i) {
            const auto kind = static_cast<Watcher>(i);
            if (changeWatchers_[i] && o.watchedBy(kind)) changeWatchers_[i]->ObjectChanged(o);
        }
    }

    // --- per-world single-instance slots
    template <class T>
    T* Instance() const;
    template <class T>
    void SetInstance(T* c);

    // --- logging: one named logger per subsystem
    spdlog::logger& Log(std::string_view subsystem = "engine");
    void SetLogLevel(std::string_view subsystem, spdlog::level::level_enum level);
    void SetDefaultLogLevel(spdlog::level::level_enum level);
    // Every line any logger of this world wrote, kept for tests when capture is on.
    void CaptureLog(bool on);
    const std::vector<std::string>& capturedLog() const { return captured_; }

    // Runs f, catching a failure so that only this callback ends; logs it with where.
    template <class F>
    void Guard(const Component* c, std::string_view what, F&& f);

    void NotifyFocus(bool focused);

    // The application asked to end (the quit call, or the end of a headless match).
    void RequestQuit(int exitCode = 0) {
        quitRequested_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneLoader;
    struct HookList {
        std::vector<Component*> items;
        bool dirty = false;
    };
    struct PendingCall {
        Ref<Component> target;
        const MethodEntry* method;
        std::vector<Value> args;
        double period;
    };
    struct RunningStep {
        std::uint64_t id;
        Ref<Component> owner;
        GameObject* object;
        Step::Handle handle;
        double wakeAt = 0;
        std::uint64_t readyFrame = 0;  // for NextFrame: resumes in a frame after this one
        std::uint64_t readyPhysics = 0;
    };

    void Register(GameObject& obj);
    void RegisterComponent(Component& c);
    void ActivateTree(GameObject& obj);  // runs creates/enables for objects that just turned on
    void Deactivated(GameObject& obj);
    void RunCreateEnable(Component& c);
    void RunDisable(Component& c);
    void RunStarts();
    void RunHookList(Hook h);
    // Runs hook H of c, guarded, when c's class declares it.
    template <Hook H>
    void RunHook(Component& c);
    void RunPhysicsStep();
    void RunCalls();
    void ResumeSteps(WaitKind phase);
    bool ResumeOne(std::size_t index);
    void EndStep(std::size_t index);
    bool Resuming(std::uint64_t id) const;
    void StopStepAt(std::size_t index);
    void FinishDestroy();
    void DestroyTree(GameObject& obj);
    void ApplySceneChange();
    // Returns the reason when the scene could not be loaded.
    std::string ReplaceScene(const std::string& name);
    void CompactHookLists();
    HookList& List(Hook h) { return lists_[static_cast<std::size_t>(h)]; }
    template <class F>
    void ForEachService(F&& f);
    // Runs f, its time filed under `s` when a profile is attached.
    template <class F>
    void Timed(FrameSection s, F&& f);

    Options options_;
    Time time_;
    std::uint64_t nextObjectId_ = 1;
    std::uint32_t nextComponentOrder_ = 1;
    std::size_t objectCount_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::array<HookList, kHookCount> lists_;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> pendingDestroy_;
    std::multimap<std::pair<double, std::uint64_t>, PendingCall> calls_;
    std::uint64_t callSerial_ = 0;
    std::vector<RunningStep> steps_;
    std::uint64_t nextStepId_ = 1;
    std::vector<std::uint64_t> resuming_;  // the steps being resumed, innermost last
    int stepPassDepth_ = 0;
    bool stepsToSweep_ = false;
    double physicsStart_ = 0;

    std::vector<std::string> sceneList_;
    std::string activeScene_;
    std::optional<std::string> pendingScene_;
    bool holdSceneChanges_ = false;
    std::uint64_t scenesLoaded_ = 0;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    std::unique_ptr<Content> content_;

    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services_;
    std::unordered_map<std::type_index, Ref<Component>> instances_;
    std::array<ChangeWatcher*, kWatcherCount> changeWatchers_{};
    FrameProfile* profile_ = nullptr;
    bool timing_ = false;

    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers_;
    std::map<std::string, spdlog::level::level_enum, std::less<>> levels_;
    spdlog::level::level_enum defaultLevel_ = spdlog::level::info;
    std::vector<spdlog::sink_ptr> sinks_;
    std::vector<std::string> captured_;
    bool capture_ = false;
    Random random_;
    std::unique_ptr<StoredSettings> settings_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

// The single instance of a manager class in the current world: `Instance` and its
// spellings in the game classes all read this slot, so two worlds never share one.
template <class T>
T* InstanceOf() {
    World* w = World::Current();
    return w ? w->Instance<T>() : nullptr;
}

// A component class of which a world holds one (the game's managers), mixed in beside its
// component base: `class Hud : public cf::Component, public cf::SingleInstance<Hud>`. The
// world registers each one as it is created, before its OnCreate; a later one takes the
// slot. `Instance()` reads the slot of the current world.
template <class T>
class SingleInstance {
public:
    using SingleInstanceOf = T;
    static T* Instance() { return InstanceOf<T>(); }
};

}  // namespace cf

#include "engine/core/world_impl.h"
