// Counters, slots, notices, the pause and end panels with their host events and the in-match
// settings of the match screen.
#include "engine/host/host.h"
#include "engine/settings/stored_settings.h"
#include "engine/sound/sound.h"
#include "game/core/send_to_android.h"
#include "tests/game/hud/hud_fixture.h"

namespace game::test {
namespace {

// The phone's host, recording the events the panel sends.
cf::RecordingHost& OnAPhone(HudWorld& h) {
    cf::DeviceOptions o;
    o.platform = cf::Platform::Android;
    o.language = cf::SystemLanguage::English;
    h.w->Service<cf::Device>().Configure(o);
    // The bridge takes ownership, so the returned reference is valid only as long as the world
    // keeps this host.
    auto host = std::make_unique<cf::RecordingHost>();
    auto& ref = *host;
    h.w->Service<cf::HostBridge>().SetHost(std::move(host));
    return ref;
}

// Gives the item codes in the order they were sent. It also checks each call's method, so a send
// of another kind fails the test instead of being read as a code.
std::vector<int> Events(const cf::RecordingHost& host) {
    std::vector<int> out;
    for (const auto& c : host.calls) {
        EXPECT_EQ(c.method, "SendToHostWithItemInfo");
        out.push_back(std::get<std::int32_t>(c.args.at(0)));
    }
    return out;
}

// Each panel is brought up twice but may report only once, on the change from hidden to shown.
TEST(Panels, DeathAndPauseSendTheirHostEventOnlyWhenTheyComeUp) {
    HudWorld h;
    auto& host = OnAPhone(h);
    auto& hud = h.hud();
    EXPECT_FALSE(h.Shown("Hud/Death"));  // set-up hid both
    EXPECT_FALSE(h.Shown("Hud/Pause"));
    // Switched on by hand first, so that the death panel has something to hide.
    h.w.Find("Hud/OnFoot").SetActive(true);
    hud.SetDeathpanel();
    hud.SetDeathpanel();
    EXPECT_FALSE(h.Shown("Hud/OnFoot"));
    hud.SetPausePanelOn();
    hud.SetPausePanelOn();
    hud.SetPausePanelOff();
    EXPECT_FALSE(h.Shown("Hud/Pause"));
    hud.OnBattleModeButton();
    const auto& codes = SendToAndroid::Instance(h.w.world());
    // Three codes in all: the repeated calls and the closing of the pause panel add none.
    EXPECT_EQ(Events(host), (std::vector<int>{codes.MissionCompleteScene, codes.PauseScene, codes.BattleModeBtn}));
}

// The device is left as the fixture sets it up, not turned into a phone. The panel must come up
// all the same, with only the host event missing.
TEST(Panels, OffThePhoneNoEventIsSent) {
    HudWorld h;
    auto host = std::make_unique<cf::RecordingHost>();
    auto& ref = *host;
    h.w->Service<cf::HostBridge>().SetHost(std::move(host));
    h.hud().SetDeathpanel();
    EXPECT_TRUE(h.Shown("Hud/Death"));
    EXPECT_TRUE(ref.calls.empty());
}

TEST(Notices, ASecondShowingDoesNotExtendTheNoticeAndItsOwnHideFindsItHidden) {
    HudWorld h;
    auto& hud = h.hud();
    EXPECT_FALSE(h.Shown("Hud/ParadropFrame"));  // set-up hid the shown notice with its frame
    hud.SetParadropTextOn();
    EXPECT_TRUE(h.Shown("Hud/ParadropFrame") && h.Shown("Hud/ParadropFrame/Paradrop"));
    // The first showing hides the notice about five seconds after it began. The second comes at 3
    // s, and at 5.05 s the notice is gone, so it was not extended. The hide of the second showing
    // falls due near 8 s, and the last wait runs past it to check that it does no harm on a hidden
    // notice.
    h.Seconds(3);
    hud.SetParadropTextOn();
    h.Seconds(2.05f);
    EXPECT_FALSE(h.Shown("Hud/ParadropFrame/Paradrop"));
    EXPECT_FALSE(h.Shown("Hud/ParadropFrame"));
    h.Seconds(3.1f);
    EXPECT_FALSE(h.Shown("Hud/ParadropFrame"));
}

TEST(Controls, SlotsMapsRangeAndTextsShowWhatTheyAreTold) {
    HudWorld h;
    auto& hud = h.hud();
    hud.SetSelect(1);
    // The three flags are weighted 1, 2 and 4, so a sum of 2 means that the middle image alone is
    // on.
    EXPECT_EQ(hud.SelectImg[0]->enabled() + hud.SelectImg[1]->enabled() * 2 + hud.SelectImg[2]->enabled() * 4, 2);
    // An index of -1 clears the selection.
    hud.SetSelect(-1);
    for (const auto& i : hud.SelectImg) EXPECT_FALSE(i->enabled());
    for (const auto& i : hud.SelectImg) EXPECT_TRUE(i->gameObject().activeSelf());  // objects stay active
    hud.SetBigMapOn();
    EXPECT_TRUE(h.Shown("Hud/BigMap") && !h.Shown("Hud/Map"));
    hud.SetBigMapOff();
    EXPECT_TRUE(!h.Shown("Hud/BigMap") && h.Shown("Hud/Map"));
    // The text is written even when the notice is told to stay hidden.
    hud.SetOverRange(false, "120 m");
    EXPECT_FALSE(h.Shown("Hud/OverRange"));
    EXPECT_EQ(hud.overRangeText->text, "120 m");
    hud.SetArHpText("40", "100");
    EXPECT_EQ(hud.arHp->text, "40");
    // The drink cool-down keeps the scene's state at set-up, the medical one is hidden; a
    // second showing changes nothing.
    EXPECT_TRUE(h.Shown("Hud/AgentiaCold"));
    EXPECT_FALSE(h.Shown("Hud/MedicalCold"));
    hud.SetMedicalColdImageOn();
    hud.SetMedicalCold(0.25f);
    EXPECT_FLOAT_EQ(hud.medicalColdIma->fillAmount, 0.25f);
    // Puts the fill back to full after a partial cool-down value.
    hud.SetMedicalFill();
    EXPECT_FLOAT_EQ(hud.medicalColdIma->fillAmount, 1);
}

TEST(Settings, MusicTwiceRestoresTheVolumeAndAutoFireMarksOnlyTheOffState) {
    HudWorld h;
    auto& hud = h.hud();
    auto& music = h.w.Find("Hud").AddComponent<cf::AudioSource>();
    // The lambda captures nothing, so it reaches the source through a static. The pointer is set
    // anew in each run, because the static outlives the world that owns the source.
    static cf::AudioSource* source;
    source = &music;
    h.links().musicSource = [](cf::World&) { return source; };
    // The first call mutes and the second brings back the full volume, with MusicON true again.
    hud.ToggleMusic();
    EXPECT_FLOAT_EQ(music.volume, 0);
    hud.ToggleMusic();
    EXPECT_FLOAT_EQ(music.volume, 1);
    EXPECT_TRUE(hud.MusicON);

    static bool autoFire;
    h.links().setAutoFire = [](cf::World&, bool on) {
        autoFire = on;
        return true;
    };
    // The toggle is set first and the handler called by hand; the handler reads the toggle's
    // state, passes it to the link and shows the mark only for off.
    hud.autoFire->SetIsOn(true);
    hud.ZidongFireIt();
    EXPECT_TRUE(autoFire);
    EXPECT_FALSE(hud.ToggleOff->enabled());
    hud.autoFire->SetIsOn(false);
    hud.ZidongFireIt();
    EXPECT_FALSE(autoFire);
    EXPECT_TRUE(hud.ToggleOff->enabled());
    // Without a local player only the mark changes.
    h.links().setAutoFire = nullptr;
    // The mark was left on by the step before, so its going out shows that the handler still runs
    // to the end without a link.
    hud.autoFire->SetIsOn(true);
    hud.ZidongFireIt();
    EXPECT_FALSE(hud.ToggleOff->enabled());
}

TEST(Settings, TheSensitivitySliderStartsFromTheStoredValueAndStoresItsChanges) {
    HudWorld h;
    EXPECT_FLOAT_EQ(h.hud().linMin->value, 1.5f);  // the default of "LingMin"
    static float sensitivity;
    h.links().setLookSensitivity = [](cf::World&, float v) { sensitivity = v; };
    h.hud().linMin->SetValue(2.25f);
    // One call does both: it hands the slider's value to the look control and stores it under
    // "LingMin", the key the slider starts from.
    h.hud().OnSensitivityChanged();
    EXPECT_FLOAT_EQ(sensitivity, 2.25f);
    EXPECT_FLOAT_EQ(h.w->settings().GetFloat("LingMin"), 2.25f);
}

}  // namespace
}  // namespace game::test
