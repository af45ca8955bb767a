/*
 * Forwards events, match numbers and texts to the phone's host, and holds the start-up and quit
 * components. The three sends share one platform check, so callers need none of their own. The
 * start-up component sends its text when enabled; OnStart then sets quality, resolution and frame
 * rate before it loads the menu scene. The chosen size is kept in scaleWidth and scaleHeight,
 * where a zero width also means that nothing has been chosen yet.
 */
#include "game/core/send_to_android.h"

#include <cmath>

#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/settings/stored_settings.h"
#include "game/core/character_settings.h"

namespace game {

bool SendToAndroid::OnPhone() const { return world_.Service<cf::Device>().isAndroid(); }

// Each send finds the host anew; a host that fails does so quietly.
void SendToAndroid::SendToAndroidWithItemInfo(std::int32_t item) {
    if (OnPhone()) world_.Service<cf::HostBridge>().SendInt(kItemInfoMethod, item);
}

void SendToAndroid::SendToAndroidWithStatisticInfo(std::int32_t kill, std::int32_t headshoots) {
    if (OnPhone()) world_.Service<cf::HostBridge>().SendInts(kStatisticInfoMethod, kill, headshoots);
}

void SendToAndroid::SendToAndroidWithStringInfo(std::string_view urlstr) {
    if (OnPhone()) world_.Service<cf::HostBridge>().SendString(kStringInfoMethod, urlstr);
}

void ScreenResolutionController::OnEnable() {
    SendToAndroid::Instance(world()).SendToAndroidWithStringInfo(endpointAddress);
}

void ScreenResolutionController::OnStart() {
    auto& w = world();
    if (cf::Device::developmentBuild()) {
        cf::Set(w.settings(), keys::kMoney, 999999.0f);
        cf::Set(w.settings(), keys::kCrystel, 999999.0f);
    }
    auto& display = w.Service<cf::Display>();
    // Widened before multiplying, so the product is formed in 64 bits. A 1920 by 1080 screen gives
    // 2073600 and counts as large; 1280 by 720 gives 921600 and does not.
    const std::int64_t pixels = static_cast<std::int64_t>(display.width()) * display.height();
    // With instancing, a screen that is not large keeps its own resolution; without it, such a
    // screen is offered the 854 by 480 design.
    if (w.Service<cf::Device>().supportsInstancing()) {
        display.globalMaximumShaderLOD = 300;
        if (pixels > kLargeScreenPixels) setDesignContentScale(1024, 576);
        display.lodBias = 0.5f;
    } else {
        if (pixels > kLargeScreenPixels) setDesignContentScale(1024, 576);
        else setDesignContentScale(854, 480);
        display.lodBias = 0.1f;
        display.globalMaximumShaderLOD = 250;
    }
    display.targetFrameRate = 30;
    w.Log("app").info("start-up: {} by {} pixels, shader level {}, frame rate {}", display.width(), display.height(),
                      display.globalMaximumShaderLOD, display.targetFrameRate);
    w.LoadScene("BeginScene");
}

void ScreenResolutionController::setDesignContentScale(std::int32_t designWidth, std::int32_t designHeight) {
    auto& display = world().Service<cf::Display>();
    // A width that is already set, by an earlier call or by the scene, skips the choice and goes
    // straight to the apply step.
    if (scaleWidth == 0) {
        if (scaleHeight != 0) return;
        const int w = display.width();
        const int h = display.height();
        if (w <= 0 || h <= 0 || designHeight <= 0) return;
        const float designAspect = static_cast<float>(designWidth) / static_cast<float>(designHeight);
        const float screenAspect = static_cast<float>(w) / static_cast<float>(h);
        // One side is kept and the other follows the screen. From 1024 by 576, a 2160 by 1080
        // screen (aspect 2) gives 1152 by 576, and a 2560 by 2048 screen (aspect 1.25) gives 1024
        // by 819.
        if (designAspect < screenAspect)
            designWidth = static_cast<std::int32_t>(std::floor(static_cast<float>(designHeight) * screenAspect));
        else if (designAspect > screenAspect)
            designHeight = static_cast<std::int32_t>(std::floor(static_cast<float>(designWidth) / screenAspect));
        // Only a design narrower than the screen is stored. Otherwise both fields stay 0 and the
        // step below leaves the resolution alone.
        if (static_cast<float>(designWidth) / static_cast<float>(w) < 1.0f) {
            scaleWidth = designWidth;
            scaleHeight = designHeight;
        }
    }
    if (scaleWidth >= 1 && scaleHeight >= 1) {
        // Applied one off on purpose, as the shipped screens always were.
        scaleWidth += scaleWidth % 2 == 0 ? 1 : -1;
        display.SetResolution(scaleWidth, scaleHeight, true);
    }
}

void ScreenResolutionController::Describe(cf::TypeBuilder<ScreenResolutionController>& t) {
    CF_FIELD(t, endpointAddress);
    CF_FIELD(t, scaleWidth);
    CF_FIELD(t, scaleHeight);
}

void QuitOnEscapeOrBack::OnFrame() {
    if (world().Service<cf::InputService>().GetKeyDown("Escape")) world().Service<cf::Device>().Quit();
}

}  // namespace game
