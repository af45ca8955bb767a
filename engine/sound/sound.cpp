/*
 * Turns play requests from sources into a shared list of voices owned by SoundService, and moves
 * those voices forward once per frame. A clip is either samples decoded from a WAV file or a tone
 * computed on demand, and SampleAt gives the mixer one way to read both. Sources do not hold their
 * voices: they go through Start and StopAll, and read the service's list back to answer isPlaying
 * and time. The clip table is read on the first lookup or AddClip, so its errors surface there.
 * While a capture is open, the frame update mixes a block from the current positions before it
 * advances them.
 */
#include "engine/sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "engine/core/content.h"
#include "engine/text/string_hash.h"

namespace cf {

namespace {

constexpr std::size_t kMaxRecords = 4096;
constexpr float kToneRamp = 0.01f;  // seconds of fade at each end of a placeholder tone

// The top byte is widened to unsigned before the shift, as shifting it by 24 in an int could reach
// the sign bit; the lower three bytes fit in an int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Shifting the bytes out low first gives the same file whatever the byte order of the host.
void Put32(std::ostream& o, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
                       static_cast<char>((v >> 24) & 0xff)};
    o.write(b, 4);
}
void Put16(std::ostream& o, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    o.write(b, 2);
}

// Writes 44 bytes for mono 16-bit PCM whatever the arguments are. A capture relies on that fixed
// length: StartCapture writes the header with 0 samples, and StopCapture writes it again over the
// same bytes with the real count.
void WriteWavHeader(std::ostream& o, int rate, std::uint64_t samples) {
    // The cap leaves room for the 36 added to the RIFF size below, so that sum cannot wrap around
    // 32 bits. For example 11025 samples give 22050 data bytes and a RIFF size of 22086.
    const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples * 2, 0xffffffffu - 36));
    o.write("RIFF", 4);
    Put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // The format body is 16 bytes: PCM tag, one channel, frames per second, bytes per second,
    // bytes per frame, bits per sample.
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, 1);
    Put32(o, static_cast<std::uint32_t>(rate));
    Put32(o, static_cast<std::uint32_t>(rate) * 2);
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, dataBytes);
}

}  // namespace

// ---------------------------------------------------------------- clips

