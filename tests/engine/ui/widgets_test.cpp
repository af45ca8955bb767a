#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace cf::test {
namespace {

using Got = std::vector<std::string>;

TEST_F(UiTest, SliderAndToggleSetFromCodeNotifyOnlyWhenTheValueChanges) {
    LoadUi(R"({"name": "Sens", "components": [{"type": "RectTransform", "sizeDelta": [300, 20]},
                 {"type": "Slider", "minValue": 0.5, "maxValue": 3, "value": 1.5, "onValueChanged": )" +
           Bind("Value", R"(, "dynamic": true)") + R"(}]},
              {"name": "Auto", "components": [{"type": "RectTransform"}, {"type": "Image"},
                 {"type": "Toggle", "isOn": true, "onValueChanged": )" + Bind("Flag", R"(, "dynamic": true)") + "}]}");
    auto& s = w.Get<Slider>("Canvas/Sens");
    s.SetValueWithoutNotify(2);
    s.SetValue(2);
    s.SetValue(2.5f);
    s.SetValue(9);
    auto& t = w.Get<Toggle>("Canvas/Auto");
    t.SetIsOn(true);
    t.SetIsOn(false);
    t.SetIsOnWithoutNotify(true);
    EXPECT_EQ(got(), (Got{"v2.5", "v3", "off"}));
    EXPECT_FLOAT_EQ(s.value, 3);
    EXPECT_TRUE(t.isOn);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndHandlersCanReceiveTheToggle) {
    LoadUi(R"({"name": "Group", "components": [{"type": "ToggleGroup"}]},
              {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]}, {"type": "Image"},
                 {"type": "Toggle", "isOn": true, "group": {"ref": "Canvas/Group"}, "onValueChanged": )" +
           Bind("Clicked", R"(, "arg": "A changed")") + R"(}]},
              {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}, {"type": "Image"},
                 {"type": "Toggle", "isOn": false, "group": {"ref": "Canvas/Group"}, "onValueChanged": )" +
           Bind("OnShowPasswordToggle", R"(, "sender": true)") + "}]}");
    ui().Click("Canvas/B");
    Frame();
    EXPECT_FALSE(w.Get<Toggle>("Canvas/A").isOn);
    EXPECT_TRUE(w.Get<Toggle>("Canvas/B").isOn);
    ui().Click("Canvas/B");  // the group does not let the last one go
    Frame();
    EXPECT_TRUE(w.Get<Toggle>("Canvas/B").isOn);
    EXPECT_EQ(got(), (Got{"A changed", "shown", "shown"}));
}

TEST_F(UiTest, RuntimeListenersRunAfterSceneBindingsAndCanBeRemoved) {
    LoadUi(R"({"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"},
                 {"type": "Button", "onClick": )" + Bind("Clicked", R"(, "component": "Handler", "arg": "scene")") + "}]}");
    auto& b = w.Get<Button>("Canvas/Go");
    int runs = 0;
    const int id = b.onClick.AddListener([&] {
        ++runs;
        got().push_back("listener");
    });
    b.Press();
    b.onClick.RemoveListener(id);
    b.Press();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(got(), (Got{"scene", "listener", "scene"}));
}

