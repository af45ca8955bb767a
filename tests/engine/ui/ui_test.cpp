/*
 * Checks which element a touch reaches, how layout follows the screen, how images treat their
 * values and how rich text splits into runs. The touch tests share one scene and judge the outcome
 * by the strings Handler has recorded after a frame. The layout test reads corners and ray hits
 * around a change of resolution. The rich text test calls the parser directly and needs no world.
 */
#include <functional>

#include "engine/ui/graphic.h"
#include "tests/engine/ui/ui_fixture.h"

namespace cf::test {
namespace {

// Back and Glass stretch over the whole canvas, while Ok is 200 x 80 at its centre, with a label
// filling it. Later siblings lie on top, so Glass covers everything; because its group doesn't
// block raycasts, each click that a test expects has also passed through it.
void LoadTouchScene(TestWorld& w) {
    LoadUi(w, R"(
          {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image"}, {"type": "Button", "onClick": )" + Bind("Clicked", R"(, "arg": "back")") + R"(}]},
          {"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
             {"type": "Button", "onClick": )" + Bind("Clicked", R"(, "arg": "ok")") + R"(}],
           "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, {"type": "Text", "text": "OK"}]}]},
          {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "CanvasGroup", "blocksRaycasts": false}, {"type": "Image"}]})");
}

class Touches : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LoadTouchScene(w);
    }
};

