#pragma once
// The game's one door to the phone's host application: the event codes that tell the host
// which screen is shown or which button was pressed, and the three host methods that take
// an event code, two match numbers or a text. Off the phone a send does nothing. The host's
// own calls into the game reach only the methods the components declare callable by the
// host; any other object and method pair is logged and dropped by the engine's bridge.
//
// The start-up screen picks the quality, the design resolution and the frame rate, then
// opens the menu; the quit component ends the program on the Back key.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace game {

// Made on first use, one per world.
class SendToAndroid : public cf::WorldService {
public:
    explicit SendToAndroid(cf::World& world) : world_(world) {}
    static SendToAndroid& Instance(cf::World& world) { return world.Service<SendToAndroid>(); }

    // The host methods, under the names the host provides.
    static constexpr std::string_view kItemInfoMethod = "SendToHostWithItemInfo";
    static constexpr std::string_view kStatisticInfoMethod = "SendToHostWithStatisticInfo";
    static constexpr std::string_view kStringInfoMethod = "SendToHostWithStringInfo";

    // --- event codes; senders pass the field, never the number
    const std::int32_t MenuScene = 0;
    const std::int32_t OptionScene = 1;
    const std::int32_t ShopScene = 2;
    const std::int32_t UpgradeScene = 3;
    const std::int32_t SelectLevelScene = 4;
    const std::int32_t GameScene = 5;
    const std::int32_t PauseScene = 6;
    const std::int32_t MissionCompleteScene = 8;
    const std::int32_t BattleModeBtn = 9;
    const std::int32_t MissionModeBtn = 10;
    const std::int32_t ParchuteView = 11;
    const std::int32_t PauseBtn = 12;
    const std::int32_t ResumeBtn = 13;
    const std::int32_t BackBtn = 14;
    const std::int32_t RestartBtn = 15;
    const std::int32_t Buy1 = 16;
    const std::int32_t Buy2 = 17;
    const std::int32_t Buy3 = 18;
    const std::int32_t Buy4 = 19;
    const std::int32_t RankBtn = 20;
    const std::int32_t FreeCoinBtn = 21;
    const std::int32_t DoubleCoinBtn = 22;
    const std::int32_t RemoveAds = 25;
    const std::int32_t Char20 = 30;
    const std::int32_t Char21 = 31;
    const std::int32_t Char22 = 32;
    const std::int32_t Char23 = 33;
    const std::int32_t Char24 = 34;
    const std::int32_t Restorebtn = 51;

    void SendToAndroidWithItemInfo(std::int32_t item);
    void SendToAndroidWithStatisticInfo(std::int32_t kill, std::int32_t headshoots);
    void SendToAndroidWithStringInfo(std::string_view urlstr);

private:
    bool OnPhone() const;
    cf::World& world_;
};

class ScreenResolutionController : public cf::Component {
public:
    static constexpr std::int64_t kLargeScreenPixels = 1024000;

    // The address handed to the host when the screen is enabled (scene value).
    std::string endpointAddress;

    // The design resolution once chosen; 0 until then.
    std::int32_t scaleWidth = 0;
    std::int32_t scaleHeight = 0;

    // Fits the design size to the screen's aspect and applies it with its width one off
    // (even + 1, odd - 1), unless the screen is no wider than the design.
    void setDesignContentScale(std::int32_t designWidth, std::int32_t designHeight);

    void OnEnable();
    void OnStart();
    static void Describe(cf::TypeBuilder<ScreenResolutionController>& t);
};

class QuitOnEscapeOrBack : public cf::Component {
public:
    void OnFrame();
    static void Describe(cf::TypeBuilder<QuitOnEscapeOrBack>&) {}
};

}  // namespace game