TEST_F(UiTest, InputFieldCutsToItsLimitInUtf16UnitsAndMasksPasswordsWhenSwitched) {
    LoadUi(R"({"name": "Pass", "components": [{"type": "RectTransform"}, {"type": "Image"},
                 {"type": "InputField", "characterLimit": 3, "contentType": "Password", "textComponent": {"ref": "Canvas/Pass/Label"},
                  "placeholder": {"ref": "Canvas/Pass/Hint"}, "onValueChanged": )" + Bind("Typed", R"(, "dynamic": true)") +
           R"(, "onEndEdit": )" + Bind("Ended", R"(, "dynamic": true)") + R"(}],
               "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                            {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "password"}]}]})");
    auto& f = w.Get<InputField>("Canvas/Pass");
    auto& label = w.Get<Text>("Canvas/Pass/Label");
    EXPECT_TRUE(w.Get<Text>("Canvas/Pass/Hint").enabled());
    f.SetText("a\xF0\x9F\x98\x80" "bc");  // a, an emoji of two units, b, c
    EXPECT_EQ(f.text, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(label.text, "***");
    EXPECT_FALSE(w.Get<Text>("Canvas/Pass/Hint").enabled());
    f.SetContentType(InputContentType::Standard);
    EXPECT_EQ(label.text, "a\xF0\x9F\x98\x80");
    f.SetTextWithoutNotify("xy");
    ui().Click("Canvas/Pass");
    Frame();
    ASSERT_TRUE(f.isFocused());
    ui().Type("z!");  // the limit stops the second character
    ui().Submit();
    EXPECT_EQ(got(), (Got{"typed a\xF0\x9F\x98\x80", "typed xyz", "ended xyz"}));
}

TEST_F(UiTest, TypedTextIsCheckedAgainstTheContentType) {
    LoadUi(R"({"name": "Field", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "InputField"}]})");
    auto& f = w.Get<InputField>("Canvas/Field");
    const struct {
        InputContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputContentType::Standard, "a b!", "a b!"},       {InputContentType::IntegerNumber, "-12a-3", "-123"},
        {InputContentType::DecimalNumber, "1.2.3", "1.23"}, {InputContentType::Alphanumeric, "ab_c1!", "abc1"},
        {InputContentType::Pin, "12ab34", "1234"},          {InputContentType::EmailAddress, "a@b@c..d", "a@bc.d"},
        {InputContentType::Name, " jo  hn", "jo hn"},
    };
    for (const auto& c : cases) {
        f.SetContentType(c.type);
        f.SetTextWithoutNotify("");
        f.ActivateInputField();
        f.Type(c.typed);
        EXPECT_EQ(f.text, c.kept) << c.typed;
    }
}

class Pager : public Component {
public:
    std::vector<std::string> events;
    void OnBeginDrag(PointerEvent) { events.push_back("begin"); }
    void OnDrag() { events.push_back("drag"); }
    void OnEndDrag(PointerEvent e) { events.push_back("end at " + std::to_string(static_cast<int>(e.position.x))); }
    static void Describe(TypeBuilder<Pager>& t) {
        CF_METHOD(t, OnBeginDrag);
        CF_METHOD(t, OnDrag);
        CF_METHOD(t, OnEndDrag);
    }
};

TEST_F(UiTest, ScrollViewDragsItsContentAndRaisesDragEventsOnItsObject) {
    w.Register<Pager>();
    LoadUi(R"({"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]}, {"type": "Image"},
                 {"type": "RectMask2D"}, {"type": "Pager"},
                 {"type": "ScrollRect", "content": {"ref": "Canvas/View/Content"}, "vertical": false, "movementType": "Clamped",
                  "onValueChanged": )" + Bind("Scrolled", R"(, "dynamic": true)") + R"(}],
               "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5],
                  "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1200, 100]}],
                 "children": [{"name": "Item", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                    "anchoredPosition": [200, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
                    {"type": "Button", "onClick": )" + Bind("Clicked", R"(, "arg": "item")") + "}]}]}]}");
    auto& view = w.Get<ScrollRect>("Canvas/View");
    EXPECT_FLOAT_EQ(view.horizontalNormalizedPosition(), 0);
    // A drag that starts on an item scrolls instead of clicking it.
    ASSERT_TRUE(ui().DragElement("Canvas/View/Content/Item", Vec2(-400, 0), 8));
    Frame();
    EXPECT_NEAR(view.horizontalNormalizedPosition(), 0.5f, 1e-4);
    auto& pager = w.Get<Pager>("Canvas/View").events;
    ASSERT_GE(pager.size(), 3u);
    EXPECT_EQ(pager.front(), "begin");
    EXPECT_EQ(pager[1], "drag");
    EXPECT_EQ(pager.back(), "end at 112");
    ASSERT_FALSE(got().empty());
    EXPECT_EQ(std::count(got().begin(), got().end(), "item"), 0);
    // The content is clamped to the view, and a position set from code is reported.
    ui().DragElement("Canvas/View", Vec2(-1000, 0), 4);
    Frame();
    EXPECT_NEAR(view.horizontalNormalizedPosition(), 1, 1e-4);
    got().clear();
    view.SetHorizontalNormalizedPosition(0.25f);
    EXPECT_EQ(got(), Got{"scroll 0.25"});
    // Items scrolled out of the view no longer catch touches.
    EXPECT_EQ(ui().Raycast(Vec2(512 - 200 + 250, 288)), &w.Find("Canvas/View"));
}

}  // namespace
}  // namespace cf::test
