/*
 * Produces the JSON for bots that play without a network: a playing template and a falling body
 * for each index, the single-layer animator graph that both name, and the components for offline
 * zones, patrol groups and the player. OfflineBotTemplates files the two trees under separate
 * resource folders, and AddOfflineBotFields lists those same paths, index by index, as fields of a
 * controller. The weapon slots, the gun families and the WeaponType_int conditions of the graph
 * rest on the same numbers, 1, 2 and 4, and have to change together.
 */
#include "tools/scenegen/bots_offline.h"

#include "tools/scenegen/catalogue.h"

namespace cf::scenegen {

namespace {

// The body's measurements and agent settings repeat the values in bots.cpp, where they are private
// to that file as these are to this one. To keep online and offline bots the same size, change
// both.
constexpr double kHeight = 1.8;
constexpr double kRadius = 0.35;
constexpr double kHeadHeight = 1.65;
constexpr double kHeadRadius = 0.14;
constexpr double kMuzzleHeight = 1.4;
constexpr double kAgentSpeed = 3.5;
constexpr double kAgentAcceleration = 8;
constexpr int kMaxLockByEnemy = 3;
// The model slots the bot's weapon families use; the others stay empty.
constexpr int kWeaponSlots = 5;
// These are slot numbers, not a count. Each must be below kWeaponSlots: for a larger one Body
// would still build the model, but OfflineBot would never list it in enemyWeapons.
constexpr int kUsedSlots[] = {1, 2, 4};
constexpr const char* kLayerEnemy = "Enemy";

bool UsedSlot(int slot) {
    for (int s : kUsedSlots)
        if (s == slot) return true;
    return false;
}

// The animated body: armour and helmet each with a first child, and the weapon models.
Node Body() {
    Node body("SA_Character");
    body.With(Component("Animator", {{"controller", std::string(kOfflineBotAnimator)}}));
    body.With(Component("AudioSource", {{"spatialBlend", 1.0}}));
    body.With(Component("EnemyAudio"));
    body.Add(Node("Mesh").With(Component("SkinnedMeshRenderer")));
    // There is no spine or head bone here as in the online body: armour, helmet and hand hang
    // straight from the body, so their heights are measured from the feet. The hand's 1.2 equals
    // the online 1.3 - 0.1.
    Node armour("Armour");
    armour.At(Vec3(0, 1.3, 0)).Hidden();
    armour.Add(Node("Level1").Hidden());
    body.Add(std::move(armour));
    Node helmet("Helmet");
    helmet.At(Vec3(0, kHeadHeight, 0)).Hidden();
    helmet.Add(Node("Level1").Hidden());
    body.Add(std::move(helmet));
    Node hand("RightHand");
    hand.At(Vec3(0.25, 1.2, 0.3));
    // Each model keeps its slot number in its name, giving WeaponModel1, WeaponModel2 and
    // WeaponModel4 with gaps between them.
    for (int slot : kUsedSlots)
        hand.Add(Node(Numbered("WeaponModel", slot, 1))
                     .Hidden()
                     .With(Component("ComPonentControl"))
                     .With(Component("AudioSource", {{"spatialBlend", 1.0}})));
    body.Add(std::move(hand));
    return body;
}

Json OfflineBot(int i) {
    Node root(BotName(i));
    root.Tag("Enemy").Layer(kLayerEnemy);
    // The head has a node and tag of its own, so a hit on its sphere can be told from one on the
    // root's capsule.
    root.Add(std::move(Node("EnemyHead").Tag("EnemyHead").Layer(kLayerEnemy).At(Vec3(0, kHeadHeight, 0))
                           .With(Component("SphereCollider", {{"radius", kHeadRadius}}))));
    root.Add(Body());
    root.Add(Node("RayPoint").At(Vec3(0.25, kMuzzleHeight, 0.5)));
    Json weapons = Json::array();
    // Unused slots are filled with null rather than skipped, so that the array position stays the
    // slot number: null, WeaponModel1, WeaponModel2, null, WeaponModel4.
    for (int slot = 0; slot < kWeaponSlots; ++slot)
        weapons.push_back(UsedSlot(slot) ? Ref("SA_Character/RightHand/" + Numbered("WeaponModel", slot, 1)) : Json());
    root.With(Component("Enemy", {{"enemyID", i},
                                  {"Armour", Ref("SA_Character/Armour")},
                                  {"Helmet", Ref("SA_Character/Helmet")},
                                  {"enemyWeapons", weapons}}));
    root.With(Component("NavMeshAgent", {{"speed", kAgentSpeed}, {"acceleration", kAgentAcceleration}, {"radius", kRadius}}));
    root.With(Component("CapsuleCollider", {{"center", Vector(Vec3(0, kHeight / 2, 0))}, {"radius", kRadius}, {"height", kHeight}}));
    // Moved by its agent, never by forces: one kinematic body carries both colliders.
    root.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    return root.ToJson();
}

// The falling body: switched on by the match when it leaves the plane.
Json FallingBot(int i) {
    // Has the same name as the playing template, so only the resource path tells the two apart.
    Node root(BotName(i));
    root.With(Component("DownCreatOffline", {{"enabled", false}}));
    // Starts disabled like the script above, with the same shape as the playing bot's capsule. The
    // Animator below has no such flag, and it sits on the root here instead of on a child.
    root.With(Component("CapsuleCollider", {{"enabled", false},
                                            {"center", Vector(Vec3(0, kHeight / 2, 0))},
                                            {"radius", kRadius},
                                            {"height", kHeight}}));
    root.With(Component("Animator", {{"controller", std::string(kOfflineBotAnimator)}, {"cullingMode", "CullCompletely"}}));
    root.Add(Node("Mesh").With(Component("SkinnedMeshRenderer")));
    return root.ToJson();
}

Json Param(const std::string& name, const char* type, Json value = nullptr) {
    Json p{{"name", name}, {"type", type}};
    if (!value.is_null()) p["default"] = std::move(value);
    return p;
}
// The modes "if" and "ifNot" test a flag and pass no value, so the key is left out for them; a
// comparison passes a number, and 0 would still be written.
Json Cond(const char* p, const char* mode, Json value = nullptr) {
    Json c{{"param", p}, {"mode", mode}};
    if (!value.is_null()) c["value"] = std::move(value);
    return c;
}
Json To(const std::string& to, Json conditions) { return Json{{"to", to}, {"duration", 0.1}, {"conditions", std::move(conditions)}}; }
// As in the online graph, the state's name is also its clip's name, so the names built in the
// loops of OfflineBotAnimatorGraph must be the same for clips and states.
Json State(const std::string& name, Json transitions) {
    Json s{{"name", name}, {"clip", name}};
    if (!transitions.empty()) s["transitions"] = std::move(transitions);
    return s;
}
Json Clip(double length, bool loop, Json events = Json::array()) {
    Json c{{"length", length}, {"loop", loop}};
    if (!events.empty()) c["events"] = std::move(events);
    return c;
}
Json Event(double time, const char* function) { return Json{{"time", time}, {"function", function}}; }

// The name is the prefix of the family's three states and clips, such as HandGun_Idle,
// HandGun_Shoot and HandGun_Reload. The number is the WeaponType_int value that selects them, and
// a new one also needs its place in kUsedSlots.
struct GunFamily {
    const char* name;
    int number;  // "WeaponType_int"
};
constexpr GunFamily kFamilies[] = {{"HandGun", 1}, {"Auto", 2}, {"Shotgun", 4}};
constexpr double kRunFrom = 0.45, kWalkFrom = 0.1;  // "Speed_f": run 0.6, walk 0.3
constexpr int kIdles = 8;
// The reload's length on the first layer is the bots' reload time.
constexpr double kReloadSeconds = 2.0;

}  // namespace

std::map<std::string, Json> OfflineBotTemplates() {
    std::map<std::string, Json> out;
    for (int i = 0; i < kBotTemplateCount; ++i) {
        out[OfflineBotPath(i)] = OfflineBot(i);
        out[OfflineFallingBotPath(i)] = FallingBot(i);
    }
    return out;
}

Json OfflineBotAnimatorGraph() {
    Json params = Json::array({Param("WeaponType_int", "int", 0), Param("Shoot_b", "bool"), Param("Reload_b", "bool"),
                               Param("FullAuto_b", "bool"), Param("Static_b", "bool"), Param("Jumping", "bool"),
                               Param("Grounded", "bool", true), Param("Death_b", "bool"), Param("Crouch_b", "bool"),
                               Param("Speed_f", "float", 0.0), Param("Animation_int", "int", 0),
                               Param("DeathType_int", "int", 0), Param("SummonFly", "trigger")});
    Json clips = {{"Idle", Clip(1.0, true)},
                  {"Walk", Clip(1.0, true, Json::array({Event(0.5, "StepAudio")}))},
                  {"Run", Clip(0.8, true, Json::array({Event(0.2, "StepAudio"), Event(0.6, "StepAudio")}))},
                  {"Death1", Clip(1.2, false, Json::array({Event(0.1, "DeathAudio")}))},
                  {"Death2", Clip(1.2, false, Json::array({Event(0.1, "DeathAudio")}))},
                  {"Fly", Clip(1.0, true)}};
    for (int k = 1; k <= kIdles; ++k) clips[Numbered("Idle", k, 1)] = Clip(3.0, true);
    // The ways into movement, shared by Idle and the numbered idles. A speed of 0.6 meets both
    // conditions, with Run listed ahead of Walk; 0.3 meets only Walk's.
    const Json moving = Json::array({To("Run", Json::array({Cond("Speed_f", "greater", kRunFrom)})),
                                     To("Walk", Json::array({Cond("Speed_f", "greater", kWalkFrom)}))});
    Json states = Json::array();
    // A copy, so the transitions added below stay out of the shared list that the numbered idles
    // start from.
    Json idle = moving;
    for (const auto& f : kFamilies) idle.push_back(To(std::string(f.name) + "_Idle", Json::array({Cond("WeaponType_int", "equals", f.number)})));
    // Animation_int at its default 0 matches none of the eight, which leaves the bot in plain
    // Idle; 3 leads to Idle3.
    for (int k = 1; k <= kIdles; ++k) idle.push_back(To(Numbered("Idle", k, 1), Json::array({Cond("Animation_int", "equals", k)})));
    states.push_back(State("Idle", idle));
    states.push_back(State("Walk", Json::array({To("Run", Json::array({Cond("Speed_f", "greater", kRunFrom)})),
                                                To("Idle", Json::array({Cond("Speed_f", "less", kWalkFrom)}))})));
    // Run has no direct way to Walk: when the speed drops from 0.6 to 0.3 it goes to Idle, whose
    // own Walk condition then holds.
    states.push_back(State("Run", Json::array({To("Idle", Json::array({Cond("Speed_f", "less", kRunFrom)}))})));
    for (int k = 1; k <= kIdles; ++k) {
        Json t = moving;
        // A numbered idle ends once Animation_int differs from its own number, so a change from 3
        // to 5 passes through plain Idle: Idle3, Idle, Idle5.
        t.push_back(To("Idle", Json::array({Cond("Animation_int", "notEqual", k)})));
        states.push_back(State(Numbered("Idle", k, 1), t));
    }
    // Any state goes to death, to the glide, and to a family's reload while "Reload_b" holds.
    Json any = Json::array({To("Death1", Json::array({Cond("Death_b", "if"), Cond("DeathType_int", "equals", 1)})),
                            To("Death2", Json::array({Cond("Death_b", "if"), Cond("DeathType_int", "equals", 2)})),
                            To("Fly", Json::array({Cond("SummonFly", "if")}))});
    // Each pass extends clips, states and the any-state list together. All three are moved into
    // the graph further down, so additions have to come before that.
    for (const auto& f : kFamilies) {
        const std::string name = f.name;
        clips[name + "_Idle"] = Clip(1.0, true);
        // The clip loops every half second with its event at 0.05, so while the state lasts the
        // event falls at 0.05, 0.55, 1.05 and so on.
        clips[name + "_Shoot"] = Clip(0.5, true, Json::array({Event(0.05, "ShootAudio")}));
        // The clip loops and carries no closing event, so the reload state's own exits wait for
        // Reload_b to go false, not for the 2 seconds to run out.
        clips[name + "_Reload"] = Clip(kReloadSeconds, true, Json::array({Event(0.2, "ReloadAudio")}));
        // Reload_b is common to the families, so the weapon number must match too: with
        // WeaponType_int at 4 only Shotgun_Reload qualifies, and at 0 none does.
        any.push_back(To(name + "_Reload", Json::array({Cond("Reload_b", "if"), Cond("WeaponType_int", "equals", f.number)})));
        states.push_back(State(name + "_Idle", Json::array({To(name + "_Shoot", Json::array({Cond("Shoot_b", "if")})),
                                                            To("Run", Json::array({Cond("Speed_f", "greater", kRunFrom)})),
                                                            To("Idle", Json::array({Cond("WeaponType_int", "notEqual", f.number)}))})));
        states.push_back(State(name + "_Shoot", Json::array({To(name + "_Idle", Json::array({Cond("Shoot_b", "ifNot")})),
                                                             To("Run", Json::array({Cond("Speed_f", "greater", kRunFrom)}))})));
        // When Reload_b clears while Shoot_b is set, both exits qualify; the one back to shooting
        // is listed first.
        states.push_back(State(name + "_Reload",
                               Json::array({To(name + "_Shoot", Json::array({Cond("Reload_b", "ifNot"), Cond("Shoot_b", "if")})),
                                            To(name + "_Idle", Json::array({Cond("Reload_b", "ifNot")}))})));
    }
    // These last three states have no transitions of their own, so they can be left only through
    // the any-state list.
    states.push_back(State("Death1", Json::array()));
    states.push_back(State("Death2", Json::array()));
    states.push_back(State("Fly", Json::array()));
    Json base = {{"name", "Base"}, {"weight", 1.0}, {"default", "Idle"}, {"states", std::move(states)}, {"anyState", std::move(any)}};
    Json graph;
    graph["parameters"] = std::move(params);
    graph["clips"] = std::move(clips);
    graph["layers"] = Json::array({std::move(base)});
    return graph;
}

void AddOfflineBotFields(Json& fields, bool matchScene) {
    // Three parallel lists: position i in each belongs to the same bot, whose template carries
    // enemyID i. Keep the order equal in all of them.
    Json bots = Json::array(), falling = Json::array(), corpses = Json::array();
    for (int i = 0; i < kBotTemplateCount; ++i) {
        bots.push_back(OfflineBotPath(i));
        falling.push_back(OfflineFallingBotPath(i));
        corpses.push_back(CorpsePath(i));
    }
    fields["enemyPrefabs"] = std::move(bots);
    // Outside the match scene the other two keys stay absent instead of being set to empty lists.
    if (!matchScene) return;
    fields["downPlayerPrefabs"] = std::move(falling);
    fields["enemyDeathPrefabs"] = std::move(corpses);
}

// The reference is built from text alone, so the zone must have a child named exactly "Path": for
// "Zones/Zone2" it is "Zones/Zone2/Path".
Json OfflineZone(int triggerID, const std::string& zonePath) {
    return Component("EnemyCreatTriggerOffline", {{"triggerID", triggerID}, {"path", Ref(zonePath + "/Path")}});
}

Json PatrolGroup() { return Component("Paths"); }

Json PlayerLockedComponent() { return Component("PlayerLocked", {{"maxLockByEnemy", kMaxLockByEnemy}}); }

}  // namespace cf::scenegen
