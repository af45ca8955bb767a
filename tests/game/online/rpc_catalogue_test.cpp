/*
 * Tests the table of remote-call receivers at three levels: the rows themselves, the policy built
 * from them, and the compile-time match between a row and a C++ method. The call tests share one
 * policy, describe the sender and the object with On, pack the arguments with Args, and compare
 * the verdict with the expected reason for a drop. Those tests pair accepted calls with refused
 * ones, so a rule that is too strict shows up as well as one that is too loose. The last part uses
 * small local classes and mostly static_assert, so a mismatch there stops the build instead of
 * failing a run.
 */
#include "game/online/rpc_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using cf::rooms::CallDrop;
using cf::rooms::CallSubject;
using cf::rooms::Quat;
using cf::rooms::Value;
using cf::rooms::Vec3;
using game::rpc::Carrier;
using game::rpc::CarrierName;
using game::rpc::Receivers;
using game::rpc::ValueType;

// Builds the policy on first use and shares it between the tests. It is const, so one test cannot
// change what another sees.
const cf::rooms::CallPolicy& Policy() {
    static const cf::rooms::CallPolicy policy = game::BuildCallPolicy();
    return policy;
}

// Label for failure messages. The arity tells overloads apart, as in
// "PlayerMoveControl.CreatSceneObject/3" and "PlayerMoveControl.CreatSceneObject/5".
std::string RowName(const game::rpc::Receiver& r) {
    return std::string(r.klass) + "." + std::string(r.method) + "/" + std::to_string(r.arity);
}

// ---- The table itself ----

TEST(RpcCatalogue, HoldsEveryReceiverOfEveryClassOnce) {
    // Rows expected per class. They add up to the 77 checked below, so adding or removing a
    // receiver means changing both this map and that total, and the 26 as well if the row takes no
    // arguments.
    const std::map<std::string, int> per_class = {
        {"PlayerMoveControl", 27}, {"AIMotor", 14},   {"OnlineControlSyem", 12}, {"GameControlReceiver", 5},
        {"NetItemData", 1},        {"SelectMesh", 3}, {"SummonData", 1},         {"WeaponData", 1},
        {"EqiupmemtLevel", 1},     {"Box", 1},        {"Airship", 1},            {"DownCreat", 1},
        {"ShopShow", 1},           {"CarControll", 3}, {"TankControl", 5},
    };
    std::map<std::string, int> counted;
    // The key includes the argument types, because two rows may share a class and method as long
    // as their argument lists differ. The same three parts twice would leave a call with two rows
    // to choose from.
    std::set<std::tuple<std::string_view, std::string_view, std::vector<ValueType>>> overloads;
    int without_arguments = 0;
    for (const auto& r : Receivers()) {
        ++counted[std::string(r.klass)];
        std::vector<ValueType> types;
        for (const auto& a : r.Args()) types.push_back(a.type);
        EXPECT_TRUE(overloads.emplace(r.klass, r.method, types).second) << "two rows for " << RowName(r);
        without_arguments += r.arity == 0;
    }
    EXPECT_EQ(Receivers().size(), 77u);  // the 76 the game sends, and the relay's count that nobody sends
    EXPECT_EQ(counted, per_class);
    EXPECT_EQ(without_arguments, 26);
}

// Checks the shape of each row without naming any, so a newly added row is covered with no change
// here.
TEST(RpcCatalogue, EveryRowIsCompleteAndItsBoundsFitItsTypes) {
    for (const auto& r : Receivers()) {
        SCOPED_TRACE(RowName(r));
        // A row with no carrier could not be reached on any object, and one with no target group
        // could not be sent to anyone.
        EXPECT_NE(r.carriers, 0u);
        EXPECT_NE(r.targets, 0u);
        EXPECT_TRUE(r.rule == cf::rooms::SenderRule::Owner || r.rule == cf::rooms::SenderRule::Master ||
                    r.rule == cf::rooms::SenderRule::Any);
        EXPECT_LE(r.arity, game::rpc::kMaxReceiverArgs);
        for (const auto& a : r.Args()) {
            // Compared as integers so that a type value outside the enum's first and last entries
            // is caught too.
            auto tag = static_cast<int>(a.type);
            EXPECT_GE(tag, static_cast<int>(ValueType::Bool));
            EXPECT_LE(tag, static_cast<int>(ValueType::FloatArray));
            bool numeric = a.type == ValueType::Int || a.type == ValueType::Float || a.type == ValueType::IntArray ||
                           a.type == ValueType::FloatArray;
            bool array = a.type == ValueType::IntArray || a.type == ValueType::FloatArray;
            // Minimum and maximum have a meaning only for numbers and for the elements of number
            // arrays. On a string, bool, vector or rotation they would suggest a check that has
            // nothing to compare.
            if (!numeric) {
                EXPECT_FALSE(a.HasMin() || a.HasMax());
            }
            if (!array) {
                EXPECT_FALSE(a.exact_length);
            }
            if (a.type == ValueType::String) {
                EXPECT_GT(a.max_length, 0u) << "every string on the wire has a cap";
            } else {
                // Template classes restrict which object paths a string may name, so a row that
                // sets them on another type is a mistake in the table.
                EXPECT_EQ(a.template_classes, 0u);
            }
            // A missing bound counts as infinity on its side, so a range with only a minimum or
            // only a maximum passes and only a reversed pair fails.
            EXPECT_LE(a.min.value_or(-HUGE_VAL), a.max.value_or(HUGE_VAL));
        }
        // not_above holds the position of another argument that this one may not exceed. The
        // position must lie inside the row's own argument list, and both arguments must be single
        // numbers for the comparison to make sense.
        for (std::size_t low = 0; low < r.arity; ++low) {
            if (!r.args[low].not_above) continue;
            const uint32_t high = *r.args[low].not_above;
            // Fatal, because the loop below uses this value as an index.
            ASSERT_LT(high, r.arity);
            for (std::size_t i : {low, std::size_t{high}}) {
                auto t = r.args[i].type;
                EXPECT_TRUE(t == ValueType::Int || t == ValueType::Float);
            }
        }
    }
}

