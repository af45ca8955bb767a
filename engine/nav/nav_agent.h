#pragma once
// A walker on the navigation mesh: given a destination it follows a path there, steering
// around other agents, and stops at its stopping distance. The agents of a world move
// together once per frame, after the frame steps. It turns its object towards where it
// goes, unless something else set the object's rotation in that frame.

#include <cstdint>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace cf {

class Navigation;

class NavMeshAgent : public Component {
public:
    // Asks for a path to the point on the mesh nearest `target`; the path is found by the
    // next agent step (pathPending until then). Clears isStopped. Refused (false) when the
    // agent is disabled or not on the mesh, or nothing of the mesh lies near the target.
    bool SetDestination(const glm::vec3& target);
    // Where it is going: the projected point, or its own position when it has no path.
    glm::vec3 destination() const;
    // Along the path still to walk; infinite while the path is pending, 0 without one.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void ResetPath();
    // Moves it at once to the mesh point nearest `position`, dropping its path.
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const;
    glm::vec3 velocity() const;

    float speed() const { return speed_; }
    float acceleration() const { return acceleration_; }
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    float stoppingDistance() const { return stoppingDistance_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetSpeed(float v);
    void SetAcceleration(float v);
    void SetAngularSpeed(float v);
    void SetStoppingDistance(float v);
    void SetRadius(float v);
    void SetHeight(float v);

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed_);
        t.Field("acceleration", &NavMeshAgent::acceleration_);
        t.Field("angularSpeed", &NavMeshAgent::angularSpeed_);
        t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
        t.Field("radius", &NavMeshAgent::radius_);
        t.Field("height", &NavMeshAgent::height_);
    }

private:
    friend class Navigation;
    Navigation* nav() const;

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;

    bool registered_ = false;
    int crowdIndex_ = -1;       // its slot in the crowd, -1 while not on the mesh
    bool stopped_ = false;
    bool hasTarget_ = false;
    glm::vec3 target_{0.0f};     // the projected destination
    std::uint32_t targetRef_ = 0;
    // What the last step wrote, to tell the game's own writes from the agent's.
    glm::vec3 wrotePosition_{0.0f};
    glm::quat wroteRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool wrote_ = false;
    bool warnedOffMesh_ = false;
    // The mesh point found for the last destination asked for, and on which mesh.
    bool nearestKnown_ = false;
    bool nearestFound_ = false;
    std::uint64_t nearestMesh_ = 0;
    glm::vec3 asked_{0.0f};
    glm::vec3 nearest_{0.0f};
    std::uint32_t nearestRef_ = 0;
};

}  // namespace cf
