/*
 * Reads and writes weapon settings as JSON, places the guns on the back, picks the draw and
 * holster animations, and plays one shot's effects. The parts share no state. SetWeaponPos records
 * the children's places once and computes later arrangements from that record. The animator
 * behaviour compares the weapon type with the one it last acted on. SetIE starts a timed step that
 * raises `shootArrow`, OnFrame moves the arrow while that flag is up, and the step finally puts it
 * back where OnCreate found it.
 */
#include "game/player/weapon_models.h"

#include <algorithm>
#include <string_view>

#include "engine/core/content.h"

namespace cf {

// Entries are collected in a separate map and moved to `out` at the end, so one bad entry leaves
// `out` as it was. For {"A": [1, 2, 3], "B": 7} the error starts with "B" in quotes, and A is not
// kept either.
std::string FieldCodec<std::map<std::string, glm::vec3>>::Read(const nlohmann::json& j,
                                                                std::map<std::string, glm::vec3>& out,
                                                                LoadContext& ctx) {
    if (!j.is_object()) return detail::TypeError(j, "an object of name to [x, y, z]");
    std::map<std::string, glm::vec3> read;
    for (const auto& [name, value] : j.items()) {
        glm::vec3 v{0};
        if (auto err = FieldCodec<glm::vec3>::Read(value, v, ctx); !err.empty()) return "\"" + name + "\": " + err;
        read[name] = v;
    }
    out = std::move(read);
    return {};
}

nlohmann::json FieldCodec<std::map<std::string, glm::vec3>>::Write(const std::map<std::string, glm::vec3>& v) {
    auto o = nlohmann::json::object();
    for (const auto& [name, p] : v) o[name] = FieldCodec<glm::vec3>::Write(p);
    return o;
}

namespace {
// A missing key is no error and leaves the member alone. An error gets the key put in front, so a
// nested failure reads as a path to the value.
template <class T>
std::string ReadMember(const nlohmann::json& j, std::string_view key, T& member, LoadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    auto err = FieldCodec<T>::Read(*it, member, ctx);
    return err.empty() ? err : std::string(key) + ": " + err;
}
}  // namespace

// The record's members by their names; a member left out keeps its default.
#define CF_COMPONENTS_MEMBERS(X)                                                                          \
    X(useMuzzleflash) X(sideMuzzle) X(topMuzzle) X(frontMuzzle) X(muzzleflashSideSprites) X(useLightFlash) \
    X(lightFlash) X(playSmoke) X(smokeParticles) X(playSparks) X(sparkParticles) X(playTracers)             \
    X(bulletTracerParticles) X(weaponTrail) X(useArrowMesh) X(shootArrow) X(Arrow) X(InitPos) X(ArrowSpeed)

// The member list expands to one read per name, with the member's own name as the JSON key:
// renaming a member renames its key, and a new one must join the list to be read or written.
// Values go straight into `out`, so after an error the members before it already hold what was
// read.
std::string FieldCodec<game::ComPonentControl::components>::Read(const nlohmann::json& j,
                                                                  game::ComPonentControl::components& out,
                                                                  LoadContext& ctx) {
    if (!j.is_object()) return detail::TypeError(j, "an object of effect settings");
#define CF_READ_MEMBER(m) \
    if (auto err = ReadMember(j, #m, out.m, ctx); !err.empty()) return err;
    CF_COMPONENTS_MEMBERS(CF_READ_MEMBER)
#undef CF_READ_MEMBER
    return {};
}

nlohmann::json FieldCodec<game::ComPonentControl::components>::Write(const game::ComPonentControl::components& v) {
    auto o = nlohmann::json::object();
#define CF_WRITE_MEMBER(m) o[#m] = FieldCodec<std::remove_cvref_t<decltype(v.m)>>::Write(v.m);
    CF_COMPONENTS_MEMBERS(CF_WRITE_MEMBER)
#undef CF_WRITE_MEMBER
    return o;
}
#undef CF_COMPONENTS_MEMBERS

}  // namespace cf

namespace game {

// ---------------------------------------------------------------- the guns on the back

void SetWeaponPos::OnStart() { Record(); }

// Must run once, before any gun is moved. A second recording would take in the offset already
// applied, and the gun would drift from 0.4 to 0.8 and on. Places are kept by name, so children
// with equal names share the last one recorded.
void SetWeaponPos::Record() {
    if (recorded_) return;
    recorded_ = true;
    for (cf::GameObject* child : gameObject().children()) WeaponPos[child->name()] = child->transform().localPosition();
}

void SetWeaponPos::UpdateBackGun() {
    // A player may arrange its guns in the frame it is created, before this first runs.
    Record();
    for (cf::GameObject* child : gameObject().children()) {
        // The grenade and the model for no weapon take no place in the pair, even when active.
        if (!child->activeSelf() || child->name() == "Weapon_Grenade" || child == noWeapon.get()) continue;
        const bool listed = std::any_of(activeObj.begin(), activeObj.end(),
                                        [child](const cf::Ref<cf::GameObject>& o) { return o.get() == child; });
        if (!listed) activeObj.emplace_back(child);
    }
    // Has to come before the sort, which reads the id of every entry and so needs them all to
    // exist.
    std::erase_if(activeObj, [this](const cf::Ref<cf::GameObject>& o) {
        return !o || !o->activeSelf() || o.get() == noWeapon.get();
    });
    // The objects' identity, ascending, by exchanges as the game makes them.
    for (std::size_t i = 0; i < activeObj.size(); ++i)
        for (std::size_t j = i + 1; j < activeObj.size(); ++j)
            if (activeObj[j]->id() < activeObj[i]->id()) std::swap(activeObj[i], activeObj[j]);
    // Sorting by id makes the places independent of the order in which guns were slung: ids 40 and
    // 12 end as 12 in its own place and 40 at the offset.
    if (activeObj.size() != 2) return;
    auto at = [this](const cf::GameObject& o) {
        auto it = WeaponPos.find(o.name());
        return it == WeaponPos.end() ? o.transform().localPosition() : it->second;
    };
    activeObj[0]->transform().SetLocalPosition(at(*activeObj[0]));
    // Starts from the recorded place, not the current one, so repeated calls give the same result:
    // (0, 1, 0) always becomes (0.4, 1.14, -0.3).
    activeObj[1]->transform().SetLocalPosition(at(*activeObj[1]) + kSecondGunOffset);
}

void SetWeaponPos::Describe(cf::TypeBuilder<SetWeaponPos>& t) {
    CF_FIELD(t, activeObj);
    CF_FIELD(t, WeaponPos);
    CF_FIELD(t, noWeapon);
    CF_METHOD(t, UpdateBackGun);
}

// ---------------------------------------------------------------- draw and holster states

namespace {

// One row for each combination of standing still and crouching. The strings are passed to Play as
// state names and must match the animator's states on layer 3.
struct Pose {
    bool still, crouch;
    const char* draw[2];     // "R" set, not set
    const char* holster[2];
};
constexpr Pose kPoses[] = {
    {true, false, {"拔枪", "左拔枪"}, {"收枪", "左收枪"}},
    {false, false, {"站立移动拔枪", "站立移动左拔枪"}, {"站立移动收枪", "站立移动左收枪"}},
    {false, true, {"蹲下移动拔枪", "蹲下移动左拔枪"}, {"蹲下移动收枪", "蹲下移动左收枪"}},
    {true, true, {"蹲下拔枪", "蹲下左拔枪"}, {"蹲下收枪", "蹲下左收枪"}},
};
constexpr int kDrawLayer = 3;

}  // namespace

// Takes the current type as already handled, so entering the state plays nothing by itself.
void changegun::OnStateEnter(cf::Animator& animator, const cf::AnimatorStateInfo&, int) {
    a = animator.GetInteger("WeaponType_int");
}

void changegun::OnStateUpdate(cf::Animator& animator, const cf::AnimatorStateInfo&, int) {
    for (const Pose& p : kPoses) {
        // Each case reads the parameters as they are now: a state played by an earlier case
        // does not change them.
        const float speed = animator.GetFloat("Speed");
        // A speed of exactly 0.01 is neither still nor moving, so no row matches. As with crawling
        // or riding a mount, `a` then keeps its old value and the change is acted on in a later
        // update, if it still differs.
        const bool still = speed < 0.01f, moving = speed > 0.01f;
        if (!(p.still ? still : moving) || animator.GetBool("Crouch") != p.crouch || animator.GetBool("Crawl") ||
            animator.GetBool("Summon"))
            continue;
        const int side = animator.GetBool("R") ? 0 : 1;
        const std::int32_t type = animator.GetInteger("WeaponType_int");
        // Going from 1 to 2 plays the new gun's draw with no holster first; going from 2 to 0
        // plays the holster below. Setting `a` here makes that second test, and the remaining
        // rows, see no change.
        if (type != a && type != 0) {
            a = type;
            animator.Play(p.draw[side], kDrawLayer);
        }
        if (type != a && type == 0) {
            a = 0;
            animator.Play(p.holster[side], kDrawLayer);
        }
    }
}

void RegisterWeaponBehaviours(cf::World& world) {
    // The factory builds a new object per call, so each has its own `a`.
    world.Service<cf::AnimationService>().RegisterBehaviour("changegun", [] { return std::make_unique<changegun>(); });
}

// ---------------------------------------------------------------- one shot's effects

void ComPonentControl::SpritesOn(bool on) {
    for (const auto* o : {&Components.sideMuzzle, &Components.topMuzzle, &Components.frontMuzzle})
        if (*o)
            if (auto* r = (*o)->GetComponent<cf::SpriteRenderer>()) r->SetEnabled(on);
}

void ComPonentControl::OnCreate() {
    SpritesOn(false);
    if (Components.lightFlash) Components.lightFlash->SetEnabled(false);
    // Taken before OnFrame can move the arrow; this is the place MuzzleFlash returns it to.
    if (Components.useArrowMesh && Components.Arrow) Components.InitPos = Components.Arrow->transform().localPosition();
}

void ComPonentControl::OnFrame() {
    if (!Components.shootArrow || !Components.Arrow) return;
    // Moves along the arrow's own z axis. At the default speed of 2, the 1.02 s between the shot
    // and the reset carry it about 2 units.
    Components.Arrow->transform().Translate(glm::vec3(0, 0, Components.ArrowSpeed * world().time().deltaTime),
                                            cf::Transform::Space::Self);
}

void ComPonentControl::SetIE() {
    if (!gameObject().activeInHierarchy()) return;
    StartStep(MuzzleFlash());
}

cf::Step ComPonentControl::MuzzleFlash() {
    auto& c = Components;
    if (c.useMuzzleflash) {
        auto& random = world().random();
        const auto count = static_cast<std::int32_t>(c.muzzleflashSideSprites.size());
        for (const auto* o : {&c.sideMuzzle, &c.topMuzzle}) {
            // An empty sprite list must be skipped, as there is no index to pick. With 3 sprites
            // the index has to be 0 to 2. The front muzzle is not in this loop and keeps its
            // sprite.
            if (!*o || count == 0) continue;
            if (auto* r = (*o)->GetComponent<cf::SpriteRenderer>())
                r->SetSprite(c.muzzleflashSideSprites[static_cast<std::size_t>(random.Range(0, count))]);
        }
        SpritesOn(true);
    }
    if (c.useArrowMesh) c.shootArrow = true;
    if (c.playSmoke && c.smokeParticles) c.smokeParticles->Play();
    if (c.playSparks && c.sparkParticles) c.sparkParticles->Play();
    if (c.playTracers && c.bulletTracerParticles) c.bulletTracerParticles->Play();
    // The flash sprites stay up for 0.02 s; the arrow flies on for another second.
    co_await cf::Wait(0.02f);
    if (c.useMuzzleflash) SpritesOn(false);
    if (c.useLightFlash && c.lightFlash) c.lightFlash->SetEnabled(false);
    co_await cf::Wait(1.0f);
    if (c.useArrowMesh) {
        c.shootArrow = false;
        if (c.Arrow) c.Arrow->transform().SetLocalPosition(c.InitPos);
    }
}

void ComPonentControl::Describe(cf::TypeBuilder<ComPonentControl>& t) {
    CF_FIELD(t, haveAimPoint);
    CF_FIELD(t, AimPointTr);
    CF_FIELD(t, curAimPoint);
    CF_FIELD(t, Components);
    CF_METHOD(t, SetIE);
}

}  // namespace game
