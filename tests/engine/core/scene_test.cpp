/*
 * Loads scenes and templates from JSON text and checks the resulting fields, references and
 * lookups, then feeds in broken files and expects a LoadError that names the spot while the world
 * stays unchanged. A component's Describe ties keys in the file to members or setters, and
 * Snapshot goes the other way, from the world back to JSON. The fixture registers its types and
 * adds its template before each test body, because loading looks up type names and template paths.
 * Scene changes made at once report errors by throwing; those put off to the end of a frame end
 * the run instead.
 */
#include <gtest/gtest.h>

#include "engine/core/json_text.h"
#include "engine/core/snapshot.h"
#include "tests/engine/core/probes.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

enum class Mode { Walk, Run };

}  // namespace
}  // namespace cf::test

// A specialization has to be declared in a namespace that encloses the template, so the test
// namespace is closed around it. It must also come before Holder's Describe, which publishes a
// Mode field.
template <>
struct cf::EnumNames<cf::test::Mode> {
    // Files write an enum value by its name, so "Run" is read as Mode::Run; a name outside this
    // table, such as "Fly", fails the load.
    static constexpr std::pair<cf::test::Mode, std::string_view> values[] = {{cf::test::Mode::Walk, "Walk"},
                                                                             {cf::test::Mode::Run, "Run"}};
};

namespace cf::test {
namespace {

class Holder : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string text;
    Mode mode = Mode::Walk;
    glm::vec3 point{0};
    glm::vec4 colour{1};
    std::vector<int> numbers;
    Ref<GameObject> target;
    Ref<Probe> probe;
    std::vector<Ref<GameObject>> points;
    // Holds a template's path, not an object; a path that names no known template is refused when
    // the scene loads.
    TemplateRef spawn;
    // A key in a file must match a published field, so a member left out here could not be set
    // from a scene: a key with no match, such as "sped", is an error.
    static void Describe(TypeBuilder<Holder>& t) {
        CF_FIELD(t, speed);
        CF_FIELD(t, count);
        CF_FIELD(t, flag);
        CF_FIELD(t, text);
        CF_FIELD(t, mode);
        CF_FIELD(t, point);
        CF_FIELD(t, colour);
        CF_FIELD(t, numbers);
        CF_FIELD(t, target);
        CF_FIELD(t, probe);
        CF_FIELD(t, points);
        CF_FIELD(t, spawn);
    }
};

class Scenes : public ::testing::Test {
protected:
    Scenes() {
        w.Register<Holder, Probe>();
        // References in a template start below its root, so the child is "Mesh" here, while scene
        // files spell out the path from the top object, as in "Root/Child".
        w->content().AddTemplate("GameProps/Thing", R"({"name": "Thing", "tag": "Weapon", "layer": 8,
            "components": [{"type": "Holder", "target": {"ref": "Mesh"}}],
            "children": [{"name": "Mesh", "components": [{"type": "Probe", "label": "mesh"}]}]})");
    }
    TestWorld w;
};

TEST_F(Scenes, FieldsOfEveryKindAndReferencesWithinTheFileAreRead) {
    w.Load(R"({"objects": [
        {"name": "Root", "tag": "Player", "layer": 15, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Holder", "speed": 2.5, "count": 3, "flag": true, "text": "hi", "mode": "Run",
                         "point": [4, 5, 6], "colour": "#FF000080", "numbers": [1, 2],
                         "target": {"ref": "Root/Child"}, "probe": {"ref": "Other"},
                         "points": [{"ref": "Root/Child"}, {"ref": "Other"}], "spawn": "GameProps/Thing"}],
         "children": [{"name": "Child"}]},
        {"name": "Other", "components": [{"type": "Probe"}]}]})");
    auto& h = w.Get<Holder>("Root");
    EXPECT_FLOAT_EQ(h.speed, 2.5f);
    EXPECT_EQ(h.count, 3);
    EXPECT_TRUE(h.flag);
    EXPECT_EQ(h.mode, Mode::Run);
    // The last two hex digits of the colour are its alpha: 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(h.colour.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h.target.get(), &w.Find("Root/Child"));
    // The file names an object, and the field's type picks the Probe on it. Other comes after Root
    // in the file, so references may point forward.
    EXPECT_EQ(h.probe.get(), &w.Get<Probe>("Other"));
    // An ASSERT, unlike an EXPECT, ends the test here if the size is wrong.
    ASSERT_EQ(h.points.size(), 2u);
    EXPECT_EQ(h.spawn.path, "GameProps/Thing");
    EXPECT_EQ(w.Find("Root").layer(), 15);
    // Rotations in files are in degrees: a 90 degree turn about y points forward along x. The
    // tolerance covers rounding in the trigonometry.
    EXPECT_NEAR(w.Find("Root").transform().forward().x, 1.0f, 1e-5);
}

