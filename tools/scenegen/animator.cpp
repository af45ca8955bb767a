#include "tools/scenegen/animator.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace cf::scenegen {

namespace {

// Clip lengths the game's timing rests on: the reload refill point sets the reload time, the
// end of a single shot the tap-fire rhythm, the hit frame of a swing the melee blow.
constexpr double kReloadLength = 2.0;
constexpr double kReloadRefill = 1.6;
constexpr double kSingleShotLength = 0.3;
constexpr double kSwingLength = 0.6;
constexpr double kSwingHit = 0.3;
constexpr double kSummonLength = 1.0;
constexpr double kSummonAttach = 0.5;
// Take-off and touch-down of both jumps.
constexpr double kJumpLength = 1.0;
constexpr double kJumpTakeOff = 0.1;
constexpr double kJumpTouchDown = 0.8;
// "Speed" at or below this is standing still (the weapon-draw behaviour uses the same bound).
constexpr double kMoving = 0.01;

Json Event(double time, std::string function) { return Json{{"time", time}, {"function", std::move(function)}}; }

Json Clip(double length, bool loop, std::vector<Json> events = {}) {
    Json c;
    c["length"] = length;
    if (loop) c["loop"] = true;
    if (!events.empty()) c["events"] = events;
    return c;
}

Json If(const std::string& p) { return Json{{"param", p}, {"mode", "if"}}; }
Json IfNot(const std::string& p) { return Json{{"param", p}, {"mode", "ifNot"}}; }
Json Greater(const std::string& p, double v) { return Json{{"param", p}, {"mode", "greater"}, {"value", v}}; }
Json Less(const std::string& p, double v) { return Json{{"param", p}, {"mode", "less"}, {"value", v}}; }
Json Equals(const std::string& p, int v) { return Json{{"param", p}, {"mode", "equals"}, {"value", v}}; }
Json NotEqual(const std::string& p, int v) { return Json{{"param", p}, {"mode", "notEqual"}, {"value", v}}; }

// A transition taken as soon as its conditions hold.
Json When(const std::string& to, std::vector<Json> conditions, double duration = 0.1) {
    Json t;
    t["to"] = to;
    t["duration"] = duration;
    t["conditions"] = conditions;
    return t;
}
// A transition taken once the state's clip has played through (and its conditions hold).
Json AtEnd(const std::string& to, std::vector<Json> conditions = {}, double duration = 0.1) {
    Json t;
    t["to"] = to;
    t["duration"] = duration;
    t["exitTime"] = 1.0;
    if (!conditions.empty()) t["conditions"] = conditions;
    return t;
}

struct Graph {
    Json clips = Json::object();

