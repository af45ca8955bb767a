// The loading screens: the solo path, the search's time-out into the offline waiting room, a
// room joined before the time-out, the progress bar and the held activation.
#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/host/host.h"
#include "engine/network/network.h"
#include "game/core/localization.h"
#include "game/online/link_manager.h"
#include "game/online/scene_loading.h"
#include "game/types/game_types.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// The screen as the content makes it: bar, text with its key, hidden offline notice, and the
// language tables of the data folder.
std::string LoadingScene(const char* mode) {
    // The refs are paths from the scene's root object, so they must follow the names of the
    // children below. OfflineText starts inactive, so a test that finds it active knows that
    // LoadMain switched it on.
    return std::string(R"({"objects": [
    {"name": "Language", "components": [{"type": "GameLanguageController"}]},
    {"name": "LoadMain", "components": [{"type": "LoadMain", "GameModestr": ")") +
           mode + R"(", "loadSlider": {"ref": "LoadMain/LoadSlider"},
        "loadText": {"ref": "LoadMain/LoadText"}, "OfflineText": {"ref": "LoadMain/OfflineText"}}],
     "children": [{"name": "LoadSlider", "components": [{"type": "Slider"}]},
                  {"name": "LoadText", "components": [{"type": "Text"}, {"type": "Localization", "Key": "Loading"}]},
                  {"name": "OfflineText", "active": false}]}]})";
}

// A world that stands in LoadingScene with the LinkManager carried over from the scene before it,
// driven frame by frame until LoadMain moves on.
struct Screen {
    // No room service answers on this port: the online search can only time out.
    explicit Screen(const char* mode, bool solo = false) : w(1, "loading") {
        // Registration precedes the scenes, whose data names its components by type string.
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        w->content().AddScene("LoadingScene", LoadingScene(mode));
        // The destinations are empty scenes, because the tests read no more of them than the name
        // of the active one.
        for (const char* scene : {"BeginScene", "WaitScene", "WaitScene_Offline"}) w->content().AddScene(scene, R"({"objects": []})");
        w->Service<cf::Network>().defaults.port = 1;
        cf::World::Scope scope(w.world());
        // The "keep" flag carries the LinkManager across LoadSceneNow. SoloMode is set between the
        // two loads, so it already holds its value when LoadMain comes to life.
        w.Load(R"({"objects": [{"name": "LinkManager", "keep": true, "components": [{"type": "LinkManager", "lobbyName": "x"}]}]})");
        w.Get<LinkManager>("LinkManager").SoloMode = solo;
        w->LoadSceneNow("LoadingScene");
    }
    LoadMain& main() { return w.Get<LoadMain>("LoadMain"); }
    // Runs until the scene is left, recording the bar; the time it took in game seconds.
    double RunUntilLeft(std::vector<int>* percents = nullptr, bool* offlineShown = nullptr) {
        cf::World::Scope scope(w.world());
        const double start = w->time().time;
        // The cap is 900 frames, 30 game seconds. A load that never finishes ends the loop there,
        // and the caller's check of the active scene then fails instead of the test hanging.
        for (int i = 0; i < 30 * 30 && w->activeScene() == "LoadingScene"; ++i) {
            // Sampling comes before the frame because that frame may leave the scene and take
            // LoadMain with it. The operation is null until a load begins, so the list starts with
            // the load; 0.57 on the slider is stored as about 57.
            if (percents && main().operation) percents->push_back(static_cast<int>(main().loadSlider->value * 100));
            // The flag is sticky: a notice seen in one frame still counts if it is hidden again
            // later.
            if (offlineShown && main().OfflineText) *offlineShown = *offlineShown || main().OfflineText->activeSelf();
            w->Frame(1.0f / 30.0f);
        }
        return w->time().time - start;
    }
    cf::test::TestWorld w;
};

