#pragma once
// The two loading screens. `LoadMain` ("LoadingScene") chooses between the online and the
// solo path, connects and waits for a room online, falls back to the offline waiting room
// when no load has begun 10 s into the search, and loads the waiting room behind a progress
// bar. `LoadBegin` ("ToBeginLoading") loads the menu behind the same bar. Both hold the new
// scene until their bar shows 100 %.

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace game {

// Moves a bar towards its load's progress (a held load's 0.9 counts as done), shows the
// percentage and lets the load activate its scene once the bar shows 100.
void StepLoadingBar(cf::World& world, cf::AsyncSceneLoad& operation, cf::Slider* bar, cf::Text* percent,
                    float& targetValue);

class LoadMain : public cf::Component {
public:
    static constexpr float kStartDelay = 1;
    static constexpr float kSearchTimeOut = 10;
    static constexpr float kDotSeconds = 0.5f;

    // --- scene values
    cf::Ref<cf::Slider> loadSlider;
    cf::Ref<cf::Text> loadText;  // carries a Localization
    cf::Ref<cf::GameObject> OfflineText;

    // --- state
    std::shared_ptr<cf::AsyncSceneLoad> operation;  // the one load of this screen
    float targetValue = 0;
    float refreshTextTimer = 0;
    std::string searchRoomStr;
    std::string GameModestr = "single";

    // Called by the host by name; "multiple" chooses the online path.
    void ReceivedGameModeStr(std::string GameModestrtemp) { GameModestr = std::move(GameModestrtemp); }

    void DelayFunctionActive();
    void ToSolo();
    // A room was joined.
    void StartLoadScence();
    cf::Step CheckConnnectTimeOut();
    void AsyncLoading(const std::string& SceneName);

    void OnCreate();
    void OnStart();
    void OnFrame();
    void OnDestroy();
    static void Describe(cf::TypeBuilder<LoadMain>& t);

private:
    // Leaves the lobby and any room and ends the connection.
    void GoOffline();
    int joinedHandler_ = 0;
};

class LoadBegin : public cf::Component {
public:
    cf::Ref<cf::Slider> loadSlider;
    cf::Ref<cf::Text> loadlingIntText;
    std::shared_ptr<cf::AsyncSceneLoad> operation;
    float targetValue = 0;

    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<LoadBegin>& t);
};

}  // namespace game
