#pragma once
// Every remote call of the game, declared once: which class receives it, on which kind of
// networked object it travels, its argument types in order, the target groups its senders
// use, who may send it and the bounds of its values. The room server's sender check, the
// client's check before dispatch and the compile-time check of the receiving classes all
// read this table; nothing else lists a receiver.
//
// The table is constexpr so that a class declaring a receiver is checked against its row
// by the compiler where it registers it (GAME_RPC_RECEIVER at the end of this file).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/core/characters.h"
#include "protocol/rooms/call_policy.h"
#include "protocol/rooms/limits.h"
#include "protocol/rooms/types.h"

namespace game::rpc {

using cf::rooms::SenderRule;
using cf::rooms::TargetGroup;
using cf::rooms::ValueType;

// Sizes of the content arrays that wire indices point into. They are the counts the match
// scenes and templates are built with; a bound here that is larger than the content would
// let an index past the end, so the catalogue's tests compare those of the generated world
// (data/world/match.json) with these.
inline constexpr int kSlotCount = 3;              // weapon slots of a player
inline constexpr int kWeaponModelCount = 24;      // `weapons` / `BackWapons` of a player, by WeaponId 0..23
inline constexpr int kDropItemCount = 29;         // `OnlineControlSyem.dropItem`
inline constexpr int kShopHelmetCount = 39;       // helmet models under a shop helmet view
inline constexpr int kCircleCentreCount = 8;      // `duQuanPos`
inline constexpr int kLandingPointCount = 110;    // `downMovePos`
inline constexpr int kAirstrikePointCount = 40;   // `bombPos`
inline constexpr int kBotTemplateCount = 12;      // `enemyPrefabs`, and the parallel `downPlayerPrefabs`
inline constexpr int kCrateSpotCount = 6;         // `Box.Pos` of the death crate
using game::kCharacterCount;                      // `playerPrefabs`
inline constexpr int kMountCount = 31;            // `SummonPrefab`
inline constexpr int kScopeLevelCount = 4;
inline constexpr int kAmmoBoxKindCount = 4;
inline constexpr int kCarCount = 12;              // scene cars of "MainScene"
inline constexpr int kTankCount = 4;              // scene tanks of "MainScene"
inline constexpr int kMaxEquipmentLevel = 3;
inline constexpr int kMaxKillType = 2;
inline constexpr int kMaxFindTargetOdds = 9;
inline constexpr uint32_t kNameBytes = cf::rooms::kMaxPlayerNameBytes;  // player and bot names on the wire

inline constexpr std::size_t kMaxReceiverArgs = 6;

// The kind of networked object a call travels on: the class of its network view. One
// object may carry several views (a player carries its own, two worn-equipment views and
// its shop helmet view), each with its own class.
enum class Carrier : uint8_t {
    Player,
    WornEquipment,   // the helmet and armour parts on a player's body (`SelectMesh`)
    ShopHelmet,      // the shop helmet view on a player's body (`ShopShow`)
    Bot,
    WaitingBot,      // the waiting-room figure: a bot body without a decision loop
    Paratrooper,
    Mount,
    MatchController,
    Relay,
    WeaponItem,      // a gun or melee weapon on the ground
    EquipmentItem,   // an armour vest or helmet on the ground
    ScopeItem,
    MedicineItem,
    AmmoItem,
    DeathCrate,
    SupplyCrate,
    Plane,
    Car,
    Tank,
    Count,
};
inline constexpr std::size_t kCarrierCount = static_cast<std::size_t>(Carrier::Count);

constexpr std::string_view CarrierName(Carrier c) {
    constexpr std::array<std::string_view, kCarrierCount> names = {
        "player",      "worn_equipment", "shop_helmet",  "bot",           "waiting_bot", "paratrooper", "mount",
        "match_controller", "relay",     "weapon_item",  "equipment_item", "scope_item", "medicine_item",
        "ammo_item",   "death_crate",    "supply_crate", "plane",          "car",        "tank",
    };
    return names[static_cast<std::size_t>(c)];
}
std::optional<Carrier> CarrierNamed(std::string_view name);

using CarrierSet = uint32_t;
static_assert(kCarrierCount <= 32);
constexpr CarrierSet Bit(Carrier c) { return CarrierSet{1} << static_cast<unsigned>(c); }
constexpr bool Contains(CarrierSet set, Carrier c) { return (set & Bit(c)) != 0; }

using TargetSet = cf::rooms::TargetMask;
constexpr TargetSet Bit(TargetGroup t) { return cf::rooms::TargetBit(t); }

// One argument: the protocol's own description, with the classes a template path must
// have held as a set of carriers.
using Arg = cf::rooms::BasicArgSpec<CarrierSet>;

// Two numeric arguments of one call that must stand in order: value[low] <= value[high].
// Declare writes it into the low argument's `not_above`.
struct ArgOrder {
    int8_t low = -1;
    int8_t high = -1;
    constexpr bool Set() const { return low >= 0; }
};

struct Receiver {
    std::string_view klass;   // the receiving game class
    std::string_view method;  // the method's own name: the name on the wire
    CarrierSet carriers = 0;
    TargetSet targets = 0;    // the groups its senders use
    SenderRule rule = SenderRule::Owner;
    uint8_t arity = 0;
    std::array<Arg, kMaxReceiverArgs> args{};
    // What the receiver itself must check against its own state; no table can say it.
    std::string_view receiver_checks{};

