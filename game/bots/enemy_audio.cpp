/*
 * Plays a bot's sounds when its animation events arrive and passes two of those events on to the
 * online bot. `OnCreate` finds the source, the volume and the owner, and the other methods rely on
 * what it stored. Body sounds come from this object's own source, while shots and reloads go
 * through `PlayWeapon` and sound from the weapon model in hand.
 */
#include "game/bots/enemy_audio.h"

#include "engine/settings/setting_key.h"
#include "game/bots/ai_motor.h"
#include "game/bots/enemy.h"
#include "game/core/audio_clip_manager.h"
#include "game/online/net.h"

namespace game {

void EnemyAudio::OnCreate() {
    enemyAudio = GetComponent<cf::AudioSource>();
    // Read once, so a later change of the setting does not reach a bot that already exists.
    volum = cf::Get(world().settings(), keys::kVolum);
    cf::GameObject* parent = gameObject().parent();
    // Without a parent both owners stay empty: steps, jumps and death still sound, while weapon
    // sounds and forwarded events do nothing.
    if (!parent) return;
    if (Net(world()).InRoom()) enemy = parent->GetComponent<AIMotor>();
    else enemyOffline = parent->GetComponent<Enemy>();
}

void EnemyAudio::StepAudio() {
    auto* clips = AudioClipManager::Instance();
    if (clips && enemyAudio) enemyAudio->PlayOneShot(clips->playerStep, volum);
}

void EnemyAudio::JumpAudio() {
    auto* clips = AudioClipManager::Instance();
    if (clips && enemyAudio) enemyAudio->PlayOneShot(clips->playerJump, volum);
}

void EnemyAudio::DeathAudio() {
    // The one sound not scaled by the stored volume.
    auto* clips = AudioClipManager::Instance();
    if (clips && enemyAudio) enemyAudio->PlayOneShot(clips->death, 1);
}

// The index is written even when null is returned, so test the pointer before using it. A negative
// index, one past the list or an empty slot all give null.
cf::GameObject* EnemyAudio::WeaponInHand(std::int32_t& index) const {
    const std::vector<cf::Ref<cf::GameObject>>* models = nullptr;
    if (enemy) {
        index = enemy->weaponModelIndex;
        models = &enemy->weaponModels;
    } else if (enemyOffline) {
        index = enemyOffline->randomWeapon;
        models = &enemyOffline->enemyWeapons;
    }
    if (!models || index < 0 || index >= static_cast<std::int32_t>(models->size())) return nullptr;
    return (*models)[static_cast<std::size_t>(index)].get();
}

void EnemyAudio::PlayWeapon(bool shot) {
    std::int32_t index = -1;
    cf::GameObject* model = WeaponInHand(index);
    if (!model) return;
    // Sent before the sound checks, so the model gets its message for a shot even when no clip or
    // source is available.
    if (shot) model->SendMessage("SetIE");
    auto* clips = AudioClipManager::Instance();
    auto* source = model->GetComponent<cf::AudioSource>();
    if (!clips || !source) return;
    // The model's index also picks the clip: an offline bot with a shotgun has slot 4, so entry 4
    // of `gunShoot` or `gunReload` is played from that model.
    const Clip clip = AudioClipManager::At(shot ? clips->gunShoot : clips->gunReload, index);
    if (!clip.empty()) source->PlayOneShot(clip, volum);
}

void EnemyAudio::ShootAudio() { PlayWeapon(true); }
void EnemyAudio::ReloadAudio() { PlayWeapon(false); }

// Forwarded to the online bot only; for an offline bot `enemy` is empty and the event ends here,
// as it does in `AttackMotion`.
void EnemyAudio::ReloadOver() {
    if (enemy) enemy->ReloadOver();
}

void EnemyAudio::AttackMotion() {
    if (enemy) enemy->AttackMotion();
}

void EnemyAudio::Describe(cf::TypeBuilder<EnemyAudio>& t) {
    CF_FIELD(t, enemyAudio);
    CF_FIELD(t, volum);
    CF_FIELD(t, enemy);
    CF_FIELD(t, enemyOffline);
    CF_METHOD(t, StepAudio);
    CF_METHOD(t, JumpAudio);
    CF_METHOD(t, DeathAudio);
    CF_METHOD(t, ShootAudio);
    CF_METHOD(t, ReloadAudio);
    CF_METHOD(t, ReloadOver);
    CF_METHOD(t, AttackMotion);
}

}  // namespace game
