// The scene's clip holder and the animation-event sound player.
#include <gtest/gtest.h>

#include "engine/presentation/presentation.h"
#include "engine/settings/stored_settings.h"
#include "engine/sound/sound.h"
#include "game/core/audio_clip_manager.h"
#include "game/types/game_types.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

// The gaps are deliberate: callSound has an empty middle entry, no jump clip is named, and the
// Carousel's own source starts disabled.
constexpr const char* kScene = R"({"objects": [
    {"name": "Sounds", "components": [{"type": "AudioSource"},
        {"type": "AudioClipManager", "buttonClick": "ui_click", "summonCall": "mount_call",
         "callSound": ["mount_call_a", "", "mount_call_c"]}]},
    {"name": "Carousel", "components": [{"type": "AudioSource", "spatialBlend": 1, "enabled": false}], "children": [
        {"name": "Event", "components": [{"type": "AudioSource", "spatialBlend": 1}, {"type": "playAudio", "audioClip": "mount_call"}]}]}]})";

// A world running the sound scene under a chosen scene name. The volume is stored before the scene
// is loaded, because the clip holder takes it over from the settings.
struct SoundWorld {
    explicit SoundWorld(float volum, int sceneIndex = 5) {
        cf::RegisterPresentationTypes(w.world());
        RegisterGameTypes(w->content());
        w->settings().SetFloat("Volum", volum);
        std::vector<std::string> scenes = {"StartScene", "BeginScene", "LoadingScene", "ToBeginLoading", "WaitScene", "MainScene"};
        w->SetSceneList(scenes);
        // The same scene text is registered under whichever name the index picks: 1 is BeginScene,
        // 5 is MainScene.
        w->content().AddScene(scenes[static_cast<std::size_t>(sceneIndex)], kScene);
        w->LoadSceneNow(scenes[static_cast<std::size_t>(sceneIndex)]);
        w.RunFrames(1);
    }
    // Returns copies of the one-shot records in the order they were made, so other kinds of record
    // do not disturb the counts.
    std::vector<cf::SoundRecord> Plays() {
        std::vector<cf::SoundRecord> out;
        for (const auto& r : w->Service<cf::SoundService>().records())
            if (r.kind == cf::SoundRecord::Kind::PlayOneShot) out.push_back(r);
        return out;
    }
    cf::test::TestWorld w;
    // Initialized after w and before the constructor body runs, so the loading already happens
    // inside the scope.
    cf::World::Scope scope{w.world()};
};

TEST(ClipHolder, PlaysItsSoundsAtTheStoredVolumeAndAnEmptyCallEntryIsSilence) {
    SoundWorld s(0.4f);
    auto& clips = *AudioClipManager::Instance();
    EXPECT_FLOAT_EQ(clips.volum, 0.4f);
    clips.PlayClick();
    clips.playSummonCall();
    clips.PlayerCallSound(1);   // empty entry
    clips.PlayerCallSound(2);
    clips.PlayerCallSound(31);  // past the table
    clips.playSummonJump();     // no clip set
    const auto plays = s.Plays();
    // Six calls, three sounds: the empty entry, the index past the table and the unset jump clip
    // leave no record. The assertion stops the test before a short list is indexed.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "ui_click");
    EXPECT_EQ(plays[1].clip, "mount_call");
    EXPECT_EQ(plays[2].clip, "mount_call_c");
    for (const auto& p : plays) EXPECT_FLOAT_EQ(p.volumeScale, 0.4f);
}

TEST(AnimationEventSound, TheMenuScenePlaysIt2DAndTheParentSourceSwitchesItsOwn) {
    struct Case {
        int sceneIndex;
        float blend;
    };
    // The scene file asks for a blend of 1. Scene 1 forces it to 0, scene 5 leaves it as loaded.
    for (const Case c : {Case{1, 0}, Case{5, 1}}) {
        SoundWorld s(1, c.sceneIndex);
        cf::GameObject& event = *s.w->Find("Event");
        auto& source = *event.GetComponent<cf::AudioSource>();
        EXPECT_FLOAT_EQ(source.spatialBlend, c.blend) << "scene " << c.sceneIndex;
        // The method is reached by its name, the way an animation event would call it.
        event.SendMessage("MoveAudio");
        EXPECT_FALSE(source.enabled());  // the parent's source is off: so is its own, and it is silent
        EXPECT_TRUE(s.Plays().empty());
        s.w->Find("Carousel")->GetComponent<cf::AudioSource>()->SetEnabled(true);
        event.SendMessage("MoveAudio");
        EXPECT_TRUE(source.enabled());
        // Exactly one, since the first message left nothing behind. The parent's state is read
        // again at each message, not just at the start.
        ASSERT_EQ(s.Plays().size(), 1u);
        EXPECT_EQ(s.Plays()[0].clip, "mount_call");
        EXPECT_FLOAT_EQ(s.Plays()[0].volumeScale, 1);
    }
}

}  // namespace
}  // namespace game::test