    constexpr std::span<const Arg> Args() const { return {args.data(), arity}; }
    constexpr bool SentTo(TargetGroup t) const { return (targets & Bit(t)) != 0; }
    constexpr bool Takes(std::span<const ValueType> types) const {
        if (types.size() != arity) return false;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (args[i].type != types[i]) return false;
        }
        return true;
    }
};

namespace arg {
using namespace cf::rooms::arg;
constexpr Arg Name() { return String(kNameBytes); }
constexpr Arg ItemPath(CarrierSet classes) {
    return TemplatePath(classes, cf::rooms::kMaxTemplatePathBytes);
}
// Indices into the content arrays above.
constexpr Arg Slot() { return Int(0, kSlotCount - 1); }
constexpr Arg WeaponModel() { return Int(0, kWeaponModelCount - 1); }
constexpr Arg SlotWeapons() { return IntArray().Length(kSlotCount).Between(0, kWeaponModelCount - 1); }
constexpr Arg SlotCounts() { return FloatArray().Length(kSlotCount).NonNegative(); }
constexpr Arg DropItemWeapon() { return Int(0, kDropItemCount - 1); }
}  // namespace arg

namespace detail {

constexpr Receiver Declare(std::string_view klass, std::string_view method, CarrierSet carriers, TargetSet targets,
                           SenderRule rule, std::initializer_list<Arg> args, ArgOrder order = {},
                           std::string_view receiver_checks = {}) {
    Receiver r;
    r.klass = klass;
    r.method = method;
    r.carriers = carriers;
    r.targets = targets;
    r.rule = rule;
    r.arity = static_cast<uint8_t>(args.size());
    std::size_t i = 0;
    for (const Arg& a : args) r.args[i++] = a;  // more than kMaxReceiverArgs fails the constant evaluation
    if (order.Set()) {
        Arg& low = r.args[static_cast<std::size_t>(order.low)];
        low.not_above = std::optional<uint32_t>(static_cast<uint32_t>(order.high));
    }
    r.receiver_checks = receiver_checks;
    return r;
}

}  // namespace detail

