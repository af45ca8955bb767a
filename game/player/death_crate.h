#pragma once
// The crate a dead player's weapons go into. Every client keeps its entries in call order;
// the master releases them as ground items when a living player touches it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

class Box : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> Pos;  // drop points, one per entry it can hold
    std::vector<std::string> names;
    std::vector<float> bulletCounts, realUseBullets;  // -1 keeps the template's own bullets

    // Remote-call receiver; `index` is not read.
    void SetPlayerDropItemToBox(std::int32_t index, std::string name, float _weaponBulletCount, float _realUseBullet);
    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<Box>& t);

private:
    bool opened_ = false;
};

}  // namespace game
