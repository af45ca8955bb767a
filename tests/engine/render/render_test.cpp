/*
 * Loads small scenes from JSON text, runs frames, and checks what cameras see, draw and leave in
 * their textures. Visibility is worked out while a frame runs, so most tests change something, run
 * frames and then ask the renderers. Small components defined here log the callbacks they get or
 * take part in the drawing themselves. Other tests need no frame: they cover textures, PNG coding
 * and the sprite tables, which a world reads from its data directory. Tests on the shared fixture
 * use a 1000 x 500 display, and the expected pixel positions depend on that size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/content.h"
#include "engine/math/rotation.h"
#include "engine/presentation/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_service.h"
#include "engine/render/view.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// Keeps the callbacks in the order they came, so a test can tell one change of visibility from a
// repeated report.
class Seen : public Component {
public:
    std::vector<std::string> events;
    void OnBecameVisible() { events.push_back("visible"); }
    void OnBecameInvisible() { events.push_back("invisible"); }
};

// Logs the three camera callbacks in one list, which shows their order. The texture pointers are
// those of the latest image pass; they are borrowed, not owned.
class Effect : public Component {
public:
    std::vector<std::string> events;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    void OnPreRender() { events.push_back("pre"); }
    void OnPostRender() { events.push_back("post"); }
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) {
        events.push_back("image");
        source = &src;
        destination = &dst;
    }
};

class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        // Types have to be registered before a scene names them, so this runs ahead of any Load in
        // the tests.
        RegisterPresentationTypes(w.world());
        w.Register<Seen, Effect>();
        w->Service<Display>().SetResolution(1000, 500, true);
    }
    RenderService& render() { return w->Service<RenderService>(); }
    TestWorld w;
};

TEST_F(Rendering, RendererHearsWhenTheOnlyCameraTurnsAwayAndBack) {
    w.Load(R"({"objects": [{"name": "Eye", "components": [{"type": "Camera"}]},
                           {"name": "Box", "position": [0, 0, 20], "components": [{"type": "MeshRenderer"}, {"type": "Seen"}]}]})");
    auto& seen = w.Get<Seen>("Box");
    w.RunFrames(1);
    EXPECT_TRUE(w.Get<MeshRenderer>("Box").isVisible());
    w.Find("Eye").transform().SetRotation(Euler(0, 180, 0));
    // Two frames pass while the camera looks away, yet one "invisible" is expected: the callback
    // marks a change and is not repeated while the state lasts.
    w.RunFrames(2);
    w.Find("Eye").transform().SetRotation(Euler(0, 0, 0));
    w.RunFrames(1);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"visible", "invisible", "visible"}));
    // No frame runs between this and the checks below, so disabling a renderer must report it as
    // invisible straight away.
    w.Get<MeshRenderer>("Box").SetEnabled(false);
    EXPECT_EQ(seen.events.back(), "invisible");
    EXPECT_FALSE(w.Get<MeshRenderer>("Box").isVisible());
}

TEST_F(Rendering, LayerCullDistanceHidesWhatLiesBeyondIt) {
    // The tree stands straight ahead, where depth along the view and distance from the eye are the
    // same, so planar and spherical culling must agree. With a limit of 50 a tree at 45 shows and
    // one at 60 does not; raising the limit to 70 brings the latter back.
    const struct {
        float distance;  // for layer 9; 0 means the far plane
        bool spherical;
        float z;
        bool visible;
    } cases[] = {{0, false, 60, true},  {50, false, 60, false}, {50, false, 45, true},
                 {50, true, 45, true},  {50, true, 60, false},  {70, false, 60, true}};
    for (const auto& c : cases) {
        TestWorld t;
        RegisterPresentationTypes(t.world());
        t.Load(R"({"objects": [{"name": "Eye", "components": [{"type": "Camera"}]},
                               {"name": "Tree", "layer": 9, "components": [{"type": "MeshRenderer"}]}]})");
        t.Find("Tree").transform().SetPosition(Vec3(0, 0, c.z));
        auto& cam = t.Get<Camera>("Eye");
        std::array<float, 32> d{};
        d[9] = c.distance;
        cam.SetLayerCullDistances(d);
        cam.layerCullSpherical = c.spherical;
        // Had the camera kept a reference to this array, layer 9 would now be cut at 1 and the
        // trees expected to show would vanish.
        d[9] = 1;  // the camera keeps what it was handed
        t.RunFrames(1);
        EXPECT_EQ(t.Get<MeshRenderer>("Tree").isVisible(), c.visible)
            << "distance " << c.distance << (c.spherical ? " spherical" : " planar") << " at z " << c.z;
    }
}

TEST_F(Rendering, CullingMaskAndDisabledCamerasSeeNothing) {
    // A mask holds one bit for each layer. The value 1 is layer 0 alone, so Rock passes, while
    // Item on layer 8 would need bit 256.
    w.Load(R"({"objects": [{"name": "Eye", "components": [{"type": "Camera", "cullingMask": 1}]},
                           {"name": "Item", "layer": 8, "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]},
                           {"name": "Rock", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]}]})");
    w.RunFrames(1);
    EXPECT_FALSE(w.Get<MeshRenderer>("Item").isVisible());
    EXPECT_TRUE(w.Get<MeshRenderer>("Rock").isVisible());
    // Rock was visible after the previous frame. With the sole camera off, the next frame must
    // clear that and not leave the old answer standing.
    w.Get<Camera>("Eye").SetEnabled(false);
    w.RunFrames(1);
    EXPECT_FALSE(w.Get<MeshRenderer>("Rock").isVisible());
}

TEST_F(Rendering, ScreenPointsAndRaysAgreeWithTheProjection) {
    w.Load(R"({"objects": [{"name": "Main", "tag": "MainCamera", "position": [0, 2, 0],
                            "components": [{"type": "Camera", "fieldOfView": 60}]},
                           {"name": "Map", "position": [0, 250, 0], "rotation": [90, 0, 0],
                            "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 300}]}]})");
    Camera* main = Camera::Main(w.world());
    ASSERT_EQ(main, &w.Get<Camera>("Main"));
    // The point is level with the camera and 10 ahead, so it lands in the middle of the 1000 x 500
    // screen. The z of a screen point is the depth in world units.
    const Vec3 centre = main->WorldToScreenPoint(Vec3(0, 2, 10));
    EXPECT_NEAR(centre.x, 500, 1e-3);
    EXPECT_NEAR(centre.y, 250, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    const Vec3 p(3, 4, 25);
    const Vec3 s = main->WorldToScreenPoint(p);
    const Ray ray = main->ScreenPointToRay(s);
    // The ray is followed for exactly the distance between its origin and p, so it comes back to p
    // if its direction is right.
    const Vec3 back = ray.GetPoint(glm::length(p - ray.origin));
    EXPECT_NEAR(glm::length(back - p), 0, 1e-3);
    EXPECT_NEAR(glm::length(main->ScreenToWorldPoint(s) - p), 0, 1e-3);
    // The map camera looks straight down: screen up is world +z.
    const Vec3 m = w.Get<Camera>("Map").WorldToScreenPoint(Vec3(0, 0, 150));
    EXPECT_NEAR(m.x, 500, 1e-3);
    // An orthographic size of 300 is half the view's height, shown on 250 pixels. A point 150 up
    // the screen is therefore 150 / 300 x 250 = 125 pixels above the middle, at 375. Its depth is
    // the camera's height of 250.
    EXPECT_NEAR(m.y, 375, 1e-3);
    EXPECT_NEAR(m.z, 250, 1e-3);
}

TEST_F(Rendering, SharedMaterialsAreCommonAndTheRendererCopyIsItsOwn) {
    auto shared = std::make_shared<Material>(render().FindShader("Standard"), "Line");
    render().AddMaterial("Line", shared);
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Line"]}]},
                           {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Line"]}]}]})");
    auto& a = w.Get<MeshRenderer>("A");
    auto& b = w.Get<MeshRenderer>("B");
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    // Asking for material() gives this renderer a copy of its own, while sharedMaterial() returns
    // the common one. Edits to the copy must not reach the shared material or the other renderer,
    // which the scale and offset checks below confirm.
    auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own) << "one copy, made once";
    own->SetMainTextureScale(Vec2(1, 0.5f));
    own->SetMainTextureOffset(Vec2(0, -0.01f));
    EXPECT_EQ(own->mainTextureScale(), Vec2(1, 0.5f));
    EXPECT_EQ(own->mainTextureOffset(), Vec2(0, -0.01f));
    EXPECT_EQ(shared->mainTextureScale(), Vec2(1, 1));
    EXPECT_EQ(b.sharedMaterial()->mainTextureOffset(), Vec2(0, 0));
    EXPECT_EQ(render().FindShader("Tarn/ImageEffect/Occlusion"), nullptr);
    // A missing shader is an ordinary null result, but a scene naming an unknown material fails to
    // load.
    EXPECT_THROW(w.Load(R"({"objects": [{"name": "C", "components": [{"type": "MeshRenderer", "materials": ["Nope"]}]}]})"),
                 LoadError);
}

TEST_F(Rendering, CameraStepsRunAroundItsDrawAndTheEffectPassGetsAPooledSource) {
    w.Load(R"({"objects": [{"name": "Main", "components": [{"type": "Camera"}, {"type": "Effect"}]},
                           {"name": "Helper", "active": true, "components": [{"type": "Camera", "targetTexture": "depth",
                             "targetWidth": 64, "targetHeight": 32, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0]}]}]})");
    w.Get<Camera>("Helper").SetEnabled(false);
    auto& fx = w.Get<Effect>("Main");
    w.RunFrames(2);
    // Two frames give the same three steps twice. The image pass comes after the post-render step.
    EXPECT_EQ(fx.events, (std::vector<std::string>{"pre", "post", "image", "pre", "post", "image"}));
    ASSERT_TRUE(fx.source && fx.destination);
    EXPECT_TRUE(fx.source->temporary());
    EXPECT_EQ(fx.source->width(), 1000);
    // Two frames needed a source texture and one was made, so it went back to the pool in between.
    // None may still be lent out when the frame is over, or the pool would have to grow.
    EXPECT_EQ(render().temporariesMade(), 1u) << "the pool hands the same texture out every frame";
    EXPECT_EQ(render().temporariesInUse(), 0u);
    // A disabled camera draws only when asked, here with a replacement shader that is not there.
    auto& helper = w.Get<Camera>("Helper");
    // Drawing must count with a null shader as well, so the two calls below are both expected to
    // add one, although the camera is disabled.
    const auto before = helper.target()->renderCount();
    helper.RenderWithShader(render().FindShader("Hidden/Camera-DepthNormalTexture"), "");
    helper.RenderWithShader(nullptr, "");
    EXPECT_EQ(helper.target()->renderCount(), before + 2);
    EXPECT_EQ(render().records().back().shader, "");
    EXPECT_EQ(helper.target()->ReadPixels().GetPixel(3, 3).a, 0) << "an empty view clears to transparent black";
}

// The see-through effect as the game builds it: a hidden helper camera renders chosen layers
// into a pooled texture before the main camera draws, and the image pass copies the frame
// through a material that receives that texture.
class SeeThrough : public Component {
public:
    int cullingMask = 0;
    // Borrowed from the pool in OnPreRender and given back at the end of OnRenderImage. The
    // pointer is left set after that, and the test below reads the picture through it between
    // frames.
    RenderTexture* depthMap = nullptr;
    std::shared_ptr<Material> material;
    int blits = 0;
    // Finds the helper by the name of the child object, so the first call creates it and later
    // ones reuse it. The settings inside the inner branch are made once, when the camera is added;
    // those that follow the main camera are copied in OnPreRender.
    Camera& Helper() {
        GameObject* child = gameObject().FindChild("Occlusion Camera");
        if (!child) child = &world().CreateObject("Occlusion Camera", &gameObject());
        auto* cam = child->GetComponent<Camera>();
        if (!cam) {
            cam = &child->AddComponent<Camera>();
            // A disabled camera does not draw by itself. Left enabled, it would add a draw of its
            // own to the one OnPreRender asks for.
            cam->SetEnabled(false);
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = {0, 0, 0, 0};
            cam->renderingPath = RenderingPath::VertexLit;
            cam->allowHDR = false;
            cam->useOcclusionCulling = false;
        }
        return *cam;
    }
    // Runs before the main camera draws, so the depth map is ready by the time of the image pass.
    // The helper is a child of the main camera's object and takes its pose from there; the
    // projection settings have to be copied by hand.
    void OnPreRender() {
        auto& rs = world().Service<RenderService>();
        const auto& d = world().Service<Display>();
        depthMap = &rs.GetTemporary(d.width(), d.height(), 16);
        auto* main = GetComponent<Camera>();
        main->depthTextureMode = depth_texture::kDepthNormals;
        Camera& helper = Helper();
        helper.fieldOfView = main->fieldOfView;
        helper.orthographic = main->orthographic;
        helper.nearClipPlane = main->nearClipPlane;
        helper.farClipPlane = main->farClipPlane;
        helper.cullingMask = cullingMask;
        // Set anew each time, because the pool makes no promise here to lend the same texture
        // again. The mask above is also passed on in each frame, so a change to cullingMask shows
        // in the next one.
        helper.SetTargetTexture(depthMap);
        helper.RenderWithShader(rs.FindShader("Hidden/Camera-DepthNormalTexture"), "");
    }
    // Relies on OnPreRender having run in the same frame, since depthMap is used without a check.
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) {
        auto& rs = world().Service<RenderService>();
        // Made on first use and kept. The shader may be null, and the material is built all the
        // same.
        if (!material) material = std::make_shared<Material>(rs.FindShader("Tarn/ImageEffect/Occlusion"));
        material->SetTexture("_DepthMap", depthMap->shared_from_this());
        material->SetFloat("_Intensity", 1);
        material->SetVector("_Tiling", Vec4(1, 1, 0, 0));
        rs.Blit(src, &dst, material.get());
        ++blits;
        // Released last, after the blit that reads it through the material. Given back any
        // earlier, the pool could lend it out again while it is still needed.
        rs.ReleaseTemporary(*depthMap);
    }
    static void Describe(TypeBuilder<SeeThrough>& t) { CF_FIELD(t, cullingMask); }
};

TEST_F(Rendering, SeeThroughEffectRendersItsHelperIntoAPooledTextureEachFrame) {
    w.Register<SeeThrough>();
    w.Load(R"({"objects": [{"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "SeeThrough"}]},
                           {"name": "Player", "layer": 13, "position": [0, 0, 10], "components": [{"type": "MeshRenderer"}]}]})");
    auto& fx = w.Get<SeeThrough>("Main");
    w.RunFrames(3);
    EXPECT_EQ(fx.blits, 3);
    EXPECT_EQ(w.Find("Main").childCount(), 1u) << "one helper camera, found again every frame";
    EXPECT_EQ(render().temporariesInUse(), 0u);
    // Three frames with two textures each would make six if either one were not given back.
    EXPECT_EQ(render().temporariesMade(), 2u) << "the effect's source and the depth map, reused every frame";
    EXPECT_EQ(fx.material->shader(), nullptr) << "the effect's shader is not in the content: the copy has no effect";
    // The display is 1000 x 500, so this is the middle pixel, where the player stands straight
    // ahead. The mask is still 0 and lets no layer through.
    const Texture2D& depth = fx.depthMap->ReadPixels();
    EXPECT_EQ(depth.GetPixel(500, 250).a, 0) << "an empty mask leaves the depth map transparent black";
    // Bit 13 matches the player's layer. One more frame is needed, as the depth map is filled
    // while drawing.
    fx.cullingMask = 1 << 13;
    w.RunFrames(1);
    EXPECT_GT(fx.depthMap->ReadPixels().GetPixel(500, 250).a, 0) << "the player shows in the depth map";
}

TEST_F(Rendering, TopDownPictureShowsGroundAndMarkersAndSavesAsPng) {
    // The ground is split at x = 0: height -5 on the left, which is expected to come out as water,
    // and 50 on the right, expected as land.
    render().SetGround({[](float x, float, float& h) {
                            h = x < 0 ? -5.0f : 50.0f;
                            return true;
                        },
                        0, 100, 0, 0});
    w.Load(R"({"objects": [{"name": "Map", "position": [0, 250, 0], "rotation": [90, 0, 0],
                            "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 100,
                                           "targetTexture": "minimap", "targetWidth": 64, "targetHeight": 64,
                                           "clearFlags": "SolidColor"}]},
                           {"name": "Me", "position": [50, 0, 50], "components": [{"type": "MapMarker", "color": "#FF0000", "size": 6}]}]})");
    w.RunFrames(1);
    RenderTexture* rt = w.Get<Camera>("Map").target();
    ASSERT_TRUE(rt);
    const Texture2D& px = rt->ReadPixels();
    // The view is 200 units wide on 64 pixels, 3.125 units each. Pixel 5 is near x = -83 and pixel
    // 58 near x = 83, one on either side of the shore. The marker at (50, 50) is at (50 + 100) /
    // 3.125 = 48 both ways.
    const Color water = px.GetPixel(5, 32), land = px.GetPixel(58, 32), marker = px.GetPixel(48, 48);
    EXPECT_GT(water.b, water.g);
    EXPECT_GT(land.g, land.b);
    EXPECT_EQ(marker.r, 1.0f);
    EXPECT_EQ(marker.g, 0.0f);
    TempDir dir;
    ASSERT_TRUE(rt->SavePNG(dir / "map.png"));
    std::ifstream in(dir / "map.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = Texture2D::FromPNG(bytes);
    ASSERT_TRUE(back);
    // The file is read back and decoded, so this covers both saving and loading without loss.
    EXPECT_EQ(back->pixels(), px.pixels());
}

TEST(Textures, BilinearSamplingUsesTexelCentresAndClampsAtTheEdges) {
    Texture2D t(2, 1);
    t.SetPixel(0, 0, {0, 0, 0, 1});
    t.SetPixel(1, 0, {1, 0, 0, 1});
    // With two texels the centres are at u = 0.25 and 0.75. Halfway between them, at 0.5, the red
    // is 0.5; beyond either centre the nearer texel's value holds, even for -3 and 7.
    const struct {
        float u;
        float red;
    } cases[] = {{0.0f, 0}, {0.25f, 0}, {0.5f, 0.5f}, {0.75f, 1}, {1.0f, 1}, {-3.0f, 0}, {7.0f, 1}};
    for (const auto& c : cases) EXPECT_NEAR(t.GetPixelBilinear(c.u, 0.5f).r, c.red, 1e-6) << "u " << c.u;
    const auto png = t.EncodeToPNG();
    EXPECT_TRUE(HasPngSignature(png));
    auto back = Texture2D::FromPNG(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), t.pixels());
    std::string error;
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    // Bytes that are no PNG give an empty result and a message, not an exception.
    EXPECT_FALSE(Texture2D::FromPNG(junk, &error));
    EXPECT_FALSE(error.empty());
}

TEST(RenderTables, SpriteTableGivesSpritesAndArraysAndFailsNamingTheEntry) {
    TempDir dir;
    World::Options o;
    o.dataDir = dir.path();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a world reads it.
    std::ofstream(dir / "sprites.json") << R"({"sprites": {"Icon": {"colour": "#ff0000", "label": "FST"}, "Big": {"size": [128, 64]}},
                                               "tables": {"Hud.Weapons": ["Icon", "Big", "Icon"]}})";
    {
        World w(o);
        auto& rs = w.Service<RenderService>();
        auto icon = rs.FindSprite("Icon");
        ASSERT_TRUE(icon);
        // Icon states no size and gets 64 x 64, while Big below keeps its own 128 x 64.
        EXPECT_EQ(icon->rect, Vec4(0, 0, 64, 64)) << "a placeholder";
        EXPECT_EQ(icon->colour.r, 1);
        EXPECT_EQ(icon->label, "FST");
        const auto* table = rs.SpriteTable("Hud.Weapons");
        ASSERT_TRUE(table);
        ASSERT_EQ(table->size(), 3u);
        EXPECT_EQ((*table)[1]->rect, Vec4(0, 0, 128, 64));
        // The table names Icon twice, and both places must hold the very same sprite, not an equal
        // copy.
        EXPECT_EQ((*table)[2], icon);
        EXPECT_EQ(rs.SpriteTable("Nope"), nullptr);
    }
    // Each text breaks one rule, and the message is a part that the error must contain. Entries
    // are counted from 0, so "B", the second name in its table, is entry 1.
    const struct {
        const char* table;
        const char* message;
    } bad[] = {
        {R"({"sprites": {"A": {"size": [0, 4]}}})", "sprite \"A\": \"size\""},
        {R"({"sprites": {"A": {"colour": "red"}}})", "sprite \"A\": \"colour\""},
        {R"({"sprites": {"A": {}}, "tables": {"T": ["A", "B"]}})", "table \"T\": entry 1 names no sprite (\"B\")"},
        {R"({"sprite": {}})", "unknown entry \"sprite\""},
    };
    for (const auto& c : bad) {
        std::ofstream(dir / "sprites.json") << c.table;
        // A new world for each text, as the table is read from the file just written. Creating the
        // service is inside the try block with the lookup, so an error from either is caught.
        World w(o);
        try {
            w.Service<RenderService>().FindSprite("A");
            // Reached if nothing was thrown, which would mean the faulty table was taken without
            // complaint.
            ADD_FAILURE() << "accepted " << c.table;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RenderTables, TheContentsSpriteTablesLoad) {
    TestWorld w;
    const auto* weapons = w->Service<RenderService>().SpriteTable("MatchHudPanel.Weapons");
    ASSERT_TRUE(weapons);
    // The number follows the content: adding or removing entries in that table means changing it
    // here too.
    EXPECT_EQ(weapons->size(), 99u);
}

// Puts the object named "Item" on layer 8 while its camera draws, and back on layer 0 after.
class LayerWhileDrawing : public Component {
public:
    // The result of Find is used unchecked, so a scene with this component must contain an object
    // named "Item".
    void OnPreRender() { world().Find("Item")->SetLayer(8); }
    void OnPostRender() { world().Find("Item")->SetLayer(0); }
};

TEST_F(Rendering, EachCameraSeesTheLayersItsOwnRenderStepsLeave) {
    struct Case {
        int swapperMask, laterMask;
        bool visible;
        const char* what;
    };
    // Layer 8 is bit 256. In the first case the swapping camera draws while the item is on layer
    // 8, and sees it. In the second its own mask is empty, and the later camera looks for layer 8
    // after the item has gone back to layer 0, so nobody sees it.
    const Case cases[] = {
        {256, 256, true, "the swapping camera sees the layer its pre-render step set"},
        {0, 256, false, "a later camera sees the layer the post-render step restored"},
    };
    for (const auto& c : cases) {
        TestWorld t;
        RegisterPresentationTypes(t.world());
        t.Register<LayerWhileDrawing>();
        t->Service<Display>().SetResolution(1000, 500, true);
        // The depth values order the cameras: Swapper at 0 draws, with both of its steps, before
        // Later at 1.
        t.Load(R"({"objects": [{"name": "Swapper", "components": [{"type": "Camera", "depth": 0, "cullingMask": )" +
               std::to_string(c.swapperMask) + R"(}, {"type": "LayerWhileDrawing"}]},
                           {"name": "Later", "components": [{"type": "Camera", "depth": 1, "cullingMask": )" +
               std::to_string(c.laterMask) + R"(}]},
                           {"name": "Item", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]}]})");
        t.RunFrames(2);
        EXPECT_EQ(t.Get<MeshRenderer>("Item").isVisible(), c.visible) << c.what;
    }
}

// Hundreds of renderers over a wide area, seen by a perspective camera with cull distances,
// one with spherical cull distances and a top-down orthographic one, all moving; between
// frames renderers move (alone and with their parent), change layer and box, and are
// switched off and on. After every frame each renderer is visible exactly when some camera's
// test of its own box says so, and each camera's count of what it drew agrees.
TEST_F(Rendering, WhatEachRendererIsSeenByMatchesTestingItsOwnBoxThroughMovesAndChanges) {
    // A fixed seed repeats the same run, so a failing frame can be reproduced.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The scene is put together as text. The Map's mask of -33 has all bits set except 32, so it
    // sees all layers but layer 5.
    std::string objects = R"({"name": "Wide", "components": [{"type": "Camera", "fieldOfView": 70, "farClipPlane": 300}]},
        {"name": "Round", "components": [{"type": "Camera", "depth": 1, "farClipPlane": 250, "layerCullSpherical": true}]},
        {"name": "Map", "rotation": [90, 0, 0], "components": [{"type": "Camera", "depth": 2, "orthographic": true,
            "orthographicSize": 60, "cullingMask": -33}]},
        {"name": "Mover", "children": [)";
    // The first 20 renderers are children of Mover and move along with it; the other 580 stand
    // alone.
    constexpr int kCarried = 20, kLoose = 580;
    auto renderer = [&](int i) {
        // One in 50 is 150 wide, 12 of the 600, so that very large boxes are tested beside small
        // ones.
        const float size = i % 50 == 0 ? 150.0f : uniform(0.2f, 20.0f);
        return "{\"name\": \"R" + std::to_string(i) + "\", \"layer\": " + std::to_string(i % 8) + ", \"position\": [" +
               std::to_string(uniform(-500, 500)) + ", " + std::to_string(uniform(-20, 40)) + ", " +
               std::to_string(uniform(-500, 500)) + "], \"components\": [{\"type\": \"MeshRenderer\", \"boundsSize\": [" +
               std::to_string(size) + ", " + std::to_string(uniform(0.2f, 30.0f)) + ", " + std::to_string(size * 0.5f) +
               "]}]}";
    };
    for (int i = 0; i < kCarried; ++i) objects += (i ? ", " : "") + renderer(i);
    objects += "]}";
    for (int i = kCarried; i < kCarried + kLoose; ++i) objects += ", " + renderer(i);
    w.Load("{\"objects\": [" + objects + "]}");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < kCarried + kLoose; ++i)
        renderers.push_back(&w.Get<MeshRenderer>(i < kCarried ? "Mover/R" + std::to_string(i) : "R" + std::to_string(i)));
    std::vector<Camera*> cameras{&w.Get<Camera>("Wide"), &w.Get<Camera>("Round"), &w.Get<Camera>("Map")};
    // The index is the layer and 0 means the far plane: layer 2 is cut at 60 and layer 3 at 150,
    // and layers past the end of the array are not listed. The Round camera below cuts layer 1 at
    // 80, measured as a sphere.
    const float wideDistances[] = {0, 0, 60, 150};
    cameras[0]->SetLayerCullDistances(wideDistances);
    const float roundDistances[] = {0, 80};
    cameras[1]->SetLayerCullDistances(roundDistances);

    for (int frame = 0; frame < 150; ++frame) {
        for (Camera* c : cameras) {
            const Vec3 at(uniform(-400, 400), c->orthographic ? 200.0f : uniform(-10, 60), uniform(-400, 400));
            c->transform().SetPositionAndRotation(at, c->orthographic ? Euler(90, uniform(0, 360), 0)
                                                                      : Euler(uniform(-30, 30), uniform(0, 360), 0));
        }
        // During the first 40 frames the cameras alone move.
        if (frame >= 40) {
            // Long after the grid has taken them in, some renderers change each frame.
            for (int k = 0; k < 6; ++k) {
                // The same renderer may be drawn twice in a frame; the changes then add up, and
                // two switches of enabled cancel out.
                MeshRenderer& r = *renderers[static_cast<std::size_t>(rng() % renderers.size())];
                switch (rng() % 5) {
                    case 0: r.transform().SetPosition(Vec3(uniform(-500, 500), uniform(-20, 40), uniform(-500, 500))); break;
                    case 1: r.gameObject().SetLayer(static_cast<int>(rng() % 8)); break;
                    case 2: r.SetBoundsSize(Vec3(uniform(0.2f, 40.0f))); break;
                    case 3: r.SetBoundsCenter(Vec3(uniform(-30, 30), 0, uniform(-30, 30))); break;
                    default: r.SetEnabled(!r.enabled()); break;
                }
            }
            // Moves 20 renderers through their parent, without a write to their own transforms.
            // Their bounds must follow all the same.
            if (frame % 10 == 0) w.Find("Mover").transform().SetPosition(Vec3(uniform(-300, 300), 0, uniform(-300, 300)));
        }
        // The records of the frame before are dropped, so the list afterwards holds one entry per
        // camera and can be matched by index.
        render().ClearRecords();
        w.RunFrames(1);
        std::vector<int> counts(cameras.size(), 0);
        int wrong = 0;
        for (MeshRenderer* r : renderers) {
            bool seen = false;
            for (std::size_t c = 0; c < cameras.size(); ++c) {
                // The reference answer: each renderer is tested against each camera one by one,
                // with no shortcut. A disabled renderer counts as unseen whatever its box says.
                if (!r->isActiveAndEnabled() || !CameraView::Of(*cameras[c]).Sees(r->bounds(), r->gameObject().layer()))
                    continue;
                seen = true;
                ++counts[c];
            }
            // Mismatches are all counted, but the first five of a frame are printed, which keeps a
            // broad failure readable. The assertion below then ends the test at that frame.
            if (r->isVisible() != seen && wrong++ < 5)
                ADD_FAILURE() << "frame " << frame << ": " << r->gameObject().path() << " visible " << r->isVisible();
        }
        ASSERT_EQ(wrong, 0) << "frame " << frame;
        // Must hold before records are read by index below. The cameras have depths 0, 1 and 2 in
        // the order of the vector, so record c belongs to camera c.
        ASSERT_EQ(render().records().size(), cameras.size());
        for (std::size_t c = 0; c < cameras.size(); ++c)
            EXPECT_EQ(render().records()[c].visibleRenderers, counts[c]) << "frame " << frame << ", camera " << c;
    }
}

}  // namespace
}  // namespace cf::test
