/*
 * Exercises the traffic between the game and the host application around it, in both directions,
 * plus the device facts the game reads. Incoming calls name an object and a method; they are
 * queued, checked against a table of allowed pairs, and handed to matching components when a frame
 * runs. Outgoing calls pass through the bridge to whichever host object is installed. The fixture
 * loads a small scene and fills the table by hand, while a separate test lets a component type
 * declare its own host methods.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/content.h"
#include "engine/host/host.h"
#include "engine/presentation/presentation.h"
#include "engine/render/display.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// Records the calls that reach it, in order. Secret is described like the other methods but is not
// put in the bridge's table, which shows that being callable by name is not enough to be reachable
// from the host.
class Store : public Component {
public:
    std::vector<std::string> got;
    void AndroidCoined(std::string amount) { got.push_back("coined " + amount); }
    void OnGameEnd() { got.push_back("game end"); }
    void Secret(std::string) { got.push_back("secret"); }
    static void Describe(TypeBuilder<Store>& t) {
        CF_METHOD(t, AndroidCoined);
        CF_METHOD(t, OnGameEnd);
        CF_METHOD(t, Secret);
    }
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPresentationTypes(w.world());
        w.Register<Store>();
        // Two Store components on one object show that a call goes to both, and the inactive
        // object shows that being in the table does not make an object reachable.
        w.Load(R"({"objects": [{"name": "TotalSystemPanel", "components": [{"type": "Store"}, {"type": "Store"}]},
                               {"name": "Hidden", "active": false, "components": [{"type": "Store"}]}]})");
        bridge().Allow("TotalSystemPanel", "AndroidCoined");
        bridge().Allow("TotalSystemPanel", "OnGameEnd");
        bridge().Allow("Hidden", "AndroidCoined");
    }
    HostBridge& bridge() { return w->Service<HostBridge>(); }
    std::vector<std::string>& got() { return w.Get<Store>("TotalSystemPanel").got; }
    TestWorld w;
};

TEST_F(Bridge, HostCallsByNameReachEveryComponentOfTheObjectOnTheNextFrame) {
    // Posting from another thread stands for a host that calls in from outside the game loop.
    // Joining before the next Post fixes the queue order, so "coined 100" must come before "game
    // end".
    std::thread host([&] { bridge().Post({"TotalSystemPanel", "AndroidCoined", "100", 0}); });
    host.join();
    bridge().Post({"TotalSystemPanel", "OnGameEnd", std::nullopt, 0});
    // Post only queues; the components are untouched until a frame runs.
    EXPECT_TRUE(got().empty());
    w.RunFrames(1);
    EXPECT_EQ(got(), (std::vector<std::string>{"coined 100", "game end"}));
    // got() looks at one Store only, so the second is fetched by its index. The cast is unchecked
    // and relies on the scene listing a Store in that place.
    auto& second = *w.Find("TotalSystemPanel").components()[1];
    EXPECT_EQ(static_cast<Store&>(second).got.size(), 2u);
}

TEST_F(Bridge, CallsOutsideTheGamesTableOrToMissingObjectsAreDroppedWithALogLine) {
    // Each case is stopped at a different point: the table, the object lookup, the active check,
    // and the argument, since AndroidCoined takes a string and the last call has none.
    const struct {
        IncomingHostCall call;
        const char* log;
    } cases[] = {
        {{"TotalSystemPanel", "Secret", "x", 0}, "is not one the game takes"},
        {{"NoSuchPanel", "AndroidCoined", "1", 0}, "no active object NoSuchPanel"},
        {{"Hidden", "AndroidCoined", "1", 0}, "no active object Hidden"},
        {{"TotalSystemPanel", "AndroidCoined", std::nullopt, 0}, "no component of TotalSystemPanel takes it"},
    };
    // Puts the missing object in the table, so its call gets past that check and fails at the
    // lookup with the log line expected here.
    bridge().Allow("NoSuchPanel", "AndroidCoined");
    for (const auto& c : cases) {
        // Deliver runs the call at once instead of queueing it, so no frame is needed; its result
        // is 0 when nothing took the call.
        EXPECT_EQ(bridge().Deliver(c.call), 0) << c.call.method;
        EXPECT_TRUE(w.LogContains(c.log)) << c.log;
    }
    EXPECT_TRUE(got().empty());
    EXPECT_TRUE(w.Get<Store>("Hidden").got.empty());
}

// A component that names its host methods where it registers; nothing calls Allow.
class Currency : public Component {
public:
    std::vector<std::string> got;
    void AndroidDiamonded(std::string count) { got.push_back("diamonds " + count); }
    void Refresh() { got.push_back("refresh"); }
    static void Describe(TypeBuilder<Currency>& t) {
        // CF_HOST_METHOD makes the method callable and also opens it to the host for objects that
        // carry this component; CF_METHOD below does only the first.
        CF_HOST_METHOD(t, AndroidDiamonded);
        CF_METHOD(t, Refresh);
    }
};

TEST(BridgeDeclared, TheComponentTypesDeclareTheAllowedPairsAndOthersAreRefusedAtWarningLevel) {
    TestWorld w;
    w.Register<Currency>();
    w.Load(R"({"objects": [{"name": "CurrencyStore", "components": [{"type": "Currency"}]},
                           {"name": "Other", "components": [{"type": "Currency"}]},
                           {"name": "Plain"}]})");
    // With the level at warn, lower log lines are dropped, so the two refusals are found below
    // only if they are logged as warnings or higher.
    w->Log("host").set_level(spdlog::level::warn);
    auto& bridge = w->Service<HostBridge>();
    bridge.Post({"CurrencyStore", "AndroidDiamonded", "30", 0});
    bridge.Post({"CurrencyStore", "Refresh", std::nullopt, 0});
    // The method is declared by Currency, but Plain has no such component, so the pair is refused.
    bridge.Post({"Plain", "AndroidDiamonded", "30", 0});
    w.RunFrames(1);
    EXPECT_EQ(w.Get<Currency>("CurrencyStore").got, (std::vector<std::string>{"diamonds 30"}));
    EXPECT_TRUE(w.LogContains("host call CurrencyStore.Refresh is not one the game takes"));
    EXPECT_TRUE(w.LogContains("host call Plain.AndroidDiamonded is not one the game takes"));
    EXPECT_TRUE(bridge.IsAllowed("Other", "AndroidDiamonded")) << "any object that carries the component";
}

TEST_F(Bridge, ScriptedHostCallsArriveAtTheirTimes) {
    TempDir dir;
    // The entries are out of time order on purpose. After about 0.3 s only the 0.1 s call is due;
    // after about 0.6 s the 0.5 s one has followed. The stream is a temporary, so the file is
    // closed before it is loaded.
    std::ofstream(dir / "host.json") << R"([{"time": 0.5, "object": "TotalSystemPanel", "method": "AndroidCoined", "arg": "50"},
                                           {"time": 0.1, "object": "TotalSystemPanel", "method": "OnGameEnd"}])";
    bridge().Schedule(LoadHostCallScript(dir / "host.json"));
    w.RunSeconds(0.3f, 0.1f);
    EXPECT_EQ(got(), std::vector<std::string>{"game end"});
    w.RunSeconds(0.3f, 0.1f);
    EXPECT_EQ(got(), (std::vector<std::string>{"game end", "coined 50"}));
    std::ofstream(dir / "bad.json") << R"([{"time": 1, "object": "A", "method": "M", "arg": 5}])";
    try {
        LoadHostCallScript(dir / "bad.json");
        ADD_FAILURE() << "a number argument was accepted";
    } catch (const LoadError& e) {
        // The error has to name the file, the zero-based entry and the key, so that whoever wrote
        // the script can find the mistake.
        EXPECT_NE(std::string(e.what()).find("bad.json: entry 0: \"arg\""), std::string::npos) << e.what();
    }
}

TEST_F(Bridge, OutgoingCallsGoToTheInstalledHostInOrder) {
    auto recorder = std::make_unique<RecordingHost>();
    // The bridge takes ownership, so this raw pointer may be read only until SetHost is called
    // again further down.
    RecordingHost* host = recorder.get();
    bridge().SetHost(std::move(recorder));
    bridge().SendInt("SendToHostWithItemInfo", 8);
    bridge().SendInts("SendToHostWithStatisticInfo", 120, 120);
    bridge().SendString("SendToHostWithStringInfo", "https://example.invalid/start");
    ASSERT_EQ(host->calls.size(), 3u);
    EXPECT_EQ(host->calls[0].method, "SendToHostWithItemInfo");
    EXPECT_EQ(std::get<std::int32_t>(host->calls[0].args[0]), 8);
    EXPECT_EQ(host->calls[1].args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(host->calls[2].args[0]), "https://example.invalid/start");
    bridge().SetHost(nullptr);  // back to the logging host
    bridge().SendInt("SendToHostWithItemInfo", 6);
    EXPECT_TRUE(w.LogContains("SendToHostWithItemInfo(6)"));
}

TEST(HostCallOption, ObjectMethodAndAnArgumentThatMayHoldColons) {
    // Only the first two colons separate fields; everything after the second belongs to the
    // argument, even when it holds more colons. With a single colon the argument is absent.
    auto c = ParseHostCallOption("PromoButton:OnGetPicLink:http://a/p.png;http://a;5");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->object, "PromoButton");
    EXPECT_EQ(c->method, "OnGetPicLink");
    EXPECT_EQ(c->arg, "http://a/p.png;http://a;5");
    c = ParseHostCallOption("PromoButton:OnGameEnd");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->arg);
    // An object and a method are both required: "PromoButton" has no separator, ":M" no object and
    // "P:" no method.
    for (const char* bad : {"PromoButton", ":M", "P:", ""}) EXPECT_FALSE(ParseHostCallOption(bad)) << bad;
}

TEST(Device, LanguageComesFromTheLocaleOrAFlag) {
    // Region decides between the two Chinese scripts, and a bare "zh" stays general. Both "_" and
    // "-" separate the region, an encoding suffix is ignored, "C" counts as English, and a
    // language without its own value gives Other.
    const struct {
        const char* locale;
        SystemLanguage language;
    } cases[] = {{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW", SystemLanguage::ChineseTraditional},
                 {"zh", SystemLanguage::Chinese},                    {"ja_JP.UTF-8", SystemLanguage::Japanese},
                 {"ru_RU", SystemLanguage::Russian},                 {"vi-VN", SystemLanguage::Vietnamese},
                 {"pt_BR", SystemLanguage::Portuguese},              {"en_GB", SystemLanguage::English},
                 {"C", SystemLanguage::English},                     {"de_DE@euro", SystemLanguage::Other}};
    for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
    EXPECT_EQ(LanguageFromName("chinesesimplified"), SystemLanguage::ChineseSimplified);
    EXPECT_FALSE(LanguageFromName("Klingon"));

    TestWorld w;
    DeviceOptions o;
    o.platform = Platform::Android;
    o.language = SystemLanguage::Japanese;
    o.supportsInstancing = false;
    o.screenWidth = 2340;
    o.screenHeight = 1080;
    auto& d = w->Service<Device>();
    // Configure also passes the screen size on to the Display service, which is where it is read
    // back below.
    d.Configure(o);
    EXPECT_TRUE(d.isAndroid());
    EXPECT_EQ(d.systemLanguage(), SystemLanguage::Japanese);
    EXPECT_FALSE(d.supportsInstancing());
    EXPECT_EQ(w->Service<Display>().width(), 2340);
    EXPECT_EQ(w->Service<Display>().height(), 1080);
#ifdef CF_DEVELOPMENT_BUILD
    // The macro is evaluated when this test is compiled, so the tests and the engine need the same
    // build setting for the two to agree.
    EXPECT_TRUE(Device::developmentBuild());
#else
    EXPECT_FALSE(Device::developmentBuild());
#endif
    // Quit records the request and the exit code on the world and returns, so the caller that runs
    // the frames can still finish.
    d.Quit(3);
    EXPECT_TRUE(w->quitRequested());
    EXPECT_EQ(w->exitCode(), 3);
}

}  // namespace
}  // namespace cf::test
