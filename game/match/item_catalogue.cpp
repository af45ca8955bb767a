/*
 * Builds catalogue records by instantiating the usable drop-item templates and inspecting their
 * components, and converts records to and from JSON. EditorModeInit makes the temporary objects,
 * Classify derives a kind and values from each, and the results are appended to `itemDatas`. The
 * two FieldCodec functions share the same six keys, so a key renamed in one has to be renamed in
 * the other.
 */
#include "game/match/item_catalogue.h"

#include "game/items/items.h"
#include "game/match/match_controller.h"

namespace game {

namespace {
constexpr float kMedicalValue = 100, kAgentiaValue = 75;
}  // namespace

void GameItemDataManager::EditorModeInit() {
    cf::GameObject* holder = world().Find(kControllerObject);
    auto* control = holder ? holder->GetComponent<OfflineMatchController>() : nullptr;
    if (!control) return;
    // Copies are read under a switched-off parent: nothing of them runs.
    cf::GameObject& bench = world().CreateObject("ItemCatalogueBench");
    // The bench has to be hidden before the first Instantiate, or the copies would come up active
    // beneath it.
    bench.Hide();
    for (std::size_t i = 0; i < control->dropItem.size(); ++i) {
        const cf::TemplateRef& ref = control->dropItem[i];
        if (ref.empty() || !world().HasTemplate(ref.path)) {
            world().Log("items").warn("catalogue: drop item {} has no template", i);
            continue;
        }
        cf::GameObject& item = world().Instantiate(ref.path, &bench);
        // The ID is the list index, not the record count: if entry 1 of three is skipped, the
        // records carry 0 and 2.
        itemDatas.push_back(Classify(static_cast<std::int32_t>(i), item));
    }
    world().DestroyNow(bench);
    world().Log("items").info("catalogue: {} record(s)", itemDatas.size());
}

// The first matching component decides, so an item with both WeaponData and BulletBox is a weapon.
// Tags are consulted only when none of the four components is present. An item that matches
// nothing keeps the defaults of ItemData.
ItemData GameItemDataManager::Classify(std::int32_t id, cf::GameObject& item) const {
    ItemData d;
    d.ID = id;
    d.Name = item.name();
    if (const auto* weapon = item.GetComponent<WeaponData>()) {
        d.Type = catalogue::ItemType::Weapon;
        d.value0 = weapon->weaponDamage;
        d.value1 = weapon->useBullet;
        d.value2 = weapon->bulletCount;
    } else if (const auto* box = item.GetComponent<BulletBox>()) {
        d.Type = catalogue::ItemType::Ammo;
        d.value0 = box->bulletCount;
    } else if (const auto* scope = item.GetComponent<AimPoint>()) {
        d.Type = catalogue::ItemType::Scope;
        d.value0 = static_cast<float>(scope->Level * 2);
    } else if (const auto* level = item.GetComponent<EqiupmemtLevel>()) {
        d.Type = catalogue::ItemType::Armour;
        d.value0 = static_cast<float>(level->eqiupmemtLevel);
    } else if (item.CompareTag("Medical") || item.CompareTag("Agentia")) {
        d.Type = catalogue::ItemType::Medicine;
        d.value0 = item.CompareTag("Agentia") ? kAgentiaValue : kMedicalValue;
    }
    return d;
}

void GameItemDataManager::Describe(cf::TypeBuilder<GameItemDataManager>& t) {
    CF_FIELD(t, itemDatas);
    CF_METHOD(t, EditorModeInit);
}

}  // namespace game

// Returns an empty string on success, otherwise the reason. The record is assembled in a local and
// moved out at the end, so a failure leaves `out` as it was.
std::string cf::FieldCodec<game::catalogue::ItemData>::Read(const nlohmann::json& j, game::catalogue::ItemData& out, cf::LoadContext& ctx) {
    if (!j.is_object()) return "an item record";
    game::catalogue::ItemData d;
    const auto number = [&j](const char* key, auto& into) -> std::string {
        // A missing key keeps the default, while a key holding null or text is an error. A
        // fraction given for ID is cut, so 2.7 becomes 2.
        if (!j.contains(key)) return {};
        if (!j[key].is_number()) return std::string(key) + ": a number";
        into = j[key].get<std::remove_reference_t<decltype(into)>>();
        return {};
    };
    for (auto err : {number("ID", d.ID), number("value0", d.value0), number("value1", d.value1), number("value2", d.value2)})
        if (!err.empty()) return err;
    if (j.contains("Name")) {
        if (!j["Name"].is_string()) return "Name: a string";
        d.Name = j["Name"].get<std::string>();
    }
    if (j.contains("Type")) {
        auto err = cf::FieldCodec<game::catalogue::ItemType>::Read(j["Type"], d.Type, ctx);
        if (!err.empty()) return "Type: " + err;
    }
    out = std::move(d);
    return {};
}

nlohmann::json cf::FieldCodec<game::catalogue::ItemData>::Write(const game::catalogue::ItemData& d) {
    return {{"ID", d.ID},
            {"Name", d.Name},
            {"Type", cf::FieldCodec<game::catalogue::ItemType>::Write(d.Type)},
            {"value0", d.value0},
            {"value1", d.value1},
            {"value2", d.value2}};
}