// The catalogue. Rows of one class stand together; an overload is a row of its own.
inline constexpr auto kReceivers = [] {
    using namespace arg;
    using detail::Declare;
    using enum Carrier;
    using enum SenderRule;
    constexpr TargetSet ToAll = Bit(TargetGroup::All);
    constexpr TargetSet ToOthers = Bit(TargetGroup::Others);
    constexpr TargetSet ToMaster = Bit(TargetGroup::MasterClient);
    constexpr TargetSet ToAllBuffered = Bit(TargetGroup::AllBuffered);
    constexpr TargetSet ToOthersBuffered = Bit(TargetGroup::OthersBuffered);
    constexpr CarrierSet GroundItems =
        Bit(WeaponItem) | Bit(EquipmentItem) | Bit(ScopeItem) | Bit(MedicineItem) | Bit(AmmoItem);
    constexpr std::string_view P = "PlayerMoveControl";
    constexpr std::string_view B = "AIMotor";
    constexpr std::string_view M = "OnlineControlSyem";
    constexpr std::string_view R = "GameControlReceiver";

    return std::array{
        // The player: every call about a player's own state comes from its owner; only hits
        // and near misses come from whoever produced them.
        Declare(P, "Init", Bit(Player), ToAllBuffered, Owner, {Name()}),
        Declare(P, "SetRoleMaxHp", Bit(Player), ToAll, Owner, {Int().Min(1)}),
        Declare(P, "SetArValue", Bit(Player), ToAll, Owner, {Float().NonNegative(), Float().NonNegative()}, {0, 1}),
        Declare(P, "SetHlValue", Bit(Player), ToAll, Owner, {Float().NonNegative(), Float().NonNegative()}, {0, 1}),
        // Every copy runs its start-up equipment and sends these; only the owner's count.
        Declare(P, "EquipArmour", Bit(Player), ToAll, Owner, {}),
        Declare(P, "EquipHelmet", Bit(Player), ToAll, Owner, {}),
        Declare(P, "UnEquipArmour", Bit(Player), ToAll, Owner, {}),
        Declare(P, "UnEquipHelmet", Bit(Player), ToAll, Owner, {}),
        // Each client applies its own hits (shots, melee, bots, blasts, rams): any sender.
        Declare(P, "TakeDamage", Bit(Player), ToAll, Any, {Float().NonNegative(), Name()}),
        Declare(P, "SetHurtUI", Bit(Player), ToAll, Any, {Vector()}),
        Declare(P, "UpdateHP", Bit(Player), ToAll, Owner, {Float(), Float().NonNegative(), Bool(), Name()}),
        // The poison trigger runs on the entering player's own client.
        Declare(P, "SetInPoison", Bit(Player), ToAll, Owner, {Bool(), Float().NonNegative()}),
        // Sent by a dying bot's copy on the master only.
        Declare(P, "AddKillCount", Bit(Player), ToAll, Master, {}),
        Declare(P, "FakeAttack", Bit(Player), ToAll, Any, {}),
        Declare(P, "PlayerDropItem", Bit(Player), ToMaster, Owner, {SlotWeapons(), Vector()}),
        // The master creates what these name for the whole room: only ground items.
        Declare(P, "CreatSceneObject", Bit(Player), ToMaster, Owner,
                {ItemPath(Bit(WeaponItem) | Bit(ScopeItem)), Vector(), Rotation()}),
        Declare(P, "CreatSceneObject", Bit(Player), ToMaster, Owner,
                {ItemPath(Bit(WeaponItem)), Vector(), Rotation(), Float().NonNegative(), Float().NonNegative()}),
        Declare(P, "SetWeaponShow", Bit(Player), ToAll, Owner, {WeaponModel(), Bool()}),
        Declare(P, "SetBackWeapon", Bit(Player), ToAll, Owner, {WeaponModel(), Bool()}),
        Declare(P, "ChangeGunModel", Bit(Player), ToAll, Owner, {SlotWeapons(), WeaponModel(), Slot()}),
        Declare(P, "SendWeaponAbout", Bit(Player), ToAll, Owner, {Slot(), SlotCounts(), SlotCounts(), SlotWeapons()}),
        Declare(P, "SentSoundDir", Bit(Player), ToOthers, Owner, {}),
        Declare(P, "RPGShoot", Bit(Player), ToAll, Owner, {Vector(), Rotation()}),
        Declare(P, "DestroyParachute", Bit(Player), ToAll, Owner, {}),
        Declare(P, "SetParentSummon", Bit(Player), ToAll, Owner, {}),
        // The vehicles send these from the driver's own client, on the driver's view.
        Declare(P, "SetDriveOn", Bit(Player), ToAll, Owner, {Bool()}),
        Declare(P, "SetDriveOff", Bit(Player), ToAll, Owner, {}),

        // The online bot: its owner (the master) decides its set-up; a hit is applied by the
        // client that produced it.
        Declare(B, "Init", Bit(Bot), ToOthersBuffered, Owner,
                {Int().NonNegative(), Int().Min(1), Int(0, 2), Int(), Name()}, {0, 1}),
        Declare(B, "setOwnWeapon", Bit(Bot), ToAll, Owner, {DropItemWeapon()}),
        Declare(B, "InitWeapon", Bit(Bot), ToAll, Owner, {DropItemWeapon()}),
        Declare(B, "EquipArmour", Bit(Bot), ToAll, Owner, {}),
        Declare(B, "EquipHelmet", Bit(Bot), ToAll, Owner, {}),
        Declare(B, "UnEquipArmour", Bit(Bot), ToAll, Any, {}),
        Declare(B, "UnEquipHelmet", Bit(Bot), ToAll, Any, {}),
        Declare(B, "UpdateHP", Bit(Bot), ToAll, Any, {Int()}, {}, "a value above the bot's MaxHP is dropped"),
        Declare(B, "OnHitGetTarget", Bit(Bot), ToAll, Any, {Name(), Int(0, kMaxFindTargetOdds), Vector(), Name()}),
        Declare(B, "GetAttackTarget", Bit(Bot), ToAll, Owner, {Name(), Bool()}),
        Declare(B, "ShootEffect", Bit(Bot), ToAll, Any, {}),
        Declare(B, "AIDeath", Bit(Bot), ToAll, Any, {}, {}, "ignored on a bot that is already dead"),
        Declare(B, "DropItem", Bit(Bot), ToMaster, Master, {}, {}, "runs once per death"),
        Declare(B, "DestroyDeathBody", Bit(Bot), ToAll, Master, {}),

        // The match controller: the master takes every decision; victims report their own
        // deaths and the landing player starts the match.
        Declare(M, "SetWaitTime", Bit(MatchController), ToAll, Master, {Float()}),
        Declare(M, "SetSafeAreaPos", Bit(MatchController), ToOthers, Master, {Vector(), Vector(), Vector()}),
        Declare(M, "SetSpeed", Bit(MatchController), ToOthers, Master,
                {Float(), Float(), Float(), Float(), Float(), Float()}),
        Declare(M, "SetAliveCount", Bit(MatchController), ToAll, Master, {Float()}, {},
                "a value at or below 1 is raised to 1"),
        Declare(M, "ReportDeathInfo", Bit(MatchController), ToAll, Any, {Name(), Name(), Int(0, kMaxKillType)}),
        Declare(M, "RandomReportDeathInfo", Bit(MatchController), ToAll, Master,
                {Name(), Name(), Int(0, kMaxKillType)}),
        Declare(M, "SetBegin", Bit(MatchController), ToAll, Any, {Bool()}),
        Declare(M, "SetAIActive", Bit(MatchController), ToAll, Master, {Int().Min(1), Vector()}, {},
                "only a bot in the pool of dead bots is woken"),
        Declare(M, "SendDownPosIndex", Bit(MatchController), ToAll, Master, {Int(0, kLandingPointCount - 1)}),
        Declare(M, "SetBombUIOn", Bit(MatchController), ToAll, Master, {Int(0, kAirstrikePointCount - 1), Vector()}),
        Declare(M, "CreateBomb", Bit(MatchController), ToAll, Master, {Vector()}),
        Declare(M, "BombClear", Bit(MatchController), ToAll, Master, {}),

        // The match-state relay: written by the master only.
        Declare(R, "GoToMainScene", Bit(Relay), ToAll, Master, {}),
        Declare(R, "OnGetDuQuan", Bit(Relay), ToAll, Master, {Int(0, kCircleCentreCount - 1)}),
        Declare(R, "OnGetPlanePos", Bit(Relay), ToAll, Master, {Vector()}),
        Declare(R, "OnGetPlaneLeftRight", Bit(Relay), ToAll, Master, {Vector(), Vector()}),
        // Only counts the room's players on the receiving client.
        Declare(R, "GetConnectPlayer", Bit(Relay), ToAll, Any, {}),

        // Items, worn parts, mounts, crates, the plane and paratroopers.
        Declare("NetItemData", "DestroyThisThing", GroundItems, ToAll, Any, {}),
        Declare("SelectMesh", "OpenL1", Bit(WornEquipment), ToAllBuffered, Owner, {}),
        Declare("SelectMesh", "OpenL2", Bit(WornEquipment), ToAllBuffered, Owner, {}),
        Declare("SelectMesh", "OpenL3", Bit(WornEquipment), ToAllBuffered, Owner, {}),
        Declare("SummonData", "SetMyOwner", Bit(Mount), ToOthers, Owner, {}),
        Declare("WeaponData", "SetDataValue", Bit(WeaponItem), ToAll, Master,
                {Float().NonNegative(), Float().NonNegative()}),
        Declare("EqiupmemtLevel", "SeteqiupmemtLevel", Bit(EquipmentItem), ToAll, Master,
                {Int(1, kMaxEquipmentLevel)}),
        // A count of -1 keeps the template's own bullets.
        Declare("Box", "SetPlayerDropItemToBox", Bit(DeathCrate), ToAll, Master,
                {Int(0, kCrateSpotCount - 1), ItemPath(Bit(WeaponItem) | Bit(EquipmentItem)), Float().Min(-1),
                 Float().Min(-1)},
                {}, "no more entries than the crate has spots"),
        Declare("Airship", "SetFlyPointa", Bit(Plane), ToAllBuffered, Master, {Vector(), Vector()}),
        Declare("DownCreat", "GetMoveToAndIndex", Bit(Paratrooper), ToAll, Master,
                {Vector(), Int(0, kBotTemplateCount - 1)}),
        Declare("ShopShow", "selectHelmet", Bit(ShopHelmet), ToAllBuffered | ToAll, Owner,
                {Int(-1, kShopHelmetCount - 1)}),

        // Scene vehicles belong to the master, but whoever drives or hits one sends these.
        Declare("CarControll", "SetDrive", Bit(Car), ToAll, Any, {Bool()}),
        Declare("CarControll", "SetPosAndRota", Bit(Car), ToAll, Any, {Vector(), Rotation()}),
        Declare("CarControll", "UpdateHP", Bit(Car), ToAll, Any, {Float()}, {},
                "a value above this copy's current health is dropped"),
        Declare("TankControl", "SetDrive", Bit(Tank), ToAll, Any, {Bool()}),
        Declare("TankControl", "SetPosAndRota", Bit(Tank), ToAll, Any, {Vector(), Rotation()}),
        Declare("TankControl", "SetPaotaiRota", Bit(Tank), ToAll, Any, {Rotation()}),
        Declare("TankControl", "CreateBullet", Bit(Tank), ToAll, Any, {Vector()}),
        Declare("TankControl", "UpdateHP", Bit(Tank), ToAll, Any, {Float()}, {},
                "a value above this copy's current health is dropped"),
    };
}();

