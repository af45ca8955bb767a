/*
 * Plays a player's sounds, either on the player's own source or on the source of the weapon model
 * in hand. At creation the component finds its source, the stored volume and the player object
 * that fits the mode; the sound methods then fetch the shared clips at each call. A missing clip
 * table, source or clip leaves the sound out without an error.
 */
#include "game/player/player_audio_play.h"

#include "engine/settings/setting_key.h"
#include "game/core/audio_clip_manager.h"
#include "game/online/net.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

// The sound source of the weapon model in hand: the model of the weapon id at the slot in use.
cf::AudioSource* WeaponSource(const PlayerCore& p, std::int32_t& weaponId) {
    // A negative slot wraps to a huge number in this cast, so the sign is tested on the original
    // value below.
    const auto slot = static_cast<std::size_t>(p.useWeaponID);
    if (p.useWeaponID < 0 || slot >= p.weaponIDs.size()) return nullptr;
    weaponId = p.weaponIDs[slot];
    if (weaponId < 0 || static_cast<std::size_t>(weaponId) >= p.weapons.size()) return nullptr;
    // Models are listed by weapon id, not by slot: if slot 1 holds id 5, the source comes from
    // weapons[5].
    const auto& model = p.weapons[static_cast<std::size_t>(weaponId)];
    return model ? model->GetComponent<cf::AudioSource>() : nullptr;
}

}  // namespace

void PlayerAudioPlay::OnCreate() {
    playerAudio = GetComponent<cf::AudioSource>();
    // The setting is read once here, and the sound methods use this copy.
    volum = cf::Get(world().settings(), keys::kVolum);
    if (Net(world()).InRoom()) playerM = GetComponent<PlayerMoveControl>();
    else playerMO = GetComponent<PlayerMoveControlOffline>();
}

void PlayerAudioPlay::Blend(float spatialBlend) {
    if (playerAudio) playerAudio->SetSpatialBlend(spatialBlend);
}

void PlayerAudioPlay::OnOwnSource(const cf::AssetRef<cf::SoundClipAsset>& clip, float scale) {
    if (playerAudio && !clip.empty()) playerAudio->PlayOneShot(clip, scale);
}

// OnCreate fills one of the two references at most, so f runs once or not at all. Both players are
// passed as PlayerCore, which lets one lambda serve either.
template <class F>
void PlayerAudioPlay::ForEachPlayer(F&& f) {
    auto* clips = AudioClipManager::Instance();
    if (!clips) return;
    if (playerM) f(static_cast<PlayerCore&>(*playerM), *clips);
    if (playerMO) f(static_cast<PlayerCore&>(*playerMO), *clips);
}

void PlayerAudioPlay::StepAudio() {
    Blend(1);
    if (auto* clips = AudioClipManager::Instance()) OnOwnSource(clips->playerStep, volum);
}

void PlayerAudioPlay::JumpAudio() {
    Blend(1);
    if (auto* clips = AudioClipManager::Instance()) OnOwnSource(clips->playerJump, volum);
}

// The death cry and the wind play at full scale whatever the stored volume.
void PlayerAudioPlay::DeathAudio() {
    Blend(1);
    if (auto* clips = AudioClipManager::Instance()) OnOwnSource(clips->death, 1);
}

void PlayerAudioPlay::MeleeAudio() {
    Blend(1);
    ForEachPlayer([this](PlayerCore& p, AudioClipManager& clips) {
        std::int32_t id = 0;
        if (auto* source = WeaponSource(p, id); source && !clips.meleeAttack.empty())
            source->PlayOneShot(clips.meleeAttack, volum);
    });
}

void PlayerAudioPlay::ShootAudio() {
    Blend(1);
    ForEachPlayer([this](PlayerCore& p, AudioClipManager& clips) {
        std::int32_t id = 0;
        cf::AudioSource* source = WeaponSource(p, id);
        if (!source) return;
        // The muzzle flash of the model starts with the shot.
        source->gameObject().SendMessage("SetIE");
        // Chosen by weapon id. An empty clip leaves the shot silent, but the message above has
        // already gone out.
        const auto clip = AudioClipManager::At(clips.gunShoot, id);
        if (!clip.empty()) source->PlayOneShot(clip, volum);
    });
}

void PlayerAudioPlay::ReloadAudio() {
    Blend(1);
    ForEachPlayer([this](PlayerCore& p, AudioClipManager& clips) {
        std::int32_t id = 0;
        cf::AudioSource* source = WeaponSource(p, id);
        // If no weapon is found, source is null and whatever clip this gives is not played.
        const auto clip = AudioClipManager::At(clips.gunReload, id);
        if (source && !clip.empty()) source->PlayOneShot(clip, volum);
    });
}

void PlayerAudioPlay::Wind() {
    Blend(0.95f);
    if (auto* clips = AudioClipManager::Instance()) OnOwnSource(clips->windSound, 1);
}

void PlayerAudioPlay::StopWind() {
    Blend(1);
    // Stop names no clip: it acts on the source that steps, jumps and the death cry use as well.
    if (playerAudio) playerAudio->Stop();
}

void PlayerAudioPlay::Describe(cf::TypeBuilder<PlayerAudioPlay>& t) {
    CF_FIELD(t, playerAudio);
    CF_FIELD(t, volum);
    CF_FIELD(t, playerM);
    CF_FIELD(t, playerMO);
    // Registered for calls by name, so renaming a method also affects the animation events that
    // use it.
    CF_METHOD(t, StepAudio);
    CF_METHOD(t, JumpAudio);
    CF_METHOD(t, DeathAudio);
    CF_METHOD(t, MeleeAudio);
    CF_METHOD(t, ShootAudio);
    CF_METHOD(t, ReloadAudio);
    CF_METHOD(t, Wind);
    CF_METHOD(t, StopWind);
}

}  // namespace game
