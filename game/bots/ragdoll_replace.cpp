/*
 * Throws a death body and later stops its physics. CopyTransformsRecurse gives the push, while
 * OnStart notes the time, settles on a root body and books the removal. OnFrame then watches the
 * root's speed, and when it is low FindRigidBody freezes the whole tree.
 */
#include "game/bots/ragdoll_replace.h"

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"

namespace game {

void RagdollReplace::CopyTransformsRecurse(const glm::vec3& Dir) {
    // Dir is not normalized here, so a longer one pushes harder: (0, 0, 1) gives (0, 5, 5).
    const glm::vec3 change = Dir * 5.0f + glm::vec3(0, 1, 0) * 5.0f;
    gameObject().Walk(
        [&change](cf::GameObject& o) {
            if (auto* body = o.GetComponent<cf::Rigidbody>()) body->AddForce(change, cf::ForceMode::VelocityChange);
        },
        true);
}

void RagdollReplace::FindRoot(cf::GameObject& dst) {
    for (cf::GameObject* child : dst.children()) {
        if (child->GetComponent<cf::Rigidbody>()) {
            RootRagdoll = child;
            return;
        }
        FindRoot(*child);
    }
}

void RagdollReplace::FindRigidBody(cf::GameObject& dst) {
    // Made kinematic before its collider goes, since a body still under gravity would sink through
    // the ground.
    if (auto* body = dst.GetComponent<cf::Rigidbody>()) body->SetKinematic(true);
    if (auto* collider = dst.GetComponent<cf::Collider>()) world().Destroy(*collider);
    for (cf::GameObject* child : dst.children()) FindRigidBody(*child);
}

void RagdollReplace::OnStart() {
    timeTemp = static_cast<float>(world().time().time);
    // A root set beforehand is kept.
    if (!RootRagdoll) FindRoot(gameObject());
    world().Destroy(gameObject(), kLifeSeconds);
}

void RagdollReplace::OnFrame() {
    if (!enabled()) return;
    if (world().time().time < timeTemp + DisableDelay) return;
    cf::Rigidbody* root = RootRagdoll ? RootRagdoll->GetComponent<cf::Rigidbody>() : nullptr;
    if (root) {
        const glm::vec3 v = root->velocity();
        // Compares squared speed, so anything above 0.1 units a second counts as moving; with no
        // root body the freeze comes once the delay is over.
        if (glm::dot(v, v) > 0.01f) return;
    }
    FindRigidBody(gameObject());
    world().Destroy(*this);
}

void RagdollReplace::Describe(cf::TypeBuilder<RagdollReplace>& t) {
    CF_FIELD(t, DisableDelay);
    CF_FIELD(t, RootRagdoll);
    CF_FIELD(t, rb);
    CF_FIELD(t, timeTemp);
    CF_METHOD(t, CopyTransformsRecurse);
}

}  // namespace game