// Counts pairs of row and carrier: a row with two carriers adds 2. FindReceiver looks up by name
// alone and would be content with one overload out of two, so the total at the end is what catches
// a lost one.
TEST(RpcCatalogue, PolicyCarriesEveryRowOnEachOfItsCarriers) {
    EXPECT_TRUE(Policy().Validate().empty());
    std::size_t expected = 0;
    for (const auto& r : Receivers()) {
        for (std::size_t i = 0; i < game::rpc::kCarrierCount; ++i) {
            auto c = static_cast<Carrier>(i);
            if (!game::rpc::Contains(r.carriers, c)) continue;
            ++expected;
            EXPECT_NE(Policy().FindReceiver(CarrierName(c), r.method), nullptr) << RowName(r);
        }
    }
    EXPECT_EQ(Policy().ReceiverCount(), expected);
}

// Names must survive the trip to text and back, and no two carriers may share one, or a call could
// be checked against the wrong rows. "Player" with a capital is refused although "player" is a
// carrier, so the match is exact.
TEST(RpcCatalogue, CarrierNamesAreDistinctAndReadBack) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < game::rpc::kCarrierCount; ++i) {
        auto c = static_cast<Carrier>(i);
        EXPECT_FALSE(CarrierName(c).empty());
        EXPECT_TRUE(names.insert(CarrierName(c)).second) << CarrierName(c);
        EXPECT_EQ(game::rpc::CarrierNamed(CarrierName(c)), c);
    }
    EXPECT_FALSE(game::rpc::CarrierNamed("Player").has_value());
}

TEST(RpcCatalogue, TemplatesAndSceneViewsNameTheObjectsOfTheMatch) {
    struct Case {
        std::string path;
        std::vector<std::string> views;  // empty: not creatable over the network
    };
    // Includes the last valid number of a family and its neighbour where it matters: Role11 can be
    // created and Role12 cannot. The view lists are compared in order and with repeats, so the two
    // "worn_equipment" entries must both be there, between the player and the helmet.
    const std::vector<Case> cases = {
        {"PlayerPrefab/Role00", {"player", "worn_equipment", "worn_equipment", "shop_helmet"}},
        {"PlayerPrefab/Role11", {"player", "worn_equipment", "worn_equipment", "shop_helmet"}},
        {"PlayerPrefab/Role12", {}},
        {"EnemyPrefabs/Bot11", {"bot"}},
        {"EnemyWaitScenePrefabs/Bot00", {"waiting_bot"}},
        {"PlayerRandomAniPrefabs/Para05", {"paratrooper"}},
        {"GameProps/Mounts/Mount30", {"mount"}},
        {"GameProps/Weapons/Weapon01", {"weapon_item"}},
        {"GameProps/Weapons/Weapon23", {"weapon_item"}},
        {"GameProps/Weapons/Weapon00", {}},  // the fists are never an item
        {"GameProps/Props/Scope4", {"scope_item"}},
        {"GameProps/Props/Helmet", {"equipment_item"}},
        {"GameProps/Props/DeathBox", {"death_crate"}},
        {"GameProps/Paradrop/SupplyCrate", {"supply_crate"}},
        {"Plane", {"plane"}},
    };
    for (const Case& c : cases) {
        // A null template means the path cannot be created over the network. It is fatal when
        // views are expected, because the next line reads through the pointer.
        const auto* t = Policy().FindTemplate(c.path);
        if (c.views.empty()) {
            EXPECT_EQ(t, nullptr) << c.path;
        } else {
            ASSERT_NE(t, nullptr) << c.path;
            EXPECT_EQ(t->view_classes, c.views) << c.path;
        }
    }
    EXPECT_EQ(Policy().SceneViewCarrier(game::rpc::kRelayViewId), "relay");
    EXPECT_EQ(Policy().SceneViewCarrier(game::rpc::kWaitingControllerViewId), "match_controller");
    EXPECT_EQ(Policy().SceneViewCarrier(game::rpc::kMatchControllerViewId), "match_controller");
    // First id plus count minus 1 is the last car. Two lines down the same sum without the minus 1
    // is one past the end and must belong to no carrier.
    EXPECT_EQ(Policy().SceneViewCarrier(game::rpc::kFirstCarViewId + game::rpc::kCarCount - 1), "car");
    EXPECT_EQ(Policy().SceneViewCarrier(game::rpc::kFirstTankViewId + game::rpc::kTankCount - 1), "tank");
    EXPECT_FALSE(Policy().SceneViewCarrier(game::rpc::kFirstCarViewId + game::rpc::kCarCount).has_value());
    // Items laid in a scene: a block of ids per kind, and none past the last block.
    const std::vector<std::pair<int32_t, std::string>> items = {
        {300, "weapon_item"}, {349, "weapon_item"}, {350, "scope_item"}, {400, "ammo_item"},
        {450, "equipment_item"}, {549, "medicine_item"}};
    // The ids sit at the edges of the blocks: 349 is still a weapon and 350 is already a scope,
    // while 549 is the last medicine and 550 is nothing.
    for (const auto& [id, carrier] : items) EXPECT_EQ(Policy().SceneViewCarrier(id), carrier) << id;
    EXPECT_FALSE(Policy().SceneViewCarrier(550).has_value());
}

