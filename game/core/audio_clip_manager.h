#pragma once
// The scene's one holder of the shared sound clips (the clip table of data/clips.json sets
// them on its object), which plays the interface and mount sounds on its own source; and
// `playAudio`, which plays one clip when an animation event asks for it. The stored "Volum"
// is read once, when a player of one-shots is created.

#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/settings/setting_key.h"
#include "engine/sound/sound.h"

namespace game {

namespace keys {
inline constexpr cf::SettingKey<float> kVolum{"Volum", 1.0f};
}

using Clip = cf::AssetRef<cf::SoundClipAsset>;

class AudioClipManager : public cf::Component, public cf::SingleInstance<AudioClipManager> {
public:

    Clip buttonClick;
    float volum = 1;
    std::vector<Clip> gunShoot;   // by weapon id
    std::vector<Clip> gunReload;  // by weapon id
    Clip meleeAttack;
    Clip playerJump;
    Clip playerStep;
    Clip death;
    Clip hurt;
    cf::Ref<cf::AudioSource> audioPlay;
    Clip summonJump;
    Clip summonCall;
    Clip windSound;
    std::vector<Clip> callSound;  // by parachute; an entry may be empty

    void PlayClick() { Play(buttonClick); }
    void playSummonJump() { Play(summonJump); }
    void playSummonCall() { Play(summonCall); }
    void PlayerCallSound(std::int32_t index);

    // The entry of a clip array, or an empty clip outside it.
    static Clip At(const std::vector<Clip>& clips, std::int32_t index);

    void OnCreate();
    static void Describe(cf::TypeBuilder<AudioClipManager>& t);

private:
    void Play(const Clip& clip);
};

class playAudio : public cf::Component {
public:
    Clip audioClip;
    cf::Ref<cf::AudioSource> _AudioSource;

    void MoveAudio();

    void OnStart();
    static void Describe(cf::TypeBuilder<playAudio>& t);
};

}  // namespace game
