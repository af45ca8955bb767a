// The start-up screen's quality and design resolution by device, and the host bridge's
// sends, which reach the host only on the phone.
#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/host/host.h"
#include "engine/render/display.h"
#include "engine/settings/stored_settings.h"
#include "game/core/send_to_android.h"
#include "game/types/game_types.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Instancing decides the quality: with it the shader level is 300 and the LOD bias 0.5, without it
// 250 and 0.1. It also sets the design height, 576 or 480. For 2340x1080 the fitted width is 2340
// / 1080 * 576 = 1248, applied as 1249. For 800x480 the fit at height 480 is 800 again, which is
// not narrower, so nothing changes.
TEST(ScreenResolutionController, ChoosesQualityAndDesignResolutionByDevice) {
    const struct {
        int w, h;
        bool instancing;
        int width, height, shader;
        float lodBias;
    } cases[] = {
        // The design is fitted to the screen's aspect and applied one off.
        {2340, 1080, true, 1249, 576, 300, 0.5f},
        {1920, 1080, true, 1025, 576, 300, 0.5f},
        {1280, 720, false, 855, 480, 250, 0.1f},
        // A small screen of a device with instancing keeps its resolution.
        {1280, 720, true, 1280, 720, 300, 0.5f},
        // No design narrower than the screen: the resolution stays.
        {800, 480, false, 800, 480, 250, 0.1f},
    };
    for (const auto& c : cases) {
        // Names the case in every failure message below, since all cases share the same checks.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.instancing ? " instancing" : ""));
        cf::test::TestWorld w(1, "start");
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        // The start screen moves on to this scene, so it has to exist, even if empty, for the
        // active scene to be checked at the end.
        w->content().AddScene("BeginScene", R"({"objects": []})");
        cf::DeviceOptions device;
        device.screenWidth = c.w;
        device.screenHeight = c.h;
        device.supportsInstancing = c.instancing;
        // The device must be configured before the scene is loaded, because the controller picks
        // its settings from it when it starts.
        w->Service<cf::Device>().Configure(device);
        cf::World::Scope scope(w.world());
        w.Load(R"({"objects": [{"name": "Start", "components": [{"type": "ScreenResolutionController"}]}]})");
        w.RunFrames(1);
        const auto& display = w->Service<cf::Display>();
        EXPECT_EQ(display.width(), c.width);
        EXPECT_EQ(display.height(), c.height);
        EXPECT_EQ(display.globalMaximumShaderLOD, c.shader);
        EXPECT_FLOAT_EQ(display.lodBias, c.lodBias);
        EXPECT_EQ(display.targetFrameRate, 30);
        EXPECT_EQ(w->activeScene(), "BeginScene");
        // Only a release build is held to this; for a development build the test says nothing
        // about the key.
        if (!cf::Device::developmentBuild()) {
            EXPECT_FALSE(w->settings().HasKey("Money")) << "a release build leaves the money";
        }
    }
}

TEST(SendToAndroid, SendsReachTheHostOnlyOnThePhone) {
    for (const auto platform : {cf::Platform::Android, cf::Platform::Linux}) {
        cf::test::TestWorld w(1, "host");
        cf::DeviceOptions device;
        device.platform = platform;
        w->Service<cf::Device>().Configure(device);
        auto host = std::make_unique<cf::RecordingHost>();
        // Ownership moves to the bridge on the next line. The raw pointer stays usable because the
        // world holding the bridge lives until the end of this round.
        auto* seen = host.get();
        w->Service<cf::HostBridge>().SetHost(std::move(host));
        auto& bridge = SendToAndroid::Instance(w.world());
        bridge.SendToAndroidWithItemInfo(bridge.DoubleCoinBtn);
        bridge.SendToAndroidWithStatisticInfo(7, 7);
        bridge.SendToAndroidWithStringInfo("address");
        // The same three sends must leave no trace off the phone. The loop then goes on, so the
        // order of the platforms does not matter.
        if (platform != cf::Platform::Android) {
            EXPECT_TRUE(seen->calls.empty());
            continue;
        }
        // Guards the indexing that follows.
        ASSERT_EQ(seen->calls.size(), 3u);
        EXPECT_EQ(seen->calls[0].method, "SendToHostWithItemInfo");
        // The item code must arrive as a 32-bit integer: std::get throws if the argument holds
        // another type.
        EXPECT_EQ(std::get<std::int32_t>(seen->calls[0].args.at(0)), 22);
        EXPECT_EQ(seen->calls[1].method, "SendToHostWithStatisticInfo");
        EXPECT_EQ(seen->calls[1].args.size(), 2u);
        EXPECT_EQ(seen->calls[2].method, "SendToHostWithStringInfo");
        EXPECT_EQ(std::get<std::string>(seen->calls[2].args.at(0)), "address");
    }
}

}  // namespace
}  // namespace game
