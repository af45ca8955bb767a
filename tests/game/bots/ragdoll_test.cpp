/*
 * Tests the body that replaces a dead bot: first the push given to its parts, then its settling
 * and removal. Both tests build it from the one template below; the first switches the component
 * off and calls the push itself, the second lets the component run.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "game/bots/ragdoll_replace.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// Gravity is off on the bodies, so their velocity comes from the push or the test alone; Hidden is
// inactive to show that such parts are skipped.
constexpr const char* kRagdoll = R"({"name": "Ragdoll", "components": [{"type": "RagdollReplace", "DisableDelay": 1}],
    "children": [
        {"name": "Pelvis", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "useGravity": false},
                                                                {"type": "BoxCollider"}],
         "children": [{"name": "Arm", "components": [{"type": "Rigidbody", "useGravity": false}]},
                      {"name": "Hidden", "active": false, "components": [{"type": "Rigidbody", "useGravity": false}]}]}]})";

TEST(RagdollReplace, PushesEveryActiveBodyWhateverItsMass) {
    BotWorld bw;
    bw.world().content().AddTemplate("Test/Ragdoll", kRagdoll);
    cf::GameObject& body = bw.world().Instantiate("Test/Ragdoll", glm::vec3(0), glm::quat(1, 0, 0, 0));
    auto& ragdoll = *body.GetComponent<RagdollReplace>();
    ragdoll.SetEnabled(false);
    ragdoll.CopyTransformsRecurse(glm::vec3(1, 0, 0));
    bw.Step();
    for (const char* part : {"Ragdoll/Pelvis", "Ragdoll/Pelvis/Arm"}) {
        // The push direction (1, 0, 0) becomes velocity (5, 5, 0): 5 along the direction and 5
        // upwards.
        const glm::vec3 v = bw.w.Find(part).GetComponent<cf::Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, 5, 0.05f) << part;
        EXPECT_NEAR(v.y, 5, 0.05f) << part;
        EXPECT_NEAR(v.z, 0, 0.05f) << part;
    }
    EXPECT_EQ(bw.w.Find("Ragdoll/Pelvis/Hidden").GetComponent<cf::Rigidbody>()->velocity(), glm::vec3(0));
}

TEST(RagdollReplace, FreezesOnceStillAfterItsDelayAndIsGoneAfterThreeSeconds) {
    BotWorld bw;
    bw.world().content().AddTemplate("Test/Ragdoll", kRagdoll);
    cf::GameObject& body = bw.world().Instantiate("Test/Ragdoll", glm::vec3(0), glm::quat(1, 0, 0, 0));
    cf::Rigidbody& pelvis = *bw.w.Find("Ragdoll/Pelvis").GetComponent<cf::Rigidbody>();
    pelvis.SetVelocity(glm::vec3(0, 0, 2));
    bw.Step(40);
    ASSERT_TRUE(body.GetComponent<RagdollReplace>()) << "still moving: tested again every frame";
    // The template names no root, so the component has found the pelvis itself.
    EXPECT_EQ(body.GetComponent<RagdollReplace>()->RootRagdoll.get(), &bw.w.Find("Ragdoll/Pelvis"));
    pelvis.SetVelocity(glm::vec3(0));
    bw.Step(2);
    EXPECT_FALSE(body.GetComponent<RagdollReplace>());
    EXPECT_TRUE(pelvis.isKinematic());
    EXPECT_FALSE(bw.w.Find("Ragdoll/Pelvis").GetComponent<cf::Collider>());
    bw.Step(60);
    // The body goes although its RagdollReplace is already gone, so its removal cannot rest on
    // that component; the pelvis reference must not be used from here on.
    EXPECT_EQ(bw.world().Find("Ragdoll"), nullptr);
}

}  // namespace
}  // namespace game::test