TEST(TouchRouting, TouchGoesToTheTopMostElementThatTakesIt) {
    // Ok covers x from 412 to 612 and y from 248 to 328, so the centre point hits it and the
    // corner point meets just the background.
    const Vec2 centre(512, 288), corner(40, 40);
    const struct {
        const char* name;
        std::function<void(TestWorld&)> setup;
        Vec2 down, up;
        std::vector<std::string> expected;
    } cases[] = {
        {"the button over the background, through its label", [](TestWorld&) {}, centre, centre, {"ok"}},
        {"the background beside the button", [](TestWorld&) {}, corner, corner, {"back"}},
        {"a button that is not interactable swallows the touch",
         [](TestWorld& t) { t.Get<Button>("Canvas/Ok").SetInteractable(false); }, centre, centre, {}},
        {"a hidden button lets the touch through", [](TestWorld& t) { t.Find("Canvas/Ok").Hide(); }, centre, centre, {"back"}},
        {"a graphic that does not catch touches lets them through",
         [](TestWorld& t) {
             // Both have to be switched off: the label lies over the button's image and would
             // catch the touch for the button by itself.
             t.Get<Image>("Canvas/Ok").raycastTarget = false;
             t.Get<Text>("Canvas/Ok/Label").raycastTarget = false;
         },
         centre, centre, {"back"}},
        {"a press released elsewhere clicks nothing", [](TestWorld&) {}, centre, corner, {}},
        {"a press released within a few pixels still clicks", [](TestWorld&) {}, centre, centre + Vec2(3, 2), {"ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, since the setup changes the scene and the recorded calls
        // would add up.
        TestWorld t;
        PrepareUi(t);
        LoadTouchScene(t);
        c.setup(t);
        t->Service<UiService>().PointerDown(0, c.down);
        t->Service<UiService>().PointerUp(0, c.up);
        t.RunFrames(1);
        EXPECT_EQ(t.Get<Handler>("Handler").got, c.expected);
    }
}

TEST_F(Touches, ScriptedPressByPathHitsWhatCoversTheElement) {
    EXPECT_TRUE(ui().Click("Canvas/Ok"));
    // Click presses at the centre of the named element and lets the normal hit test decide. The
    // background's centre is covered by Ok, so the call succeeds but "ok" is recorded a second
    // time. Only a path that finds nothing returns false.
    EXPECT_TRUE(ui().Click("Canvas/Back"));  // the back's centre is under the button
    EXPECT_FALSE(ui().Click("Canvas/Missing"));
    Frame();
    EXPECT_EQ(got(), (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(UiTest, AnchoredElementsFollowTheScreenAndTransformsWrittenByCodeMoveThem) {
    LoadUi(R"({"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                 "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 50]}, {"type": "Image"}]},
              {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [4, 20]}, {"type": "Image"}]})");
    auto& corner = w.Get<RectTransform>("Canvas/Corner");
    Vec3 c[4];
    corner.GetWorldCorners(c);
    // Corner 2 is the top right one, where anchor and pivot both sit: 1024 - 10 and 576 - 10. At
    // double the resolution the offset of 10 units becomes 20 pixels, giving 2028 and 1132 below.
    EXPECT_EQ(Vec2(c[2]), Vec2(1014, 566));
    w->Service<Display>().SetResolution(2048, 1152, true);
    Frame();
    corner.GetWorldCorners(c);
    EXPECT_EQ(Vec2(c[2]), Vec2(2028, 1132)) << "the same design, twice the pixels";
    EXPECT_EQ(corner.GetAnchoredPosition(), Vec2(-10, -10));
    // Code that places an element by its world position (the crosshair spread) moves it.
    auto& bar = w.Get<RectTransform>("Canvas/Bar");
    const Vec3 rest = bar.transform().position();
    bar.transform().SetPosition(rest + Vec3(0, 20, 0));
    EXPECT_EQ(bar.GetAnchoredPosition(), Vec2(0, 10)) << "20 pixels are 10 canvas units at this scale";
    // At this scale the bar is 40 pixels tall, so 20 above its old centre is still its old top
    // edge. After the next frame the same point is the bar's new centre, and 15 below the old
    // centre, formerly inside the bar, hits nothing.
    EXPECT_EQ(ui().Raycast(Vec2(rest) + Vec2(0, 20)), &w.Find("Canvas/Bar")) << "hit tests of the frame see the old place";
    Frame();
    EXPECT_EQ(ui().Raycast(Vec2(rest) + Vec2(0, 20)), &w.Find("Canvas/Bar"));
    EXPECT_EQ(ui().Raycast(Vec2(rest) - Vec2(0, 15)), nullptr);
}

TEST_F(UiTest, ImageKeepsItsColourAsSetAndItsFillInRangeAndDrawsByItsOwnFlag) {
    LoadUi(R"({"name": "Cool", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 3}]})");
    auto& img = w.Get<Image>("Canvas/Cool");
    EXPECT_FLOAT_EQ(img.GetFillAmount(), 1);
    img.SetFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(img.GetFillAmount(), 0);
    // The fill amount is clamped to 0 to 1, both from the scene and from code, but colour parts
    // above 1 must survive.
    img.color = {2, 1, 1, 1.5f};
    EXPECT_FLOAT_EQ(img.color.r, 2);
    EXPECT_TRUE(img.drawn());
    // Disabling the image stops it being drawn while its object stays active.
    img.SetEnabled(false);
    EXPECT_FALSE(img.drawn());
    EXPECT_TRUE(w.Find("Canvas/Cool").activeSelf());
}

TEST(RichText, ColourTagsMakeRunsAndAnythingElseStaysText) {
    const Color white{1, 1, 1, 1};
    const struct {
        const char* text;
        const char* visible;
        std::size_t runs;
    } cases[] = {
        {"<color=#76EE00>Bob</color><color=Red> killed</color><color=#FFEC8B> Vic </color>", "Bob killed Vic ", 3},
        {"<b>x</b>y", "xy", 2},
        {"<foo>bar</foo>", "<foo>bar</foo>", 1},
        {"<color=#12>x</color>", "<color=#12>x</color>", 1},
        {"<color=red>open", "<color=red>open", 1},
        {"a</b>", "a</b>", 1},
        {"<size=20>big</size> <i>it</i>", "big it", 3},
        {"1 < 2 > 0", "1 < 2 > 0", 1},
    };
    // Joining the runs shows which characters were taken as markup. A tag that is unknown,
    // malformed, unclosed or unopened stays in the text and starts no new run. Plain text between
    // two tagged parts is a run of its own, so the size and italic case has three: "big", a space
    // and "it".
    for (const auto& c : cases) {
        const auto runs = ParseRichText(c.text, white, 14, false, false);
        std::string visible;
        for (const auto& r : runs) visible += r.text;
        EXPECT_EQ(visible, c.visible) << c.text;
        EXPECT_EQ(runs.size(), c.runs) << c.text;
    }
    const auto kill = ParseRichText("<color=#76EE00>Bob</color><color=Red> killed</color>", white, 14, false, false);
    // Hex pairs map to 0 to 1 by dividing by 255, so 76 becomes 118 / 255, about 0.463. The name
    // "Red" is recognised despite its capital letter.
    EXPECT_NEAR(kill[0].color.r, 0x76 / 255.0f, 1e-6);
    EXPECT_NEAR(kill[0].color.g, 0xEE / 255.0f, 1e-6);
    EXPECT_EQ(kill[1].color.r, 1);
    EXPECT_EQ(kill[1].color.g, 0);
}

}  // namespace
}  // namespace cf::test
