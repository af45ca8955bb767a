#pragma once
// The third-person orbit camera of a match, one per scene, serving the online and the
// offline match alike; the simpler orbit camera `SeeCamera`; and the top-down name marker
// `PlayerConvas` that hangs above its target and turns with its yaw.
//
// After every frame the camera turns with the touch-drag axes, limits the pitch by stance
// and vehicle, orbits its look point at a distance that the wall test pulls in, kicks up on
// each shot and settles when the fire button is released, and notices a lost look point.

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/settings/setting_key.h"
#include "game/online/link_manager.h"

namespace game {

class PlayerCore;

namespace keys {
inline constexpr cf::SettingKey<float> kLingMin{"LingMin", 1.5f};
}  // namespace keys

class PlayerCamera : public cf::Component, public cf::SingleInstance<PlayerCamera> {
public:

    // Layers with a cull distance of their own: ground and environment, small props.
    static constexpr int kEnvironmentLayer = 15;
    static constexpr int kSundriesLayer = 18;

    // --- the orbit
    float distance = 6;               // from the look point; set by others, pulled in by the wall test
    cf::Ref<cf::GameObject> target;   // the look point followed
    cf::Ref<cf::GameObject> camOrigin;  // end point of the wall test
    float turnSpeed = 2;              // stored "TurnSpeed"; scaled by aiming and free look
    float x = 0, y = 0;               // yaw and pitch, degrees
    float lingMin = 1.5f;             // touch sensitivity, stored "LingMin"
    float tempDist = 0;               // the distance the wall test allows
    glm::vec3 wallHitPos{0};          // the last point where the wall test met the environment
    float distanceMax = 6;
    float OffSet0 = 0.25f;  // height added to the camera while crawling
    float OffSet1 = 1.25f;  // height added to the look point while crawling
    bool Begin = false;     // the local online player has started
    // --- recoil and aim
    float kickback = 0.1f;
    bool aiming = false;
    // --- per-layer cull distances (0: the far clip plane)
    std::array<float, 32> distances{};
    float CullDistance = 300;
    float SsundriesCullDistance = 50;

    void AvoidCollisions();
    void SetlayerCullDistance(std::int32_t layer, float cullDistance);
    // The view from the ground: far clip 320, near clip 1.
    void SetClippingPlanesFar();
    // One shot's recoil.
    void SetKickback();

    void OnCreate();
    void OnAfterFrame();
    static void Describe(cf::TypeBuilder<PlayerCamera>& t);

private:
    void Orbit();
    void Place(bool crawling);
    void AimAndRecoilButtons();
    void LostTarget();
    bool AvoidanceOn() const;
    // The player of the stance and vehicle limits, by controller; the player of the recoil
    // steps, by whether a room is joined.
    static PlayerCore* OnlinePlayingCharacter();
    PlayerCore* ShootingPlayer() const;
    void HandCullDistancesToCamera();
    // For the debug log: the pitch held at a limit, the wall test blocked.
    bool atPitchLimit_ = false;
    bool blocked_ = false;
};

class SeeCamera : public cf::Component, public cf::SingleInstance<SeeCamera> {
public:

    glm::vec3 distance{0, 0, 6};  // offset from the look point in orbit space
    cf::Ref<cf::GameObject> target;
    float turnSpeed = 2;
    float x = 0, y = 0;

    void OnCreate();
    void OnAfterFrame();
    static void Describe(cf::TypeBuilder<SeeCamera>& t);
};

class PlayerConvas : public cf::Component, public cf::SingleInstance<PlayerConvas> {
public:

    static constexpr float kHeight = 240;

    cf::Ref<cf::GameObject> target;
    float y = 0;  // the last yaw taken

    void OnFrame();
    static void Describe(cf::TypeBuilder<PlayerConvas>& t);
};

}  // namespace game
