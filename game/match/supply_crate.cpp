/*
 * Drops a crate to its landing point, then turns the first touch by a collider tagged
 * PlayerTrigger into pickups. The base class holds the fall, the landing switch and the random
 * draw; the two derived classes drive these from OnFrame and OnTriggerEnter and differ in how the
 * pickups are made. The online class creates and destroys through Net, the offline one directly in
 * the world. Both refuse contacts while the crate falls and set opened_ before drawing.
 */
#include "game/match/supply_crate.h"

#include "engine/core/content.h"
#include "engine/math/smoothing.h"
#include "game/core/plant_reset.h"
#include "game/match/match_names.h"
#include "game/online/net.h"

namespace game {

namespace {
constexpr std::string_view kWeaponPath = "GameProps/Weapons/";
constexpr std::string_view kPropPath = "GameProps/Props/";
constexpr std::size_t kWeaponSlots = 2;
// The two pairs of props and the spots they come out at.
constexpr std::size_t kPropPairs[2][2][2] = {{{3, 5}, {4, 6}}, {{1, 3}, {2, 4}}};

// The rotation a template's root carries, which its pickups keep.
glm::quat TemplateTurn(cf::World& world, const std::string& path) {
    glm::quat turn(1, 0, 0, 0);
    if (!world.HasTemplate(path)) return turn;
    const auto& root = world.content().Template(path);
    if (root.contains("rotation")) {
        cf::LoadContext ctx(world, path);
        // A non-empty result counts as a failed read, and the turn goes back to identity whatever
        // the read left in it.
        if (!cf::FieldCodec<glm::quat>::Read(root["rotation"], turn, ctx).empty()) turn = glm::quat(1, 0, 0, 0);
    }
    return turn;
}
}  // namespace

// ---------------------------------------------------------------- the marker

void ParadropCanvas::OnCreate() { gameObject().Hide(); }

void ParadropCanvas::OnFrame() {
    if (!target || target->pendingDestroy()) {
        gameObject().Hide();
        return;
    }
    const glm::vec3 at = target->transform().position();
    transform().SetPosition({at.x, kHeight, at.z});
}

void ParadropCanvas::Describe(cf::TypeBuilder<ParadropCanvas>& t) { CF_FIELD(t, target); }

// ---------------------------------------------------------------- both crates

void SupplyCrate::OnStart() {
    // A later crate takes the marker over.
    if (auto* marker = ParadropCanvas::Instance()) {
        marker->gameObject().Show();
        marker->target = &gameObject();
    }
}

// The exact comparison relies on MoveTowards ending on the target itself, not just near it.
bool SupplyCrate::Falling() const { return moveTo && transform().position() != moveTo->transform().position(); }

bool SupplyCrate::Fall() {
    if (!Falling()) return false;
    // At speed 10 a frame of 0.02 s moves the crate 0.2 units. The frame that arrives still
    // returns true, so the landing switch follows one frame later.
    transform().SetPosition(
        cf::MoveTowards(transform().position(), moveTo->transform().position(), dropSpeed * world().time().deltaTime));
    return true;
}

void SupplyCrate::ShowLanded() {
    // Child order in the crate's template matters: 0 is hidden as the parachute, 1 is shown as the
    // landing effect.
    if (cf::GameObject* parachute = gameObject().child(0)) parachute->Hide();
    if (cf::GameObject* landed = gameObject().child(1)) landed->Show();
}

glm::vec3 SupplyCrate::SpotPosition(std::size_t spot) const {
    return spot < weaponsPos.size() && weaponsPos[spot] ? weaponsPos[spot]->transform().position() : transform().position();
}

// Each Drop points into weapons or props, so those lists must stay unchanged while the result is
// used.
std::vector<SupplyCrate::Drop> SupplyCrate::DrawContents() {
    std::vector<Drop> out;
    auto& random = world().random();
    if (!weapons.empty())
        for (std::size_t slot = 0; slot < kWeaponSlots; ++slot) out.push_back({&weapons[random.PickIndex(weapons.size())], slot, true});
    // The pair is drawn once for both props: 0 gives props 3 and 4 at spots 5 and 6, 1 gives props
    // 1 and 2 at spots 3 and 4. With three props listed, pair 0 yields nothing.
    for (const auto& [prop, spot] : kPropPairs[random.Range(0, 2)])
        if (prop < props.size()) out.push_back({&props[prop], spot, false});
    return out;
}

void SupplyCrate::Describe(cf::TypeBuilder<SupplyCrate>& t) {
    CF_FIELD(t, dropSpeed);
    CF_FIELD(t, weapons);
    CF_FIELD(t, props);
    CF_FIELD(t, weaponsPos);
    CF_FIELD(t, moveTo);
}

// ---------------------------------------------------------------- online

void Paradrop::OnFrame() {
    if (Fall() || particleActive) return;
    ShowLanded();
    particleActive = true;
}

void Paradrop::OnTriggerEnter(cf::Collider& other) {
    if (opened_ || Falling() || other.gameObject().tag() != "PlayerTrigger") return;
    auto& net = Net(world());
    if (net.InRoom() && !net.IsMasterClient()) return;
    opened_ = true;
    std::size_t made = 0;
    for (const Drop& d : DrawContents()) {
        if (d.item->empty()) continue;
        const std::string path = std::string(d.weapon ? kWeaponPath : kPropPath) + LeafName(d.item->path);
        if (cf::GameObject* item = net.Instantiate(path, SpotPosition(d.spot), TemplateTurn(world(), path), true)) {
            item->AddComponent<PlantReset>();
            ++made;
        }
    }
    const glm::vec3 at = transform().position();
    world().Log("items").info("supply crate at ({:.0f}, {:.0f}, {:.0f}) opened: {} item(s)", at.x, at.y, at.z, made);
    const auto* view = GetComponent<NetworkView>();
    if (!view || view->IsMine()) net.Destroy(gameObject());
}

void Paradrop::Describe(cf::TypeBuilder<Paradrop>& t) {
    t.Base<SupplyCrate>();
    CF_FIELD(t, particleActive);
}

// ---------------------------------------------------------------- offline

void ParadropOffline::OnFrame() {
    if (!Fall()) ShowLanded();
}

void ParadropOffline::OnTriggerEnter(cf::Collider& other) {
    if (opened_ || Falling() || other.gameObject().tag() != "PlayerTrigger") return;
    opened_ = true;
    std::size_t made = 0;
    for (const Drop& d : DrawContents()) {
        // The world's Instantiate returns a reference, so there is no null to test afterwards; a
        // missing template has to be skipped beforehand.
        if (d.item->empty() || !world().HasTemplate(d.item->path)) continue;
        cf::GameObject& item = world().Instantiate(d.item->path);
        item.transform().SetPosition(SpotPosition(d.spot));
        item.AddComponent<PlantReset>();
        ++made;
    }
    world().Log("items").info("supply crate opened: {} item(s)", made);
    // The crate goes last because the drops point into its own lists.
    world().Destroy(gameObject());
}

}  // namespace game