// An index bound wider than the content it points into lets a call read past the end.
TEST(RpcCatalogue, IndexBoundsFitTheGeneratedMatchWorld) {
    const char* env = std::getenv("CF_DATA_DIR");
    // The environment variable wins only if it is set and not empty. Otherwise the directory
    // compiled into the test is used.
    std::filesystem::path dir = env && *env ? env : CF_SOURCE_DATA_DIR;
    std::ifstream in(dir / "world" / "match.json");
    ASSERT_TRUE(in) << dir / "world" / "match.json";
    // With exceptions turned off, a broken file gives a discarded value, which the next line turns
    // into an ordinary test failure.
    const auto world = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(world.is_discarded());
    // Equality is asked for, not just "at most": a constant that is too large allows an index past
    // the end, and one that is too small refuses calls for places that exist.
    EXPECT_EQ(world["startCentres"].size(), std::size_t{game::rpc::kCircleCentreCount});
    EXPECT_EQ(world["downMovePosOnline"].size(), std::size_t{game::rpc::kLandingPointCount});
    EXPECT_EQ(world["bombPos"].size(), std::size_t{game::rpc::kAirstrikePointCount});
    EXPECT_EQ(world["vehiclesOnline"]["cars"].size(), std::size_t{game::rpc::kCarCount});
    EXPECT_EQ(world["vehiclesOnline"]["tanks"].size(), std::size_t{game::rpc::kTankCount});
}

// ---- Calls through the policy ----

constexpr int32_t kOwner = 3;
// Owner 3, master 1 and stranger 7 are three different clients, so a rule that confuses two of
// these roles gives a wrong verdict in some case.
constexpr int32_t kMaster = 1;
constexpr int32_t kStranger = 7;

// Describes a call on an object for the checker. Owner 0 means no player owns it, and control then
// falls to the master: On("bot", 1, 0) has owner 0 and controller 1, while On("player", 3) has 3
// for both.
CallSubject On(std::string_view carrier, int32_t sender, int32_t owner = kOwner) {
    int32_t controller = owner == 0 ? kMaster : owner;
    return {.carrier = carrier, .sender = sender, .view_owner = owner, .view_controller = controller, .master = kMaster};
}

const Vec3 kPos{1, 2, 3};
const Quat kRot{};
// Lets the case tables write arguments as a plain list. The literal's type matters, since it picks
// the wire type: a bot's UpdateHP takes 60 as an integer, a car's takes 150.f as a float.
std::vector<Value> Args(std::initializer_list<Value> v) { return v; }

