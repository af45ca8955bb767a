/*
 * Turns parsed JSON into an AnimatorGraph whose cross references are list positions instead of
 * names. ParseAnimatorGraph works in the order parameters, clips, layers, because a state looks up
 * its clip and a condition looks up its parameter while being read. Within a layer it goes over
 * the states more than once, so that a transition can point to a state further down the list.
 * Reader does the typed reads and stops the load by throwing LoadError, and ReadTransition serves
 * both state transitions and any-state ones. The finished graph is handed out as shared and const.
 */
#include "engine/anim/animator_graph.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"

namespace cf {

namespace {

using nlohmann::json;

// Holds the origin so that each check needs to pass just the place and the complaint. The methods
// are const and keep no other state, so one Reader serves the whole parse.
class Reader {
public:
    explicit Reader(std::string origin) : origin_(std::move(origin)) {}
    // Being noreturn, it lets callers use a value straight after its check without an else branch.
    // The message reads origin, place, complaint, joined by colons.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw LoadError(origin_ + ": " + where + ": " + what);
    }
    // Refuses unknown keys so that a misspelt optional entry, say "exitTme", stops the load
    // instead of quietly leaving the default in force. It also proves that j is an object, which
    // the lookups that follow rely on, so call it first on each entry.
    void Keys(const json& j, const std::string& where, std::initializer_list<std::string_view> allowed) const {
        if (!j.is_object()) Fail(where, "is not an object");
        for (const auto& [k, v] : j.items())
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) Fail(where, "unknown entry \"" + k + "\"");
    }
    std::string Name(const json& j, const char* key, const std::string& where) const {
        // The order of the tests matters: operator[] on a const json is undefined for a missing
        // key, so contains must come first, and get<std::string> throws its own error type for
        // anything but a string.
        if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
            Fail(where, std::string("needs a \"") + key + "\" name");
        return j[key].get<std::string>();
    }
    // Returns the fallback just for an absent key; a present value of the wrong type is an error,
    // null included.
    float Number(const json& j, const char* key, float fallback, const std::string& where) const {
        if (!j.contains(key)) return fallback;
        // The finite test is made after the conversion to float, so a number such as 1e39, fine as
        // a double, becomes infinity and is refused.
        if (!j[key].is_number() || !std::isfinite(j[key].get<float>())) Fail(where, std::string("\"") + key + "\" is a number");
        return j[key].get<float>();
    }
    // Takes JSON true and false alone; 0, 1 and "true" are refused.
    bool Flag(const json& j, const char* key, bool fallback, const std::string& where) const {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_boolean()) Fail(where, std::string("\"") + key + "\" is true or false");
        return j[key].get<bool>();
    }

private:
    std::string origin_;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Needs g.params complete and stateNames filled with the names of the whole layer. The layer is
