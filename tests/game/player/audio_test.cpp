// A player's one-shot sounds: which clip, on which source, at which volume.
#include "engine/sound/sound.h"
#include "game/player/player_audio_play.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// The pointers lead into the world of the PlayerWorld given to Equip and own nothing, so they must
// not outlive it.
struct Sounding {
    PlayerCore* player = nullptr;
    PlayerAudioPlay* audio = nullptr;
    cf::AudioSource* own = nullptr;
    cf::AudioSource* gun = nullptr;
};

// The landed player with a source on its body and on its pistol in hand, the pistol (id 1)
// drawn in slot 0, and the scene's clip holder; "Volum" stored as 0.5.
Sounding Equip(PlayerWorld& pw) {
    pw.world().settings().SetFloat("Volum", 0.5f);
    // The gun clips are indexed by weapon id. Entry 0 is empty, so the pistol's id 1 picks
    // "shot_rifle" and "reload_rifle".
    pw.w.Load(R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioSource"},
        {"type": "AudioClipManager", "meleeAttack": "melee_swing", "playerJump": "player_jump",
         "playerStep": "player_step", "death": "player_death", "windSound": "wind_skydive",
         "gunShoot": ["", "shot_rifle"], "gunReload": ["", "reload_rifle"]}]}]})");
    Sounding s;
    s.player = &pw.Landed();
    cf::GameObject& body = s.player->gameObject();
    s.own = &body.AddComponent<cf::AudioSource>();
    cf::GameObject& pistol = *body.FindPath("Body/Hand/Pistol");
    pistol.SetActive(true);  // in hand
    s.gun = &pistol.AddComponent<cf::AudioSource>();
    s.audio = &body.AddComponent<PlayerAudioPlay>();
    // Slot 0 is in use and holds id 1: the sounds go from slot to id to clip.
    s.player->useWeaponID = 0;
    s.player->weaponIDs[0] = 1;
    return s;
}

// Walks back from the newest record and passes over other kinds; null means no one-shot was
// recorded. The pointer leads into the service's own list, so read it before another sound or
// ClearRecords changes that list.
const cf::SoundRecord* LastPlay(PlayerWorld& pw) {
    const auto& records = pw.world().Service<cf::SoundService>().records();
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->kind == cf::SoundRecord::Kind::PlayOneShot) return &*it;
    return nullptr;
}

TEST(PlayerSounds, EachOperationPlaysItsClipOnItsSourceAndOnlyDeathAndWindIgnoreTheVolume) {
    struct Case {
        void (PlayerAudioPlay::*play)();
        const char* clip;
        bool onGun;
        // The blend is that of the body's source after the call, also for the sounds that play on
        // the gun.
        float scale, blend;
    };
    // The rows share one player, so their order matters: Wind leaves the body's blend at 0.95, and
    // the melee row after it expects 1 again.
    const Case cases[] = {
        {&PlayerAudioPlay::StepAudio, "player_step", false, 0.5f, 1},
        {&PlayerAudioPlay::JumpAudio, "player_jump", false, 0.5f, 1},
        {&PlayerAudioPlay::DeathAudio, "player_death", false, 1, 1},
        {&PlayerAudioPlay::Wind, "wind_skydive", false, 1, 0.95f},
        {&PlayerAudioPlay::MeleeAudio, "melee_swing", true, 0.5f, 1},
        {&PlayerAudioPlay::ShootAudio, "shot_rifle", true, 0.5f, 1},
        {&PlayerAudioPlay::ReloadAudio, "reload_rifle", true, 0.5f, 1},
    };
    PlayerWorld pw(Mode::Offline);
    Sounding s = Equip(pw);
    for (const auto& c : cases) {
        (s.audio->*c.play)();
        const cf::SoundRecord* r = LastPlay(pw);
        ASSERT_NE(r, nullptr) << c.clip;
        // The clips all differ, so an operation that played nothing is caught here: the last
        // record would still be the previous row's.
        EXPECT_EQ(r->clip, c.clip);
        EXPECT_EQ(r->source, (c.onGun ? s.gun : s.own)->gameObject().path()) << c.clip;
        EXPECT_FLOAT_EQ(r->volumeScale, c.scale) << c.clip;
        EXPECT_FLOAT_EQ(s.own->spatialBlend, c.blend) << c.clip;
    }
}

TEST(PlayerSounds, StoppingTheWindSilencesTheBodyButNotTheGun) {
    PlayerWorld pw(Mode::Offline);
    Sounding s = Equip(pw);
    s.audio->Wind();
    // The step sounds on the same source as the wind, so stopping the wind must end both voices
    // there.
    s.audio->StepAudio();
    s.audio->ShootAudio();
    auto& sound = pw.world().Service<cf::SoundService>();
    // Proves that the body was sounding, without which the zero after StopWind would show nothing.
    EXPECT_GT(sound.VoicesOf(*s.own), 0u);
    s.audio->StopWind();
    EXPECT_EQ(sound.VoicesOf(*s.own), 0u);
    EXPECT_GT(sound.VoicesOf(*s.gun), 0u);
    EXPECT_FLOAT_EQ(s.own->spatialBlend, 1);
}

TEST(PlayerSounds, AnOnlinePlayerOutsideARoomPlaysItsGunSoundsOnlyThroughTheOfflineComponent) {
    PlayerWorld pw(Mode::Online);
    Sounding s = Equip(pw);
    // Outside a room neither the online nor the offline player component is found, which leaves
    // the gun sounds without a player to take the weapon from.
    EXPECT_FALSE(s.audio->playerM);
    EXPECT_FALSE(s.audio->playerMO);
    // Cleared first, so that a null from LastPlay speaks for the three calls below and not for
    // earlier sounds.
    pw.world().Service<cf::SoundService>().ClearRecords();
    s.audio->MeleeAudio();
    s.audio->ShootAudio();
    s.audio->ReloadAudio();
    EXPECT_EQ(LastPlay(pw), nullptr);
    EXPECT_FLOAT_EQ(s.own->spatialBlend, 1);
}

}  // namespace
}  // namespace game::test
