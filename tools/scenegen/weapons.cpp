/*
 * Builds the JSON templates of the weapon effects and fits gun models with the objects those
 * effects use. WeaponTemplates collects marks, blood, rockets and scopes in a map keyed by
 * template path, and PoolControllerComponent names three of the same path constants, so the pool's
 * entries match keys in that map. DressGunModel and FakeImpactComponent serve a body that the
 * caller is assembling. Objects are tied together by path strings, so a renamed node needs its
 * references renamed too.
 */
#include "tools/scenegen/weapons.h"

namespace cf::scenegen {

namespace {

// The two flash pictures drawn at random for the side and top flash (data/sprites.json).
const char* const kFlashSprites[] = {"muzzle_flash_0", "muzzle_flash_1"};

// The system neither loops nor plays on enable, so it stays still until something starts it.
Node Particles(std::string name, double duration) {
    Node n(std::move(name));
    n.With(Component("ParticleSystem", {{"duration", duration}, {"loop", false}, {"playOnEnable", false}}));
    return n;
}

Json PooledMark(const std::string& name, int effectType, bool swing) {
    Node mark(name);
    Json fields = {{"effectType", effectType}};
    if (swing) {
        // A melee mark swings its visual part.
        mark.Add(Node("Mark").With(Component("MeshRenderer")));
        // Inside a template the path starts below the root, so the mark's own name is not part of
        // it.
        fields["markTr"] = Ref("Mark");
    } else {
        mark.With(Component("MeshRenderer"));
    }
    mark.With(Component("AutoRecycleEffect", std::move(fields)));
    return mark.ToJson();
}

Json Rocket(bool online) {
    Node r(online ? "RPGBullet" : "RPGBulletOffline");
    // The blast reaches what stands where the rocket's ray hit.
    r.With(Component("SphereCollider", {{"radius", 2.0}, {"isTrigger", true}}));
    // Trigger events need a rigidbody on one side; a kinematic one supplies it without gravity or
    // forces moving the rocket.
    r.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
    r.With(Component(online ? "BulletTrigger" : "BulletTriggerOffline", {{"lifeTime", 1.0}}));
    r.Add(Particles("Blast", 1.0));
    return r.ToJson();
}

// A scope sitting on a gun's mount: a tube, longer for the stronger levels.
Json ScopeModel(int level) {
    // Only the z scale depends on the level: level 1 gives 0.16, level 2 gives 0.20.
    Node scope("ScopeModel" + std::to_string(level));
    scope.Add(std::move(Node("Tube").Scaled(Vec3(0.05, 0.05, 0.12 + 0.04 * level)).With(Component("MeshRenderer"))));
    return scope.ToJson();
}

}  // namespace

std::string ScopeModelPath(int level) { return "Weapons/Scope" + std::to_string(level); }

std::map<std::string, Json> WeaponTemplates() {
    std::map<std::string, Json> t;
    t[kMeleeMarkPath] = PooledMark("MeleeMark", 0, true);
    t[kBulletMarkPath] = PooledMark("BulletMark", 1, false);
    t[kBulletShellPath] = PooledMark("BulletShell", 2, false);
    // Active, and back to its pool a second after it shows.
    Node blood("ShotBlood");
    // Not made with Particles, because this burst must play each time the object is enabled.
    blood.With(Component("ParticleSystem", {{"duration", 1.0}, {"loop", false}, {"playOnEnable", true}}));
    blood.With(Component("FXDisable"));
    t[kShotBloodPath] = blood.ToJson();
    t[kRocketPath] = Rocket(true);
    t[kRocketOfflinePath] = Rocket(false);
    // Levels count from 1 up to and including kScopeLevels; level 0 gets no template.
    for (int level = 1; level <= kScopeLevels; ++level) t[ScopeModelPath(level)] = ScopeModel(level);
    return t;
}

Json PoolControllerComponent() {
    return Component("PoolController", {{"meleeMarkObj", Json{{"template", kMeleeMarkPath}}},
                                        {"bulletMarkObj", Json{{"template", kBulletMarkPath}}},
                                        {"bulletShell", Json{{"template", kBulletShellPath}}}});
}

// The path must be the one that leads to this model from the root of its template, since each
// reference is built from it. AimPointTr is referred to but not added here, so the caller provides
// that child.
void DressGunModel(Node& model, const std::string& path) {
    auto at = [&](const char* child) { return Ref(path + "/" + child); };
    const double muzzle = 0.35;  // the muzzle ahead of the grip, in the model's units
    // The lambda returns a Node by value, moved out of the temporary before it dies; the renderer
    // starts disabled, so no flash shows at first.
    auto flash = [&](const char* name) {
        return std::move(Node(name).At(Vec3(0, 0.05, muzzle)).With(Component("SpriteRenderer", {{"enabled", false}})));
    };
    model.Add(flash("SideMuzzle")).Add(flash("TopMuzzle")).Add(flash("FrontMuzzle"));
    model.Add(std::move(Node("FlashLight").At(Vec3(0, 0.05, muzzle)).With(
        Component("Light", {{"lightType", "Point"}, {"range", 3.0}, {"enabled", false}}))));
    model.Add(std::move(Particles("Smoke", 0.5).At(Vec3(0, 0.05, muzzle))));
    model.Add(std::move(Particles("Sparks", 0.2).At(Vec3(0, 0.05, muzzle))));
    model.Add(std::move(Particles("Tracers", 0.2).At(Vec3(0, 0.05, muzzle))));
    Json sprites = Json::array();
    for (const char* s : kFlashSprites) sprites.push_back(s);
    Json settings = {{"useMuzzleflash", true},       {"sideMuzzle", at("SideMuzzle")},
                     {"topMuzzle", at("TopMuzzle")}, {"frontMuzzle", at("FrontMuzzle")},
                     {"muzzleflashSideSprites", sprites},
                     {"useLightFlash", true},         {"lightFlash", at("FlashLight")},
                     {"playSmoke", true},             {"smokeParticles", at("Smoke")},
                     {"playSparks", true},            {"sparkParticles", at("Sparks")},
                     {"playTracers", true},           {"bulletTracerParticles", at("Tracers")}};
    model.With(Component("ComPonentControl",
                         {{"haveAimPoint", true}, {"AimPointTr", at("AimPointTr")}, {"Components", settings}}));
    model.With(Component("AudioSource", {{"spatialBlend", 1.0}}));
}

// With 3 anchors the references carry indexes 0 to 2, and the anchor objects must be numbered the
// same way; with 0 the list is empty.
Json FakeImpactComponent(const std::string& anchorsPath, int anchors) {
    Json pos = Json::array();
    for (int i = 0; i < anchors; ++i) pos.push_back(Ref(anchorsPath + "/" + Numbered("Impact", i, 1)));
    return Component("RandomFakeImpact", {{"Pos", pos}});
}

}  // namespace cf::scenegen