// used for its name in messages, so its states need not be complete here.
AnimTransition ReadTransition(const Reader& r, const json& j, const std::string& where, const AnimatorGraph& g,
                              const AnimLayer& layer, const std::vector<std::string>& stateNames, bool anyState) {
    // A self transition setting is accepted for any-state transitions alone. On an ordinary one
    // the key is refused here, so the Flag call further down yields its default, true.
    if (anyState) r.Keys(j, where, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    else r.Keys(j, where, {"to", "conditions", "exitTime", "duration", "offset"});
    AnimTransition t;
    const std::string to = r.Name(j, "to", where);
    auto it = std::find(stateNames.begin(), stateNames.end(), to);
    if (it == stateNames.end()) r.Fail(where, "no state " + Quoted(to) + " in layer " + Quoted(layer.name));
    // The distance from the start is the state's index. With Idle, Run, Jump, "Run" gives 1. This
    // holds because layer.states is built in the same order as stateNames.
    t.to = static_cast<int>(it - stateNames.begin());
    // Presence decides, not the value: "exitTime": 0 is an exit time at 0, while leaving the key
    // out means none.
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = r.Number(j, "exitTime", 0, where);
        if (t.exitTime < 0) r.Fail(where, "\"exitTime\" is not negative");
    }
    t.duration = r.Number(j, "duration", 0, where);
    if (t.duration < 0) r.Fail(where, "\"duration\" is not negative");
    t.offset = r.Number(j, "offset", 0, where);
    // Both ends are allowed, so 0 and 1 pass and 1.01 fails.
    if (t.offset < 0 || t.offset > 1) r.Fail(where, "\"offset\" lies in 0..1");
    t.canTransitionToSelf = r.Flag(j, "canTransitionToSelf", true, where);
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array()) r.Fail(where, "\"conditions\" is a list");
        for (std::size_t i = 0; i < j["conditions"].size(); ++i) {
            const auto& cj = j["conditions"][i];
            const std::string cw = where + " condition " + std::to_string(i);
            r.Keys(cj, cw, {"param", "mode", "value"});
            AnimCondition c;
            const std::string param = r.Name(cj, "param", cw);
            c.param = g.FindParam(param);
            // Must come before the lookup of the type, since -1 cast to size_t would index far
            // outside params.
            if (c.param < 0) r.Fail(cw, "no parameter " + Quoted(param));
            const std::string mode = r.Name(cj, "mode", cw);
            const AnimParamType type = g.params[static_cast<std::size_t>(c.param)].type;
            static const std::pair<std::string_view, AnimConditionMode> modes[] = {
                {"if", AnimConditionMode::If},           {"ifNot", AnimConditionMode::IfNot},
                {"greater", AnimConditionMode::Greater}, {"less", AnimConditionMode::Less},
                {"equals", AnimConditionMode::Equals},   {"notEqual", AnimConditionMode::NotEqual}};
            // AnimCondition starts with mode If, so without this flag an unknown word would pass
            // as "if" on a bool or trigger.
            bool found = false;
            for (const auto& [n, m] : modes)
                if (n == mode) c.mode = m, found = true;
            if (!found) r.Fail(cw, "unknown mode " + Quoted(mode));
            // Matches the mode to the parameter type: bool and trigger take if and ifNot, float
            // takes greater and less, and int takes these two plus equals and notEqual. So
            // "equals" on a float fails, while on an int it reaches the last branch and fits.
            const bool boolish = type == AnimParamType::Bool || type == AnimParamType::Trigger;
            const bool fits = boolish ? (c.mode == AnimConditionMode::If || c.mode == AnimConditionMode::IfNot)
                              : type == AnimParamType::Float
                                  ? (c.mode == AnimConditionMode::Greater || c.mode == AnimConditionMode::Less)
                                  : (c.mode != AnimConditionMode::If && c.mode != AnimConditionMode::IfNot);
            if (!fits) r.Fail(cw, "mode " + Quoted(mode) + " does not apply to parameter " + Quoted(param));
            // A bool or trigger condition may leave "value" out, and its threshold is then 0. For
            // a number the default would hide a forgotten limit, so the key is required.
            if (!boolish && !cj.contains("value")) r.Fail(cw, "needs a \"value\"");
            c.threshold = r.Number(cj, "value", 0, cw);
            t.conditions.push_back(c);
        }
    }
    // A "duration" alone does not count: {"to": "Run", "duration": 0.25} is refused here, while
    // adding "exitTime": 0.9 or one condition lets it through.
    if (!t.hasExitTime && t.conditions.empty() && !anyState)
        r.Fail(where, "has neither conditions nor an exit time, so it would be taken at once");
    // An exit time does not stand in for a condition here, unlike on an ordinary transition.
    if (anyState && t.conditions.empty()) r.Fail(where, "an any-state transition needs conditions");
    return t;
}

}  // namespace