TEST(RpcCatalogue, EachSenderRuleLetsTheRightSenderThrough) {
    struct Case {
        const char* what;
        CallSubject subject;
        const char* method;
        std::vector<Value> args;
        CallDrop expected;
    };
    // Each row names one exact reason, since a call can be dropped for several. An unknown method
    // means the carrier has no receiver of that name, wrong arguments mean the name exists but no
    // overload fits the list, and a sender that is not allowed means the list fits but comes from
    // the wrong client.
    const std::vector<Case> cases = {
        // OWNER: a player's health only from the client that owns the player.
        {"own UpdateHP", On("player", kOwner), "UpdateHP", Args({50.f, 0.f, false, std::string("x")}), CallDrop::None},
        {"forged UpdateHP", On("player", kStranger), "UpdateHP", Args({100.f, 0.f, false, std::string()}),
         CallDrop::SenderNotAllowed},
        {"forged UpdateHP by the master", On("player", kMaster), "UpdateHP", Args({100.f, 0.f, false, std::string()}),
         CallDrop::SenderNotAllowed},
        {"a bot's set-up from the master that owns it", On("bot", kMaster, 0), "InitWeapon", Args({13}), CallDrop::None},
        {"forged bot set-up", On("bot", kStranger, 0), "InitWeapon", Args({13}), CallDrop::SenderNotAllowed},
        // MASTER: the master's decisions.
        {"SetAliveCount from the master", On("match_controller", kMaster, 0), "SetAliveCount", Args({40.f}),
         CallDrop::None},
        {"forged SetAliveCount", On("match_controller", kStranger, 0), "SetAliveCount", Args({1.f}),
         CallDrop::SenderNotAllowed},
        {"forged kill credit", On("player", kOwner), "AddKillCount", Args({}), CallDrop::SenderNotAllowed},
        {"kill credit from the master", On("player", kMaster), "AddKillCount", Args({}), CallDrop::None},
        {"forged relay", On("relay", kStranger, 0), "OnGetDuQuan", Args({2}), CallDrop::SenderNotAllowed},
        // ANY: whoever produced the hit.
        {"TakeDamage from any shooter", On("player", kStranger), "TakeDamage", Args({25.f, std::string("Bot07")}),
         CallDrop::None},
        {"a bot hit from any client", On("bot", kStranger, 0), "UpdateHP", Args({60}), CallDrop::None},
        {"a victim's kill report", On("match_controller", kStranger, 0), "ReportDeathInfo",
         Args({std::string("a"), std::string("b"), 0}), CallDrop::None},
        {"ramming a scene car", On("car", kStranger, 0), "UpdateHP", Args({150.f}), CallDrop::None},
        // Overloads are told apart by their argument list; the local TakeDamage is not remote.
        {"TakeDamage with one argument", On("player", kStranger), "TakeDamage", Args({25.f}),
         CallDrop::WrongArguments},
        {"a method no class receives", On("player", kOwner), "SetCanBomb", Args({true}), CallDrop::UnknownMethod},
        {"a receiver of another carrier", On("player", kOwner), "SetFlyPointa", Args({kPos, kPos}),
         CallDrop::UnknownMethod},
        {"a car is no ground item", On("car", kStranger, 0), "DestroyThisThing", Args({}), CallDrop::UnknownMethod},
    };
    for (const Case& c : cases) {
        // Goes through CheckCall, the checker used on the receiving side of the game, and prints
        // its detail so that a failure says which rule answered.
        auto verdict = game::rpc::CheckCall(Policy(), c.subject, c.method, c.args);
        EXPECT_EQ(verdict.drop, c.expected) << c.what << ": " << verdict.detail;
    }
}

// A group outside the row is refused where the checker knows the group: a hit kept in the
// room's buffer would land again on every late joiner's copy.
TEST(RpcCatalogue, ACallSentToAGroupItsSendersNeverUseIsDropped) {
    using cf::rooms::TargetGroup;
    struct Case {
        const char* method;
        std::vector<Value> args;
        std::optional<TargetGroup> target;
        CallDrop expected;
    };
    const std::vector<Value> hit = Args({25.f, std::string("Bot07")});
    // The empty target stands for a checker that was not told the group, and such a call passes. A
    // known group outside the row is dropped as SenderNotAllowed, so TakeDamage passes with All
    // and fails with AllBuffered.
    const std::vector<Case> cases = {
        {"TakeDamage", hit, TargetGroup::All, CallDrop::None},
        {"TakeDamage", hit, TargetGroup::AllBuffered, CallDrop::SenderNotAllowed},
        {"TakeDamage", hit, std::nullopt, CallDrop::None},
        {"selectHelmet", Args({4}), TargetGroup::AllBuffered, CallDrop::None},
        {"selectHelmet", Args({-1}), TargetGroup::All, CallDrop::None},
        {"selectHelmet", Args({4}), TargetGroup::OthersBuffered, CallDrop::SenderNotAllowed},
        {"PlayerDropItem", Args({std::vector<int32_t>{3, 0, 19}, kPos}), TargetGroup::MasterClient, CallDrop::None},
        {"PlayerDropItem", Args({std::vector<int32_t>{3, 0, 19}, kPos}), TargetGroup::All, CallDrop::SenderNotAllowed},
    };
    for (const Case& c : cases) {
        // selectHelmet belongs to a different carrier from the other methods, and on the wrong one
        // it would fail as unknown before the group mattered. The string_view makes this compare
        // text and not pointers.
        CallSubject subject = On(std::string_view(c.method) == "selectHelmet" ? "shop_helmet" : "player", kOwner);
        subject.target = c.target;
        auto verdict = game::rpc::CheckCall(Policy(), subject, c.method, c.args);
        EXPECT_EQ(verdict.drop, c.expected)
            << c.method << " to " << (c.target ? cf::rooms::TargetGroupName(*c.target) : "an unknown group") << ": "
            << verdict.detail;
    }
}

