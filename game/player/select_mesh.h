#pragma once
// The level look of the helmet or armour worn on a player's body, chosen from the player's
// maximum points and mirrored to every client of the room, late joiners included.

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

enum class ItemType : std::int32_t { Helmet = 0, Armour = 1 };

class SelectMesh : public cf::Component {
public:
    ItemType thisType = ItemType::Helmet;
    cf::Ref<cf::GameObject> Level1, Level2, Level3;

    void ChangeMesh();
    // Remote-call receivers (buffered), direct calls without a room.
    void OpenL1() { Open(1); }
    void OpenL2() { Open(2); }
    void OpenL3() { Open(3); }

    void OnEnable() { ChangeMesh(); }
    static void Describe(cf::TypeBuilder<SelectMesh>& t);

private:
    void Open(int level);
};

}  // namespace game

template <>
struct cf::EnumNames<game::ItemType> {
    static constexpr std::pair<game::ItemType, std::string_view> values[] = {{game::ItemType::Helmet, "Helmet"},
                                                                              {game::ItemType::Armour, "Armour"}};
};
