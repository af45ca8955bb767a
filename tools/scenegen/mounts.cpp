#include "tools/scenegen/mounts.h"

#include <vector>

namespace cf::scenegen {

namespace {

// A mount is a body of about a metre and a half across and 1.8 m high. Its drag holds the
// way down to gravity over the drag, 39 m/s, when nobody steers it (the lift of 3 that a
// rider's steering adds each frame takes off less than that): 0.78 m in a 0.02 s physics
// step, less than half its height, so that its middle never passes the ground between two
// steps, where the contact would push it on down through the ground. The flight ahead is
// held to `kSpeed` / drag, 12 m/s.
constexpr double kMass = 1;
constexpr double kDrag = 0.25;
constexpr double kSpeed = 3;
constexpr double kInitialPower = 18;  // a summoned mount rises about 14 m and is back down in 4 s
constexpr double kColdDownTime = 10;
const Vec3 kBodySize{1.6, 1.8, 2.4};
constexpr int kFreezeRotation = 112;

// Mounts 3 and 10 are ridden standing, on top of the body; the others seated in it.
bool RiddenStanding(int index) { return index == 3 || index == 10; }

Json Event(double time, const char* function) { return Json{{"time", time}, {"function", function}}; }

Json When(const char* to, const char* param, const char* mode = "if") {
    return Json{{"to", to}, {"duration", 0.1}, {"conditions", Json::array({Json{{"param", param}, {"mode", mode}}})}};
}
Json AtEnd(const char* to) { return Json{{"to", to}, {"duration", 0.1}, {"exitTime", 1.0}}; }

Json State(const char* name, std::vector<Json> transitions) {
    Json s{{"name", name}, {"clip", name}};
    if (!transitions.empty()) s["transitions"] = transitions;
    return s;
}

}  // namespace

std::string MountPath(int index) { return "GameProps/Mounts/" + Numbered("Mount", index, 2); }

Json MountPrefabs() {
    Json list = Json::array();
    for (int i = 0; i < kMountCount; ++i) list.push_back(MountPath(i));
    return list;
}

std::map<std::string, Json> MountTemplates(const std::string& skyDiveClip, const std::string& moveClip) {
    std::map<std::string, Json> out;
    for (int i = 0; i < kMountCount; ++i) {
        Node mount(Numbered("Mount", i, 2));
        mount.Add(Node("Model"));
        mount.Add(Node("Seat").At(Vec3(0, RiddenStanding(i) ? kBodySize.y / 2 : 0.1, 0)));
        mount.With(Component("Rigidbody", {{"mass", kMass}, {"drag", kDrag}, {"angularDrag", kDrag}, {"constraints", kFreezeRotation}}));
        mount.With(Component("BoxCollider", {{"size", Vector(kBodySize)}}));
        mount.With(Component("AudioSource", {{"clip", skyDiveClip}, {"spatialBlend", 1.0}}));
        // On the root, where its clip's event reaches the mount.
        mount.With(Component("Animator", {{"controller", kMountAnimator}}));
        mount.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}, {"observeAnimator", true}}));
        mount.With(Component("SummonData", {{"AttachmentPoint", Ref("Seat")},
                                            {"_collider", Ref("")},
                                            {"Speed", kSpeed},
                                            {"InitialPower", kInitialPower},
                                            {"ColdDownTime", kColdDownTime},
                                            {"MoveingAudioClip", moveClip}}));
        out[MountPath(i)] = mount.ToJson();
    }
    return out;
}

Json MountAnimatorGraph() {
    Json params = Json::array({Json{{"name", "Call"}, {"type", "bool"}}, Json{{"name", "Over"}, {"type", "bool"}},
                               Json{{"name", "ShopShow"}, {"type", "trigger"}}});
    Json clips;
    clips["Rest"] = Json{{"length", 2.0}, {"loop", true}};
    // The menu carousel's first look at a mount.
    clips["Show"] = Json{{"length", 1.5}};
    clips["Call"] = Json{{"length", 0.5}};
    // Each wing beat sounds once.
    clips["Fly"] = Json{{"length", 1.0}, {"loop", true}, {"events", Json::array({Event(0.0, "MoveAudio")})}};
    clips["Land"] = Json{{"length", 0.5}};
    Json states = Json::array({
        State("Rest", {When("Call", "Call"), When("Show", "ShopShow")}),
        State("Show", {AtEnd("Rest")}),
        State("Call", {When("Land", "Over"), AtEnd("Fly")}),
        State("Fly", {When("Land", "Over")}),
        State("Land", {}),
    });
    Json layer{{"name", "Base"}, {"weight", 1.0}, {"default", "Rest"}, {"states", states}};
    Json graph;
    graph["parameters"] = std::move(params);
    graph["clips"] = std::move(clips);
    graph["layers"] = Json::array({layer});
    return graph;
}

}  // namespace cf::scenegen
