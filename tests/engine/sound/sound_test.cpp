/*
 * Follows sounds from the call on a source to the mixed output: sources start and stop voices in
 * the world's SoundService, which records those calls, and stepping the world lets voices run out.
 * The fixture tests share a small scene with clips made in memory, and observe the results through
 * isPlaying(), records(), Gain() or a captured WAV file. The table tests at the end use worlds of
 * their own, to check how clips are loaded from JSON and how a bad entry is reported.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/content.h"
#include "engine/presentation/presentation.h"
#include "engine/sound/sound.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// Builds a clip from a tone and a length alone, so the fixture needs no sound file.
std::shared_ptr<SoundClip> Clip(std::string name, float length) {
    auto c = std::make_shared<SoundClip>();
    c->name = std::move(name);
    c->length = length;
    c->tone = 440;
    return c;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before Load, because the scene text names AudioSource as a component type.
        RegisterPresentationTypes(w.world());
        auto& s = sound();
        s.AddClip(Clip("step", 0.3f));
        s.AddClip(Clip("wind", 2.0f));
        s.AddClip(Clip("engine", 1.0f));
        // Gun has no clip, so it can only sound through PlayOneShot. Car starts inactive, so its
        // playOnEnable clip stays silent until a test shows the object.
        w.Load(R"({"objects": [
            {"name": "Player", "components": [{"type": "AudioSource", "clip": "wind", "volume": 0.8}]},
            {"name": "Gun", "components": [{"type": "AudioSource"}]},
            {"name": "Car", "active": false, "components": [{"type": "AudioSource", "clip": "engine", "loop": true,
                                                             "playOnEnable": true}]}]})");
    }
    SoundService& sound() { return w->Service<SoundService>(); }
    AudioSource& Source(const char* path) { return w.Get<AudioSource>(path); }
    TestWorld w;
};

TEST_F(Sound, OneShotsOverlapAndStopSilencesOnlyItsOwnSource) {
    auto& player = Source("Player");
    auto& gun = Source("Gun");
    const auto step = sound().FindClip("step");
    player.PlayOneShot(step, 0.5f);
    player.PlayOneShot(step, 0.5f);
    player.Play();
    gun.PlayOneShot(step);
    // The second one-shot of the same clip does not replace the first, and Play() adds a third
    // voice.
    EXPECT_EQ(sound().VoicesOf(player), 3u);
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(gun.isPlaying());
    const auto& r = sound().records();
    // Four plays and one stop, in call order: the player's at 0 to 2, the gun's at 3 and the stop
    // at 4.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, SoundRecord::Kind::PlayOneShot);
    EXPECT_EQ(r[0].clip, "step");
    EXPECT_EQ(r[0].source, "Player");
    EXPECT_FLOAT_EQ(r[0].volumeScale, 0.5f);
    // The source's volume is recorded apart from the scale given to the call, not as their product
    // 0.4.
    EXPECT_FLOAT_EQ(r[0].sourceVolume, 0.8f);
    EXPECT_EQ(r[2].kind, SoundRecord::Kind::Play);
    EXPECT_EQ(r[2].clip, "wind");
    EXPECT_EQ(r[4].kind, SoundRecord::Kind::Stop);
    EXPECT_EQ(r[4].source, "Player");
}

TEST_F(Sound, VoicesEndAfterTheirClipOnRealTime) {
    auto& gun = Source("Gun");
    gun.PlayOneShot(sound().FindClip("step"));
    w->SetTimeScale(0);  // a paused game does not stretch a sound
    // 0.25 s is still inside the 0.3 s clip; the further 0.1 s below brings it to 0.35 s and past
    // the end.
    w.RunSeconds(0.25f, 0.05f);
    EXPECT_TRUE(gun.isPlaying());
    w.RunSeconds(0.1f, 0.05f);
    EXPECT_FALSE(gun.isPlaying());
}

TEST_F(Sound, MissingClipsAndOutOfRangeVolumesAreHarmless) {
    auto& gun = Source("Gun");
    gun.Play();  // no clip of its own
    gun.PlayOneShot(nullptr);
    gun.PlayOneShot(AssetRef<SoundClipAsset>{"not in the table"});
    EXPECT_FALSE(gun.isPlaying());
    // None of the three calls started a voice, and none left a record.
    EXPECT_TRUE(sound().records().empty());
    // The volume is clamped to the range 0 to 1, so 3 becomes 1 and -1 becomes 0.
    gun.SetVolume(3);
    EXPECT_FLOAT_EQ(gun.volume, 1);
    gun.SetVolume(-1);
    EXPECT_FLOAT_EQ(gun.volume, 0);
    gun.SetSpatialBlend(0.95f);
    EXPECT_FLOAT_EQ(gun.spatialBlend, 0.95f);
}

TEST_F(Sound, ShownObjectStartsItsClipDisablingStopsAndEnablingResumesALoop) {
    auto& car = Source("Car");
    w.Find("Car").Show();
    EXPECT_TRUE(car.isPlaying());
    // Three times the length of the 1 s clip, so a voice that did not loop would have ended.
    w.RunSeconds(3, 0.1f);
    EXPECT_TRUE(car.isPlaying()) << "a looping clip keeps playing";
    car.SetEnabled(false);
    EXPECT_FALSE(car.isPlaying());
    car.volume = 0.3f;
    // With this flag off, the restart below can only come from resuming the loop that disabling
    // cut short.
    car.playOnEnable = false;
    car.SetEnabled(true);
    EXPECT_TRUE(car.isPlaying());
    EXPECT_FLOAT_EQ(car.volume, 0.3f);
}

TEST_F(Sound, PositionedVoiceFallsOffWithDistanceByItsSpatialBlend) {
    w.Load(R"({"objects": [{"name": "Ears", "components": [{"type": "AudioListener"}]},
                           {"name": "Far", "position": [0, 0, 40], "components": [{"type": "AudioSource", "minDistance": 10}]}]})");
    auto& far = Source("Far");
    far.PlayOneShot(sound().FindClip("step"));
    // The same voice is measured at each blend, which shows that Gain() uses the source's current
    // setting and not the one at the start of playing.
    const auto& voice = sound().voices().back();
    EXPECT_FLOAT_EQ(sound().Gain(voice), 1.0f);  // plain 2D
    far.SetSpatialBlend(1);
    // Fully positioned, the gain is minDistance over distance: 10 / 40 = 0.25.
    EXPECT_FLOAT_EQ(sound().Gain(voice), 0.25f);
    far.SetSpatialBlend(0.5f);
    // Halfway between the flat and the positioned gain: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    EXPECT_FLOAT_EQ(sound().Gain(voice), 0.625f);
}

// Joins four little-endian bytes, so 40 1F 00 00 gives 0x1F40, or 8000. Each char passes through
// uint8_t because a signed one would spread its sign over the higher bits, and the top byte is
// widened before its shift to stay out of int's sign bit. The caller must make sure that at + 3 is
// inside the vector.
std::uint32_t Le32(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

TEST_F(Sound, CapturedRunIsAWavFileOfTheMixedSound) {
    TempDir dir;
    ASSERT_TRUE(sound().StartCapture(dir / "run.wav", 8000));
    Source("Gun").PlayOneShot(sound().FindClip("step"));
    w.RunSeconds(1, 0.1f);
    // Must come before the file is read, since the data size in the header is not final until the
    // last sample is written.
    sound().StopCapture();
    std::ifstream in(dir / "run.wav", std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain WAV header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for
    // the data chunk's name and size, with that size at byte 40.
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    const std::uint32_t data = Le32(b, 40);
    EXPECT_EQ(data, b.size() - 44);
    // Samples take two bytes each. The tolerance of 800 samples equals one 0.1 s step at 8000 Hz.
    EXPECT_NEAR(data / 2.0, 8000.0, 800.0);  // about one second of mono samples
    bool loud = false;
    // The low byte is masked to drop its sign extension, while the high byte keeps the sign of the
    // sample. Silence would never pass the threshold of 1000.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) loud = loud || std::abs(static_cast<std::int16_t>((b[i] & 0xff) | (b[i + 1] << 8))) > 1000;
    EXPECT_TRUE(loud) << "the one-shot is in the mix";
}

TEST(SoundTables, ClipTableLoadsFilesAndTonesAndFailsNamingTheEntry) {
    TempDir dir;
    std::filesystem::create_directories(dir / "sounds");
    {
        // 0.5 s of 16-bit mono silence at 8 kHz.
        std::ofstream wav(dir / "sounds" / "click.wav", std::ios::binary);
        // 4000 samples of two bytes make 8000 bytes of data. The RIFF size is then 36 + 8000 =
        // 8036, the length of the file without its first 8 bytes.
        const std::uint32_t n = 4000;
        auto put32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav.write("RIFF", 4), put32(36 + n * 2), wav.write("WAVEfmt ", 8), put32(16), put16(1), put16(1), put32(8000),
            put32(16000), put16(2), put16(16), wav.write("data", 4), put32(n * 2);
        std::vector<char> zeros(n * 2, 0);
        wav.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    std::ofstream(dir / "clips.json") << R"({"clips": {"click": {"file": "sounds/click.wav"},
        "wind": {"length": 4, "tone": {"hz": 60, "wave": "noise"}, "loop": true}}, "sources": {"x": "wind"}})";
    World::Options o;
    o.dataDir = dir.path();
    {
        World w(o);
        auto& s = w.Service<SoundService>();
        ASSERT_TRUE(s.FindClip("click"));
        // The table gives no length for "click", so this one has to be worked out from the WAV
        // file.
        EXPECT_FLOAT_EQ(s.FindClip("click")->length, 0.5f);
        EXPECT_EQ(s.FindClip("wind")->wave, ToneWave::Noise);
        EXPECT_TRUE(s.FindClip("wind")->loop);
    }
    const struct {
        const char* table;
        const char* message;
    } bad[] = {
        {R"({"clips": {"x": {"tone": {"hz": 440}}}})", "clip \"x\": needs a \"file\" or a \"length\""},
        {R"({"clips": {"x": {"length": 1, "colour": 2}}})", "clip \"x\": unknown entry \"colour\""},
        {R"({"clips": {"x": {"length": 1, "tone": {"hz": 440, "wave": "flute"}}}})", "clip \"x\": \"wave\""},
        {R"({"clips": {"x": {"file": "sounds/none.wav"}}})", "none.wav"},
        {R"({"sounds": {}})", "\"clips\""},
    };
    for (const auto& c : bad) {
        // Replaces the previous table. The new World below has a service of its own, so it reads
        // the table afresh.
        std::ofstream(dir / "clips.json") << c.table;
        World w(o);
        // The World is built outside the try block, so only fetching the service or looking up the
        // clip may raise the expected LoadError.
        try {
            w.Service<SoundService>().FindClip("x");
            ADD_FAILURE() << "accepted " << c.table;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SoundTables, TheContentsClipTableLoads) {
    TestWorld w;
    // Uses the table that TestWorld finds by itself, so "ui_click" has to remain in that content.
    auto& s = w->Service<SoundService>();
    EXPECT_TRUE(s.FindClip("ui_click"));
}

}  // namespace
}  // namespace cf::test