// The subject starts with player 3 as owner and controller, then control moves to the master while
// the owner stays 3. The call from 1 passes and the call from 7 does not, so the rule follows the
// controller, and losing the owner does not open the object to everyone.
TEST(RpcCatalogue, OwnerRulePassesToTheMasterWhenTheOwnerHasLeft) {
    CallSubject subject = On("player", kMaster);
    subject.view_controller = kMaster;  // the owner left; its objects stay with the master
    subject.view_owner = kOwner;
    EXPECT_TRUE(Policy().Check(subject, "SetDriveOff", {}));
    subject.sender = kStranger;
    EXPECT_FALSE(Policy().Check(subject, "SetDriveOff", {}));
}

// The sender here is neither owner nor master. A replayed call is accepted from it once it has
// left the room, because it can no longer be matched to a current role. The second half keeps the
// replay mark but puts the sender back in the room, and the call is refused.
TEST(RpcCatalogue, TheRouteOfTheDepartedMasterStillReachesLateJoiners) {
    CallSubject subject = On("plane", kStranger, 0);
    subject.replayed = true;
    subject.sender_in_room = false;
    std::vector<Value> route = {kPos, Vec3{4, 5, 6}};
    EXPECT_TRUE(Policy().Check(subject, "SetFlyPointa", route));
    subject.sender_in_room = true;
    EXPECT_EQ(Policy().Check(subject, "SetFlyPointa", route).drop, CallDrop::SenderNotAllowed);
}

TEST(RpcCatalogue, BothCreatSceneObjectFormsReachTheirOwnRow) {
    std::vector<Value> three = {std::string("GameProps/Props/Scope2"), kPos, kRot};
    std::vector<Value> five = {std::string("GameProps/Weapons/Weapon07"), kPos, kRot, 60.f, 25.f};
    auto v3 = Policy().Check(On("player", kOwner), "CreatSceneObject", three);
    auto v5 = Policy().Check(On("player", kOwner), "CreatSceneObject", five);
    // Both calls must pass before their overloads are compared, since a refused call has no row to
    // report.
    ASSERT_TRUE(v3) << v3.detail;
    ASSERT_TRUE(v5) << v5.detail;
    EXPECT_NE(v3.overload, v5.overload);
}

