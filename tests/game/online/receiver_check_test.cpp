#include "game/online/receiver_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace game::test {
namespace {

// Stand-ins named after catalogue classes, each registering what a slip could leave.
class SummonData : public cf::Component {  // a receiver that takes an argument its row has not
public:
    void SetMyOwner(std::int32_t) {}
    static void Describe(cf::TypeBuilder<SummonData>& t) { CF_METHOD(t, SetMyOwner); }
};
class PlayerMoveControl : public cf::Component {  // only the local overload registered
public:
    void TakeDamage(float) {}
    void UpdateHP(float, float, bool, std::string) {}
    static void Describe(cf::TypeBuilder<PlayerMoveControl>& t) {
        CF_METHOD(t, TakeDamage);
        CF_METHOD(t, UpdateHP);
    }
};
class WeaponData : public cf::Component {  // a local overload beside the remote one
public:
    void SetDataValue(float) {}
    void SetDataValue(float, float) {}
    static void Describe(cf::TypeBuilder<WeaponData>& t) {
        CF_METHOD_SIG(t, SetDataValue, void(float));
        CF_METHOD_SIG(t, SetDataValue, void(float, float));
    }
};
class EqiupmemtLevel : public cf::Component {  // its receiver not built yet
public:
    static void Describe(cf::TypeBuilder<EqiupmemtLevel>&) {}
};

TEST(ReceiverCheck, ARegisteredReceiverThatNoRowTakesIsNamedAtStartUp) {
    cf::test::TestWorld w;
    w.Register<SummonData, PlayerMoveControl, WeaponData, EqiupmemtLevel>();
    const std::vector<std::string> problems = rpc::UnboundReceivers(w->content());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("PlayerMoveControl.TakeDamage is registered as TakeDamage(float)"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("takes (float, string)"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("SummonData.SetMyOwner is registered as SetMyOwner(int)"), std::string::npos)
        << problems[1];
}

}  // namespace
}  // namespace game::test
