/*
 * Builds, as JSON, the templates of the networked bots, their waiting-room figures and their
 * corpses, plus the animator graph for the bot body and two components for scene zones. The
 * helpers in the unnamed namespace assemble Node trees or graph fragments, and BotTemplates
 * gathers the finished trees into one map keyed by resource path. Components point at nodes by
 * path text, so the node names in AnimatedBody and the Ref paths in OnlineBot have to change
 * together. Nothing is kept between calls.
 */
#include "tools/scenegen/bots.h"

#include <cmath>

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

namespace {

constexpr double kHeight = 1.8;
constexpr double kRadius = 0.35;
// Equal to where the rig puts its head bone: RigSpine3 at 1.3 plus RigHead at 0.35 gives 1.65.
// Moving one without the other would part the hit sphere from the helmet.
constexpr double kHeadHeight = 1.65;
constexpr double kHeadRadius = 0.14;
constexpr double kShootHeight = 1.4;
constexpr double kAgentSpeed = 3.5;
constexpr double kAgentAcceleration = 8;
constexpr double kRingRadius = 10;  // the evasion ring's points around the bot
constexpr int kRingPoints = 6;
// Used both to create the WeaponModel nodes and to list the references to them, so the two stay
// the same length.
constexpr int kBotWeaponModels = 8;  // ids 5, 10, 11, 13, 14, 16, 17, 18 in that order
constexpr const char* kLayerEnemy = "Enemy";

// The skinned body and the three bones that stay addressable: spine (armour), head (helmet)
// and right hand (weapon models), as the animated child of every bot body.
Node AnimatedBody(bool withSounds) {
    Node body("Body");
    body.With(Component("Animator", {{"controller", std::string(kBotAnimator)}}));
    body.With(Component("AudioSource", {{"spatialBlend", 1.0}}));
    // The flag decides about EnemyAudio alone; the AudioSource is there either way.
    if (withSounds) body.With(Component("EnemyAudio"));
    body.Add(Node("Mesh").With(Component("SkinnedMeshRenderer")));
    Node spine("RigSpine3");
    spine.At(Vec3(0, 1.3, 0));
    Node armour("Armour");
    armour.Hidden();
    // The holder and its levels all start hidden, so showing armour takes switching on both the
    // holder and one of Level1 to Level3.
    for (int level = 1; level <= 3; ++level) armour.Add(Node(Numbered("Level", level, 1)).Hidden());
    spine.Add(std::move(armour));
    Node head("RigHead");
    head.At(Vec3(0, 0.35, 0));
    Node helmet("Helmet");
    helmet.Hidden();
    for (int level = 1; level <= 3; ++level) helmet.Add(Node(Numbered("Level", level, 1)).Hidden());
    head.Add(std::move(helmet));
    spine.Add(std::move(head));
    Node hand("RigPistolRight");
    // Relative to the spine at 1.3, so the hand sits 1.2 above the feet.
    hand.At(Vec3(0.25, -0.1, 0.3));
    for (int i = 0; i < kBotWeaponModels; ++i)
        hand.Add(Node(Numbered("WeaponModel", i, 1))
                     .Hidden()
                     .With(Component("ComPonentControl"))
                     .With(Component("AudioSource", {{"spatialBlend", 1.0}})));
    spine.Add(std::move(hand));
    body.Add(std::move(spine));
    return body;
}

// The centre is half the height up, at 0.9, so the capsule spans 0 to 1.8 and the node's origin
// stays at the feet.
Json BodyCollider() {
    return Component("CapsuleCollider", {{"center", Vector(Vec3(0, kHeight / 2, 0))}, {"radius", kRadius}, {"height", kHeight}});
}

Node Head() {
    // The chained setters work on a temporary that dies at the end of this statement; std::move
    // lets the returned node take over its contents instead of copying them.
    return std::move(Node("Head").Tag("EnemyHead").Layer(kLayerEnemy).At(Vec3(0, kHeadHeight, 0))
                         .With(Component("SphereCollider", {{"radius", kHeadRadius}})));
}

Json OnlineBot(int i) {
    Node root(BotName(i));
    root.Tag("Enemy").Layer(kLayerEnemy);
    root.Add(Head());
    root.Add(Node("ShootPoint").At(Vec3(0.25, kShootHeight, 0.5)));
    Node ring("AIWayPaths");
    ring.With(Component("AIWayPaths"));
    for (int k = 0; k < kRingPoints; ++k) {
        // Spaces the points 60 degrees apart on the ground plane: k = 0 gives (10, 0, 0), k = 1
        // about (5, 0, 8.66) and k = 3 (-10, 0, 0).
        const double a = 2 * M_PI * k / kRingPoints;
        ring.Add(Node("WayPath").At(Vec3(kRingRadius * std::cos(a), 0, kRingRadius * std::sin(a))));
    }
    root.Add(std::move(ring));
    root.Add(AnimatedBody(true));
    Json models = Json::array();
    // The array position is the model index, so entry k must refer to WeaponModel k. The path
    // starts below the root and repeats the names given in AnimatedBody.
    for (int k = 0; k < kBotWeaponModels; ++k)
        models.push_back(Ref("Body/RigSpine3/RigPistolRight/" + Numbered("WeaponModel", k, 1)));
    root.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}, {"observeAnimator", true}}));
    // ModelID is the number that also names the template and its corpse, so Bot03 pairs with
    // Corpse03. bloodFX is a plain resource path, because the effect is a template of its own and
    // not a node under this root.
    root.With(Component("AIMotor", {{"ModelID", i},
                                    {"HP", 100},
                                    {"MaxHP", 100},
                                    {"shootPoint", Ref("ShootPoint")},
                                    {"bloodFX", kBotBlood},
                                    {"Armour", Ref("Body/RigSpine3/Armour")},
                                    {"Helmet", Ref("Body/RigSpine3/RigHead/Helmet")},
                                    {"weaponModels", models}}));
    root.With(Component("AIAnim"));
    root.With(Component("CharacterTargetList"));
    root.With(Component("NavMeshAgent", {{"speed", kAgentSpeed}, {"acceleration", kAgentAcceleration}, {"radius", kRadius}}));
    root.With(BodyCollider());
    // Moved by its agent, never by forces: one kinematic body carries both colliders.
    root.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    return root.ToJson();
}