constexpr std::span<const Receiver> Receivers() { return kReceivers; }

// The position in kReceivers of a receiver that has no overload (for one that has, of its
// first row), or -1. Constant expressions compare these rather than pointers: some
// compilers cannot compare a pointer into the table with null at compile time.
constexpr int RowIndex(std::string_view klass, std::string_view method) {
    for (std::size_t i = 0; i < kReceivers.size(); ++i) {
        if (kReceivers[i].klass == klass && kReceivers[i].method == method) return static_cast<int>(i);
    }
    return -1;
}
// The position of one overload, by its argument types, or -1.
constexpr int RowIndex(std::string_view klass, std::string_view method, std::span<const ValueType> types) {
    for (std::size_t i = 0; i < kReceivers.size(); ++i) {
        const Receiver& r = kReceivers[i];
        if (r.klass == klass && r.method == method && r.Takes(types)) return static_cast<int>(i);
    }
    return -1;
}
constexpr const Receiver* Row(std::string_view klass, std::string_view method) {
    int i = RowIndex(klass, method);
    return i < 0 ? nullptr : &kReceivers[static_cast<std::size_t>(i)];
}
constexpr const Receiver* Row(std::string_view klass, std::string_view method, std::span<const ValueType> types) {
    int i = RowIndex(klass, method, types);
    return i < 0 ? nullptr : &kReceivers[static_cast<std::size_t>(i)];
}

