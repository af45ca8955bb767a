#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/snapshot.h"
#include "engine/physics/physics.h"
#include "tests/app/offline_match.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// Every number of two snapshots alike: exactly, or for poses within `slack`.
void ExpectAlike(const nlohmann::json& a, const nlohmann::json& b, const std::string& where, double slack) {
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), slack) << where;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << where << "/" << it.key();
            const bool pose = it.key() == "position" || it.key() == "rotation";
            ExpectAlike(it.value(), b[it.key()], where + "/" + it.key(), pose ? slack : 0.0);
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Objects are named by their path; a component's own field "path" is no name.
            const bool named = a[i].is_object() && a[i].contains("path") && a[i]["path"].is_string();
            const std::string at = named ? a[i]["path"].get<std::string>() : std::to_string(i);
            ExpectAlike(a[i], b[i], where + "/" + at, slack);
        }
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

// The offline match through the jump, the landing and the scripted walk: with resting
// colliders asleep it ends as with every collider looked at in every step. Only parked
// vehicles that now fall asleep where they used to creep on may differ, by less than a
// millimetre.
TEST(OfflineMatchSleep, TheWorldEndsAsWithEveryColliderAwake) {
    auto asleep = MakeOfflineMatch(DataDir());
    auto awake = MakeOfflineMatch(DataDir());
    Physics(*awake).SetAlwaysAwake(true);
    constexpr int kFrames = 30 * 60;  // past the landing and the walk's first moves
    asleep->RunFrames(kFrames, kOfflineFrame);
    awake->RunFrames(kFrames, kOfflineFrame);
    ExpectAlike(Snapshot(*asleep), Snapshot(*awake), "", 1e-3);
}

}  // namespace
}  // namespace cf::test
