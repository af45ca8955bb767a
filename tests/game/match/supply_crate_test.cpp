// The supply crate falls to its point, swaps its parachute for its landing effect, and the
// first player's trigger after landing releases two weapons and one pair of props, once;
// online only the master's copy lands and opens, for the room. The map marker follows the
// latest crate.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/items/items.h"
#include "game/match/supply_crate.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

constexpr const char* kOnlineCrate = "GameProps/Paradrop/SupplyCrate";
constexpr const char* kOfflineCrate = "GameProps/Paradrop/SupplyCrateOffline";
// The fixture's ground has its top at 30.
constexpr float kGroundTop = 30;
// One above the ground's top, so that a pickup's later move down onto the ground can be told from
// the height at which it came out.
const glm::vec3 kLanding{5, 31, 0};

// Placed far from every crate so that the physics never reports a contact by itself. The tests
// hand the collider to OnTriggerEnter directly and so choose the exact moment and number of
// contacts. Each call makes a new object.
cf::Collider& PlayerTrigger(cf::World& world) {
    cf::GameObject& t = world.CreateObject("PlayerTrigger");
    t.SetTag("PlayerTrigger");
    t.transform().SetPosition({-500, 100, 0});
    return t.AddComponent<cf::SphereCollider>();
}

// Counts pickups in the whole world, so tests compare it with a count taken beforehand and never
// with a fixed total.
std::size_t Items(cf::World& world) {
    std::size_t n = 0;
    for (const char* tag : {"Weapon", "Medical", "Agentia", "Armour", "Helmet", "Aimpoint"})
        n += world.FindAllWithTag(tag).size();
    return n;
}

// The names of the props around a crate that has just opened, with the spots they stand at.
std::set<std::pair<std::string, std::size_t>> PropsAt(cf::World& world, const SupplyCrate& crate) {
    // Must be called before the next step, because the pickups are then put on the ground and no
    // longer match their spots within 0.01. Weapons are left out on purpose, as their kind may
    // vary.
    std::set<std::pair<std::string, std::size_t>> out;
    for (const char* tag : {"Medical", "Agentia", "Armour", "Helmet", "Aimpoint"})
        for (cf::GameObject* item : world.FindAllWithTag(tag))
            for (std::size_t s = 0; s < crate.weaponsPos.size(); ++s)
                if (glm::distance(item->transform().position(), crate.weaponsPos[s]->transform().position()) < 0.01f)
                    out.insert({item->name(), s});
    return out;
}

TEST(SupplyCrate, OfflineItFallsToItsPointLandsAndOpensOnceForAPlayersTrigger) {
    PlayerWorld pw(Mode::Offline);
    cf::World& w = pw.world();
    auto& marker = w.CreateObject("ParadropCanvas").AddComponent<ParadropCanvas>();
    EXPECT_FALSE(marker.gameObject().activeSelf()) << "the marker hides until a crate comes";
    cf::GameObject& point = w.CreateObject("ParadropPos");
    point.transform().SetPosition(kLanding);
    cf::GameObject& crateObj = w.Instantiate(kOfflineCrate, kLanding + glm::vec3(0, 200, 0), glm::quat(1, 0, 0, 0));
    auto& crate = *crateObj.GetComponent<ParadropOffline>();
    // Given before the first step, since a crate without a landing point counts as landed from the
    // start.
    crate.moveTo = &point;
    // The reference turns false when the object is destroyed, which makes it usable after the
    // crate has gone, when `crateObj` no longer is.
    cf::Ref<cf::GameObject> alive(&crateObj);
    pw.Step();

    EXPECT_TRUE(marker.gameObject().activeSelf());
    EXPECT_EQ(marker.transform().position(), glm::vec3(kLanding.x, ParadropCanvas::kHeight, kLanding.z));
    EXPECT_TRUE(crateObj.child(0)->activeSelf());
    EXPECT_FALSE(crateObj.child(1)->activeSelf());
    cf::Collider& trigger = PlayerTrigger(w);
    const std::size_t before = Items(w);
    crate.OnTriggerEnter(trigger);
    EXPECT_EQ(Items(w), before) << "a falling crate cannot be opened";

    // The fall of 200 takes 200 / dropSpeed seconds; dividing by kStep turns that into steps. The
    // cast drops the fraction, and the two extra steps make up for it with one to spare.
    pw.Step(static_cast<int>(200 / crate.dropSpeed / kStep) + 2);
    // Compared exactly: the last step has to end on the point itself, not a little above or below
    // it.
    ASSERT_EQ(crateObj.transform().position(), kLanding);
    EXPECT_FALSE(crateObj.child(0)->activeSelf());
    EXPECT_TRUE(crateObj.child(1)->activeSelf());

    // Two contacts in one step: the contents come out once.
    cf::Collider& untagged = w.CreateObject("Stone").AddComponent<cf::SphereCollider>();
    crate.OnTriggerEnter(untagged);
    EXPECT_EQ(Items(w), before);
    crate.OnTriggerEnter(trigger);
    crate.OnTriggerEnter(trigger);
    // Two weapons and one pair of props make 4. Had the second contact counted as well, there
    // would be 8.
    EXPECT_EQ(Items(w), before + 4);
    EXPECT_EQ(w.FindAllWithTag("Weapon").size(), 2u);
    pw.Step();
    EXPECT_FALSE(alive) << "the crate goes once opened";
    EXPECT_FALSE(marker.gameObject().activeSelf()) << "the marker hides with its crate";
    for (cf::GameObject* gun : w.FindAllWithTag("Weapon"))
        EXPECT_NEAR(gun->transform().position().y, kGroundTop, 0.01f) << "pickups are put on the ground";
}