    Json State(const std::string& name, Json clip, std::vector<Json> transitions, std::vector<std::string> behaviours = {}) {
        // Each state plays its own clip, so state names are unique across layers.
        if (clips.contains(name)) throw std::logic_error("animator state \"" + name + "\" is declared twice");
        clips[name] = std::move(clip);
        Json s;
        s["name"] = name;
        s["clip"] = name;
        if (!behaviours.empty()) s["behaviours"] = behaviours;
        if (!transitions.empty()) s["transitions"] = transitions;
        return s;
    }
};

Json Layer(const std::string& name, const std::string& defaultState, std::vector<Json> states, bool ikPass = false) {
    Json l;
    l["name"] = name;
    l["weight"] = 1.0;
    if (ikPass) l["ikPass"] = true;
    l["default"] = defaultState;
    l["states"] = states;
    return l;
}

std::vector<Json> Steps(double period, double first) {
    return {Event(first, "StepAudio"), Event(first + period / 2, "StepAudio")};
}

// Layer 0: stances, jumps, the sky-dive and mounts, death. The stance states carry the names
// the hand pose tests.
Json BaseLayer(Graph& g) {
    const std::vector<Json> leaveStand = {
        When("Summon", {If("Summon")}),
        When("Fall", {IfNot("IsGround")}),
        When("CrawlDownWithGun", {If("Crawl")}),
        When("CrouchDown", {If("Crouch")}),
    };
    auto with = [](std::vector<Json> a, const std::vector<Json>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Json> states = {
        // A jump from standing still goes straight up (SetJump*); a running jump carries the
        // run on (SetStandJump*), which needs a direction to run in.
        g.State("StandIdle", Clip(2.0, true),
                with(leaveStand, {When("JumpWithGun", {If("Jump"), Greater("Speed", kMoving)}), When("StandJump", {If("Jump")}),
                                  When("StandMove", {Greater("Speed", kMoving)}, 0.15)})),
        g.State("StandMove", Clip(0.8, true, Steps(0.8, 0.2)),
                with(leaveStand, {When("StandJump", {If("Jump"), Less("Speed", kMoving)}), When("JumpWithGun", {If("Jump")}),
                                  When("StandIdle", {Less("Speed", kMoving)}, 0.15)})),
        g.State("StandJump",
                Clip(kJumpLength, false,
                     {Event(kJumpTakeOff, "SetJumpOn"), Event(kJumpTakeOff, "JumpAudio"), Event(kJumpTouchDown, "SetJumpDown")}),
                {AtEnd("StandIdle")}),
        g.State("JumpWithGun",
                Clip(kJumpLength, false,
                     {Event(kJumpTakeOff, "SetStandJumpOn"), Event(kJumpTakeOff, "JumpAudio"),
                      Event(kJumpTouchDown, "SetStandJumpDown")}),
                {AtEnd("StandMove")}),
        g.State("CrouchDown", Clip(0.3, false), {AtEnd("CrouchIdle", {}, 0.05)}),
        g.State("CrouchIdle", Clip(2.0, true),
                {When("CrawlDownWithGun", {If("Crawl")}), When("CrouchUp", {IfNot("Crouch")}),
                 When("CrouchMove", {Greater("Speed", kMoving)}, 0.15)}),
        g.State("CrouchMove", Clip(1.0, true, Steps(1.0, 0.25)),
                {When("CrawlDownWithGun", {If("Crawl")}), When("CrouchUp", {IfNot("Crouch")}),
                 When("CrouchIdle", {Less("Speed", kMoving)}, 0.15)}),
        g.State("CrouchUp", Clip(0.3, false), {AtEnd("StandIdle", {}, 0.05)}),
        g.State("CrawlDownWithGun", Clip(0.6, false), {AtEnd("CrawlIdle", {}, 0.05)}),
        g.State("CrawlIdle", Clip(2.0, true),
                {When("CrawlUpWithGun", {IfNot("Crawl")}), When("CrawlShoot", {If("Shoot_b")}, 0.05),
                 When("CrawlMove", {Greater("Speed", kMoving)}, 0.15)}),
        g.State("CrawlMove", Clip(1.2, true, Steps(1.2, 0.3)),
                {When("CrawlUpWithGun", {IfNot("Crawl")}), When("CrawlIdle", {Less("Speed", kMoving)}, 0.15)}),
        g.State("CrawlShoot", Clip(kSingleShotLength, true),
                {When("CrawlUpWithGun", {IfNot("Crawl")}), When("CrawlIdle", {IfNot("Shoot_b")}, 0.05)}),
        // Leaving a crawl for a crouch stops in the crouch.
        g.State("CrawlUpWithGun", Clip(0.6, false), {AtEnd("CrouchIdle", {If("Crouch")}, 0.05), AtEnd("StandIdle", {}, 0.05)}),
        g.State("Fall", Clip(1.0, true), {When("Summon", {If("Summon")}), When("StandIdle", {If("IsGround")}, 0.2)}),
        // Calling a mount: the call at the start, the rider seated half a second later.
        g.State("Summon", Clip(kSummonLength, false, {Event(0.0, "CallSummon"), Event(kSummonAttach, "AttachSummon")}),
                {When("StandIdle", {IfNot("Summon"), If("IsGround")}), When("Fall", {IfNot("Summon")}),
                 AtEnd("RideStand", {Equals("SummonType", 1)}), AtEnd("Ride")}),
        g.State("Ride", Clip(1.0, true),
                {When("RideStand", {Equals("SummonType", 1)}), When("StandIdle", {IfNot("Summon"), If("IsGround")}, 0.2),
                 When("Fall", {IfNot("Summon")}, 0.2)}),
        g.State("RideStand", Clip(1.0, true),
                {When("Ride", {Equals("SummonType", 0)}), When("StandIdle", {IfNot("Summon"), If("IsGround")}, 0.2),
                 When("Fall", {IfNot("Summon")}, 0.2)}),
        g.State("Death", Clip(1.5, false, {Event(0.1, "DeathAudio")}), {}),
    };
    Json layer = Layer("Base", "StandIdle", states, true);
    Json toDeath = When("Death", {If("Death")}, 0.1);
    toDeath["canTransitionToSelf"] = false;
    layer["anyState"] = Json::array({toDeath});
    return layer;
}

struct Family {
    int type;            // "WeaponType_int"
    const char* stand;   // reload state standing
    const char* crouch;  // reload state crouched (nullptr: the standing one)
    bool fullAuto;       // some weapons of the family fire full-auto
};

// Gun families by "WeaponType_int". The rocket launcher (8) is never reloaded by animation
// and only fires single shots.
const Family kFamilies[] = {
    {1, "Handgun_Reload", nullptr, true},    {2, "reload", "reload 0", true},
    {4, "Shotgun_Reload", nullptr, true},    {6, "站立换弹", "AK47_Auto_Reload", true},
    {7, "M4_Auto_Reload", "UZI_Reload", true}, {8, nullptr, nullptr, false},
};

// Layer 1: the upper body holding, firing and reloading each gun family.
Json UpperBodyLayer(Graph& g) {
    std::vector<Json> states;
    std::vector<Json> fromIdle;
    for (const auto& f : kFamilies) fromIdle.push_back(When("Weapon" + std::to_string(f.type) + "_Idle", {Equals("WeaponType_int", f.type)}, 0.15));
    states.push_back(g.State("Idle", Clip(2.0, true), fromIdle));
    for (const auto& f : kFamilies) {
        const std::string base = "Weapon" + std::to_string(f.type);
        const std::string idle = base + "_Idle", shoot = base + "_Shoot", autoShoot = base + "_Auto";
        const Json otherWeapon = When("Idle", {NotEqual("WeaponType_int", f.type)}, 0.15);
        std::vector<Json> fromHold = {otherWeapon};
        if (f.crouch) fromHold.push_back(When(f.crouch, {If("Reload_b"), If("Crouch")}));
        if (f.stand) fromHold.push_back(When(f.stand, {If("Reload_b")}));
        if (f.fullAuto) fromHold.push_back(When(autoShoot, {If("Shoot_b"), If("FullAuto_b")}, 0.05));
        fromHold.push_back(When(shoot, {If("Shoot_b")}, 0.05));
        states.push_back(g.State(idle, Clip(2.0, true), fromHold));
        std::vector<Json> fromShoot = {otherWeapon};
        if (f.fullAuto) fromShoot.push_back(When(autoShoot, {If("FullAuto_b")}, 0.05));
        fromShoot.push_back(AtEnd(idle, {}, 0.05));
        // The tap-fire rhythm: the single shot ends the shot at the end of its clip.
        states.push_back(
            g.State(shoot, Clip(kSingleShotLength, false, {Event(kSingleShotLength, "SetSingleShoot")}),
                    fromShoot));
        if (f.fullAuto)
            states.push_back(g.State(autoShoot, Clip(0.4, true),
                                     {otherWeapon, When(idle, {IfNot("Shoot_b")}, 0.05), When(idle, {IfNot("FullAuto_b")}, 0.05)}));
        for (const char* reload : {f.stand, f.crouch}) {
            if (!reload) continue;
            // The refill comes from the clip's event; the state waits for it, so a reload is
            // never cut short by the clip's end.
            states.push_back(g.State(reload,
                                     Clip(kReloadLength, false, {Event(0.1, "ReloadAudio"), Event(kReloadRefill, "ReloadAniEvent")}),
                                     {otherWeapon, When(idle, {IfNot("Reload_b")}, 0.15), AtEnd(idle, {}, 0.15)}));
        }
    }
    return Layer("UpperBody", "Idle", states);
}

// Layer 2: the punch and the melee swing, one blow per press.
Json MeleeLayer(Graph& g) {
    auto blow = [] { return Clip(kSwingLength, false, {Event(0.2, "MeleeAudio"), Event(kSwingHit, "MeleeAttackAni")}); };
    std::vector<Json> states = {
        g.State("Empty", Clip(1.0, true),
                {When("Punch", {If("Shoot_b"), Equals("WeaponType_int", 0)}, 0.05),
                 When("MeleeSwing", {If("Shoot_b"), Equals("WeaponType_int", 10)}, 0.05)}),
        g.State("Punch", blow(), {AtEnd("MeleeRecover", {}, 0.05)}),
        g.State("MeleeSwing", blow(), {AtEnd("MeleeRecover", {}, 0.05)}),
        g.State("MeleeRecover", Clip(0.2, true), {When("Empty", {IfNot("Shoot_b")}, 0.05)}),
    };
    return Layer("Melee", "Empty", states);
}

// Layer 3: draw and holster, played by name by the weapon-draw behaviour, which every state
// here carries so that a change of weapon during a draw is seen at once.
Json DrawLayer(Graph& g) {
    const std::vector<std::string> behaviour = {"changegun"};
    std::vector<Json> states = {g.State("null", Clip(1.0, true), {}, behaviour)};
    const char* const pose[] = {"", "站立移动", "蹲下移动", "蹲下"};
    const char* const side[] = {"", "左"};
    const char* const action[] = {"拔枪", "收枪"};
    for (const char* p : pose)
        for (const char* s : side)
            for (const char* a : action)
                states.push_back(g.State(std::string(p) + s + a, Clip(0.5, false), {AtEnd("null", {}, 0.05)}, behaviour));
    return Layer("DrawHolster", "null", states);
}

Json Param(const std::string& name, const char* type, Json value = nullptr) {
    Json p{{"name", name}, {"type", type}};
    if (!value.is_null()) p["default"] = std::move(value);
    return p;
}

}  // namespace

Json PlayerAnimatorGraph() {
    Json params = Json::array();
    // The body starts on the ground; the first sky-dive step clears it.
    params.push_back(Param("IsGround", "bool", true));
    for (const char* b : {"Jump", "Crouch", "Crawl", "Summon", "Shoot_b", "FullAuto_b", "Reload_b", "L", "R", "Death"})
        params.push_back(Param(b, "bool"));
    params.push_back(Param("WeaponType_int", "int", 0));
    params.push_back(Param("SummonType", "int", 0));
    for (const char* f : {"Speed", "h", "v"}) params.push_back(Param(f, "float", 0.0));

    Graph g;
    Json layers = Json::array({BaseLayer(g), UpperBodyLayer(g), MeleeLayer(g), DrawLayer(g)});
    Json graph;
    graph["parameters"] = std::move(params);
    graph["clips"] = std::move(g.clips);
    graph["layers"] = std::move(layers);
    return graph;
}

}  // namespace cf::scenegen