// Every index and count from the wire is bounded by the array it indexes; one bad value
// drops the whole call. Each case sends the largest good value too, so an off-by-one in
// either direction shows.
TEST(RpcCatalogue, OutOfRangeIndicesAndCountsDropTheCall) {
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "below minimum or above maximum" alone would let it through. Infinity covers arguments with
    // no upper bound.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        CallSubject subject;
        const char* method;
        std::vector<Value> good;
        std::vector<Value> bad;
    };
    using IV = std::vector<int32_t>;
    using FV = std::vector<float>;
    // In each case the good and bad lists differ in one argument, so the refusal can only come
    // from that value. With slots, 2 passes and 3 fails. For the shop helmet -1 passes as "none"
    // and -2 fails, while 38 passes and 39 fails at the other end.
    const std::vector<Case> cases = {
        {"slot", On("player", kOwner), "ChangeGunModel", Args({IV{7, 0, 20}, 20, 2}), Args({IV{7, 0, 20}, 20, 3})},
        {"weapon model", On("player", kOwner), "ChangeGunModel", Args({IV{7, 0, 23}, 23, 0}),
         Args({IV{7, 0, 23}, 24, 0})},
        {"weapon ids length", On("player", kOwner), "ChangeGunModel", Args({IV{7, 0, 20}, 7, 0}),
         Args({IV{7, 0}, 7, 0})},
        {"weapon id in a slot", On("player", kOwner), "PlayerDropItem", Args({IV{23, 0, 0}, kPos}),
         Args({IV{-1, 0, 0}, kPos})},
        {"slot arrays", On("player", kOwner), "SendWeaponAbout", Args({2, FV{1, 2, 3}, FV{1, 2, 3}, IV{1, 2, 3}}),
         Args({2, FV{1, 2, 3}, FV{1, 2}, IV{1, 2, 3}})},
        {"negative reserve", On("player", kOwner), "SendWeaponAbout", Args({0, FV{0, 0, 0}, FV{0, 0, 0}, IV{0, 0, 0}}),
         Args({0, FV{-1, 0, 0}, FV{0, 0, 0}, IV{0, 0, 0}})},
        {"back weapon", On("player", kOwner), "SetBackWeapon", Args({23, true}), Args({-1, true})},
        {"maximum health", On("player", kOwner), "SetRoleMaxHp", Args({1}), Args({0})},
        {"bot weapon", On("bot", kMaster, 0), "setOwnWeapon", Args({28}), Args({29})},
        {"equipment level", On("equipment_item", kMaster, 0), "SeteqiupmemtLevel", Args({3}), Args({4})},
        {"equipment level zero", On("equipment_item", kMaster, 0), "SeteqiupmemtLevel", Args({1}), Args({0})},
        {"shop helmet", On("shop_helmet", kOwner), "selectHelmet", Args({38}), Args({39})},
        {"no shop helmet", On("shop_helmet", kOwner), "selectHelmet", Args({-1}), Args({-2})},
        {"circle centre", On("relay", kMaster, 0), "OnGetDuQuan", Args({7}), Args({8})},
        {"landing point", On("match_controller", kMaster, 0), "SendDownPosIndex", Args({109}), Args({110})},
        {"airstrike area", On("match_controller", kMaster, 0), "SetBombUIOn", Args({39, kPos}), Args({-1, kPos})},
        {"bot template", On("paratrooper", kMaster, 0), "GetMoveToAndIndex", Args({kPos, 11}), Args({kPos, 12})},
        {"crate place", On("death_crate", kMaster, 0), "SetPlayerDropItemToBox",
         Args({5, std::string("GameProps/Weapons/Weapon07"), -1.f, -1.f}),
         Args({6, std::string("GameProps/Weapons/Weapon07"), -1.f, -1.f})},
        {"bot difficulty", On("bot", kMaster, 0), "Init", Args({100, 100, 2, -1, std::string("Bot")}),
         Args({100, 100, 3, -1, std::string("Bot")})},
        {"kill type", On("match_controller", kStranger, 0), "ReportDeathInfo",
         Args({std::string("a"), std::string("b"), 2}), Args({std::string("a"), std::string("b"), 3})},
        {"negative damage", On("player", kStranger), "TakeDamage", Args({0.f, std::string()}),
         Args({-5.f, std::string()})},
        {"endless damage", On("player", kStranger), "TakeDamage", Args({1e6f, std::string()}),
         Args({inf, std::string()})},
        {"negative poison", On("player", kOwner), "SetInPoison", Args({true, 0.f}), Args({true, -1.f})},
        {"alive count", On("match_controller", kMaster, 0), "SetAliveCount", Args({0.f}), Args({nan})},
        {"safe area", On("match_controller", kMaster, 0), "SetSafeAreaPos", Args({kPos, kPos, kPos}),
         Args({kPos, Vec3{0, inf, 0}, kPos})},
        {"car position", On("car", kStranger, 0), "SetPosAndRota", Args({kPos, kRot}),
         Args({kPos, Quat{nan, 0, 0, 1}})},
        {"long name", On("player", kOwner), "Init", Args({std::string(64, 'n')}), Args({std::string(65, 'n')})},
    };
    for (const Case& c : cases) {
        // The good call shows that the sender, the method and the argument list are right. Without
        // it a typo in the case could also end in a refusal.
        auto good = game::rpc::CheckCall(Policy(), c.subject, c.method, c.good);
        EXPECT_TRUE(good) << c.what << " (good): " << good.detail;
        auto bad = game::rpc::CheckCall(Policy(), c.subject, c.method, c.bad);
        // Asks for BadValue and not just any drop, so a call refused over its sender or its
        // argument count does not count as a bounds check.
        EXPECT_EQ(bad.drop, CallDrop::BadValue) << c.what << " (bad): " << bad.detail;
    }
}

