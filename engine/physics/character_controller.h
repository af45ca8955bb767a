#pragma once
// An upright capsule moved by the game, not by the simulation: each Move sweeps it
// through the world, sliding along what it hits, climbing steps up to stepOffset and
// slopes up to slopeLimit. It blocks other controllers and bodies, and raises trigger
// callbacks where it goes. A disabled controller neither moves nor blocks.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace cf {

namespace CollisionFlags {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Sides = 1;
inline constexpr std::uint8_t Above = 2;
inline constexpr std::uint8_t Below = 4;
}  // namespace CollisionFlags

class CharacterController : public Collider {
public:
    CharacterController() : Collider(ColliderShape::Character) {}

    // Moves by a displacement; returns the collision flags of this move.
    std::uint8_t Move(const glm::vec3& motion);
    // Moves at a speed in units per second along the ground (its y is ignored) for the
    // current step time, falling under the world's gravity; returns isGrounded.
    bool SimpleMove(const glm::vec3& speed);

    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    std::uint8_t collisionFlags() const { return flags_; }
    glm::vec3 velocity() const { return velocity_; }  // of the last move

    float height() const { return height_; }
    float radius() const { return radius_; }
    float stepOffset() const { return stepOffset_; }
    float slopeLimit() const { return slopeLimit_; }  // degrees
    float skinWidth() const { return skinWidth_; }
    float minMoveDistance() const { return minMoveDistance_; }
    void SetHeight(float h);
    void SetRadius(float r);
    void SetStepOffset(float s);
    void SetSlopeLimit(float degrees);
    void SetSkinWidth(float w);
    void SetMinMoveDistance(float d);

    static void Describe(TypeBuilder<CharacterController>& t) {
        t.Base<Collider>();
        t.Field("height", &CharacterController::height_);
        t.Field("radius", &CharacterController::radius_);
        t.Field("stepOffset", &CharacterController::stepOffset_);
        t.Field("slopeLimit", &CharacterController::slopeLimit_);
        t.Field("skinWidth", &CharacterController::skinWidth_);
        t.Field("minMoveDistance", &CharacterController::minMoveDistance_);
    }

private:
    friend class PhysicsWorld;
    float height_ = 2.0f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    std::uint8_t flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0;  // of SimpleMove, grows under gravity while airborne
    std::uint8_t sinceRecover_ = 255;  // moves since it last looked for overlaps; 255: look now
    bool nanReported_ = false;
};

}  // namespace cf
