/*
 * Extends a player world with guns, effects, weapon HUD widgets and bot content, and gives tests
 * short ways to draw, aim and read the results. AddWeaponContent needs the match scene already
 * loaded, as it fills in fields of that scene's HUD panel. Ready must come before the helpers that
 * use the player, since it lands the player and sets the effect templates. Arm then writes a gun
 * into a slot, and Draw selects it through the same button a player would press.
 */
#include "tests/game/player/weapons_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "game/hud/match_hud_panel.h"
#include "tests/game/bots/bot_scene.h"

namespace game::test {

// The per-slot arrays run in parallel, so a gun is complete only when each is written at the same
// index. The slot is cast to an unsigned index without a check and must lie within the arrays.
void Arm(PlayerCore& p, std::int32_t slot, const Gun& g) {
    const auto s = static_cast<std::size_t>(slot);
    p.weaponIDs[s] = g.id;
    p.damage[s] = g.damage;
    p.HeadShotDamage[s] = g.head;
    p.fireTime[s] = g.fireTime;
    p.realUseBullet[s] = g.magazine;
    p.useBullet[s] = g.capacity;
    p.weaponBulletCount[s] = g.reserve;
}

namespace {

// A file that can't be opened yields an empty string rather than an error here.
std::string ReadData(const std::string& relative) {
    std::ifstream in(cf::test::DataDir() + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void AddWeaponContent(PlayerWorld& pw) {
    cf::World& w = pw.world();
    cf::World::Scope scope(w);
    // The player's own graph, under the name the test template gives its animator.
    w.Service<cf::AnimationService>().AddGraph("PlayerBody", ReadData("animators/Player.json"));
    w.content().AddTemplate(kBulletMarkTemplate, R"({"name": "BulletMark", "components": [
        {"type": "AutoRecycleEffect", "effectType": 1}]})");
    w.content().AddTemplate(kBloodTemplate, R"({"name": "Blood", "components": [{"type": "FXDisable"}]})");
    // The rocket's trigger component follows the world's mode, like the player and controller
    // types do.
    w.content().AddTemplate(kRocketTemplate, R"({"name": "Rocket", "components": [
        {"type": ")" + std::string(pw.mode == Mode::Online ? "BulletTrigger" : "BulletTriggerOffline") +
                                                 R"("}, {"type": "SphereCollider", "radius": 2, "isTrigger": true},
        {"type": "Rigidbody", "isKinematic": true}]})");
    pw.w.Load(R"({"objects": [
        {"name": "Bullets01", "components": [{"type": "Text"}]},
        {"name": "Bullets02", "components": [{"type": "Text"}]},
        {"name": "Select", "children": [
            {"name": "S0", "components": [{"type": "Image"}]}, {"name": "S1", "components": [{"type": "Image"}]},
            {"name": "S2", "components": [{"type": "Image"}]}]},
        {"name": "FireButton", "children": [{"name": "FireCold", "components": [{"type": "Image"}]}]},
        {"name": "HitDamage", "active": false, "components": [{"type": "Text"}]},
        {"name": "HeadShot", "active": false, "components": [{"type": "Image"}]},
        {"name": "Timer", "components": [{"type": "Image", "fillAmount": 0}, {"type": "AutoFireTimer", "TimerImg": {"ref": "Timer"}}]},
        {"name": "Pool", "components": [{"type": "PoolController", "bulletMarkObj": {"template": "Test/BulletMark"}}]}]})");
    // The widgets did not exist when the match scene was loaded, so the panel's references are set
    // by hand after Load has created them.
    auto& hud = pw.hud();
    hud.bulletCount01 = &pw.w.Get<cf::Text>("Bullets01");
    hud.bulletCount02 = &pw.w.Get<cf::Text>("Bullets02");
    // The order of the paths gives the slot order. The images are appended, so a second call on
    // the same world would make the list longer.
    for (const char* s : {"Select/S0", "Select/S1", "Select/S2"}) hud.SelectImg.emplace_back(&pw.w.Get<cf::Image>(s));
    hud.fireColdIma = &pw.w.Get<cf::Image>("FireButton/FireCold");
    hud.hitDamage = &pw.w.Get<cf::Text>("HitDamage");
    hud.headShot = &pw.w.Get<cf::Image>("HeadShot");
    AddBotContent(w);
}

PlayerCore& ArmedWorld::Ready() {
    PlayerCore& p = Landed();
    cf::World::Scope scope(world());
    // Set on the landed player because the player template leaves both fields out.
    p.shootBloodFX = cf::TemplateRef{kBloodTemplate};
    p.rpgBullet = cf::TemplateRef{kRocketTemplate};
    // One second at kStep is 50 frames.
    w.RunSeconds(1, kStep);
    return p;
}

void ArmedWorld::Draw(std::int32_t slot) {
    // Slots 0 and 1 have their own buttons; other values press Weapon03.
    Tap(slot == 0 ? "Weapon01" : slot == 1 ? "Weapon02" : "Weapon03");
    // Another 45 frames follow the one run by Tap, leaving time for the draw to play out.
    w.RunSeconds(0.9f, kStep);
}

std::string ArmedWorld::Bullets(int slot) {
    return (slot == 0 ? hud().bulletCount01 : hud().bulletCount02)->text;
}

// The weapon id is used directly as an index, which relies on the template listing its models in
// id order.
cf::GameObject& ArmedWorld::Hand(std::int32_t id) { return *player().weapons[static_cast<std::size_t>(id)]; }
cf::GameObject& ArmedWorld::Back(std::int32_t id) { return *player().BackWapons[static_cast<std::size_t>(id)]; }

// The ray passes through the middle pixel of the screen; the integer division drops the half when
// a size is odd.
cf::Ray ArmedWorld::Aim() {
    auto& cam = *player().playerCamera;
    return cam.ScreenPointToRay(glm::vec3(static_cast<float>(cam.pixelWidth() / 2),
                                          static_cast<float>(cam.pixelHeight() / 2), 0));
}

cf::GameObject& ArmedWorld::PutOnAim(const std::string& templatePath, float distance) {
    cf::World::Scope scope(world());
    const cf::Ray ray = Aim();
    glm::vec3 at = ray.GetPoint(distance);
    at.y = kGroundHeight;  // standing on the ground, its body across the ray
    cf::GameObject& o = world().Instantiate(templatePath, at, glm::quat(1, 0, 0, 0));
    // A target that stays where it is put: its agent does not walk it about.
    if (auto* agent = o.GetComponent<cf::NavMeshAgent>()) agent->SetEnabled(false);
    // The body's middle on the ray.
    const glm::vec3 onRay = ray.GetPoint(distance);
    // The object's origin goes 1 below the ray, so the ray crosses it 1 unit up whatever the
    // camera's pitch. The point is taken from the ray again because at.y was replaced by the
    // ground height.
    o.transform().SetPosition(glm::vec3(onRay.x, onRay.y - 1.0f, onRay.z));
    return o;
}

// Returns the name of the state the given layer is in, looked up by layer name so that tests don't
// depend on layer order.
std::string ArmedWorld::Anim(std::string_view layer) {
    auto* a = player().playerAni.get();
    return std::string(a->GetCurrentAnimatorStateInfo(a->GetLayerIndex(layer)).name);
}

}  // namespace game::test
