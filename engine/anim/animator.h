#pragma once
// The animator: a graph's state machines run per object. Each frame (the animation service
// steps all animators after the frame steps) every layer advances its state's normalised
// time, fires the clip events it passed (a method call by name on every component of the
// object, through the method registry), takes the first transition whose conditions hold,
// and runs the state callbacks; then the inverse-kinematics pass runs on the layers that ask
// for it. Poses are not computed: nothing reads them headless.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_graph.h"
#include "engine/core/world.h"

namespace cf {

class Animator;

struct AnimatorGraphAsset {
    static constexpr std::string_view kind = "animator";
};

enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

// A snapshot of one layer's current (or next) state. The name views the graph: use it
// before the controller changes.
struct AnimatorStateInfo {
    bool valid = false;
    std::string_view name;
    std::string_view fullName;
    float normalizedTime = 0;
    float length = 0;  // seconds at the state's speed
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return valid && (n == name || n == fullName); }
};

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// What the game set during the last inverse-kinematics pass.
struct AnimatorIK {
    struct Goal {
        Vec3 position{0.0f};
        float positionWeight = 0;
        Quat rotation{1, 0, 0, 0};
        float rotationWeight = 0;
    };
    float lookAtWeight = 0, bodyWeight = 0, headWeight = 0, eyesWeight = 0, clampWeight = 0;
    Vec3 lookAtPosition{0.0f};
    std::array<Goal, 4> goals{};
    std::uint64_t frame = 0;  // frame of the last pass
    int passes = 0;           // passes so far
};

// A state callback, made once per animator for every state that names it.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

class Animator : public Component {
public:
    AssetRef<AnimatorGraphAsset> controller;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    float speed = 1;
    bool unscaledTime = false;

    bool hasController() const { return graph_ != nullptr; }
    const AnimatorGraph* graph() const { return graph_.get(); }
    // Starts the new graph from its default states and parameter values.
    void SetController(std::shared_ptr<const AnimatorGraph> g);
    void SetController(std::string_view name);

    // Parameters. An unknown name, or one of another type, changes nothing and reads 0 (logged once).
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, std::int32_t v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    std::int32_t GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // bools and triggers
    bool HasParameter(std::string_view name) const { return graph_ && graph_->FindParam(name) >= 0; }

    // Layers.
    int layerCount() const { return graph_ ? static_cast<int>(graph_->layers.size()) : 0; }
    int GetLayerIndex(std::string_view name) const;
    std::string_view GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float w);  // layer 0 stays at 1

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Plays a state by name ("State" or "Layer.State") on a layer (-1: the first layer that
    // has it), from normalizedTime; without one, a state already playing keeps its time. Takes
    // effect at the layer's next update, like the transitions. An unknown state is logged.
    void Play(std::string_view state, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedOffset = 0);
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);

    // Inverse kinematics, set during the pass (OnAnimatorIK) and kept until the next pass.
    void SetLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    void SetLookAtPosition(const Vec3& p) { ik_.lookAtPosition = p; }
    void SetIKPosition(AvatarIKGoal g, const Vec3& p) { ik_.goals[static_cast<std::size_t>(g)].position = p; }
    void SetIKPositionWeight(AvatarIKGoal g, float w);
    void SetIKRotation(AvatarIKGoal g, const Quat& q) { ik_.goals[static_cast<std::size_t>(g)].rotation = q; }
    void SetIKRotationWeight(AvatarIKGoal g, float w);
    const AnimatorIK& ik() const { return ik_; }

    // Kept for the content's sake; every bone object stays in the hierarchy.
    void OptimizeTransformHierarchy(std::vector<std::string> exposedBones) { exposed_ = std::move(exposedBones); }
    const std::vector<std::string>& exposedBones() const { return exposed_; }

    // One update by dt seconds of animation time (the service passes the frame time x speed).
    void Update(float dt);
    // Whether any renderer on the object or below it was seen in the last frame.
    bool AnyRendererVisible() const;
    std::uint64_t updateCount() const { return updates_; }

    void OnCreate();
    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Animator>& t);

private:
    struct Param {
        float f = 0;
        std::int32_t i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = 0;
        double time = 0;
        bool entered = false;
        int next = -1;
        double nextTime = 0;
        float duration = 0;
        float elapsed = 0;
        float weight = 1;
        int pendingState = -1;
        std::optional<float> pendingTime;
        float pendingFade = -1;  // seconds; -1: a plain play
    };

    const AnimParam* Lookup(std::string_view name, AnimParamType type, const char* op) const;
    void Warn(std::string_view name, const char* what) const;
    AnimatorStateInfo Info(int layer, int state, double time) const;
    bool ConditionsHold(const AnimTransition& t) const;
    bool ExitTimeReached(const AnimTransition& t, const AnimState& s, double prev, double cur) const;
    void FireEvents(int layer, int state, double prev, double cur);
    void StartTransition(int layer, const AnimTransition& t);
    void Enter(int layer, int state);
    void Exit(int layer, int state, double time);
    void StepLayer(int layer, float dt);
    int ResolveLayer(std::string_view state, int layer) const;
    // Asks a layer to enter a state at the next update (fade < 0: at once); the layer, or -1.
    int RequestState(std::string_view state, int layer, std::optional<float> time, float fade);
    std::vector<std::unique_ptr<StateBehaviour>>& Behaviours(int layer, int state);

    std::shared_ptr<const AnimatorGraph> graph_;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
    // [layer][state] -> the behaviours of that state on this animator
    std::vector<std::vector<std::vector<std::unique_ptr<StateBehaviour>>>> behaviours_;
    AnimatorIK ik_;
    std::vector<std::string> exposed_;
    mutable std::set<std::string, std::less<>> warned_;
    std::uint64_t updates_ = 0;
    bool registered_ = false;
    friend class AnimationService;
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

// Steps every enabled animator once per frame (after the frame steps), keeps the graphs by
// name and the state callbacks by the names the graphs use.
class AnimationService : public WorldService {
public:
    explicit AnimationService(World& world) : world_(world) {}

    // data/animators/<name>.json, read once; LoadError names the file and the entry.
    std::shared_ptr<const AnimatorGraph> FindGraph(std::string_view name);
    bool HasGraph(std::string_view name);
    void AddGraph(std::string name, std::string_view jsonText);

    void RegisterBehaviour(std::string name, StateBehaviourFactory make);
    std::unique_ptr<StateBehaviour> MakeBehaviour(std::string_view name) const;

    void OnFrameUpdate() override;
    FrameSection profileSection() const override { return FrameSection::Animation; }
    std::size_t animatorCount() const { return animators_.size(); }

    void Add(Animator& a);
    void Remove(Animator& a);

private:
    World& world_;
    std::map<std::string, std::shared_ptr<const AnimatorGraph>, std::less<>> graphs_;
    std::map<std::string, StateBehaviourFactory, std::less<>> behaviours_;
    std::vector<Animator*> animators_;
};

void RegisterAnimationTypes(World& world);

}  // namespace cf

template <>
struct cf::EnumNames<cf::AnimatorCullingMode> {
    static constexpr std::pair<cf::AnimatorCullingMode, std::string_view> values[] = {
        {cf::AnimatorCullingMode::AlwaysAnimate, "AlwaysAnimate"},
        {cf::AnimatorCullingMode::CullUpdateTransforms, "CullUpdateTransforms"},
        {cf::AnimatorCullingMode::CullCompletely, "CullCompletely"}};
};
