/*
 * Checks calls by name: SendMessage looks for a method that a component's Describe has published,
 * compares the argument types, and returns how many components took the call. The small classes
 * here record what reached them, as text or as a counter, so a test can tell which overload or
 * which component was hit. The last tests cover lookup through a base class and the detection of
 * callbacks.
 */
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace cf::test {
namespace {

struct Package {
    int damage = 0;
    std::string id;
};

class Target : public Component {
public:
    std::vector<std::string> calls;
    // The cast keeps the text short: std::to_string of 10.0f would give "10.000000".
    void TakeDamage(float d) { calls.push_back("one:" + std::to_string(static_cast<int>(d))); }
    void TakeDamage(float d, std::string killer) {
        calls.push_back("two:" + std::to_string(static_cast<int>(d)) + ":" + killer);
    }
    void OnHit(const Package& p) { calls.push_back("hit:" + p.id + ":" + std::to_string(p.damage)); }
    void SetArrays(std::vector<std::int32_t> ids, glm::vec3 at, glm::quat r) {
        calls.push_back("arrays:" + std::to_string(ids.size()) + ":" + std::to_string(static_cast<int>(at.y)) +
                        ":" + std::to_string(static_cast<int>(r.w)));
    }
    static void Describe(TypeBuilder<Target>& t) {
        // The bare name of an overloaded method does not say which one is meant, so each
        // TakeDamage is published with its signature; the names with a single method need none.
        CF_METHOD_SIG(t, TakeDamage, void(float));
        CF_METHOD_SIG(t, TakeDamage, void(float, std::string));
        CF_METHOD(t, OnHit);
        CF_METHOD(t, SetArrays);
    }
};

class Other : public Component {
public:
    int got = 0;
    // Has the same argument list as Target's second overload, so that one message can reach both
    // classes.
    void TakeDamage(float, std::string) { ++got; }
    static void Describe(TypeBuilder<Other>& t) { CF_METHOD(t, TakeDamage); }
};

class Base : public Component {
public:
    int baseCalls = 0;
    void Ping() { ++baseCalls; }
    static void Describe(TypeBuilder<Base>& t) { CF_METHOD(t, Ping); }
};
class Derived : public Base {
public:
    // Without this link Derived would publish nothing of its own; through it, Ping is found by
    // name and the component is found as a Base.
    static void Describe(TypeBuilder<Derived>& t) { t.Base<Base>(); }
};

TEST(Registry, OverloadsAreToldApartByTheirArgumentList) {
    TestWorld w;
    auto& o = w->CreateObject("P");
    auto& t = o.AddComponent<Target>();
    std::vector<Value> two{Value(10.0f), Value(std::string("Ann"))};
    std::vector<Value> one{Value(5.0f)};
    std::vector<Value> wrong{Value(std::int32_t{5})};  // no coercion from int to float
    EXPECT_EQ(o.SendMessage("TakeDamage", two), 1);
    EXPECT_EQ(o.SendMessage("TakeDamage", one), 1);
    // A name that exists with other argument types is treated like an unknown name: the count is 0
    // and nothing is called.
    EXPECT_EQ(o.SendMessage("TakeDamage", wrong), 0);
    EXPECT_EQ(o.SendMessage("NoSuchMethod"), 0);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"two:10:Ann", "one:5"}));
}

TEST(Registry, AMessageReachesEveryComponentOfTheObjectOnlyIncludingDisabledOnes) {
    TestWorld w;
    auto& o = w->CreateObject("P");
    auto& child = w->CreateObject("C", &o);
    auto& t = o.AddComponent<Target>();
    auto& other = o.AddComponent<Other>();
    auto& inChild = child.AddComponent<Other>();
    other.SetEnabled(false);
    o.SetActive(false);
    std::vector<Value> args{Value(1.0f), Value(std::string("x"))};
    // Target and the disabled Other both take the call although their object is inactive, which
    // makes 2; the broadcast below adds the child's Other and makes 3.
    EXPECT_EQ(o.SendMessage("TakeDamage", args), 2);
    EXPECT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(other.got, 1);
    EXPECT_EQ(inChild.got, 0);
    EXPECT_EQ(o.BroadcastMessage("TakeDamage", args), 3);
    EXPECT_EQ(inChild.got, 1);
}

TEST(Registry, RecordsAndAllValueKindsPassThrough) {
    TestWorld w;
    auto& o = w->CreateObject("P");
    auto& t = o.AddComponent<Target>();
    std::vector<Value> hit{Value(Record::Of(Package{30, "Bob"}))};
    EXPECT_EQ(o.SendMessage("OnHit", hit), 1);
    // glm's quaternion constructor takes w first, so r.w is 1; with three ids and a y of 7 the
    // recorded text is "arrays:3:7:1".
    std::vector<Value> arrays{Value(std::vector<std::int32_t>{1, 2, 3}), Value(glm::vec3(0, 7, 0)),
                              Value(glm::quat(1, 0, 0, 0))};
    EXPECT_EQ(o.SendMessage("SetArrays", arrays), 1);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"hit:Bob:30", "arrays:3:7:1"}));
}

TEST(Registry, ADerivedClassInheritsItsBasesMethodsAndIsFoundAsTheBase) {
    TestWorld w;
    auto& o = w->CreateObject("P");
    auto& d = o.AddComponent<Derived>();
    EXPECT_EQ(o.SendMessage("Ping"), 1);
    EXPECT_EQ(d.baseCalls, 1);
    EXPECT_EQ(o.GetComponent<Base>(), &d);
    EXPECT_EQ(TypeOf<Target>().name, "Target");
}

TEST(Registry, CallbacksAreDetectedFromTheClass) {
    // Neither class defines the callback asked for, and neither says so in its Describe.
    EXPECT_FALSE(TypeOf<Target>().Has(Hook::Frame));
    EXPECT_FALSE(TypeOf<Other>().Has(Hook::Start));
}

}  // namespace
}  // namespace cf::test
