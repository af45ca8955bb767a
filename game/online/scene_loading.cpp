/*
 * Drives two loading screens that load a scene in the background and hold it until a progress bar
 * has filled. One screen waits a moment, then goes solo at once or starts connecting; online, a
 * joined room and a timeout compete to begin the load. The shared `operation` pointer settles that
 * race: while it is null the screen animates its search text, and once it is set each frame
 * advances the bar instead. Both screens pass their load to StepLoadingBar, which alone releases
 * the scene.
 */
#include "game/online/scene_loading.h"

#include <algorithm>
#include <cmath>

#include "game/core/localization.h"
#include "game/core/send_to_android.h"
#include "game/online/link_manager.h"
#include "game/online/net.h"

namespace game {

namespace {
constexpr const char* kOnlineWaitScene = "WaitScene";
constexpr const char* kOfflineWaitScene = "WaitScene_Offline";
constexpr const char* kMenuScene = "BeginScene";
constexpr float kSnap = 0.02f;
constexpr float kHeldProgress = 0.9f;
}  // namespace

// Runs once per frame. The bar's own value is the state between frames, so with no bar the
// percentage jumps straight to the target.
void StepLoadingBar(cf::World& world, cf::AsyncSceneLoad& operation, cf::Slider* bar, cf::Text* percent,
                    float& targetValue) {
    targetValue = operation.progress >= kHeldProgress ? 1.0f : operation.progress;
    float value = bar ? bar->value : targetValue;
    if (value != targetValue) {
        // Covers a share of the remaining gap equal to the frame time: from 0.5 towards 1, a 0.25
        // s frame gives 0.625, shown as 62%. The cap at 1 keeps a frame longer than a second from
        // overshooting.
        const float t = std::min(world.time().deltaTime, 1.0f);
        value += (targetValue - value) * t;
        // Each step only shrinks the gap, and the percentage is truncated, so without the snap the
        // text would linger at 99% and hold the scene back.
        if (std::fabs(value - targetValue) < kSnap) value = targetValue;
        if (bar) bar->SetValue(value);
    }
    const int shown = static_cast<int>(value * 100);
    if (percent) percent->SetText(std::to_string(shown) + "%");
    if (shown == 100 && !operation.allowSceneActivation) {
        world.Log("scene").info("the bar is full: {} goes on", operation.scene);
        operation.allowSceneActivation = true;
    }
}

// ---------------------------------------------------------------- LoadMain

void LoadMain::OnCreate() {
    auto& host = SendToAndroid::Instance(world());
    host.SendToAndroidWithItemInfo(host.OptionScene);
}

void LoadMain::OnStart() {
    if (loadSlider) loadSlider->SetValue(0);
    // The host's mode string is read once, when this delay ends; one arriving later changes
    // nothing.
    CallLater<&LoadMain::DelayFunctionActive>(kStartDelay);
}

void LoadMain::DelayFunctionActive() {
    if (GameModestr != "multiple") {
        ToSolo();
        return;
    }
    if (auto* link = LinkManager::Instance()) {
        if (link->SoloMode) {
            ToSolo();
            return;
        }
        // The handler tests this reference before use, so it does nothing if the component is
        // gone. It is added before StartConnect so that no join is missed.
        cf::Ref<LoadMain> self(this);
        joinedHandler_ = link->OnJoinedRoomEvent.Add([self] {
            if (self) self->StartLoadScence();
        });
        link->StartConnect();
        // A text the table lacks ends this step here (the content test keeps it present).
        auto* localization = loadText ? loadText->GetComponent<Localization>() : nullptr;
        const auto text = localization ? localization->GetText("SearchRoom") : std::nullopt;
        if (!text) return;
        searchRoomStr = *text;
        loadText->SetText(searchRoomStr);
    }
    // Also reached without a LinkManager, in which case the timeout leads to the offline room.
    StartStep(CheckConnnectTimeOut());
}

void LoadMain::GoOffline() {
    auto& client = Net(world()).client();
    if (client.InLobby()) client.LeaveLobby();
    if (client.InRoom()) client.LeaveRoom();
    if (client.State() != cf::NetState::Disconnected) client.Disconnect();
}

void LoadMain::ToSolo() {
    GoOffline();
    AsyncLoading(kOfflineWaitScene);
}

// A join after a load has begun, such as one following the timeout, is ignored.
void LoadMain::StartLoadScence() {
    if (!operation) AsyncLoading(kOnlineWaitScene);
}

cf::Step LoadMain::CheckConnnectTimeOut() {
    co_await cf::Wait(kSearchTimeOut);
    if (operation) co_return;
    world().Log("network").info("no room {} s into the search: playing offline", kSearchTimeOut);
    if (OfflineText) OfflineText->Show();
    GoOffline();
    AsyncLoading(kOfflineWaitScene);
    // The notice shows its own text once it has run.
    co_await cf::NextFrame();
    if (auto* text = OfflineText ? OfflineText->GetComponent<cf::Text>() : nullptr)
        world().Log("ui").info("offline notice: \"{}\"", text->text);
}

void LoadMain::AsyncLoading(const std::string& SceneName) {
    world().Log("scene").info("loading {} behind the bar", SceneName);
    operation = world().LoadSceneAsync(SceneName);
    operation->allowSceneActivation = false;
}

// The text cycles through no dots to three; the fourth dot resets it to `searchRoomStr`, one
// change per `kDotSeconds`.
void LoadMain::OnFrame() {
    if (!operation) {
        if (refreshTextTimer <= 0 && loadText) {
            std::string text = loadText->text + ".";
            if (text == searchRoomStr + "....") text = searchRoomStr;
            loadText->SetText(std::move(text));
            refreshTextTimer = kDotSeconds;
        }
        refreshTextTimer -= world().time().deltaTime;
        return;
    }
    StepLoadingBar(world(), *operation, loadSlider.get(), loadText.get(), targetValue);
}

void LoadMain::OnDestroy() {
    // A zero handler id means the online path never subscribed.
    if (auto* link = LinkManager::Instance(); link && joinedHandler_) link->OnJoinedRoomEvent.Remove(joinedHandler_);
}

void LoadMain::Describe(cf::TypeBuilder<LoadMain>& t) {
    CF_FIELD(t, loadSlider);
    CF_FIELD(t, loadText);
    CF_FIELD(t, OfflineText);
    CF_FIELD(t, targetValue);
    CF_FIELD(t, refreshTextTimer);
    CF_FIELD(t, searchRoomStr);
    CF_FIELD(t, GameModestr);
    CF_HOST_METHOD(t, ReceivedGameModeStr);
    CF_METHOD(t, DelayFunctionActive);
    CF_METHOD(t, StartLoadScence);
    CF_METHOD(t, ToSolo);
}

// ---------------------------------------------------------------- LoadBegin

void LoadBegin::OnStart() {
    if (loadSlider) loadSlider->SetValue(0);
    operation = world().LoadSceneAsync(kMenuScene);
    operation->allowSceneActivation = false;
}

void LoadBegin::OnFrame() {
    if (operation) StepLoadingBar(world(), *operation, loadSlider.get(), loadlingIntText.get(), targetValue);
}

void LoadBegin::Describe(cf::TypeBuilder<LoadBegin>& t) {
    CF_FIELD(t, loadSlider);
    CF_FIELD(t, loadlingIntText);
    CF_FIELD(t, targetValue);
}

}  // namespace game