TEST(LoadMain, TheSoloPathsGoOfflineAfterOneSecondWithoutTheNotice) {
    // Either condition is enough alone: the mode "single" with SoloMode off, or SoloMode on
    // although the mode is "multiple".
    const struct {
        const char* mode;
        bool solo;
    } cases[] = {{"single", false}, {"multiple", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.solo ? " solo" : ""));
        Screen s(c.mode, c.solo);
        bool offline = false;
        s.RunUntilLeft(nullptr, &offline);
        EXPECT_EQ(s.w->activeScene(), "WaitScene_Offline");
        EXPECT_FALSE(offline);
        EXPECT_EQ(s.w->Service<cf::Network>().client().State(), cf::NetState::Disconnected) << "nothing was connected";
    }
}

TEST(LoadMain, ASearchWithoutARoomShowsTheNoticeAndGoesOfflineAfterTenSeconds) {
    Screen s("multiple");
    bool offline = false;
    std::vector<int> percents;
    cf::World::Scope scope(s.w.world());
    // While it searches the text cycles through the search text and its dots.
    s.w->RunSeconds(2.0f, 1.0f / 30.0f);
    // An empty search text would be a prefix of whatever is shown and make the next check pass
    // without meaning.
    ASSERT_FALSE(s.main().searchRoomStr.empty());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and leaves the number of dots open.
    EXPECT_EQ(s.main().loadText->text.rfind(s.main().searchRoomStr, 0), 0u) << s.main().loadText->text;
    EXPECT_FALSE(s.main().operation) << "no load before the time-out";
    // 2 + 8.5 = 10.5 s have now passed since the start but only 9.5 s of the search. A time-out
    // counted from the start would already have begun the load.
    s.w->RunSeconds(8.5f, 1.0f / 30.0f);
    EXPECT_FALSE(s.main().operation) << "the time-out counts from the search, 1 s after the start";
    s.RunUntilLeft(&percents, &offline);
    EXPECT_EQ(s.w->activeScene(), "WaitScene_Offline");
    EXPECT_TRUE(offline);
    const auto state = s.w->Service<cf::Network>().client().State();
    // Leaving the network may still be under way when the scene changes, so both states are
    // accepted.
    EXPECT_TRUE(state == cf::NetState::Disconnected || state == cf::NetState::Disconnecting) << cf::NetStateName(state);
    // An empty list counts as sorted, so the samples must exist before their order says anything.
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << "the bar never goes back";
}

TEST(LoadingBar, ClimbsTowardsAHeldLoadAndLetsItGoOnTheFrameItShowsFull) {
    cf::test::TestWorld w(1, "bar");
    cf::RegisterEngineTypes(w.world());
    cf::World::Scope scope(w.world());
    w.Load(R"({"objects": [{"name": "Bar", "components": [{"type": "Slider"}, {"type": "Text"}]}]})");
    auto& bar = w.Get<cf::Slider>("Bar");
    auto& text = w.Get<cf::Text>("Bar");
    // No scene stands behind this load: the test plays the loader and sets the progress itself.
    // The target belongs to the caller, which hands the same variable to each step.
    cf::AsyncSceneLoad load;
    load.allowSceneActivation = false;
    float target = 0;
    w.RunFrames(1);
    StepLoadingBar(w.world(), load, &bar, &text, target);
    EXPECT_EQ(text.text, "0%");
    load.progress = 0.9f;  // a held load stops there: it counts as done
    float last = 0;
    int frames = 0;
    // The cap ends a bar that never fills; the text check after the loop then fails.
    while (!load.allowSceneActivation && frames < 1000) {
        w.RunFrames(1);
        StepLoadingBar(w.world(), load, &bar, &text, target);
        EXPECT_FLOAT_EQ(target, 1.0f);
        EXPECT_GE(bar.value, last);
        // Each frame moves by the frame time's share of the rest, until the final snap.
        if (bar.value < 1.0f) {
            // From 0 the first step reaches 1/30 = 0.0333, the second 0.0333 + 0.9667/30 = 0.0656.
            // The steps shrink with the rest and would never arrive at 1 by themselves, hence the
            // snap.
            EXPECT_NEAR(bar.value, last + (1.0f - last) / 30.0f, 1e-4f);
        }
        // Release and "100%" must fall on the same frame, so the player neither leaves before the
        // bar is full nor waits after it.
        EXPECT_EQ(load.allowSceneActivation, text.text == "100%") << text.text;
        last = bar.value;
        ++frames;
    }
    EXPECT_EQ(text.text, "100%");
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
}