// ---- Templates and scene views ----

// A template that may be created over the network, with the class of each of its views in
// the order the template holds them.
struct NetworkTemplate {
    std::string path;
    std::vector<Carrier> views;
};
// Every such template. Names that follow a numbered pattern are generated in one place
// (rpc_catalogue.cpp) from the content counts above.
std::vector<NetworkTemplate> NetworkTemplates();

// Views placed in scene content, with the same fixed id on every client.
inline constexpr int32_t kRelayViewId = 1;             // lives from the start-up scene on
inline constexpr int32_t kWaitingControllerViewId = 2;  // the match controller of "WaitScene"
inline constexpr int32_t kMatchControllerViewId = 3;    // the match controller of "MainScene"
inline constexpr int32_t kFirstCarViewId = 100;
inline constexpr int32_t kFirstTankViewId = 200;
static_assert(cf::rooms::IsSceneViewId(kFirstCarViewId + kCarCount - 1));
static_assert(kFirstCarViewId + kCarCount <= kFirstTankViewId);
static_assert(cf::rooms::IsSceneViewId(kFirstTankViewId + kTankCount - 1));
// Ground items laid in a scene's content instead of created by the master (the test
// grounds): one block of ids per kind of item, in this order, so the room knows what each
// item may receive.
inline constexpr int32_t kFirstSceneItemViewId = 300;
inline constexpr int32_t kSceneItemViewIdsPerKind = 50;
inline constexpr std::array<Carrier, 5> kSceneItemKinds = {Carrier::WeaponItem, Carrier::ScopeItem, Carrier::AmmoItem,
                                                           Carrier::EquipmentItem, Carrier::MedicineItem};
