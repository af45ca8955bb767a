#pragma once
// One player's one-shot sounds (steps, jump, death, melee, shot, reload, wind) from the
// scene's shared clips, on the player's own source or on the source of the weapon model in
// hand. The steps, jump, death, melee and reload operations are called by name from the
// player's animation events.

#include "engine/core/world.h"
#include "engine/sound/sound.h"

namespace game {

class PlayerCore;
class PlayerMoveControl;
class PlayerMoveControlOffline;

class PlayerAudioPlay : public cf::Component {
public:
    cf::Ref<cf::AudioSource> playerAudio;
    float volum = 1;
    cf::Ref<PlayerMoveControl> playerM;         // in a room
    cf::Ref<PlayerMoveControlOffline> playerMO;  // otherwise

    void StepAudio();
    void JumpAudio();
    void DeathAudio();
    void MeleeAudio();
    void ShootAudio();
    void ReloadAudio();
    void Wind();
    void StopWind();

    void OnCreate();
    static void Describe(cf::TypeBuilder<PlayerAudioPlay>& t);

private:
    void Blend(float spatialBlend);
    void OnOwnSource(const cf::AssetRef<cf::SoundClipAsset>& clip, float scale);
    // For the online player, then the offline one: the clip on the weapon model in hand.
    template <class F>
    void ForEachPlayer(F&& f);
};

}  // namespace game