TEST_F(Scenes, ATemplateCopyIsCreatedAtOnceWithItsOwnReferences) {
    auto& a = w->Instantiate("GameProps/Thing", glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    auto& b = w->Instantiate("GameProps/Thing");
    EXPECT_EQ(a.templatePath(), "GameProps/Thing");
    EXPECT_EQ(a.tag(), "Weapon");
    // Each copy must point at its own Mesh; a reference shared through the template would make one
    // of these two checks fail.
    EXPECT_EQ(a.GetComponent<Holder>()->target.get(), a.FindChild("Mesh"));
    EXPECT_EQ(b.GetComponent<Holder>()->target.get(), b.FindChild("Mesh"));
    EXPECT_FLOAT_EQ(a.transform().position().x, 5.0f);
    EXPECT_LT(a.id(), b.id());
    EXPECT_THROW(w->Instantiate("GameProps/Nothing"), LoadError);
    EXPECT_THROW(w->Instantiate("../etc/passwd"), LoadError);
}

TEST_F(Scenes, ABrokenFileNamesWhatAndWhereAndLeavesTheWorldAsItWas) {
    struct Case {
        const char* text;
        std::vector<std::string> mentions;
    };
    // Each text holds one mistake, paired with words the message must contain; nested objects are
    // named by their full path, as in "A/B". A fraction for an int is refused rather than cut to
    // 1, and a probe reference to an object that exists but has no Probe fails too.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"\"A\"", "unknown component", "Nope"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sped": 1}]}]})", {"Holder", "sped"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "fast"}]}]})",
         {"Holder", "field speed", "a number"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "count": 1.5}]}]}]})",
         {"\"A/B\"", "count"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": {"ref": "A/Missing"}}]}]})",
         {"A/Missing"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "probe": {"ref": "A"}}]}]})", {"Probe"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Fly"}]}]})", {"Fly"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spawn": "GameProps/None"}]}]})",
         {"GameProps/None"}},
        {R"({"objects": [{"name": "A", "layer": 40}]})", {"layer"}},
        {R"({"objects": [{"name": "A", "colour": 1}]})", {"colour"}},
        {R"({"objects": [{"name": "A"})", {"JSON"}},
    };
    // With one object already present, a failed load that emptied the world would change the count
    // from 1 to 0 and be noticed.
    w.Load(R"({"objects": [{"name": "Existing", "components": [{"type": "Probe"}]}]})");
    const auto before = w->objectCount();
    for (const auto& c : cases) {
        Events().clear();
        try {
            w.Load(c.text);
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const LoadError& e) {
            for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(w->objectCount(), before) << c.text;
        // No case contains a Probe, so an event here could come only from Existing, for example
        // from its being disabled or destroyed.
        EXPECT_TRUE(Events().empty()) << c.text;
    }
}

// A gauge whose values go through its own setters, which keep them in range.
class Gauge : public Component {
public:
    float Hp() const { return hp_; }
    // Shares its name with the getter, and CF_PROPERTY publishes the pair as one key. The clamp
    // turns 250 from a file into 100.
    void Hp(float v) { hp_ = std::clamp(v, 0.0f, 100.0f); }
    int level = 0;
    // Raises values below 1 to 1, so -3 becomes 1. The member is public, and code that assigns it
    // directly skips this step.
    void Level(int v) { level = std::max(v, 1); }
    float Ratio() { return hp_ / 100; }
    static void Describe(TypeBuilder<Gauge>& t) {
        CF_PROPERTY(t, Hp, float);
        CF_FIELD_SET(t, level, Level);
        CF_METHOD(t, Ratio);
    }

private:
    float hp_ = 50;
};

