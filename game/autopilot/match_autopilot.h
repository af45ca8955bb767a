#pragma once
// The match autopilot ("match" for the program's --autopilot): plays the offline player
// through a whole match as a person would, with the axes, buttons and HUD presses a person
// has and what the screen shows. It waits out the waiting room, takes the jump from the
// plane, lands, walks to items and picks them up, fights what it sees with what it carries,
// heals when hurt, keeps inside the poison circle and, once the result is up, claims the
// reward. Its choices draw on the world's random source, so a seed plays the same match.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

class PlayerMoveControlOffline;
class PlayerCamera;

class MatchAutopilot final : public cf::Autopilot {
public:
    void Drive(cf::World& world, cf::InputSink& sink) override;

    // How often it looks around again (enemies, items, the circle); steering runs every frame.
    static constexpr float kLookEvery = 0.25f;
    // How near, in degrees, the aim must come to count as on the point.
    static constexpr float kAimedYaw = 3, kAimedPitch = 4;

private:
    void InPlane(cf::World& world, cf::InputSink& sink);
    void OnGround(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player);
    void AtResult(cf::World& world, cf::InputSink& sink);
    void Falling(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player);
    void LookAround(cf::World& world, PlayerMoveControlOffline& player, bool falling);
    cf::GameObject* NearestWanted(cf::World& world, const PlayerMoveControlOffline& player, float reach) const;
    void Equip(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player);
    // Walks towards a point on the ground, relative to the camera's heading.
    void WalkTo(cf::InputSink& sink, const PlayerCamera& camera, const glm::vec3& from, const glm::vec3& to, bool fast);
    // Turns the camera so that its centre ray passes through the point; true once it nearly does.
    bool AimAt(cf::World& world, cf::InputSink& sink, const PlayerCamera& camera, const glm::vec3& at,
               float yawWithin = kAimedYaw, float pitchWithin = kAimedPitch);
    // The crosshair in the enemy's colour: the aim ray rests on a bot.
    bool CrosshairOnEnemy() const;
    void Stop(cf::InputSink& sink);
    void Tap(cf::World& world, cf::InputSink& sink, std::string_view button);
    bool HasAmmo(const PlayerMoveControlOffline& player) const;

    double now_ = 0;
    std::uint64_t scenesSeen_ = 0;
    // --- the plane
    double jumpAt_ = -1;
    // --- what it saw at its last look
    double nextLook_ = 0, nextFarLook_ = 0;
    cf::Ref<cf::GameObject> enemy_, item_;
    glm::vec3 circleCentre_{0};
    float circleRadius_ = 0;
    bool circleKnown_ = false;
    double circleSeenAt_ = 0;
    float rimMargin_ = 8;  // how far inside the rim it counts as safe; grows with the shrinking
    std::vector<cf::Ref<cf::GameObject>> givenUp_;  // items it could not reach
    // --- where it walks when nothing calls
    glm::vec3 wander_{0};
    bool wandering_ = false;
    double itemDeadline_ = 0;
    // --- stuck test: the distance walked over the last few seconds
    glm::vec3 checkedAt_{0};
    double checkTime_ = 0;
    double nextTap_ = 0;
    bool firing_ = false, fast_ = false;
    double pressedAt_ = 0;
    bool sensitivitySet_ = false;
    // --- the result panel
    double resultSince_ = -1;
};

// Registers the autopilots of the game with the world's input.
void RegisterAutopilots(cf::World& world);

}  // namespace game
