#pragma once
// A mount: a flying rigid body that carries the human player, called on the ground or taken
// for the sky-dive from the plane. It lifts itself once, steers by the camera heading and
// the stick on the client that controls it, and at its first contact with the ground
// (layer 15) releases its rider and removes itself 2 s later on every client by itself.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/sound/sound.h"
#include "game/online/net.h"

namespace game {

class SummonData : public cf::Component {
public:
    // The menu scene, where mounts are shown turning without physics and with 2D sound.
    static constexpr int kShowcaseSceneIndex = 1;
    static constexpr float kDestroyDelay = 2;

    cf::Ref<cf::GameObject> AttachmentPoint;  // the seat
    cf::Ref<cf::Rigidbody> rib;
    cf::Ref<cf::GameObject> player;  // the rider
    cf::Ref<cf::BoxCollider> _collider;
    cf::Ref<cf::Animator> animator;
    float vertical = 0;
    cf::Ref<NetworkView> pv;
    float Speed = 0;         // forward force per unit of stick
    float InitialPower = 0;  // the upward impulse when the mount first runs
    float ColdDownTime = 0;  // before the next summon
    float a = 0;             // angular velocity of the heading smoothing
    float y = 0;             // heading, degrees
    cf::AssetRef<cf::SoundClipAsset> MoveingAudioClip;
    cf::Ref<cf::AudioSource> audioSource;
    bool willDestroy = false;
    float DestroyTimer = 0;

    // Remote-call receiver: links the mount and its rider on the other clients.
    void SetMyOwner();
    // Animation event.
    void MoveAudio();
    void OpenBoxCollider();
    void ribUp();
    // Networked removal; nothing in the game calls it.
    void DestroySummon();

    void OnCreate();
    void OnStart();
    void OnFrame();
    void OnContactBegin(const cf::Contact& contact);
    static void Describe(cf::TypeBuilder<SummonData>& t);

private:
    bool InShowcase() const;
    void Release();
    void Steer();
    void ResetRiderScale(cf::GameObject& rider) const;
    void ReportSteering();

    // The stick's direction last reported (-1 back, 0 none, 1 ahead), so the log tells each
    // change of steering once.
    int reportedStick_ = 0;
};

}  // namespace game
