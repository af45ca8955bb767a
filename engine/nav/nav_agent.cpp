/*
 * Connects a walker component to its world's Navigation service and the Detour crowd in it.
 * Enabling registers the agent, and crowdIndex_ links it to its crowd slot once it is placed on
 * the mesh. SetDestination projects the target onto the mesh, then either shifts the end of the
 * current path or requests a new one, whose progress the query methods read from the crowd agent.
 * Queries give neutral answers while there is no service or slot.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>

#include <cmath>

#include "engine/nav/navigation.h"

namespace cf {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A new destination on the polygon the path ends in and this close to the old one keeps the
// path: the polygon is convex, so the path still leads there.
constexpr float kKeepPathWithin = 1.0f;

}  // namespace

// May be null, so callers test it; SetDestination and Warp instead rely on registered_ being
// checked first.
Navigation* NavMeshAgent::nav() const { return world().FindService<Navigation>(); }

void NavMeshAgent::OnEnable() { Nav(world()).Add(*this); }

void NavMeshAgent::OnDisable() {
    if (auto* n = nav()) n->Remove(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!registered_ || !isActiveAndEnabled() || !Finite(target)) return false;
    Navigation& n = *nav();
    if (!n.Ready()) return false;
    // An agent without a slot is placed where its object stands; everything below needs a valid
    // crowdIndex_.
    if (crowdIndex_ < 0 && !n.Place(*this, transform().position())) return false;
    // The mesh point nearest the target, looked for ever wider. The answer for the target
    // of the last call on the same mesh is known: game code sets the same destination frame
    // after frame.
    if (!nearestKnown_ || nearestMesh_ != n.meshSerial_ || asked_ != target) {
        nearestFound_ = false;
        for (float reach : {2.0f, 8.0f, 32.0f, 128.0f})
            if ((nearestFound_ = n.Nearest(target, glm::vec3(reach, reach * 2, reach), nearest_, nearestRef_))) break;
        // A failed search is remembered as well, so an unreachable target does not repeat all four
        // searches every frame.
        nearestKnown_ = true;
        nearestMesh_ = n.meshSerial_;
        asked_ = target;
    }
    if (!nearestFound_) return false;
    const glm::vec3 onMesh = nearest_;
    const std::uint32_t ref = nearestRef_;
    dtCrowdAgent* ag = n.crowd_->getEditableAgent(crowdIndex_);
    // The corridor's last polygon is compared too, because a partial path ends in a different
    // polygon from the one asked for.
    if (hasTarget_ && ref == targetRef_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() == ref &&
        glm::distance(onMesh, target_) <= kKeepPathWithin) {
        if (onMesh != target_) {
            ag->corridor.moveTargetPosition(&onMesh.x, n.query_, n.crowd_->getFilter(0));
            // The corridor slides its end along the mesh and may stop short of onMesh, so the
            // point actually reached is read back and stored both in the crowd agent and here.
            const float* end = ag->corridor.getTarget();
            ag->targetPos[0] = end[0];
            ag->targetPos[1] = end[1];
            ag->targetPos[2] = end[2];
            target_ = glm::vec3(end[0], end[1], end[2]);
        }
        stopped_ = false;
        return true;
    }
    target_ = onMesh;
    targetRef_ = ref;
    hasTarget_ = true;
    stopped_ = false;
    n.crowd_->requestMoveTarget(crowdIndex_, ref, &onMesh.x);
    return true;
}

glm::vec3 NavMeshAgent::destination() const { return hasTarget_ ? target_ : transform().position(); }

bool NavMeshAgent::pathPending() const {
    Navigation* n = nav();
    if (!hasTarget_ || !n || !n->crowd_ || crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = n->crowd_->getAgent(crowdIndex_);
    // The crowd may take several updates to find a path, and passes through these states
    // meanwhile.
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    Navigation* n = nav();
    if (!hasTarget_ || !n || !n->crowd_ || crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = n->crowd_->getAgent(crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasTarget_) return 0;
    // Has to come before the hasPath test: a pending path is not valid yet and would read as 0, as
    // if the agent had arrived.
    if (pathPending()) return std::numeric_limits<float>::infinity();
    if (!hasPath()) return 0;
    return nav()->Remaining(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    Navigation* n = nav();
    if (!n || !n->crowd_ || crowdIndex_ < 0) return;
    // Only the crowd gets speed 0; speed_ keeps the configured value for when the agent resumes.
    n->ApplyParams(*this, stopped ? 0 : speed_);
    if (stopped) {
        dtCrowdAgent* ag = n->crowd_->getEditableAgent(crowdIndex_);
        // Clears the actual, adjusted and desired velocities, so the agent halts at once instead
        // of braking at its acceleration.
        for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0;
    }
}

void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    Navigation* n = nav();
    if (n && n->crowd_ && crowdIndex_ >= 0) n->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!registered_ || !isActiveAndEnabled() || !Finite(position)) return false;
    Navigation& n = *nav();
    if (!n.Ready()) return false;
    glm::vec3 onMesh;
    std::uint32_t ref;
    // Searched before the agent is unplaced, so a position with no mesh nearby leaves the agent
    // and its path untouched.
    if (!n.Nearest(position, glm::vec3(2, 4, 2), onMesh, ref)) return false;
    hasTarget_ = false;
    n.Unplace(*this);
    if (!n.Place(*this, onMesh)) return false;
    transform().SetPosition(onMesh);
    // Read back from the transform so that later comparisons use the values it really holds, and
    // the warp counts as the agent's own write.
    wrotePosition_ = transform().position();
    wroteRotation_ = transform().rotation();
    wrote_ = true;
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    Navigation* n = nav();
    // An agent can hold a slot and still be invalid, when the crowd finds no polygon under it.
    return n && n->crowd_ && crowdIndex_ >= 0 && n->crowd_->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

glm::vec3 NavMeshAgent::velocity() const {
    Navigation* n = nav();
    if (!n || !n->crowd_ || crowdIndex_ < 0) return glm::vec3(0.0f);
    const float* v = n->crowd_->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

void NavMeshAgent::SetSpeed(float v) {
    // Bad values are ignored and the old speed stays. Zero is allowed here, while radius and
    // height must be above zero.
    if (!std::isfinite(v) || v < 0) return;
    speed_ = v;
    // A stopped agent stays stopped: SetSpeed(6) stores 6 but passes 0 to the crowd.
    if (Navigation* n = nav()) n->ApplyParams(*this, stopped_ ? 0 : speed_);
}
void NavMeshAgent::SetAcceleration(float v) {
    if (!std::isfinite(v) || v < 0) return;
    acceleration_ = v;
    if (Navigation* n = nav()) n->ApplyParams(*this, stopped_ ? 0 : speed_);
}
void NavMeshAgent::SetAngularSpeed(float v) {
    // Stored only, as the crowd's agent parameters have no turn rate.
    if (std::isfinite(v) && v >= 0) angularSpeed_ = v;
}
void NavMeshAgent::SetStoppingDistance(float v) {
    if (std::isfinite(v) && v >= 0) stoppingDistance_ = v;
}
void NavMeshAgent::SetRadius(float v) {
    if (!std::isfinite(v) || v <= 0) return;
    radius_ = v;
    if (Navigation* n = nav()) n->ApplyParams(*this, stopped_ ? 0 : speed_);
}
void NavMeshAgent::SetHeight(float v) {
    if (!std::isfinite(v) || v <= 0) return;
    height_ = v;
    if (Navigation* n = nav()) n->ApplyParams(*this, stopped_ ? 0 : speed_);
}

}  // namespace cf