// The waiting room's figure: the same body and identity, with no decision loop.
Json WaitingBot(int i) {
    // Keeps the name, tag, layer, head, network view and capsule of OnlineBot, but gets no
    // AIMotor, NavMeshAgent or Rigidbody.
    Node root(BotName(i));
    root.Tag("Enemy").Layer(kLayerEnemy);
    root.Add(Head());
    root.Add(AnimatedBody(false));
    root.With(Component("NetworkView", {{"observePosition", true}, {"observeRotation", true}, {"observeAnimator", true}}));
    root.With(BodyCollider());
    return root.ToJson();
}

// A ragdoll: pelvis, chest, head and limbs, each a rigid body with its collider.
Json Corpse(int i) {
    // Makes one body part; its position is relative to the node it is later added to. At a mass of
    // 5 each, the seven parts weigh 35 together.
    auto part = [](const char* name, const Vec3& at, const Vec3& size) {
        Node n(name);
        n.At(at);
        n.With(Component("Rigidbody", {{"mass", 5.0}}));
        n.With(Component("BoxCollider", {{"size", Vector(size)}}));
        return n;
    };
    Node root(Numbered("Corpse", i, 2));
    Node pelvis = part("Pelvis", Vec3(0, 1.0, 0), Vec3(0.35, 0.25, 0.2));
    // The other six parts hang directly off the pelvis, so their heights add to its 1.0: the head
    // is centred at 1.75, and a leg centred at 0.5 with height 0.8 reaches from 0.1 to 0.9.
    pelvis.Add(part("Chest", Vec3(0, 0.4, 0), Vec3(0.4, 0.45, 0.22)));
    pelvis.Add(part("Head", Vec3(0, 0.75, 0), Vec3(0.22, 0.25, 0.22)));
    pelvis.Add(part("LeftLeg", Vec3(-0.12, -0.5, 0), Vec3(0.14, 0.8, 0.14)));
    pelvis.Add(part("RightLeg", Vec3(0.12, -0.5, 0), Vec3(0.14, 0.8, 0.14)));
    pelvis.Add(part("LeftArm", Vec3(-0.35, 0.4, 0), Vec3(0.12, 0.6, 0.12)));
    pelvis.Add(part("RightArm", Vec3(0.35, 0.4, 0), Vec3(0.12, 0.6, 0.12)));
    root.Add(std::move(pelvis));
    root.Add(Node("Mesh").With(Component("SkinnedMeshRenderer")));
    root.With(Component("RagdollReplace", {{"DisableDelay", 5.0}, {"rb", Ref("Pelvis")}}));
    return root.ToJson();
}

// A null value leaves the "default" key out altogether, while 0, 0.0 and false count as real
// values and are written.
Json Param(const std::string& name, const char* type, Json value = nullptr) {
    Json p{{"name", name}, {"type", type}};
    if (!value.is_null()) p["default"] = std::move(value);
    return p;
}
Json Event(double time, const char* function) { return Json{{"time", time}, {"function", function}}; }
Json When(const std::string& to, Json conditions) {
    return Json{{"to", to}, {"duration", 0.1}, {"conditions", std::move(conditions)}};
}
// The clip takes the state's name, so a new state needs an entry of the same name in the graph's
// clips.
Json State(const std::string& name, Json transitions = Json::array()) {
    Json s{{"name", name}, {"clip", name}};
    if (!transitions.empty()) s["transitions"] = std::move(transitions);
    return s;
}
Json If(const char* p) { return Json{{"param", p}, {"mode", "if"}}; }
Json IfNot(const char* p) { return Json{{"param", p}, {"mode", "ifNot"}}; }
Json Equals(const char* p, int v) { return Json{{"param", p}, {"mode", "equals"}, {"value", v}}; }
Json Greater(const char* p, double v) { return Json{{"param", p}, {"mode", "greater"}, {"value", v}}; }
Json Less(const char* p, double v) { return Json{{"param", p}, {"mode", "less"}, {"value", v}}; }

}  // namespace