std::shared_ptr<SoundClip> SoundClip::FromWav(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // It throws every time; the return type is there only so that callers can write "return
    // fail(...)" in a function that returns a clip.
    auto fail = [&](const char* why) -> std::shared_ptr<SoundClip> { throw LoadError(file.string() + ": " + why); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    int channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Walks the chunks after the 12-byte RIFF header and steps over kinds it does not know. Format
    // and data may come in either order, a repeated chunk replaces the earlier one, and a tail of
    // fewer than 8 bytes is ignored.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = Le32(b.data() + at + 4);
        // The loop condition guarantees at + 8 <= b.size(), so the subtraction cannot underflow.
        // Every read from the body below depends on this check.
        if (size > b.size() - at - 8) return fail("a chunk runs past the end of the file");
        const std::uint8_t* body = b.data() + at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            if (Le16(body) != 1) return fail("only plain PCM is read");
            channels = Le16(body + 2);
            rate = static_cast<int>(Le32(body + 4));
            bits = Le16(body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // RIFF pads chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!data || channels == 0) return fail("has no format or no data chunk");
    if (bits != 16 || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000)
        return fail("only 16-bit mono or stereo PCM between 1 and 192 kHz is read");
    auto clip = std::make_shared<SoundClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames and leave 2
    // bytes unused.
    const std::size_t frames = dataSize / (2 * static_cast<std::size_t>(channels));
    clip->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<std::int16_t>(Le16(data + (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2));
        // Stereo is averaged to mono, rounding toward zero: 1000 and -501 give 249. The mean of
        // two 16-bit values always fits in 16 bits.
        clip->samples[i] = static_cast<std::int16_t>(sum / channels);
    }
    clip->length = static_cast<float>(frames) / static_cast<float>(rate);
    return clip;
}

float SoundClip::SampleAt(double t) const {
    // Mix counts on this silence: a one-shot that ends in the middle of a block adds nothing past
    // its end. Looping voices are wrapped into the clip before they get here.
    if (t < 0 || t >= length) return 0;
    if (!samples.empty()) {
        // Takes the sample at or before t without interpolating. Because length is a rounded
        // float, a t just under it can still index one past the last sample, hence the bound
        // check.
        const auto i = static_cast<std::size_t>(t * sampleRate);
        return i < samples.size() ? samples[i] / 32768.0f : 0.0f;
    }
    // A tone shorter than two full ramps fades over half its length instead: a 0.01 s clip rises
    // for 0.005 s and falls for 0.005 s. Without the fades a tone would start and stop with a
    // click.
    const double ramp = std::min<double>(kToneRamp, length / 2);
    double env = 1;
    if (t < ramp) env = t / ramp;
    else if (length - t < ramp) env = (length - t) / ramp;
    // At 440 Hz and t = 0.01 the tone has run 4.4 periods, so the phase is 0.4.
    const double phase = tone * t - std::floor(tone * t);  // 0..1 within one period
    double v = 0;
    switch (wave) {
        case ToneWave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
        case ToneWave::Square: v = phase < 0.5 ? 1 : -1; break;
        case ToneWave::Saw: v = 2 * phase - 1; break;
        // The index steps 22050 times a second whatever the capture rate is, so at a higher rate
        // neighbouring output samples share a value.
        case ToneWave::Noise: {
            // The same noise in every run: a hash of the sample's index.
            std::uint32_t x = static_cast<std::uint32_t>(t * 22050.0) * 2654435761u;
            x ^= x >> 15;
            x *= 2246822519u;
            x ^= x >> 13;
            v = static_cast<double>(x & 0xffff) / 32767.5 - 1;
            break;
        }
    }
    // Tones peak at 0.3, while samples from a file can reach full scale.
    return static_cast<float>(0.3 * env * v);
}

// ---------------------------------------------------------------- source

void AudioSource::SetClip(std::shared_ptr<const SoundClip> c) {
    // Voices already playing hold their own pointer to the previous clip and play on; the new one
    // is heard from the next Play.
    current_ = std::move(c);
    clip.name = current_ ? current_->name : std::string();
}

void AudioSource::SetClip(const AssetRef<SoundClipAsset>& c) {
    clip = c;
    // A name that is not in the table leaves current_ null while the reference keeps the name.
    current_ = c.empty() ? nullptr : world().Service<SoundService>().FindClip(c.name);
}

// The finite test comes first because NaN would pass through std::clamp unchanged.
void AudioSource::SetVolume(float v) { volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
void AudioSource::SetSpatialBlend(float b) { spatialBlend = std::isfinite(b) ? std::clamp(b, 0.0f, 1.0f) : 0.0f; }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    world().Service<SoundService>().Start(*this, current_, 1, true);
}

void AudioSource::PlayOneShot(std::shared_ptr<const SoundClip> c, float volumeScale) {
    if (!isActiveAndEnabled() || !c) return;
    world().Service<SoundService>().Start(*this, std::move(c), volumeScale, false);
}

void AudioSource::PlayOneShot(const AssetRef<SoundClipAsset>& c, float volumeScale) {
    if (c.empty()) return;
    PlayOneShot(world().Service<SoundService>().FindClip(c.name), volumeScale);
}

void AudioSource::Stop() {
    if (auto* s = world().FindService<SoundService>()) s->StopAll(*this, true);
}

bool AudioSource::isPlaying() const {
    const auto* s = world().FindService<SoundService>();
    return s && s->VoicesOf(*this) > 0;
}

float AudioSource::time() const {
    // Start removes a source's old main voice before adding another, so at most one voice can
    // match here.
    if (const auto* s = world().FindService<SoundService>())
        for (const auto& v : s->voices())
            if (v.main && v.source.get() == this) return static_cast<float>(v.position);
    return 0;
}

void AudioSource::OnCreate() {
    // The fields are public and may have been set without the setters, so their values are put
    // through the same clamping once here.
    SetVolume(volume);
    SetSpatialBlend(spatialBlend);
    if (!current_ && !clip.empty()) current_ = world().Service<SoundService>().FindClip(clip.name);
}

void AudioSource::OnEnable() {
    if (playOnEnable || resumeOnEnable_) Play();
    resumeOnEnable_ = false;
}

void AudioSource::OnDisable() {
    auto* s = world().FindService<SoundService>();
    if (!s) return;
    // This has to look at the voices before StopAll erases them. Only a looping main voice is
    // remembered, and OnEnable starts it again from the beginning of the clip, not from where it
    // was; one-shots are dropped for good.
    for (const auto& v : s->voices())
        if (v.main && loop && v.source.get() == this) resumeOnEnable_ = true;
    s->StopAll(*this, true);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    CF_FIELD(t, clip);
    CF_FIELD(t, volume);
    CF_FIELD(t, pitch);
    CF_FIELD(t, loop);
    CF_FIELD(t, playOnEnable);
    CF_FIELD(t, spatialBlend);
    CF_FIELD(t, minDistance);
    CF_FIELD(t, maxDistance);
    CF_FIELD(t, mute);
}

void AudioListener::OnEnable() { world().Service<SoundService>().AddListener(*this); }
void AudioListener::OnDisable() {
    if (auto* s = world().FindService<SoundService>()) s->RemoveListener(*this);
}

// ---------------------------------------------------------------- service

SoundService::~SoundService() { StopCapture(); }

void SoundService::LoadTables() {
    if (tablesLoaded_) return;
    // Set before reading, so a table that throws is not read a second time; later lookups see the
    // entries stored before the error.
    tablesLoaded_ = true;
    const Content& content = world_.content();
    const auto& dir = content.dataDir();
    std::error_code ec;
    // Having no data folder or no clips.json is not an error; the service then knows only the
    // clips passed to AddClip.
    if (dir.empty() || !std::filesystem::is_regular_file(dir / "clips.json", ec)) return;
    const auto j = content.ReadJson("clips.json");
    const std::string file = (dir / "clips.json").string();
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
        throw LoadError(file + ": an object whose \"clips\" maps clip names to clips");
    for (const auto& [name, e] : j["clips"].items()) {
        const std::string where = file + ": clip \"" + name + "\"";
        if (!e.is_object()) throw LoadError(where + ": an object");
        for (const auto& [key, v] : e.items())
            if (key != "length" && key != "file" && key != "tone" && key != "loop")
                throw LoadError(where + ": unknown entry \"" + key + "\"");
        std::shared_ptr<SoundClip> c;
        // A "file" takes precedence: "length" and "tone" may stand beside it but are not looked
        // at.
        if (e.contains("file")) {
            if (!e["file"].is_string()) throw LoadError(where + ": \"file\" is a WAV file under the data folder");
            c = SoundClip::FromWav(content.Resolve(e["file"].get<std::string>()), name);
        } else {
            if (!e.contains("length") || !e["length"].is_number() || !(e["length"].get<float>() > 0) ||
                e["length"].get<float>() > 3600)
                throw LoadError(where + ": needs a \"file\" or a \"length\" in seconds (0 to 3600)");
            c = std::make_shared<SoundClip>();
            c->name = name;
            c->length = e["length"].get<float>();
            // Each clip keeps its own pitch unless told, so a mixed run tells the sounds apart.
            c->tone = 220.0f + static_cast<float>(StableHash32(name) % 660u);
            // Without a "tone" entry the default above stays, a whole number of hertz from 220 to
            // 879, the same in every run for the same name.
            if (e.contains("tone")) {
                const auto& t = e["tone"];
                if (!t.is_object()) throw LoadError(where + ": \"tone\" is {\"hz\": ..., \"wave\": ...}");
                for (const auto& [key, v] : t.items()) {
                    if (key == "hz") {
                        if (!v.is_number() || v.get<float>() < 20 || v.get<float>() > 20000)
                            throw LoadError(where + ": \"hz\" is a frequency from 20 to 20000");
                        c->tone = v.get<float>();
                    } else if (key == "wave") {
                        static const std::pair<std::string_view, ToneWave> waves[] = {
                            {"sine", ToneWave::Sine}, {"square", ToneWave::Square}, {"saw", ToneWave::Saw}, {"noise", ToneWave::Noise}};
                        bool known = false;
                        for (const auto& [n, wv] : waves)
                            if (v.is_string() && v.get<std::string>() == n) c->wave = wv, known = true;
                        if (!known) throw LoadError(where + ": \"wave\" is sine, square, saw or noise");
                    } else {
                        throw LoadError(where + ": unknown tone entry \"" + key + "\"");
                    }
                }
            }
        }
        if (e.contains("loop")) {
            if (!e["loop"].is_boolean()) throw LoadError(where + ": \"loop\" is true or false");
            c->loop = e["loop"].get<bool>();
        }
        clips_.emplace(name, std::move(c));
    }
}

std::shared_ptr<const SoundClip> SoundService::FindClip(std::string_view name) {
    LoadTables();
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void SoundService::AddClip(std::shared_ptr<const SoundClip> c) {
    // The table must be in place first. LoadTables uses emplace, which keeps an existing entry, so
    // loading later would lose nothing but the table's own clip; this order lets the added clip
    // replace one of the same name.
    LoadTables();
    // std::move is only a cast here; c is emptied when the assignment runs, after its name has
    // already picked the map entry.
    if (c) clips_[c->name] = std::move(c);
}

std::size_t SoundService::VoicesOf(const AudioSource& s) const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == &s; }));
}