static_assert(kFirstTankViewId + kTankCount <= kFirstSceneItemViewId);
static_assert(cf::rooms::IsSceneViewId(kFirstSceneItemViewId +
                                       kSceneItemViewIdsPerKind * static_cast<int32_t>(kSceneItemKinds.size()) - 1));

struct SceneView {
    int32_t id = 0;
    Carrier carrier = Carrier::Relay;
};
std::vector<SceneView> SceneViews();

// ---- Checks ----

// The policy's check of a call, argument orders included: the same check the server and
// the engine's dispatch gate make.
cf::rooms::CallVerdict CheckCall(const cf::rooms::CallPolicy& policy, const cf::rooms::CallSubject& subject,
                                 std::string_view method, std::span<const cf::rooms::Value> args);

// ---- Compile-time check of a receiving class against its row ----

// The wire type a parameter type stands for, if any.
template <class T>
constexpr std::optional<ValueType> WireTypeOf() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>) return ValueType::Bool;
    else if constexpr (std::is_same_v<D, int32_t>) return ValueType::Int;
    else if constexpr (std::is_same_v<D, float>) return ValueType::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ValueType::String;
    else if constexpr (std::is_same_v<D, glm::vec3>) return ValueType::Vec3;
    else if constexpr (std::is_same_v<D, glm::quat>) return ValueType::Quat;
    else if constexpr (std::is_same_v<D, std::vector<int32_t>>) return ValueType::IntArray;
    else if constexpr (std::is_same_v<D, std::vector<float>>) return ValueType::FloatArray;
    else return std::nullopt;
}