TEST_F(Scenes, FilesSetPropertiesThroughTheirSettersAndACallByNameHandsBackItsResult) {
    w.Register<Gauge>();
    w.Load(R"({"objects": [{"name": "G", "components": [{"type": "Gauge", "Hp": 250, "level": -3}]}]})");
    auto& g = w.Get<Gauge>("G");
    EXPECT_EQ(g.Hp(), 100.0f);
    EXPECT_EQ(g.level, 1);
    const auto snap = Snapshot(w.world());
    EXPECT_EQ(snap["objects"][0]["components"][0]["Hp"], 100.0);
    EXPECT_EQ(snap["objects"][0]["components"][0]["level"], 1);
    // Stays empty unless the called method hands something back, so it is checked before it is
    // read. Hp was clamped to 100, hence a ratio of 1.
    std::optional<Value> result;
    EXPECT_EQ(w.Find("G").SendMessage("Ratio", {}, &result), 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<float>(*result), 1.0f);
}

TEST_F(Scenes, DeeplyNestedFilesAreRefusedBeforeAnythingIsBuiltAndABadSceneChangeEndsTheRun) {
    // Nests 200,000 arrays inside the outer object and list, far beyond the 256 levels named in
    // the message.
    const std::string deep = "{\"objects\": [" + std::string(200000, '[') + std::string(200000, ']') + "]}";
    try {
        w.Load(deep);
        ADD_FAILURE() << "loaded a file nested 200,000 deep";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 256 levels"), std::string::npos) << e.what();
    }
    const std::string shallow = std::string(256, '[') + std::string(256, ']');
    EXPECT_EQ(JsonNestingDepth(shallow), 256u);
    // Just the outer brace counts. The escaped quote must not end the string, or the two braces
    // after it would raise the depth to 3.
    EXPECT_EQ(JsonNestingDepth(R"({"a": "[[[[", "b": "\"{{"})"), 1u) << "brackets in strings do not count";

    w->content().AddScene("Wrong", R"({"objects": {"name": "A"}})");
    EXPECT_THROW(w->LoadSceneNow("Wrong"), LoadError);
    // The change happens at the end of the frame, when this call has long returned and cannot
    // throw to its caller, so the failure shows as a quit request with exit code 1.
    w->LoadScene("Wrong");
    w.RunFrames(1);
    EXPECT_TRUE(w->quitRequested());
    EXPECT_EQ(w->exitCode(), 1);
}

TEST_F(Scenes, SnapshotListsObjectsWithTheirFields) {
    w.Load(R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "speed": 4}]}]})");
    auto snap = Snapshot(w.world());
    ASSERT_EQ(snap["objects"].size(), 1u);
    EXPECT_EQ(snap["objects"][0]["path"], "Root");
    EXPECT_EQ(snap["objects"][0]["components"][0]["speed"], 4.0);
}

TEST_F(Scenes, LookupsFollowHierarchyOrderAndSkipHiddenObjects) {
    w.Load(R"({"objects": [{"name": "A", "tag": "T", "children": [
        {"name": "X", "active": false, "tag": "T", "components": [{"type": "Probe", "label": "hidden"}]},
        {"name": "X", "tag": "T", "components": [{"type": "Probe", "label": "shown"}]}]}]})");
    // A and the shown X make 2; the hidden X has the tag as well but is skipped.
    EXPECT_EQ(w->FindAllWithTag("T").size(), 2u);
    EXPECT_EQ(w->FindComponentOfType<Probe>()->label, "shown");
    EXPECT_EQ(w.Find("A").GetComponentInChildren<Probe>()->label, "shown");
    // Passing true includes hidden objects, and the hidden X comes first among the children.
    // FindDescendant below finds it without such a flag.
    EXPECT_EQ(w.Find("A").GetComponentInChildren<Probe>(true)->label, "hidden");
    EXPECT_EQ(w.Find("A").FindDescendant("X")->activeSelf(), false);
    // The search begins at the object itself: its parent A has no Probe, yet one is found.
    EXPECT_EQ(w.Find("A").child(1)->GetComponentInParent<Probe>()->label, "shown");
}

}  // namespace
}  // namespace cf::test