void SoundService::Record(SoundRecord::Kind kind, const AudioSource& s, const SoundClip* c, float scale) {
    SoundRecord r;
    r.kind = kind;
    r.clip = c ? c->name : std::string();
    r.source = s.gameObject().path();
    // Stores the scale as the caller passed it, before Start limits it for the voice.
    r.volumeScale = scale;
    r.sourceVolume = s.volume;
    r.frame = world_.time().frameCount;
    records_.push_back(std::move(r));
    // The 4097th record pushes out the oldest, so a long run keeps a bounded log.
    if (records_.size() > kMaxRecords) records_.pop_front();
}

void SoundService::Start(AudioSource& s, std::shared_ptr<const SoundClip> c, float scale, bool main) {
    // The old main voice goes before the clip is checked, so Play with no clip still silences it.
    // No Stop is recorded for a voice replaced this way.
    if (main) {
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& v) { return v.main && v.source.get() == &s; }),
                      voices_.end());
    }
    // Written as a negated comparison so that a NaN length is turned away along with zero and
    // negative ones.
    if (!c || !(c->length > 0)) return;
    Record(main ? SoundRecord::Kind::Play : SoundRecord::Kind::PlayOneShot, s, c.get(), scale);
    Voice v;
    v.source = Ref<AudioSource>(&s);
    v.clip = std::move(c);
    v.volumeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 0.0f;
    // One-shots never loop, so each of them reaches its end and is removed by OnFrameUpdate.
    v.loop = main && s.loop;
    v.main = main;
    voices_.push_back(std::move(v));
}