namespace detail {
template <class M>
struct MemberParams;
template <class C, class R, class... A>
struct MemberParams<R (C::*)(A...)> {
    static constexpr std::array<std::optional<ValueType>, sizeof...(A)> types{WireTypeOf<A>()...};
};
template <class C, class R, class... A>
struct MemberParams<R (C::*)(A...) noexcept> : MemberParams<R (C::*)(A...)> {};

template <class C, class F>
struct MemberOfT;
template <class C, class R, class... A>
struct MemberOfT<C, R(A...)> {
    using type = R (C::*)(A...);
};

// Called only when a check fails, so that the compiler's message names the failure.
void the_remote_call_catalogue_has_no_receiver_of_this_class_and_name();
void a_parameter_of_this_receiver_is_not_a_wire_type();
void the_parameter_types_match_no_catalogue_row_of_this_receiver();
}  // namespace detail

// Picks one overload of a member function by its signature: MemberOf<C, void(float)>.
template <class C, class F>
using MemberOf = typename detail::MemberOfT<C, F>::type;

enum class Binding : uint8_t { Matches, NoSuchReceiver, NotAWireType, TypesDiffer };

template <auto Member>
consteval Binding Bind(std::string_view klass, std::string_view method) {
    constexpr auto params = detail::MemberParams<decltype(Member)>::types;
    if (RowIndex(klass, method) < 0) return Binding::NoSuchReceiver;
    std::array<ValueType, params.size()> types{};
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!params[i]) return Binding::NotAWireType;
        types[i] = *params[i];
    }
    return RowIndex(klass, method, types) >= 0 ? Binding::Matches : Binding::TypesDiffer;
}

// Fails the build unless `Member` is the receiver `klass.method` of the catalogue with the
// row's argument types. The macros below call it with the member's own name.
template <auto Member>
consteval void CheckReceiver(std::string_view klass, std::string_view method) {
    switch (Bind<Member>(klass, method)) {
        case Binding::Matches: return;
        case Binding::NoSuchReceiver: detail::the_remote_call_catalogue_has_no_receiver_of_this_class_and_name(); return;
        case Binding::NotAWireType: detail::a_parameter_of_this_receiver_is_not_a_wire_type(); return;
        case Binding::TypesDiffer: detail::the_parameter_types_match_no_catalogue_row_of_this_receiver(); return;
    }
}

}  // namespace game::rpc

namespace game {
// The room service's policy, built from the catalogue: one receiver per row and carrier,
// the network templates and the scene views.
cf::rooms::CallPolicy BuildCallPolicy();
}  // namespace game

// A receiver's one declaration, in its class's Describe: binds the member to its catalogue
// row (a member that matches no row fails the build) and registers it as the method that
// an incoming call of that row runs.
//   GAME_RPC_RECEIVER(t, PlayerMoveControl, UpdateHP);
// For an overloaded receiver, the overload by its signature:
//   GAME_RPC_RECEIVER_SIG(t, PlayerMoveControl, TakeDamage, void(float, std::string));
#define GAME_RPC_RECEIVER(builder, Receiving, name) GAME_RPC_DETAIL_RECEIVER(builder, Receiving, name, &Receiving::name)
#define GAME_RPC_RECEIVER_SIG(builder, Receiving, name, ...) \
    GAME_RPC_DETAIL_RECEIVER(builder, Receiving, name,       \
                             static_cast<::game::rpc::MemberOf<Receiving, __VA_ARGS__>>(&Receiving::name))
// The member is the last argument: a signature's commas would split it.
#define GAME_RPC_DETAIL_RECEIVER(builder, Receiving, name, ...)                                          \
    do {                                                                                                \
        static_assert(std::is_same_v<typename std::remove_reference_t<decltype(builder)>::Class, Receiving>, \
                      "a receiver is declared in its own class's Describe");                            \
        ::game::rpc::CheckReceiver<__VA_ARGS__>(#Receiving, #name);                                     \
        (builder).template Method<__VA_ARGS__>(#name);                                                  \
    } while (false)