std::map<std::string, Json> BotTemplates() {
    std::map<std::string, Json> out;
    // Active, and back to the pool a second after each use.
    out[kBotBlood] = Node("BotBlood").With(Component("FXDisable")).ToJson();
    // Each index adds three entries, for example EnemyPrefabs/Bot00, EnemyWaitScenePrefabs/Bot00
    // and EnemyDeathPrefabs/Corpse00. The folders keep the two equal bot names apart as keys.
    for (int i = 0; i < kBotTemplateCount; ++i) {
        out["EnemyPrefabs/" + BotName(i)] = OnlineBot(i);
        out["EnemyWaitScenePrefabs/" + BotName(i)] = WaitingBot(i);
        out[CorpsePath(i)] = Corpse(i);
    }
    return out;
}

Json BotAnimatorGraph() {
    // One threshold serves both directions: above it Idle goes to Run, below it Run goes to Idle.
    constexpr double kMoving = 0.1;
    Json params = Json::array({Param("WeaponType_int", "int", 0), Param("Grounded", "bool", true),
                               Param("Speed_f", "float", 0.0), Param("Shoot_b", "bool"), Param("Reload_b", "bool"),
                               Param("DeathType_int", "int", 0), Param("Death_b", "bool"), Param("FullAuto_b", "bool")});
    // The reload ends at its refill point, which refills the magazine; the run clip steps twice.
    Json clips = {
        {"Idle", {{"length", 1.0}, {"loop", true}}},
        {"Run", {{"length", 0.8}, {"loop", true}, {"events", Json::array({Event(0.2, "StepAudio"), Event(0.6, "StepAudio")})}}},
        {"Death1", {{"length", 1.2}, {"events", Json::array({Event(0.1, "DeathAudio")})}}},
        {"Death2", {{"length", 1.2}, {"events", Json::array({Event(0.1, "DeathAudio")})}}},
        {"Aim", {{"length", 1.0}, {"loop", true}}},
        {"Reload", {{"length", 2.0}, {"events", Json::array({Event(0.2, "ReloadAudio"), Event(1.6, "ReloadOver")})}}},
    };
    // Shared by Idle and Run. Death_b alone is not enough: with DeathType_int at its default 0
    // neither transition matches, 1 picks Death1 and 2 picks Death2.
    const Json toDeath1 = When("Death1", Json::array({If("Death_b"), Equals("DeathType_int", 1)}));
    const Json toDeath2 = When("Death2", Json::array({If("Death_b"), Equals("DeathType_int", 2)}));
    // Either death state holds until Death_b clears and then returns to Idle, from where the body
    // can be animated again.
    Json base = {{"name", "Base"}, {"weight", 1.0}, {"default", "Idle"},
                 {"states", Json::array({
                     State("Idle", Json::array({toDeath1, toDeath2, When("Run", Json::array({Greater("Speed_f", kMoving)}))})),
                     State("Run", Json::array({toDeath1, toDeath2, When("Idle", Json::array({Less("Speed_f", kMoving)}))})),
                     State("Death1", Json::array({When("Idle", Json::array({IfNot("Death_b")}))})),
                     State("Death2", Json::array({When("Idle", Json::array({IfNot("Death_b")}))}))})}};
    // A layer of its own, so Aim and Reload switch on Reload_b whatever the base layer is playing,
    // and a bot can reload while it runs.
    Json upper = {{"name", "Upper"}, {"weight", 1.0}, {"default", "Aim"},
                  {"states", Json::array({State("Aim", Json::array({When("Reload", Json::array({If("Reload_b")}))})),
                                          State("Reload", Json::array({When("Aim", Json::array({IfNot("Reload_b")}))}))})}};
    Json graph;
    graph["parameters"] = std::move(params);
    graph["clips"] = std::move(clips);
    graph["layers"] = Json::array({std::move(base), std::move(upper)});
    return graph;
}

Json ZoneMarker(int triggerID) { return Component("EnemyCreatTrigger", {{"triggerID", triggerID}}); }

// Reads the group's children in their order, so call it once they have all been added; an empty
// group gives an empty list. With groupPath "Ways/Zone3", a child Point0 becomes
// "Ways/Zone3/Point0", and two children of one name would give the same path twice. The group
// itself is not changed: the caller attaches the returned component.
Json ZoneGroup(const Node& group, const std::string& groupPath, const std::string& markerPath) {
    Json points = Json::array();
    for (const Node& p : group.children()) points.push_back(Ref(groupPath + "/" + p.name()));
    return Component("Paths", {{"m_Paths", points}, {"enemyCreatTrigger", Ref(markerPath)}});
}

}  // namespace cf::scenegen