void SoundService::StopAll(AudioSource& s, bool record) {
    const auto before = voices_.size();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == &s; }),
                  voices_.end());
    // Stopping a source that has no voices leaves no record.
    if (record && before != voices_.size()) Record(SoundRecord::Kind::Stop, s, nullptr, 0);
}

void SoundService::AddListener(AudioListener& l) {
    // listener() returns the front of this list, so a second enabled listener takes over only when
    // the first is removed. The pointers are raw: OnDisable has to take a listener out before it
    // is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}

void SoundService::RemoveListener(AudioListener& l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

float SoundService::Gain(const Voice& v) const {
    const AudioSource* s = v.source.get();
    // Muting only zeroes the level; the voice still advances, so unmuting picks it up where it
    // would have been.
    if (!s || s->mute) return 0;
    float level = s->volume * v.volumeScale * masterVolume;
    if (s->spatialBlend > 0) {
        float fall = 1;
        if (const AudioListener* l = listener()) {
            const float d = glm::length(s->transform().position() - l->transform().position());
            // The floor keeps the division below away from zero, and maxD is raised to at least
            // minD because std::clamp needs its bounds in order. With no listener, fall stays 1
            // and distance has no effect.
            const float minD = std::max(1e-3f, s->minDistance);
            const float maxD = std::max(minD, s->maxDistance);
            // The usual inverse fall-off: full level inside the near distance, held at the far one.
            fall = minD / std::clamp(d, minD, maxD);
        }
        // With a near distance of 1 and the listener 4 away, fall is 0.25; a blend of 0.5 then
        // gives 0.5 + 0.5 * 0.25 = 0.625 of the level.
        level *= (1 - s->spatialBlend) + s->spatialBlend * fall;
    }
    return level;
}

void SoundService::Mix(float seconds) {
    // The fraction of a sample left over goes to the next frame, so the file does not drift from
    // real time. At 22050 Hz a 1/60 s frame is 367.5 samples: the first writes 367, the next 368.
    const double exact = seconds * captureRate_ + captureCarry_;
    const auto n = static_cast<std::size_t>(exact);
    captureCarry_ = exact - static_cast<double>(n);
    if (n == 0) return;
    std::vector<float> mix(n, 0.0f);
    for (const auto& v : voices_) {
        const float gain = Gain(v);
        if (gain <= 0) continue;
        const AudioSource* s = v.source.get();
        // The lower limit on pitch matches the one in OnFrameUpdate; if they differed, a block
        // would not begin where the last one ended.
        const double step = (s ? std::max(0.01f, s->pitch) : 1.0f) / static_cast<double>(captureRate_);
        double pos = v.position;
        for (std::size_t i = 0; i < n; ++i, pos += step) {
            double t = pos;
            if (v.loop && v.clip->length > 0) t = std::fmod(t, static_cast<double>(v.clip->length));
            mix[i] += gain * v.clip->SampleAt(t);
        }
    }
    std::vector<char> bytes(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // Overlapping voices can sum past full scale; clamping first flattens such peaks, where a
        // bare cast to 16 bits would not keep them.
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
        bytes[i * 2] = static_cast<char>(sample & 0xff);
        bytes[i * 2 + 1] = static_cast<char>((sample >> 8) & 0xff);
    }
    capture_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    captureSamples_ += n;
}

void SoundService::OnFrameUpdate() {
    // Sound runs on real time: a slowed or stopped game clock does not stretch it.
    const float dt = world_.time().unscaledDeltaTime;
    // This must come first, since the lines below use v.source without testing it.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.source; }), voices_.end());
    for (auto& v : voices_)
        if (v.main) v.loop = v.source->loop;  // the loop flag is live, as the source's own setting
    // Mixing precedes both the advance and the removal of finished voices, so a clip's last
    // stretch still reaches the file. A paused frame passes zero time, which yields no samples, so
    // pauses take up no room in the recording.
    if (capture_.is_open()) Mix(paused_ ? 0.0f : dt);
    if (paused_) return;
    for (auto& v : voices_) v.position += static_cast<double>(dt) * std::max(0.01f, v.source->pitch);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.loop && v.position >= static_cast<double>(v.clip->length);
                                 }),
                  voices_.end());
    // A position of 2.5 s in a looping 2 s clip becomes 0.5, which keeps time() within the clip.
    for (auto& v : voices_)
        if (v.loop && v.clip->length > 0) v.position = std::fmod(v.position, static_cast<double>(v.clip->length));
}

