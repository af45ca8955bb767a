#pragma once
// The shop helmet model on a player's body: one of the helmets bought in the shop, or none.
// It registers itself with the player that wears it (offline with the match controller).

#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

class ShopShow : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> helmets;  // the shop's helmet models, by shop index
    bool IsEquip = false;

    // Remote-call receiver on the model's own view: shows helmet `index` alone, or none
    // for -1 (or an index the model has no helmet for).
    void selectHelmet(std::int32_t index);

    void OnCreate();
    void OnStart();
    static void Describe(cf::TypeBuilder<ShopShow>& t);
};

}  // namespace game
