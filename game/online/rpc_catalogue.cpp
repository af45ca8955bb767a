#include "game/online/rpc_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>

namespace game::rpc {

std::optional<Carrier> CarrierNamed(std::string_view name) {
    for (std::size_t i = 0; i < kCarrierCount; ++i) {
        auto c = static_cast<Carrier>(i);
        if (CarrierName(c) == name) return c;
    }
    return std::nullopt;
}

namespace {

using enum Carrier;

// The templates created over the network. The content names its templates "Role00",
// "Bot00", "Weapon01"...; every numbered name is generated here from its pattern and the
// content counts, so a renamed or added template is changed in this one place.
struct TemplateFamily {
    std::string_view stem;  // the resource path, or its part before the number
    int first = -1;         // numbered names stem + first..last; -1: the stem is the whole path
    int last = -1;
    int digits = 0;
    std::vector<Carrier> views;
};

std::vector<TemplateFamily> Families() {
    return {
    // A player carries its own view, then the armour and helmet parts and the shop helmet.
    {"PlayerPrefab/Role", 0, kCharacterCount - 1, 2, {Player, WornEquipment, WornEquipment, ShopHelmet}},
    {"EnemyPrefabs/Bot", 0, kBotTemplateCount - 1, 2, {Bot}},
    {"EnemyWaitScenePrefabs/Bot", 0, kBotTemplateCount - 1, 2, {WaitingBot}},
    {"PlayerRandomAniPrefabs/Para", 0, kBotTemplateCount - 1, 2, {Paratrooper}},
    {"GameProps/Mounts/Mount", 0, kMountCount - 1, 2, {Mount}},
    {"GameProps/Weapons/Weapon", 1, kWeaponModelCount - 1, 2, {WeaponItem}},
    {"GameProps/Props/Scope", 1, kScopeLevelCount, 1, {ScopeItem}},
    {"GameProps/Props/BulletBox", 0, kAmmoBoxKindCount - 1, 1, {AmmoItem}},
    {"GameProps/Props/Armour", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Armour2", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Armour3", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Helmet", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Helmet2", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Helmet3", -1, -1, 0, {EquipmentItem}},
    {"GameProps/Props/Medical", -1, -1, 0, {MedicineItem}},
    {"GameProps/Props/Agentia", -1, -1, 0, {MedicineItem}},
    {"GameProps/Props/DeathBox", -1, -1, 0, {DeathCrate}},
    {"GameProps/Paradrop/SupplyCrate", -1, -1, 0, {SupplyCrate}},
    {"Plane", -1, -1, 0, {Plane}},
    };
}

// The policy's form of an argument: the same bounds, the classes by name.
cf::rooms::ArgSpec ToSpec(const Arg& a) {
    std::vector<std::string> classes;
    for (std::size_t i = 0; i < kCarrierCount; ++i) {
        auto c = static_cast<Carrier>(i);
        if (Contains(a.template_classes, c)) classes.emplace_back(CarrierName(c));
    }
    return {a, std::move(classes)};
}

}  // namespace

std::vector<NetworkTemplate> NetworkTemplates() {
    std::vector<NetworkTemplate> out;
    for (const TemplateFamily& f : Families()) {
        if (f.first < 0) {
            out.push_back({std::string(f.stem), f.views});
            continue;
        }
        for (int n = f.first; n <= f.last; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%0*d", f.digits, n);
            out.push_back({std::string(f.stem) + number, f.views});
        }
    }
    return out;
}

std::vector<SceneView> SceneViews() {
    std::vector<SceneView> out = {
        {kRelayViewId, Relay},
        {kWaitingControllerViewId, MatchController},
        {kMatchControllerViewId, MatchController},
    };
    for (int i = 0; i < kCarCount; ++i) out.push_back({kFirstCarViewId + i, Car});
    for (int i = 0; i < kTankCount; ++i) out.push_back({kFirstTankViewId + i, Tank});
    for (std::size_t k = 0; k < kSceneItemKinds.size(); ++k)
        for (int i = 0; i < kSceneItemViewIdsPerKind; ++i)
            out.push_back({kFirstSceneItemViewId + static_cast<int32_t>(k) * kSceneItemViewIdsPerKind + i,
                           kSceneItemKinds[k]});
    return out;
}

}  // namespace game::rpc

namespace game {

cf::rooms::CallPolicy BuildCallPolicy() {
    using namespace rpc;
    cf::rooms::CallPolicy policy;
    for (const NetworkTemplate& t : NetworkTemplates()) {
        std::vector<std::string> classes;
        for (Carrier c : t.views) classes.emplace_back(CarrierName(c));
        policy.Template(t.path, std::move(classes));
    }
    for (const SceneView& v : SceneViews()) policy.SceneView(v.id, std::string(CarrierName(v.carrier)));
    for (const Receiver& r : Receivers()) {
        std::vector<cf::rooms::ArgSpec> specs;
        for (const Arg& a : r.Args()) specs.push_back(ToSpec(a));
        for (std::size_t i = 0; i < kCarrierCount; ++i) {
            auto c = static_cast<Carrier>(i);
            if (Contains(r.carriers, c)) {
                policy.Receiver(std::string(CarrierName(c)), std::string(r.method), r.rule, specs, r.targets,
                                std::string(r.klass));
            }
        }
    }
    return policy;
}

}  // namespace game

namespace game::rpc {

cf::rooms::CallVerdict CheckCall(const cf::rooms::CallPolicy& policy, const cf::rooms::CallSubject& subject,
                                 std::string_view method, std::span<const cf::rooms::Value> args) {
    // The table's argument orders are part of the policy, so the server and every client
    // apply them too.
    return policy.Check(subject, method, args);
}

}  // namespace game::rpc