bool SoundService::StartCapture(const std::filesystem::path& file, int sampleRate, std::string* error) {
    // A running capture is finished even when the new request is then refused.
    StopCapture();
    if (sampleRate < 8000 || sampleRate > 96000) {
        if (error) *error = "sample rate outside 8000..96000";
        return false;
    }
    capture_.open(file, std::ios::binary | std::ios::trunc);
    if (!capture_) {
        if (error) *error = file.string() + ": cannot be written";
        return false;
    }
    captureRate_ = sampleRate;
    captureCarry_ = 0;
    captureSamples_ = 0;
    WriteWavHeader(capture_, captureRate_, 0);
    return true;
}

void SoundService::StopCapture() {
    if (!capture_.is_open()) return;
    // The header goes back over the placeholder at the start of the file, after the last samples
    // are in. It needs the rate and count of this capture, so StartCapture resets them only after
    // calling here.
    capture_.seekp(0);
    WriteWavHeader(capture_, captureRate_, captureSamples_);
    capture_.close();
}

void RegisterSoundTypes(World& world) {
    world.content().RegisterType<AudioSource>();
    world.content().RegisterType<AudioListener>();
    World* w = &world;
    // The callback keeps the world's address and must not be called after the world is gone. The
    // first query loads the clip table.
    world.content().RegisterAssetKind("clip", [w](std::string_view name) { return w->Service<SoundService>().HasClip(name); });
}

}  // namespace cf