// The first match in list order wins, and the comparison is case-sensitive. The result indexes
// states, so it holds as long as that list is not reordered.
int AnimLayer::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n || states[i].fullName == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorGraph> ParseAnimatorGraph(const json& j, std::string name, std::string origin) {
    Reader r(origin);
    // Held by a shared_ptr from the start, so a throw anywhere below releases the half-built graph
    // and the caller gets nothing.
    auto g = std::make_shared<AnimatorGraph>();
    g->name = std::move(name);
    g->origin = origin;
    r.Keys(j, "graph", {"parameters", "clips", "layers"});
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) r.Fail("parameters", "is a list");
        for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
            const auto& pj = j["parameters"][i];
            std::string where = "parameters[" + std::to_string(i) + "]";
            r.Keys(pj, where, {"name", "type", "default"});
            AnimParam p;
            p.name = r.Name(pj, "name", where);
            where += " " + Quoted(p.name);
            const std::string type = r.Name(pj, "type", where);
            if (type == "float") p.type = AnimParamType::Float;
            else if (type == "int") p.type = AnimParamType::Int;
            else if (type == "bool") p.type = AnimParamType::Bool;
            else if (type == "trigger") p.type = AnimParamType::Trigger;
            else r.Fail(where, "unknown type " + Quoted(type));
            // The type must be known by now, as it picks the field to fill. An int takes 3 but not
            // 3.0, which JSON reads as a floating number, and a float takes both. A trigger
            // matches no branch, so giving it a default is an error.
            if (pj.contains("default")) {
                const auto& d = pj["default"];
                if (p.type == AnimParamType::Float && d.is_number()) p.f = d.get<float>();
                else if (p.type == AnimParamType::Int && d.is_number_integer()) p.i = d.get<std::int32_t>();
                else if (p.type == AnimParamType::Bool && d.is_boolean()) p.b = d.get<bool>();
                else r.Fail(where, "the default does not fit the type");
            }
            if (g->paramIndex.count(p.name)) r.Fail(where, "named twice");
            // The size before push_back is the index the parameter is about to get, so the first
            // one maps to 0. The two lines must stay in this order, and params must not be
            // reordered afterwards.
            g->paramIndex.emplace(p.name, static_cast<int>(g->params.size()));
            g->params.push_back(std::move(p));
        }
    }
    // Needed during the parse alone: states keep the clip's index, not its name.
    std::unordered_map<std::string, int> clipIndex;
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) r.Fail("clips", "is an object of clip name to clip");
        for (const auto& [cname, cj] : j["clips"].items()) {
            const std::string where = "clip " + Quoted(cname);
            r.Keys(cj, where, {"length", "loop", "events"});
            AnimClip c;
            c.name = cname;
            c.length = r.Number(cj, "length", 1, where);
            // Zero is refused as well as negative lengths. A clip without "length" lasts 1.
            if (!(c.length > 0)) r.Fail(where, "\"length\" is positive");
            c.loop = r.Flag(cj, "loop", false, where);
            if (cj.contains("events")) {
                if (!cj["events"].is_array()) r.Fail(where, "\"events\" is a list");
                for (std::size_t i = 0; i < cj["events"].size(); ++i) {
                    const auto& ej = cj["events"][i];
                    const std::string ew = where + " event " + std::to_string(i);
                    r.Keys(ej, ew, {"time", "function", "int", "float", "string"});
                    AnimEvent e;
                    e.time = r.Number(ej, "time", 0, ew);
                    // Both ends count as inside: with length 2, an event at 2.0 passes and one at
                    // 2.1 fails. This is why the length is read before the events.
                    if (e.time < 0 || e.time > c.length) r.Fail(ew, "\"time\" lies within the clip");
                    e.function = r.Name(ej, "function", ew);
                    // Counts the argument keys present. An event with both "int" and "float" would
                    // have the second overwrite the first in arg, so a count of 2 is refused
                    // below; a count of 0 leaves arg empty.
                    int args = 0;
                    if (ej.contains("int")) {
                        if (!ej["int"].is_number_integer()) r.Fail(ew, "\"int\" is a whole number");
                        e.arg = Value(ej["int"].get<std::int32_t>());
                        ++args;
                    }
                    if (ej.contains("float")) {
                        if (!ej["float"].is_number()) r.Fail(ew, "\"float\" is a number");
                        e.arg = Value(ej["float"].get<float>());
                        ++args;
                    }
                    if (ej.contains("string")) {
                        if (!ej["string"].is_string()) r.Fail(ew, "\"string\" is a text");
                        e.arg = Value(ej["string"].get<std::string>());
                        ++args;
                    }
                    if (args > 1) r.Fail(ew, "carries one argument at most");
                    c.events.push_back(std::move(e));
                }
                // Puts events in time order, whatever the file's order. The sort is stable, so
                // events at the same time keep the order they were written in.
                std::stable_sort(c.events.begin(), c.events.end(),
                                 [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
            }
            clipIndex.emplace(cname, static_cast<int>(g->clips.size()));
            g->clips.push_back(std::move(c));
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) r.Fail("layers", "a non-empty list is needed");
    std::set<std::string> layerNames;
    for (std::size_t li = 0; li < j["layers"].size(); ++li) {
        const auto& lj = j["layers"][li];
        std::string where = "layers[" + std::to_string(li) + "]";
        r.Keys(lj, where, {"name", "weight", "ikPass", "default", "states", "anyState"});
        AnimLayer layer;
        layer.name = r.Name(lj, "name", where);
        where += " " + Quoted(layer.name);
        // Layer names go into the "Layer.State" full names, so two layers with one name would make
        // those ambiguous.
        if (!layerNames.insert(layer.name).second) r.Fail(where, "named twice");
        // The first layer has weight 1 whatever the file says. For later layers a value outside
        // the range is clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
        layer.weight = li == 0 ? 1.0f : std::clamp(r.Number(lj, "weight", 1, where), 0.0f, 1.0f);
        layer.ikPass = r.Flag(lj, "ikPass", false, where);
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
            r.Fail(where, "needs a non-empty \"states\" list");
        // First pass: names alone, checked for duplicates, so that each name leads to one index
        // before any transition is read.
        std::vector<std::string> stateNames;
        for (const auto& sj : lj["states"]) {
            if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty())
                r.Fail(where, "every state needs a \"name\"");
            const std::string sn = sj["name"].get<std::string>();
            if (std::find(stateNames.begin(), stateNames.end(), sn) != stateNames.end())
                r.Fail(where + " state " + Quoted(sn), "named twice");
            stateNames.push_back(sn);
        }
        // Second pass: builds the states in the same order, which keeps the indices of stateNames
        // valid for layer.states. The name can be read unchecked because the first pass has tested
        // it.
        for (const auto& sj : lj["states"]) {
            AnimState s;
            s.name = sj["name"].get<std::string>();
            s.fullName = layer.name + "." + s.name;
            const std::string sw = where + " state " + Quoted(s.name);
            r.Keys(sj, sw, {"name", "clip", "speed", "behaviours", "transitions"});
            if (sj.contains("clip")) {
                const std::string clip = r.Name(sj, "clip", sw);
                auto it = clipIndex.find(clip);
                if (it == clipIndex.end()) r.Fail(sw, "no clip " + Quoted(clip));
                // Without a "clip" the index stays -1, which the graph's ClipOf, LengthOf and
                // LoopOf test for.
                s.clip = it->second;
            }
            s.speed = r.Number(sj, "speed", 1, sw);
            if (sj.contains("behaviours")) {
                if (!sj["behaviours"].is_array()) r.Fail(sw, "\"behaviours\" is a list of names");
                for (const auto& b : sj["behaviours"]) {
                    if (!b.is_string() || b.get<std::string>().empty()) r.Fail(sw, "\"behaviours\" is a list of names");
                    s.behaviours.push_back(b.get<std::string>());
                }
            }
            layer.states.push_back(std::move(s));
        }
        // Third pass: si picks the same state in the JSON list and in layer.states, as each JSON
        // state added exactly one entry.
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            const auto& sj = lj["states"][si];
            if (!sj.contains("transitions")) continue;
            const std::string sw = where + " state " + Quoted(layer.states[si].name);
            if (!sj["transitions"].is_array()) r.Fail(sw, "\"transitions\" is a list");
            for (std::size_t ti = 0; ti < sj["transitions"].size(); ++ti)
                layer.states[si].transitions.push_back(ReadTransition(
                    r, sj["transitions"][ti], sw + " transition " + std::to_string(ti), *g, layer, stateNames, false));
        }
        if (lj.contains("anyState")) {
            if (!lj["anyState"].is_array()) r.Fail(where, "\"anyState\" is a list");
            for (std::size_t ti = 0; ti < lj["anyState"].size(); ++ti)
                layer.anyState.push_back(ReadTransition(r, lj["anyState"][ti], where + " any-state transition " + std::to_string(ti),
                                                        *g, layer, stateNames, true));
        }
        // Without "default" the first listed state is taken; it exists, since an empty list was
        // refused above.
        layer.defaultState = 0;
        if (lj.contains("default")) {
            const std::string d = r.Name(lj, "default", where);
            // FindState accepts both forms, so in layer "Base" the default may be "Idle" or
            // "Base.Idle". Transition targets are matched against the short name alone.
            layer.defaultState = layer.FindState(d);
            if (layer.defaultState < 0) r.Fail(where, "no default state " + Quoted(d));
        }
        g->layers.push_back(std::move(layer));
    }
    return g;
}

}  // namespace cf
