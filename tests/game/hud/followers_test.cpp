// The map camera over its target, the fog layer below it and the strip to the safe zone.
#include <cmath>

#include "engine/math/rotation.h"
#include "engine/math/vector.h"
#include "game/hud/followers.h"
#include "tests/game/hud/hud_fixture.h"

namespace game::test {
namespace {

// Look sits 1.6 above Body at height 40, so it stands at 41.6, and Body's turn about the vertical
// axis does not move it. The line's mesh is 10 units long, so a scale of 5 spans 50.
constexpr const char* kMapScene = R"({"objects": [
    {"name": "Body", "position": [100, 40, -50], "rotation": [0, 30, 0], "children": [{"name": "Look", "position": [0, 1.6, 0]}]},
    {"name": "MapCamera", "components": [{"type": "MiniMapCamera", "DirIcon": {"ref": "MapCamera/Icon"}}],
     "children": [{"name": "Icon"}]},
    {"name": "Fog", "components": [{"type": "WuXiaoControl"}]},
    {"name": "Line", "components": [{"type": "MeshRenderer", "boundsSize": [10, 0, 10], "materials": ["MapLine"]},
                                    {"type": "MapLine"}]}]})";

// The step after loading lets the components set themselves up before a test touches them.
class MapWorld : public HudWorld {
public:
    MapWorld() {
        w.Load(kMapScene);
        Step();
    }
    MapLine& line() { return w.Get<MapLine>("Line"); }
};

TEST(MapLine, PlacesAStripFromStartToEndWithItsBearingAndTiling) {
    struct Case {
        glm::vec3 start, end;
        float bearing;
    };
    // Bearings run clockwise from +z, so +x is 90. For the first case the plan length is 50 and
    // asin(40 / 50) is 53.13 degrees, giving 36.87. The values are not brought into one range:
    // west is -90, while south-west is 225.
    const Case cases[] = {
        {{0, 5, 0}, {30, 9, 40}, 90 - glm::degrees(std::asin(0.8f))},
        {{0, 0, 0}, {0, 0, -20}, 180},   // due south
        {{0, 0, 0}, {-20, 0, 0}, -90},   // due west
        {{0, 0, 0}, {20, 0, 0}, 90},     // due east
        {{5, 0, 5}, {-5, 0, -5}, 225},   // south-west
        {{3, 1, 3}, {3, 7, 3}, 0},       // one vertical: no direction, bearing 0
    };
    MapWorld m;
    // One line object is reused throughout, so each call also has to replace all that the case
    // before it left behind.
    for (const auto& c : cases) {
        auto& line = m.line();
        line.SetLine(c.start, c.end, 200, 1);
        EXPECT_NEAR(line.rotation.y, c.bearing, 1e-3) << c.end.x << ", " << c.end.z;
        const glm::vec3 at = line.transform().position();
        // Matters for the last case, whose plan length is zero: a division by it would put NaN
        // into the position.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    }
    auto& line = m.line();
    line.SetLine({0, 5, 0}, {30, 9, 40}, 200, 1);
    // The length is measured in plan: 30 and 40 give 50, and the height difference of 4 does not
    // count.
    EXPECT_FLOAT_EQ(line.CalLineLong(), 50);
    // The z scale is the length over the mesh size, 50 / 10 = 5.
    EXPECT_TRUE(cf::ApproxEqual(line.transform().localScale(), glm::vec3(10, 0.05f, 5)));
    // Halfway between the ends in x and z, but at the start's height of 5 rather than the mean of
    // 7.
    EXPECT_TRUE(cf::ApproxEqual(line.transform().position(), glm::vec3(15, 5, 20)));
    EXPECT_TRUE(cf::ApproxEqual(line.material->mainTextureScale(), glm::vec2(1, 0.5f)));
    // The object is turned half a circle beyond the bearing: 36.87 + 180 = 216.87.
    EXPECT_NEAR(line.transform().eulerAngles().y, 216.87f, 1e-2);
    EXPECT_TRUE(line.isMove);
    // The renderer draws this component's own material, not the content's shared one.
    EXPECT_EQ(line.GetComponent<cf::Renderer>()->material(), line.material);
}

TEST(MapLine, TheCollapseDrawsNothingKeepsItsTilingAndTheTextureKeepsScrolling) {
    MapWorld m;
    auto& line = m.line();
    line.SetLine({0, 5, 0}, {30, 9, 40}, 200, 1);
    // A width and tiling of zero collapse the strip. Its x and z scale become 0, while the
    // thickness and the tiling of the previous call remain.
    line.SetLine(glm::vec3(0), glm::vec3(1), 0, 0);
    EXPECT_TRUE(cf::ApproxEqual(line.transform().localScale(), glm::vec3(0, 0.05f, 0)));
    EXPECT_TRUE(cf::ApproxEqual(line.material->mainTextureScale(), glm::vec2(1, 0.5f)));
    const float before = line.material->mainTextureOffset().y;
    m.Step(3);
    // Each step lowers the offset by 0.01, even for a collapsed strip.
    EXPECT_NEAR(line.material->mainTextureOffset().y, before - 0.03f, 1e-5);
    // At the restart offset the scroll begins again from one step.
    line.material->SetMainTextureOffset(line.resetOffset);
    m.Step();
    EXPECT_TRUE(cf::ApproxEqual(line.material->mainTextureOffset(), glm::vec2(0)));
}

TEST(MapFollowers, TheMapCameraHoldsStillOnTheBigMapAndTheFogHangsBelowItsTarget) {
    MapWorld m;
    auto& cam = m.w.Get<MiniMapCamera>("MapCamera");
    auto& fog = m.w.Get<WuXiaoControl>("Fog");
    EXPECT_FLOAT_EQ(fog.highOffset, 1050);
    cf::GameObject& look = m.w.Find("Body/Look");
    // Both followers are given the same target and pick it up in the next step.
    cam.target = &look;
    fog.targetMove = &look;
    m.Step();
    EXPECT_TRUE(cf::ApproxEqual(cam.transform().position(), glm::vec3(100, 250, -50)));
    // The icon turns against the body's heading about the view axis.
    EXPECT_LT(cf::Angle(m.w.Find("MapCamera/Icon").transform().rotation(), cf::Euler(0, 0, -30)), 1e-2);
    // The offset is subtracted from the target's height: 41.6 - 1050 = -1008.4.
    EXPECT_TRUE(cf::ApproxEqual(fog.transform().position(), glm::vec3(100, 41.6f - 1050, -50)));
    // The body is moved only after the flag is set. The camera must therefore stay at its old
    // place, while the fog, which has no such flag, goes along and uses the new offset of 140 at
    // once.
    cam.isBigMap = true;
    fog.highOffset = 140;
    m.w.Find("Body").transform().SetPosition({300, 40, 0});
    m.Step();
    EXPECT_TRUE(cf::ApproxEqual(cam.transform().position(), glm::vec3(100, 250, -50)));
    EXPECT_TRUE(cf::ApproxEqual(fog.transform().position(), glm::vec3(300, 41.6f - 140, 0)));
}

}  // namespace
}  // namespace game::test
