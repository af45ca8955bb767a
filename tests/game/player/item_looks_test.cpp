// The looks of items and worn equipment: the outline on ground items, the level an item's
// master chooses for every client, and the level model of a worn helmet or armour.
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/items/items.h"
#include "game/player/select_mesh.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// All three looks start hidden, so whichever is visible later was chosen by the level component.
// The LOD group lists the mesh of L1, the one under Helmet_3 and the glass, which gives the test
// one plain renderer, one for the thin outline and one to be left alone.
constexpr const char* kLooked = R"({"name": "Helmet2", "tag": "Helmet", "layer": 8, "components": [
    {"type": "NetworkView"}, {"type": "NetItemData"},
    {"type": "EqiupmemtLevel", "highLevel": true, "Level1": {"ref": "L1"}, "Level2": {"ref": "L2"}, "Level3": {"ref": "L3"}},
    {"type": "LODGroup", "lods": [[{"ref": "L1/Mesh"}, {"ref": "L3/Helmet_3/Mesh"}, {"ref": "Glass"}]]},
    {"type": "BoxCollider"}],
    "children": [
      {"name": "L1", "active": false, "children": [{"name": "Mesh", "components": [{"type": "MeshRenderer", "materials": ["ItemLook"]}]}]},
      {"name": "L2", "active": false},
      {"name": "L3", "active": false, "children": [{"name": "Helmet_3", "children": [
          {"name": "Mesh", "components": [{"type": "MeshRenderer", "materials": ["ItemLook"]}]}]}]},
      {"name": "Glass", "components": [{"type": "MeshRenderer", "materials": ["ItemLook"]}]}]})";

TEST(ItemLooks, OpaqueRenderersTakeTheOutlineAndOnlyThoseUnderHelmet3AThinOne) {
    PlayerWorld pw(Mode::Offline);
    cf::World::Scope scope(pw.world());
    pw.world().content().AddTemplate("GameProps/Props/Helmet2", kLooked);
    auto& item = pw.world().Instantiate("GameProps/Props/Helmet2", glm::vec3(0), glm::quat(1, 0, 0, 0));
    auto* glass = item.FindDescendant("Glass")->GetComponent<cf::MeshRenderer>();
    // Set before the first step, which applies the outline. A queue of 3000 makes the glass count
    // as not opaque, though it started with the same material name as the others.
    glass->material()->SetRenderQueue(3000);
    pw.Step();
    // Returns the material of the look's mesh, not the shader, so that both the shader and its
    // properties can be read from it.
    auto shaderOf = [&](const char* look) {
        return item.FindDescendant(look)->FindDescendant("Mesh")->GetComponent<cf::MeshRenderer>()->material();
    };
    const auto outline = pw.world().Service<cf::RenderService>().FindShader(kOutlineShader);
    ASSERT_TRUE(outline);
    EXPECT_EQ(shaderOf("L1")->shader(), outline);
    EXPECT_NE(glass->material()->shader(), outline);
    // The thin width belongs to renderers below an object named Helmet_3, so the mesh is looked up
    // through that name and not through L3.
    EXPECT_FLOAT_EQ(shaderOf("Helmet_3")->GetFloat("_Outline_Width"), 0.0001f);
    EXPECT_TRUE(item.keptAcrossLoads());
    // A high-level item alone chooses 2 or 3 and shows that look.
    const std::int32_t level = item.GetComponent<EqiupmemtLevel>()->eqiupmemtLevel;
    // The choice between the two levels is not fixed, so the test accepts either and then checks
    // that the look shown agrees with it.
    EXPECT_TRUE(level == 2 || level == 3);
    EXPECT_TRUE(item.FindDescendant(level == 2 ? "L2" : "L3")->activeSelf());
}

TEST(ItemLooks, TheWornLevelFollowsTheMaximumPointsAndAnUnknownMaximumChoosesNothing) {
    struct Case {
        ItemType type;
        float max;
        int shown;  // 0: none changed
    };
    // The same maximum means different things per type: 250 is level 3 for a helmet but unknown
    // for armour, whose level 3 is at 200. An unknown maximum leaves every level hidden.
    for (const Case c : {Case{ItemType::Helmet, 150, 2}, Case{ItemType::Helmet, 250, 3}, Case{ItemType::Armour, 200, 3},
                         Case{ItemType::Armour, 250, 0}}) {
        PlayerWorld pw(Mode::Offline);
        PlayerCore& p = pw.Landed();
        cf::World::Scope scope(pw.world());
        auto& part = pw.world().CreateObject("Part", &p.gameObject());
        // Kept inactive while the component is added and filled in, since the choice is made on
        // enabling. If the part were active, it would run before the type, the levels and the
        // maximum are set.
        part.SetActive(false);
        auto& mesh = part.AddComponent<SelectMesh>();
        mesh.thisType = c.type;
        cf::GameObject* levels[3];
        for (int i = 0; i < 3; ++i) {
            levels[i] = &pw.world().CreateObject("Level" + std::to_string(i + 1), &part);
            levels[i]->SetActive(false);
        }
        mesh.Level1 = levels[0];
        mesh.Level2 = levels[1];
        mesh.Level3 = levels[2];
        (c.type == ItemType::Helmet ? p.hlMaxHp : p.arMaxHp) = c.max;
        part.SetActive(true);  // enabling runs the choice
        // With shown at 0 the comparison is false for all three, so each level must still be
        // hidden.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i]->activeSelf(), c.shown == i + 1) << c.max;
    }
}

}  // namespace
}  // namespace game::test