TEST(SupplyCrate, WeaponsComeOutAtTheFirstTwoSpotsAndPropsInFixedPairs) {
    PlayerWorld pw(Mode::Offline);
    cf::World& w = pw.world();
    cf::Collider& trigger = PlayerTrigger(w);
    // The numbers are indices into the crate's `weaponsPos`, so each prop is tied to its own spot.
    // Spots 0 and 1 belong to the weapons.
    const std::set<std::pair<std::string, std::size_t>> firstPair = {{"Armour3", 3}, {"Helmet3", 4}};
    const std::set<std::pair<std::string, std::size_t>> secondPair = {{"Scope4", 5}, {"Agentia", 6}};
    std::set<int> pairsSeen;
    // Which pair comes out varies from crate to crate, so a dozen are opened to see both. Were the
    // draw even, all twelve would give the same pair only once in 2048 times.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("crate " + std::to_string(i));
        // Without a landing point the crate counts as landed and opens at once.
        cf::GameObject& obj = w.Instantiate(kOfflineCrate, glm::vec3(40.0f * i, 31, 300), glm::quat(1, 0, 0, 0));
        auto& crate = *obj.GetComponent<ParadropOffline>();
        // Guards the indexing below, where spots up to 6 are used.
        ASSERT_EQ(crate.weaponsPos.size(), 7u);
        crate.OnTriggerEnter(trigger);
        const auto props = PropsAt(w, crate);
        EXPECT_TRUE(props == firstPair || props == secondPair);
        pairsSeen.insert(props == firstPair ? 1 : 2);
        std::size_t gunsAtWeaponSpots = 0;
        for (cf::GameObject* gun : w.FindAllWithTag("Weapon"))
            for (std::size_t s : {0u, 1u})
                if (glm::distance(gun->transform().position(), crate.weaponsPos[s]->transform().position()) < 0.01f)
                    ++gunsAtWeaponSpots;
        EXPECT_EQ(gunsAtWeaponSpots, 2u);
        pw.Step();  // the pickups settle and the crate goes
        // Clears the world for the next crate, because the searches by tag cover everything in it
        // and would find the earlier pickups again.
        for (const char* tag : {"Weapon", "Medical", "Agentia", "Armour", "Helmet", "Aimpoint"})
            for (cf::GameObject* item : w.FindAllWithTag(tag)) w.DestroyNow(*item);
    }
    EXPECT_EQ(pairsSeen.size(), 2u);
}

TEST(SupplyCrate, OnlineTheMastersCopyLandsAndOpensForTheRoomWhileOthersLookLandedHigh) {
    Room room;
    room.Join(room.b);
    for (PlayerWorld* pw : {&room.a, &room.b})
        room.In(*pw, [&] { pw->world().CreateObject("ParadropCanvas").AddComponent<ParadropCanvas>(); });
    auto& control = static_cast<OnlineControlSyem&>(room.a.match());
    cf::GameObject* point = nullptr;
    room.In(room.a, [&] {
        point = &room.a.world().CreateObject("ParadropPos");
        point->transform().SetPosition(kLanding);
        control.paradropPos = {point};
        control.paradropPre = {kOnlineCrate};
        // Sets the match clock far enough on for the controller to send a crate at once, without
        // playing the minutes before it.
        control.gameTimer = 181;
    });
    // Each client has its own copy of the crate, so it is looked up in the given world by its
    // component. The result is null before the crate appears and after it has been opened.
    auto crateIn = [](PlayerWorld& pw) -> Paradrop* {
        cf::GameObject* o = pw.world().FindFirst([](cf::GameObject& g) { return g.GetComponent<Paradrop>() != nullptr; });
        return o ? o->GetComponent<Paradrop>() : nullptr;
    };
    ASSERT_TRUE(room.StepUntil([&] { return crateIn(room.a) && crateIn(room.b); }));
    Paradrop& master = *crateIn(room.a);
    Paradrop& other = *crateIn(room.b);
    EXPECT_EQ(master.moveTo.get(), point);
    EXPECT_TRUE(control.paradropPos.empty()) << "a used point is gone for good";
    room.Step();
    // The other copy has no landing point: it shows its landing effect where it was made.
    EXPECT_TRUE(other.particleActive);
    // The height is 31 + 200 = 231: the other client's copy stays where it was made while the
    // master's falls.
    EXPECT_NEAR(other.transform().position().y, kLanding.y + 200, 0.01f);
    const std::size_t before = Items(room.b.world());
    room.In(room.b, [&] { other.OnTriggerEnter(PlayerTrigger(room.b.world())); });
    room.In(room.a, [&] { master.OnTriggerEnter(PlayerTrigger(room.a.world())); });
    // Ten steps let a call that should not have been sent reach the other client, where it would
    // show in the count.
    room.Step(10);
    EXPECT_EQ(Items(room.b.world()), before) << "neither another client nor a falling crate opens it";

    ASSERT_TRUE(room.StepUntil([&] { return master.particleActive; }, 1200));
    room.In(room.a, [&] { master.OnTriggerEnter(PlayerTrigger(room.a.world())); });
    ASSERT_TRUE(room.StepUntil([&] { return Items(room.b.world()) == before + 4 && !crateIn(room.a) && !crateIn(room.b); }));
    // Keeps the room running after the first success, so that contents released twice would still
    // turn up. The count taken on B serves for A as well, as both worlds begin with the same
    // pickups.
    room.Step(30);
    EXPECT_EQ(Items(room.a.world()), before + 4);
    EXPECT_EQ(Items(room.b.world()), before + 4);
}

}  // namespace
}  // namespace game::test
