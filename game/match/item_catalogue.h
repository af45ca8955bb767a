#pragma once
// The design-time item catalogue: one record per template of the offline match's drop-item
// list, with its kind and main values. Filled only by its explicit command; the running
// game reads nothing of it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

// The catalogue's kinds have a namespace of their own: the worn-equipment look has an
// `ItemType` of its own too.
namespace catalogue {

enum class ItemType : std::int32_t { Weapon = 0, Armour = 1, Ammo = 2, Medicine = 3, Scope = 4 };

struct ItemData {
    std::int32_t ID = 0;  // index of the template in the offline controller's `dropItem`
    std::string Name;
    ItemType Type = ItemType::Weapon;
    // Weapon: damage, magazine, spare bullets; Ammo: bullets; Scope: twice the level;
    // Armour: equipment level; Medicine: 100, or 75 for "Agentia".
    float value0 = 0, value1 = 0, value2 = 0;
};

}  // namespace catalogue

using catalogue::ItemData;

class GameItemDataManager : public cf::Component, public cf::SingleInstance<GameItemDataManager> {
public:
    static constexpr std::string_view kControllerObject = "GameController_Offline";

    std::vector<ItemData> itemDatas;

    // Appends a record for each drop-item template (running it twice lists them twice).
    void EditorModeInit();
    static void Describe(cf::TypeBuilder<GameItemDataManager>& t);

private:
    ItemData Classify(std::int32_t id, cf::GameObject& item) const;
};

}  // namespace game

template <>
struct cf::EnumNames<game::catalogue::ItemType> {
    static constexpr std::pair<game::catalogue::ItemType, std::string_view> values[] = {
        {game::catalogue::ItemType::Weapon, "Weapon"}, {game::catalogue::ItemType::Armour, "Armour"}, {game::catalogue::ItemType::Ammo, "Ammo"},
        {game::catalogue::ItemType::Medicine, "Medicine"}, {game::catalogue::ItemType::Scope, "Scope"}};
};

// A record as scene files and snapshots show it.
template <>
struct cf::FieldCodec<game::catalogue::ItemData> {
    static std::string Read(const nlohmann::json& j, game::catalogue::ItemData& out, cf::LoadContext& ctx);
    static nlohmann::json Write(const game::catalogue::ItemData& d);
};
