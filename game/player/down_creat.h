#pragma once
// A paratrooper of the online match: a body the master drops from the plane. On its owner's
// client it glides on a mount from the plane's exit point straight to its landing point in
// about `t` seconds, whatever the distance, and at the landing the master puts a networked
// bot of the same kind there and removes the body from every client.

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/online/net.h"

namespace game {

class DownCreat : public cf::Component {
public:
    static constexpr float kLandingReach = 2;
    static constexpr float kMinGlide = 18, kMaxGlide = 22;
    static constexpr float kLongestGlide = 60;  // then the mount is put at the landing point
    static constexpr float kCullAfter = 5;
    static constexpr int kStandardMountOdds = 10;  // in 11: entry 0 of the mounts

    std::int32_t index = 0;  // the kind, among `downPlayerPrefabs` and the parallel `enemyPrefabs`
    glm::vec3 moveTo{0};     // the landing point
    float t = 21;            // seconds of the glide
    float disToMove = 0;
    float moveTimer = 0;
    cf::Ref<cf::GameObject> parachuteTemp;  // the mount, created at the first flying frame
    bool hasParachute = false;
    bool isDestory = false;
    cf::Ref<NetworkView> view;

    // Remote-call receiver, from the master to every copy right after it creates the body.
    void GetMoveToAndIndex(glm::vec3 AIMoveTo, std::int32_t AIIndex);
    void AnimatorCull();

    void OnCreate();
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<DownCreat>& t);

private:
    void Land();
    void TakeMount();
};

}  // namespace game
