// The offline match controller: its creation and first run in both offline scenes, the
// per-frame step, the waiting room filled with bot figures and its local countdown, the
// scene's own plane and the jump from it.
#include <glm/geometric.hpp>

#include "engine/host/host.h"
#include "engine/math/smoothing.h"
#include "engine/text/number_text.h"
#include "game/core/audio_clip_manager.h"
#include "game/core/world_environment.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/match_names.h"

namespace game {

namespace {
// Compared for equality in WaitingRoomStep, so it must stay a float: the double 0.9 is a different
// number from the float nearest to it.
constexpr float kLoadHeldAt = 0.9f;
constexpr float kCreatEnemyAfter = 3;
}  // namespace

void OfflineMatchController::OnCreate() {
    LinkMatchToHud(world());
    // The route is picked at creation, so the route arrays and the plane exist in both scenes.
    FlyPoint();
    isLeave = isFly = false;
    if (poisonAlarm) poisonAlarm->Hide();
}

// One index picks both ends, so the two arrays are read as pairs: a draw of 2 flies from
// leftWayPoints[2] to rightWayPoints[2]. A missing entry leaves that end at the value it already
// had.
void OfflineMatchController::FlyPoint() {
    if (leftWayPoints.empty()) return;
    const std::size_t d = world().random().PickIndex(leftWayPoints.size());
    if (leftWayPoints[d]) left = leftWayPoints[d]->transform().position();
    if (d < rightWayPoints.size() && rightWayPoints[d]) right = rightWayPoints[d]->transform().position();
    // The plane starts at the left end, and PlaneStep flies it towards the right one.
    if (plane) plane->transform().SetPosition(left);
}

void OfflineMatchController::OnStart() {
    auto* hud = MatchHudPanel::Instance();
    if (world().activeScene() == kOfflineMatchScene) {
        // Cleared before the isWait tests further down and before the first frame, so the match
        // scene skips the bot figures, the countdown and the background load.
        isWait = false;
        if (playerConvas) playerConvas->Hide();
        if (bombCanvas) bombCanvas->Hide();
        if (hud) hud->SetWaitTimeOff();
        if (!duQuanPos.empty()) {
            // Drawn once per match. CircleStep places the circle by this index and StartCentre
            // measures airstrikes and supply drops from it, so a later change would move them all.
            randomDuQuan = static_cast<std::int32_t>(world().random().PickIndex(duQuanPos.size()));
            if (const auto& centre = duQuanPos[static_cast<std::size_t>(randomDuQuan)])
                OfflineZoneOf(*centre, triggerID);
        }
    }
    FirstRun(kOfflineMatchScene, [this](const glm::vec3& at) { CreateLocalPlayer(at); });
    // The three sources are kept for the pause handlers, and CircleStep also fades the alarm
    // through the last one. Any of them may be empty, so users test before the call.
    mainAudio_ = GetComponent<cf::AudioSource>();
    planeAudio_ = plane ? plane->GetComponent<cf::AudioSource>() : nullptr;
    poisonAudio_ = poisonAlarm ? poisonAlarm->GetComponent<cf::AudioSource>() : nullptr;
    // PauseButton and ContinueButton do not touch the sound themselves. They raise these events,
    // and the handlers added here switch the sources.
    pauseEvent.Add(life(), [this] { PauseGame(); });
    goOnEvent.Add(life(), [this] { GoOnGame(); });
    if (isWait) {
        CallLater<&OfflineMatchController::CreatEnemy>(kCreatEnemyAfter);
        if (hud) hud->SetWaitTimeCount(cf::FormatTwoDigits(waitSeconds));
        BackgroundLoad();
    }
    // The host is told which of the two scenes has started, the waiting room or the match.
    if (world().Service<cf::Device>().isAndroid())
        world().Service<cf::HostBridge>().SendInt(kHostEventMethod, isWait ? kOptionSceneCode : kGameSceneCode);
}

// The waiting room and the match never run in the same frame. In the match CircleStep goes first,
// because it advances the timers and the radius that the later steps read, and WinCheck goes last,
// so it sees a count lowered by the kill feed in the same frame.
void OfflineMatchController::OnFrame() {
    if (isWait) {
        WaitingRoomStep();
        return;
    }
    CircleStep();
    PlaneStep();
    ParatrooperTimer();
    AirstrikeStep();
    // AirstrikeStep clears its own count on the last tick, so this catches a limit reached in
    // another way: with a bombCount of 0 the marker is hidden again in the frame that showed it.
    if (bombCreatCount >= bombCount && bombCanvas && bombCanvas->activeSelf()) BombClear();
    FakeKillFeed();
    SupplyDropStep();
    WinCheck();
}

// Serves both the first run and the jump. It returns null when there is no template to create, and
// StopMenu relies on that to leave its state alone.
cf::GameObject* OfflineMatchController::CreateLocalPlayer(const glm::vec3& at) {
    const cf::TemplateRef* prefab = ChosenPrefab();
    if (!prefab) {
        world().Log("match").warn("no player templates on {}", gameObject().path());
        return nullptr;
    }
    // The player takes up the camera and raises its look point while it is created.
    return &world().Instantiate(prefab->path, at, glm::quat(1, 0, 0, 0));
}

// ---------------------------------------------------------------- the waiting room

void OfflineMatchController::BackgroundLoad() {
    // The load reads the match scene in the background and holds at 0.9 until let go.
    operation_ = world().LoadSceneAsync(kOfflineMatchScene);
    // Set straight after the load starts, so the match scene cannot take over before the countdown
    // has ended. WaitingRoomStep sets it to true.
    operation_->allowSceneActivation = false;
}

void OfflineMatchController::WaitingRoomStep() {
    waitTimer += world().time().deltaTime;
    // One is taken off per step at most and the rest of the time is dropped: a timer at 1.02 goes
    // back to 0, so a counted second lasts slightly longer than a real one.
    if (waitTimer >= 1) {
        waitSeconds -= 1;
        waitTimer = 0;
    }
    // Both the countdown and the load must be done, whichever takes longer. The last test makes
    // the release and its log line happen once.
    if (waitSeconds < 1 && operation_ && operation_->progress == kLoadHeldAt && !operation_->allowSceneActivation) {
        operation_->allowSceneActivation = true;
        world().Log("match").info("the waiting room is over: entering the match scene");
    }
    // Offline the count shows "01" and "00" before the loading text.
    if (auto* hud = MatchHudPanel::Instance())
        hud->SetWaitTimeCount(waitSeconds < 0 ? "LOADING..." : cf::FormatTwoDigits(waitSeconds));
}

void OfflineMatchController::CreatEnemy() {
    if (enemyPrefabs.empty()) return;
    // Every waiting place gets a figure, the player's own included.
    for (const auto& at : waitEnemyCreatPos) {
        if (!at) continue;
        // Drawn anew for each place, so the same body may stand in several of them. An empty
        // template leaves its place without a figure.
        const cf::TemplateRef& body = *world().random().Pick(enemyPrefabs);
        if (!body.empty()) world().Instantiate(body.path, at->transform().position(), glm::quat(1, 0, 0, 0));
    }
}

// ---------------------------------------------------------------- the plane and the jump

void OfflineMatchController::PlaneStep() {
    // After the route's end the plane is destroyed and this test ends the step at once.
    if (!plane) return;
    // The exit point is copied while it exists, before this frame's move. StopMenu falls back on
    // the copy, so a jump still works after the plane has gone.
    if (playerPos) {
        exitAt_ = playerPos->transform().position();
        exitKnown_ = true;
    }
    cf::Transform& t = plane->transform();
    // The step stops at the target instead of passing it: at speed 50 and 0.02 seconds it covers 1
    // unit, but with 0.4 left it lands exactly on the end. The equality test below depends on
    // this.
    t.SetPosition(cf::MoveTowards(t.position(), right, planeFlySpeed * world().time().deltaTime));
    // At the end itself there is no direction left to look in, so the turn is skipped.
    if (t.position() != right) t.LookAt(right);
    if (t.position() == right) {
        // The exit point goes with it: later paratrooper drops create nothing.
        world().Log("match").info("the plane has reached the end of its route");
        world().Destroy(*plane);
    }
}

void OfflineMatchController::StopMenu() {
    if (AlreadyLeft("StopMenu")) return;
    // Refuses only when no exit point has ever been seen. Creating the player at a default
    // position would put it far from the route.
    if (!playerPos && !exitKnown_) {
        world().Log("match").warn("jump without an exit point on {}", gameObject().path());
        return;
    }
    const glm::vec3 at = playerPos ? playerPos->transform().position() : exitAt_;
    cf::GameObject* obj = CreateLocalPlayer(at);
    // The flags and the leave button change only after the player exists, so a failed creation
    // leaves the jump open for another try.
    if (!obj) return;
    obj->SetName("LocalPlayer");
    isLeave = true;
    isFly = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetLeaveButtonOff();
    world().Log("match").info("jumped from the plane at ({:.0f}, {:.0f}, {:.0f})", at.x, at.y, at.z);
}

// ---------------------------------------------------------------- pause

namespace {
// Takes an empty reference, because a scene may lack the plane, the alarm or their sources.
void Switch(const cf::Ref<cf::AudioSource>& source, bool on) {
    if (source) source->SetEnabled(on);
}
}  // namespace

void OfflineMatchController::PauseGame() {
    Switch(mainAudio_, false);
    Switch(planeAudio_, false);
    Switch(poisonAudio_, false);
}

void OfflineMatchController::GoOnGame() {
    Switch(mainAudio_, true);
    Switch(planeAudio_, true);
    Switch(poisonAudio_, true);
}

// ContinueButton has to undo each step taken here: the time scale, the sources, the flag and the
// panel. A step added to one belongs in the other too.
void OfflineMatchController::PauseButton() {
    if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
    world().SetTimeScale(0);
    // Raised before isPause is set, so a handler running inside the call still reads the old
    // value.
    pauseEvent.Raise();
    isPause = true;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetPausePanelOn();
}

void OfflineMatchController::ContinueButton() {
    if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
    world().SetTimeScale(1);
    goOnEvent.Raise();
    isPause = false;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetPausePanelOff();
}

// ---------------------------------------------------------------- fields

void OfflineMatchController::Describe(cf::TypeBuilder<OfflineMatchController>& t) {
    t.Base<MatchController>();
    CF_FIELD(t, enemyPrefabs);
    CF_FIELD(t, downPlayerPrefabs);
    CF_FIELD(t, enemyDeathPrefabs);
    CF_FIELD(t, duQuanPos);
    CF_FIELD(t, leftWayPoints);
    CF_FIELD(t, rightWayPoints);
    CF_FIELD(t, downMovePos);
    CF_FIELD(t, bombPos);
    CF_FIELD(t, paradropPos);
    CF_FIELD(t, bombPre);
    CF_FIELD(t, paradropPre);
    CF_FIELD(t, bombCount);
    CF_FIELD(t, planeFlySpeed);
    CF_FIELD(t, plane);
    CF_FIELD(t, poisonAlarm);
    CF_FIELD(t, bombCanvas);
    CF_FIELD(t, waitSeconds);
    CF_FIELD(t, waitTimer);
    CF_FIELD(t, left);
    CF_FIELD(t, right);
    CF_FIELD(t, randomDuQuan);
    CF_FIELD(t, canLeave);
    CF_FIELD(t, triggerID);
    CF_FIELD(t, paraDistance);
    CF_FIELD(t, poisonTextOn);
    CF_FIELD(t, SoundSpeed);
    CF_FIELD(t, downTimer);
    CF_FIELD(t, downPosIndex);
    CF_FIELD(t, useBombPos);
    CF_FIELD(t, useParadropPos);
    CF_FIELD(t, bombIndex);
    CF_FIELD(t, bombReady);
    CF_FIELD(t, canBomb);
    CF_FIELD(t, bombTimer);
    CF_FIELD(t, bombTime);
    CF_FIELD(t, bombCreatTime);
    CF_FIELD(t, bombCreatCount);
    CF_FIELD(t, enemyList);
    CF_FIELD(t, reportTimer);
    CF_FIELD(t, isReport);
    CF_FIELD(t, temp);
    CF_FIELD(t, isPause);
    CF_METHOD(t, CreatEnemy);
    CF_METHOD(t, StopMenu);
    CF_METHOD(t, PauseButton);
    CF_METHOD(t, ContinueButton);
    CF_METHOD(t, ClaimRewardAndExit);
    CF_METHOD(t, ClaimRewardAndReplay);
    CF_METHOD(t, QuitMatch);
    CF_METHOD(t, DoubleRewardVideoButton);
    // Registered for calls from the host, which answers the reward video that
    // DoubleRewardVideoButton asks for.
    CF_HOST_METHOD(t, AndroidVideoReward);
}

}  // namespace game
