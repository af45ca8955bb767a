#pragma once
// An animator graph (a controller): parameters, clips with their events, and layers of
// states joined by transitions. Loaded from data/animators/<name>.json:
//
// {
//   "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                  {"name": "Jump", "type": "trigger"}],          // float, int, bool, trigger
//   "clips": {"Reload": {"length": 2.0, "loop": false,
//                        "events": [{"time": 1.6, "function": "ReloadAniEvent"},
//                                   {"time": 0.2, "function": "StepAudio", "int": 1}]}},
//   "layers": [{"name": "Base", "weight": 1, "ikPass": true, "default": "Idle",
//               "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "behaviours": ["changegun"],
//                           "transitions": [{"to": "Run", "duration": 0.25, "exitTime": 0.9, "offset": 0,
//                                            "conditions": [{"param": "Speed", "mode": "greater", "value": 0.1}]}]}],
//               "anyState": [{"to": "Death", "conditions": [{"param": "Death", "mode": "if"}],
//                             "canTransitionToSelf": false}]}]
// }
//
// Condition modes: "if", "ifNot" (bool, trigger), "greater", "less" (float, int), "equals",
// "notEqual" (int). A transition without "exitTime" has no exit time; "duration" is in
// seconds. An event may carry one argument: "int", "float" or "string". A state without a
// clip lasts 1 s and does not loop.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/value.h"

namespace cf {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float f = 0;
    std::int32_t i = 0;
    bool b = false;
};

enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    int param = -1;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

struct AnimEvent {
    float time = 0;  // seconds into the clip
    std::string function;
    std::optional<Value> arg;
};

struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimEvent> events;  // by time
};

struct AnimTransition {
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0;  // seconds
    float offset = 0;    // normalised start time in the target
    bool canTransitionToSelf = true;
};

struct AnimState {
    std::string name;
    std::string fullName;  // "Layer.State"
    int clip = -1;
    float speed = 1;
    std::vector<std::string> behaviours;
    std::vector<AnimTransition> transitions;
};

struct AnimLayer {
    std::string name;
    float weight = 1;
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;
    int FindState(std::string_view name) const;  // by name or "Layer.State"; -1 when absent
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct AnimatorGraph {
    std::string name;
    std::string origin;  // the file it came from
    std::vector<AnimParam> params;  // with their defaults
    std::vector<AnimClip> clips;
    std::vector<AnimLayer> layers;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> paramIndex;

    int FindParam(std::string_view n) const {
        auto it = paramIndex.find(n);
        return it == paramIndex.end() ? -1 : it->second;
    }
    const AnimClip* ClipOf(const AnimState& s) const { return s.clip >= 0 ? &clips[static_cast<std::size_t>(s.clip)] : nullptr; }
    float LengthOf(const AnimState& s) const { return s.clip >= 0 ? clips[static_cast<std::size_t>(s.clip)].length : 1.0f; }
    bool LoopOf(const AnimState& s) const { return s.clip >= 0 && clips[static_cast<std::size_t>(s.clip)].loop; }
};

// Checks every entry; throws LoadError naming the origin and the entry on the first fault.
std::shared_ptr<const AnimatorGraph> ParseAnimatorGraph(const nlohmann::json& j, std::string name, std::string origin);

}  // namespace cf
