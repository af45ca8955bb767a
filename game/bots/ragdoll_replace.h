#pragma once
// The death body's ragdoll: pushes its bodies away from the killer, is removed 3 s after it
// starts, and freezes once it lies still after `DisableDelay` (only templates with a delay
// under 3 s live long enough for that).

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace game {

class RagdollReplace : public cf::Component {
public:
    float DisableDelay = 5;
    cf::Ref<cf::GameObject> RootRagdoll;
    cf::Ref<cf::Rigidbody> rb;
    float timeTemp = 0;

    static constexpr float kLifeSeconds = 3;

    // Every rigid body here and under the active descendants: a velocity change of
    // Dir x 5 + up x 5, whatever its mass. Works enabled or not.
    void CopyTransformsRecurse(const glm::vec3& Dir);
    void FindRoot(cf::GameObject& dst);
    void FindRigidBody(cf::GameObject& dst);

    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<RagdollReplace>& t);

private:
    bool started_ = false;
};

// Data on a bot template that nothing reads.
class AIDeathDrop : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> dropItems;
    static void Describe(cf::TypeBuilder<AIDeathDrop>& t) { CF_FIELD(t, dropItems); }
};

class AIHead : public cf::Component {
public:
    static void Describe(cf::TypeBuilder<AIHead>&) {}
};

}  // namespace game