TEST(LoadMain, ARoomJoinedBeforeTheTimeOutLoadsTheWaitingRoomAndTheTimeOutDoesNothing) {
    Screen s("multiple");
    cf::World::Scope scope(s.w.world());
    s.w->RunSeconds(10.9f, 1.0f / 30.0f);  // 9.9 s into the search
    // The event is raised by hand, with no real room behind it. The time-out would fall due 0.1 s
    // later, about three frames on.
    s.w.Get<LinkManager>("LinkManager").OnJoinedRoomEvent.Raise();
    bool offline = false;
    s.RunUntilLeft(nullptr, &offline);
    EXPECT_EQ(s.w->activeScene(), "WaitScene");
    EXPECT_FALSE(offline);
}

TEST(LoadMain, TellsTheHostOnThePhoneAndTakesTheModeOnlyThroughItsHostMethod) {
    cf::test::TestWorld w(1, "host");
    cf::RegisterEngineTypes(w.world());
    RegisterGameTypes(w->content());
    cf::DeviceOptions phone;
    phone.platform = cf::Platform::Android;
    w->Service<cf::Device>().Configure(phone);
    auto host = std::make_unique<cf::RecordingHost>();
    // The bridge takes ownership of the host, so a plain pointer is kept for reading the recorded
    // calls.
    auto* calls = host.get();
    w->Service<cf::HostBridge>().SetHost(std::move(host));
    cf::World::Scope scope(w.world());
    // The platform and the host are in place before the load, because loading LoadMain is what
    // sends the call.
    w.Load(R"({"objects": [{"name": "LoadMain", "components": [{"type": "LoadMain"}]}]})");
    ASSERT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(calls->calls[0].method, "SendToHostWithItemInfo");
    EXPECT_EQ(std::get<std::int32_t>(calls->calls[0].args.at(0)), 1) << "OptionScene";

    auto& bridge = w->Service<cf::HostBridge>();
    // A message names the object, the method and an optional argument. The result here is 1 for
    // the message that reached its method and 0 for the two refused below.
    EXPECT_EQ(bridge.Deliver({"LoadMain", "ReceivedGameModeStr", "multiple"}), 1);
    EXPECT_EQ(w.Get<LoadMain>("LoadMain").GameModestr, "multiple");
    EXPECT_EQ(bridge.Deliver({"LoadMain", "ToSolo", std::nullopt}), 0) << "a method the host may not call";
    EXPECT_EQ(bridge.Deliver({"LoadMain", "AndroidCoined", "100"}), 0);
}

TEST(LoadBegin, LoadsTheMenuBehindItsBar) {
    cf::test::TestWorld w(1, "begin");
    cf::RegisterEngineTypes(w.world());
    RegisterGameTypes(w->content());
    w->content().AddScene("BeginScene", R"({"objects": []})");
    cf::World::Scope scope(w.world());
    w.Load(R"({"objects": [{"name": "LoadBegin", "components": [{"type": "LoadBegin",
        "loadSlider": {"ref": "LoadBegin/Bar"}, "loadlingIntText": {"ref": "LoadBegin/Text"}}],
        "children": [{"name": "Bar", "components": [{"type": "Slider"}]}, {"name": "Text", "components": [{"type": "Text"}]}]}]})");
    w.RunFrames(2);
    EXPECT_EQ(w->activeScene(), "") << "held behind the bar";
    EXPECT_EQ(w.Get<cf::Text>("LoadBegin/Text").text.back(), '%');
    // At most 600 frames, 20 game seconds, for the bar to fill and release the menu.
    for (int i = 0; i < 600 && w->activeScene() != "BeginScene"; ++i) w->Frame(1.0f / 30.0f);
    EXPECT_EQ(w->activeScene(), "BeginScene");
}

}  // namespace
}  // namespace game