TEST(RpcCatalogue, OnlyItemTemplatesMayBeNamedByAPlayerOrACrate) {
    struct Case {
        const char* path;
        bool scene_object;  // three-argument CreatSceneObject: melee weapons and scopes
        bool gun;           // five-argument CreatSceneObject
        bool crate;         // SetPlayerDropItemToBox: weapons, armour and helmets
    };
    // The three receivers accept different sets: Scope1 passes only in the short form, Armour only
    // for a crate, Weapon07 in all three. Real templates such as "Plane" fail because they are not
    // items, and paths with ".." fail because they name no known template.
    const std::vector<Case> cases = {
        {"GameProps/Weapons/Weapon07", true, true, true},
        {"GameProps/Props/Scope1", true, false, false},
        {"GameProps/Props/Armour", false, false, true},
        {"GameProps/Props/Medical", false, false, false},
        {"GameProps/Props/DeathBox", false, false, false},
        {"Plane", false, false, false},
        {"PlayerPrefab/Role00", false, false, false},
        {"EnemyPrefabs/Bot00", false, false, false},
        {"../x", false, false, false},
        {"GameProps/Weapons/../../Plane", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        // The three calls use permitted senders and good numbers, so the path alone decides each
        // result.
        auto three = Policy().Check(On("player", kOwner), "CreatSceneObject", Args({path, kPos, kRot}));
        auto five = Policy().Check(On("player", kOwner), "CreatSceneObject", Args({path, kPos, kRot, 30.f, 10.f}));
        auto crate =
            Policy().Check(On("death_crate", kMaster, 0), "SetPlayerDropItemToBox", Args({0, path, -1.f, -1.f}));
        EXPECT_EQ(bool(three), c.scene_object) << path << ": " << three.detail;
        EXPECT_EQ(bool(five), c.gun) << path << ": " << five.detail;
        EXPECT_EQ(bool(crate), c.crate) << path << ": " << crate.detail;
        if (!c.gun) {
            // Pins the reason for the long form: the path was refused as a template, not the
            // numbers behind it.
            EXPECT_EQ(five.drop, CallDrop::UnknownTemplate) << path;
        }
    }
}

TEST(RpcCatalogue, EquipmentPointsNeverExceedTheirMaximum) {
    struct Case {
        const char* carrier;
        const char* method;
        std::vector<Value> args;
        bool accepted;
    };
    // Equal values pass, so full points and 0 of 0 are fine, while 121 of 120 is refused. 250.5
    // against 250 shows that floats are not rounded before the comparison, and the bot rows show
    // the same rule on the two leading integers of Init.
    const std::vector<Case> cases = {
        {"player", "SetArValue", Args({120.f, 120.f}), true},
        {"player", "SetArValue", Args({0.f, 0.f}), true},
        {"player", "SetArValue", Args({121.f, 120.f}), false},
        {"player", "SetHlValue", Args({250.5f, 250.f}), false},
        {"bot", "Init", Args({100, 100, 0, -1, std::string("Bot")}), true},
        {"bot", "Init", Args({101, 100, 0, -1, std::string("Bot")}), false},
    };
    for (const Case& c : cases) {
        // A bot has no owning player and is driven by the master, while a player sends its own
        // values. Choosing the sender this way keeps the sender rule from refusing the call before
        // the order is checked.
        int32_t owner = std::string_view(c.carrier) == "bot" ? 0 : kOwner;
        int32_t sender = owner == 0 ? kMaster : kOwner;
        auto subject = On(c.carrier, sender, owner);
        // The order is part of the policy, so the server refuses such a call too.
        EXPECT_EQ(bool(Policy().Check(subject, c.method, c.args)), c.accepted) << c.method;
        auto verdict = game::rpc::CheckCall(Policy(), subject, c.method, c.args);
        EXPECT_EQ(bool(verdict), c.accepted) << c.method << ": " << verdict.detail;
        if (!c.accepted) {
            // A refused call reports -1 as its overload, so a caller must look at the verdict
            // before using it as an index.
            EXPECT_EQ(verdict.overload, -1);
        }
    }
}

// ---- Compile-time check of receiving classes ----

namespace standin {

// Small stand-ins with the shapes the game classes will have.
struct PlayerMoveControl {
    void UpdateHP(float, float, bool, std::string) {}
    // A string taken by const reference must match the same row type as a string taken by value,
    // as in UpdateHP above.
    void TakeDamage(float, const std::string&) {}
    // Local overload with no row of its own. It is here to show that sharing a name with a
    // receiver is not enough.
    void TakeDamage(float) {}
    void CreatSceneObject(std::string, glm::vec3, glm::quat) {}
    void CreatSceneObject(std::string, glm::vec3, glm::quat, float, float) {}
    void ChangeGunModel(std::vector<int32_t>, int32_t, int32_t) {}
    // Mixes arrays by reference and by value on purpose, since both forms must bind to the same
    // row.
    void SendWeaponAbout(int32_t, const std::vector<float>&, const std::vector<float>&, std::vector<int32_t>) {}
    // Since C++17 noexcept is part of a function's type, so the binding check has to accept this
    // form separately from a plain method.
    void SetDriveOff() noexcept {}
    void Jump() {}
};
struct AIMotor {
    void UpdateHP(int32_t) {}
    // Differs from the row for a bot's UpdateHP only in taking a float where the row has an
    // integer.
    void UpdateHPAsFloat(float) {}
    void OnHitGetTarget(std::string, int32_t, glm::vec3, std::string) {}
    // const char* is not a type that can travel in a call, so this method must be rejected for its
    // parameter whatever its name.
    void Init(int32_t, int32_t, int32_t, int32_t, const char*) {}
};

using game::rpc::Bind;
using game::rpc::Binding;
using game::rpc::MemberOf;

// The checks run in the compiler: these lines are the test.
static_assert(Bind<&PlayerMoveControl::UpdateHP>("PlayerMoveControl", "UpdateHP") == Binding::Matches);
static_assert(Bind<&PlayerMoveControl::ChangeGunModel>("PlayerMoveControl", "ChangeGunModel") == Binding::Matches);
static_assert(Bind<&PlayerMoveControl::SendWeaponAbout>("PlayerMoveControl", "SendWeaponAbout") == Binding::Matches);
static_assert(Bind<&PlayerMoveControl::SetDriveOff>("PlayerMoveControl", "SetDriveOff") == Binding::Matches);
static_assert(Bind<&AIMotor::UpdateHP>("AIMotor", "UpdateHP") == Binding::Matches);
static_assert(Bind<&AIMotor::OnHitGetTarget>("AIMotor", "OnHitGetTarget") == Binding::Matches);
// Both CreatSceneObject forms are receivers; of TakeDamage only the two-argument one.
static_assert(Bind<static_cast<MemberOf<PlayerMoveControl, void(std::string, glm::vec3, glm::quat)>>(
                  &PlayerMoveControl::CreatSceneObject)>("PlayerMoveControl", "CreatSceneObject") == Binding::Matches);
static_assert(Bind<static_cast<MemberOf<PlayerMoveControl, void(std::string, glm::vec3, glm::quat, float, float)>>(
                  &PlayerMoveControl::CreatSceneObject)>("PlayerMoveControl", "CreatSceneObject") == Binding::Matches);
// The cast picks one overload. Without it the address of TakeDamage is ambiguous and cannot be a
// template argument.
static_assert(Bind<static_cast<MemberOf<PlayerMoveControl, void(float, const std::string&)>>(
                  &PlayerMoveControl::TakeDamage)>("PlayerMoveControl", "TakeDamage") == Binding::Matches);
// The result is TypesDiffer and not NoSuchReceiver, because a row with this name exists but its
// argument list is another one.
static_assert(Bind<static_cast<MemberOf<PlayerMoveControl, void(float)>>(&PlayerMoveControl::TakeDamage)>(
                  "PlayerMoveControl", "TakeDamage") == Binding::TypesDiffer);
// A player's UpdateHP is not a bot's: rows are per class.
static_assert(Bind<&AIMotor::UpdateHPAsFloat>("AIMotor", "UpdateHP") == Binding::TypesDiffer);
// No row has this name, which tells an ordinary method apart from a receiver with wrong types.
static_assert(Bind<&PlayerMoveControl::Jump>("PlayerMoveControl", "Jump") == Binding::NoSuchReceiver);
static_assert(Bind<&AIMotor::Init>("AIMotor", "Init") == Binding::NotAWireType);

// The registering side of the engine's type builder: what one declaration registers.
template <class C>
struct Builder {
    using Class = C;
    // Names in the order they were declared, repeats included, so the test can compare the whole
    // list.
    std::vector<std::string> registered;
    // The member pointer is a template argument, as the declaring macros pass it, but only the
    // name is recorded. Returning the builder allows calls to be chained.
    template <auto Member>
    Builder& Method(std::string name) {
        registered.push_back(std::move(name));
        return *this;
    }
};

// Declares receivers through the macros the game classes use. The SIG form spells out the
// signature because TakeDamage and CreatSceneObject are overloaded and the name alone would not
// pick one.
std::vector<std::string> DeclareReceivers() {
    Builder<PlayerMoveControl> player;
    GAME_RPC_RECEIVER(player, PlayerMoveControl, UpdateHP);
    GAME_RPC_RECEIVER_SIG(player, PlayerMoveControl, TakeDamage, void(float, const std::string&));
    GAME_RPC_RECEIVER_SIG(player, PlayerMoveControl, CreatSceneObject, void(std::string, glm::vec3, glm::quat, float, float));
    Builder<AIMotor> bot;
    GAME_RPC_RECEIVER(bot, AIMotor, UpdateHP);
    // The bot's names go after the player's, so "UpdateHP" appears first and last in the result,
    // once for each class.
    player.registered.insert(player.registered.end(), bot.registered.begin(), bot.registered.end());
    return player.registered;
}

}  // namespace standin

// Declaring the row constexpr makes the compiler do the lookup, so the test stops building if the
// table or the search can no longer run at compile time.
TEST(RpcCatalogue, RowLookupIsAConstantExpression) {
    constexpr const game::rpc::Receiver* row = game::rpc::Row("PlayerMoveControl", "UpdateHP");
    static_assert(row->rule == cf::rooms::SenderRule::Owner && row->arity == 4);
    constexpr std::array<ValueType, 1> one_float = {ValueType::Float};
    // Given a type list, the lookup must match it exactly. TakeDamage with one float has no row,
    // which shows as a negative index here and as a null pointer from Row on the next line.
    static_assert(game::rpc::RowIndex("PlayerMoveControl", "TakeDamage", one_float) < 0);
    EXPECT_EQ(game::rpc::Row("PlayerMoveControl", "TakeDamage", one_float), nullptr);
    // The same name and a single float do find a row on a car, where any client may send it, while
    // the player's UpdateHP above belongs to the owner.
    static_assert(game::rpc::Row("CarControll", "UpdateHP", one_float)->rule == cf::rooms::SenderRule::Any);
    static_assert(game::rpc::Row("ShopShow", "selectHelmet")->SentTo(cf::rooms::TargetGroup::AllBuffered));
    EXPECT_EQ(standin::DeclareReceivers(),
              (std::vector<std::string>{"UpdateHP", "TakeDamage", "CreatSceneObject", "UpdateHP"}));
}

}  // namespace
