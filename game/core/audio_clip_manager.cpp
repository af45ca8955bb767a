/*
 * Plays one-shot clips in two ways. The manager takes its source and the stored volume in
 * OnCreate, and its sound calls all end in Play, which stays silent without a source or a clip.
 * playAudio works apart from it, with its own source and a single clip.
 */
#include "game/core/audio_clip_manager.h"

#include "engine/settings/stored_settings.h"

namespace game {

namespace {
// The menu scene: its mount carousel and showcase sounds are heard wherever the listener is.
constexpr int kMenuSceneIndex = 1;
}  // namespace

void AudioClipManager::OnCreate() {
    audioPlay = GetComponent<cf::AudioSource>();
    volum = cf::Get(world().settings(), keys::kVolum);
}

// With three clips, indexes 0 to 2 return an entry, while -1 and 3 return the empty clip, which
// callers must expect.
Clip AudioClipManager::At(const std::vector<Clip>& clips, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return {};
    return clips[static_cast<std::size_t>(index)];
}

void AudioClipManager::Play(const Clip& clip) {
    if (audioPlay && !clip.empty()) audioPlay->PlayOneShot(clip, volum);
}

void AudioClipManager::PlayerCallSound(std::int32_t index) {
    const Clip clip = At(callSound, index);
    if (clip.empty()) return;
    Play(clip);
}

void AudioClipManager::Describe(cf::TypeBuilder<AudioClipManager>& t) {
    CF_FIELD(t, buttonClick);
    CF_FIELD(t, volum);
    CF_FIELD(t, gunShoot);
    CF_FIELD(t, gunReload);
    CF_FIELD(t, meleeAttack);
    CF_FIELD(t, playerJump);
    CF_FIELD(t, playerStep);
    CF_FIELD(t, death);
    CF_FIELD(t, hurt);
    CF_FIELD(t, audioPlay);
    CF_FIELD(t, summonJump);
    CF_FIELD(t, summonCall);
    CF_FIELD(t, windSound);
    CF_FIELD(t, callSound);
    CF_METHOD(t, PlayClick);
    CF_METHOD(t, playSummonJump);
    CF_METHOD(t, playSummonCall);
    CF_METHOD(t, PlayerCallSound);
}

// ---------------------------------------------------------------- playAudio

void playAudio::OnStart() {
    _AudioSource = GetComponent<cf::AudioSource>();
    if (_AudioSource && world().activeSceneIndex() == kMenuSceneIndex) _AudioSource->SetSpatialBlend(0);
}

// Does nothing until OnStart has found a source on the same object.
void playAudio::MoveAudio() {
    if (!_AudioSource) return;
    // The parent's source acts as a switch: its enabled flag is copied just before each play, so a
    // change there takes effect at the next call. With no parent, or no source on it, the flag
    // here stays as it was.
    if (auto* parent = gameObject().parent())
        if (auto* source = parent->GetComponent<cf::AudioSource>()) _AudioSource->SetEnabled(source->enabled());
    // The scale is a fixed 1, so the manager's volum has no part in this sound.
    if (!audioClip.empty()) _AudioSource->PlayOneShot(audioClip, 1);
}

void playAudio::Describe(cf::TypeBuilder<playAudio>& t) {
    CF_FIELD(t, audioClip);
    CF_FIELD(t, _AudioSource);
    CF_METHOD(t, MoveAudio);
}

}  // namespace game
