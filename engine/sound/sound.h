#pragma once
// Sound: clips from the content's clip table, sources that play them (one main voice and any
// number of overlapping one-shots), a listener, and the mixer state. Headless there is no
// audio device: the mixer keeps its voices, every play and stop is recorded for tests, and
// on request the mixed sound of a run is written to a WAV file.
//
// The clip table: "clips" of data/clips.json, name -> {"length": seconds, "tone": {"hz": 440,
// "wave": "sine" | "square" | "saw" | "noise"}, "loop": true, "file": "sounds/x.wav"}. A clip
// with a file (16-bit PCM WAV, mono or stereo) plays it; any other sounds as its placeholder
// tone for its length (a tone derived from its name when none is given). "loop" is the
// content's hint for the sources that play the clip; a source loops by its own flag. The
// file's other tables (which clip each scene holder gets) are the content's and are not read here.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace cf {

struct SoundClipAsset {
    static constexpr std::string_view kind = "clip";
};

enum class ToneWave { Sine, Square, Saw, Noise };

struct SoundClip {
    std::string name;
    float length = 0;  // seconds
    float tone = 0;    // Hz of the placeholder tone; 0 for a clip with samples from a file
    ToneWave wave = ToneWave::Sine;
    bool loop = false;  // the content's hint
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // mono; empty for a tone, which is made when mixed

    // Reads a 16-bit PCM WAV file; throws LoadError naming the file.
    static std::shared_ptr<SoundClip> FromWav(const std::filesystem::path& file, std::string name);
    // One sample of the clip at a time in seconds (silence outside the clip).
    float SampleAt(double seconds) const;
};

class AudioSource;

struct SoundRecord {
    enum class Kind { Play, PlayOneShot, Stop };
    Kind kind = Kind::Play;
    std::string clip;    // "" for a stop
    std::string source;  // the source object's path
    float volumeScale = 1;
    float sourceVolume = 1;
    std::uint64_t frame = 0;
};

class AudioSource : public Component {
public:
    AssetRef<SoundClipAsset> clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnEnable = false;  // starts its clip whenever its object is shown
    float spatialBlend = 0;     // 0: plain 2D, 1: fully positioned
    float minDistance = 1;
    float maxDistance = 500;
    bool mute = false;

    std::shared_ptr<const SoundClip> currentClip() const { return current_; }
    void SetClip(std::shared_ptr<const SoundClip> c);
    void SetClip(const AssetRef<SoundClipAsset>& c);
    void SetVolume(float v);
    float GetVolume() const { return volume; }
    void SetSpatialBlend(float b);

    // Plays the source's own clip from its start (replacing its main voice); no clip, no sound.
    void Play();
    // Plays a clip once at a volume scale, beside whatever already plays on the source.
    void PlayOneShot(std::shared_ptr<const SoundClip> c, float volumeScale = 1);
    void PlayOneShot(const AssetRef<SoundClipAsset>& c, float volumeScale = 1);
    // Silences every voice of this source (its main clip and its one-shots).
    void Stop();
    bool isPlaying() const;
    float time() const;  // position of the main voice in seconds

    void OnCreate();
    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    friend class SoundService;
    std::shared_ptr<const SoundClip> current_;
    bool resumeOnEnable_ = false;
};

class AudioListener : public Component {
public:
    void OnEnable();
    void OnDisable();
};

class SoundService : public WorldService {
public:
    explicit SoundService(World& world) : world_(world) {}
    ~SoundService() override;

    std::shared_ptr<const SoundClip> FindClip(std::string_view name);
    bool HasClip(std::string_view name) { return FindClip(name) != nullptr; }
    void AddClip(std::shared_ptr<const SoundClip> c);

    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<const SoundClip> clip;
        float volumeScale = 1;
        double position = 0;  // seconds into the clip
        bool loop = false;
        bool main = false;  // the source's own clip (Play), not a one-shot
    };
    const std::vector<Voice>& voices() const { return voices_; }
    std::size_t VoicesOf(const AudioSource& s) const;
    // The voice's level at the listener: volumes, mute and the 3D fall-off by spatial blend.
    float Gain(const Voice& v) const;

    // The listener's pause: voices hold their place while paused.
    void SetPaused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    float masterVolume = 1;

    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    // The most recent 4096 plays and stops.
    const std::deque<SoundRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }

    // Mixes every later frame into a mono 16-bit WAV file until StopCapture (or the world ends).
    bool StartCapture(const std::filesystem::path& file, int sampleRate = 22050, std::string* error = nullptr);
    void StopCapture();
    bool capturing() const { return capture_.is_open(); }

    void OnFrameUpdate() override;

    // Used by the components.
    void Start(AudioSource& s, std::shared_ptr<const SoundClip> c, float scale, bool main);
    void StopAll(AudioSource& s, bool record);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);

private:
    void LoadTables();
    void Record(SoundRecord::Kind kind, const AudioSource& s, const SoundClip* c, float scale);
    void Mix(float seconds);

    World& world_;
    bool tablesLoaded_ = false;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
    std::vector<Voice> voices_;
    std::vector<AudioListener*> listeners_;
    std::deque<SoundRecord> records_;
    bool paused_ = false;
    std::ofstream capture_;
    int captureRate_ = 22050;
    double captureCarry_ = 0;
    std::uint64_t captureSamples_ = 0;
};

void RegisterSoundTypes(World& world);

}  // namespace cf
