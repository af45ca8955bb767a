#pragma once
// The two match controllers, online and offline: the flags of the jump and the landing,
// the alive count, the player's creation at the waiting room and at the plane's exit
// point, the followers pointed at it, and the poison-circle object shown once the match
// has begun.
//
// The match knows players only as objects: it creates the local player from a template,
// and the player raises what the match learns of it (its arrival, its look point, its
// landing, its departure) through the controller's single instance.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/online/net.h"
#include "engine/render/camera.h"
#include "engine/sound/sound.h"
#include "game/match/match_events.h"
#include "game/match/poison_circle.h"

namespace game {

class PlayerMoveControl;
class ShopShow;

// Answers the match screen's question about the match music.
void LinkMatchToHud(cf::World& world);

// What the match reads of a participant's object and how it points the player's camera and
// name marker, answered by the player subsystem: the match knows players only as objects.
struct ParticipantLinks : cf::WorldService {
    explicit ParticipantLinks(cf::World&) {}
    // The player's name and look point; false for an object without a player component.
    bool (*player)(cf::GameObject& obj, std::string& name, cf::GameObject*& lookPos) = nullptr;
    // The player camera and the name marker watch a look point; a random pick also resets
    // the camera's view (field of view 26.66, distance 6).
    void (*watch)(cf::World& world, cf::GameObject& lookPos, bool randomPick) = nullptr;
    // The local participant's name; false while there is none.
    bool (*localName)(cf::World& world, std::string& name) = nullptr;
    // A collider tagged "PlayerTrigger" (or, for the offline twin's circle, "Player") crossed
    // the poison circle's rim: the player above it is marked in or out of the poison, online
    // by its owner's client to every copy. A damage below 0 leaves the player's own as it is.
    void (*crossedPoison)(cf::GameObject& trigger, bool outside, float damage) = nullptr;
    // Whether the object is the local participant's own controlling copy.
    bool (*controlled)(cf::GameObject& obj) = nullptr;
    // The overhead marker follows a target.
    void (*mark)(cf::World& world, cf::GameObject& target) = nullptr;
    // Whether the local player lives; false while there is none.
    bool (*localAlive)(cf::World& world) = nullptr;
    // Fills the local player's result panel (kills, rank, reward); false without a local player.
    bool (*endPanel)(cf::World& world) = nullptr;
};

// What the twins share. Not a scene component by itself.
class MatchController : public cf::Component {
public:
    // --- scene content
    std::vector<cf::TemplateRef> playerPrefabs;  // by character ("Skin")
    std::vector<cf::TemplateRef> SummonPrefab;   // mounts by chosen parachute
    std::vector<cf::Ref<cf::GameObject>> waitEnemyCreatPos;
    cf::Ref<cf::Camera> targetCamera;
    cf::Ref<cf::GameObject> playerPos;  // the plane's exit point
    cf::Ref<cf::GameObject> duQuan;     // the poison circle
    cf::Ref<cf::GameObject> playerConvas;  // the overhead marker, shown with the big map
    cf::Ref<cf::Camera> mapCamera;
    float aliveCount = 100;

    // --- match state
    bool isWait = true;
    bool isBegin = false;
    bool isFly = false;
    bool isLeave = false;
    float gameTimer = 0;
    std::int32_t characterIndex = 0;
    cf::Ref<cf::GameObject> lookPos;

    float AliveCount() const { return aliveCount; }
    void AliveCount(float value);

    // --- the local player's drops, death and result
    std::vector<cf::TemplateRef> dropItem;  // ground-item templates, see each twin's indices
    bool isFirst = false;
    float getMoney = 0;
    float killSource = 0;

    // Raised by the local player on its creation: the fog follower and the minimap follow
    // its look point (or the one before, when it has none), and the on-foot controls and
    // the crosshair come up.
    void FollowPlayer(cf::GameObject* look);

    // --- the big map: the map camera looks down on the whole island with the overhead marker
    void MiniMapButton();
    void CloseBigMapButton();
    void ToggleBigMap();

    static void Describe(cf::TypeBuilder<MatchController>& t);

protected:
    MatchController() = default;
    // A button's click sound.
    static void Click();
    // The chosen character's template, or the first one when the stored index has none.
    const cf::TemplateRef* ChosenPrefab() const;
    // Points of `from` closer than `distance` to `centre` go into `into`; the others leave
    // `from` for good.
    static void KeepInRange(std::vector<cf::Ref<cf::GameObject>>& from, std::vector<cf::Ref<cf::GameObject>>& into,
                            const glm::vec3& centre, float distance);
    // Banks the match's money into the stored money and its running total, counts a first
    // place once, and adds the kill score; the fields are emptied so a second press adds nothing.
    void BankMatchTotals();
    // True, and logged, when the local player has already jumped from the plane.
    bool AlreadyLeft(std::string_view how);
    // Once the plane can be left, every `interval` seconds a batch of `drops` paratroopers
    // jumps, each after a short wait of its own; the twins differ in the drop itself.
    void DropParatroopers(bool canLeave, float& timer, float interval, int drops);
    cf::Step ParatrooperBatch(int drops);
    virtual cf::Step ParatrooperDrop() = 0;
    // Both twins first run the same way; they differ in their match scene and in how they
    // create the local player.
    void FirstRun(std::string_view matchScene, const std::function<void(const glm::vec3&)>& createPlayer);
};

class OnlineControlSyem : public MatchController, public cf::SingleInstance<OnlineControlSyem> {
public:
    // --- scene content: templates by resource name, points, cameras and canvases
    std::vector<cf::TemplateRef> enemyPrefabs;        // "EnemyWaitScenePrefabs/", "EnemyPrefabs/" + name
    std::vector<cf::TemplateRef> downPlayerPrefabs;   // "PlayerRandomAniPrefabs/" + name, parallel to enemyPrefabs
    std::vector<cf::Ref<cf::GameObject>> duQuanPos;   // start centres, each with a bot-zone marker
    std::vector<cf::Ref<cf::GameObject>> leftWayPoints, rightWayPoints;  // route ends, paired by index
    std::vector<cf::Ref<cf::GameObject>> downMovePos;  // paratrooper landing points, in order
    std::vector<cf::Ref<cf::GameObject>> bombPos, paradropPos;
    cf::TemplateRef bombPre, paradropPre;
    std::int32_t bombCount = 10;
    float planeFlySpeed = 35;
    cf::Ref<cf::GameObject> poisonAlarm;
    cf::Ref<cf::GameObject> bombCanvas;
    float waitSeconds = 30;

    // --- the poison-circle waves (times in seconds of SinceLoadSceneTimer)
    std::int32_t Wave1Time = 150, Wave2Time = 60, Wave3Time = 60, Wave4Time = 60;
    std::int32_t Wave1Alive = 70, Wave2Alive = 50, Wave3Alive = 30, Wave4Alive = 10;
    float Wave1ScaleTime = 60, Wave2ScaleTime = 60, Wave3ScaleTime = 60, Wave4ScaleTime = 60;
    float Wave1Speed = 0, Wave2Speed = 0, Wave3Speed = 0, Wave4Speed = 0;
    float Wave1MoveSpeed = 0, Wave2MoveSpeed = 0, Wave3MoveSpeed = 0, Wave4MoveSpeed = 0;
    std::int32_t DuQuanWave = 0;
    bool _1Done = false, _2Done = false, _3Done = false;
    float SinceLoadSceneTimer = 0;
    bool poisonState = false;
    bool poisonTextOn = false;
    float SoundSpeed = 0.06f;
    float paraDistance = 3900;

    // --- the waiting room and the plane
    float waitTimer = 0;
    std::int32_t randomDuQuan = 0;
    cf::Ref<cf::GameObject> plane;
    glm::vec3 left{0}, right{0};
    bool canLeave = false;
    float triggerID = 3.40282347e38f;

    // --- paratroopers, airstrikes, supply drops
    float downTimer = 5;
    std::int32_t downPosIndex = -1;
    std::int32_t planeCreateAILimit = 100;
    std::vector<cf::Ref<cf::GameObject>> useBombPos, useParadropPos;
    std::int32_t bombIndex = 0;
    bool bombReady = false;
    bool canBomb = true;
    float bombTimer = 0;
    float bombTime = 0;
    float bombCreatTime = 0;
    std::int32_t bombCreatCount = 0;

    // --- participants, deaths and the end
    cf::Ref<PlayerMoveControl> playingCharacter;
    std::vector<cf::Ref<cf::GameObject>> playerObjList;
    std::vector<cf::Ref<cf::GameObject>> deathAIObjList;  // dead bots, switched off, for reuse
    std::vector<cf::TemplateRef> enemyDeathPrefabs;  // ragdolls, by the player's PrefabID
    // After the local player's death: watching the others, the killer first.
    bool spectating = false;
    std::string HurtTargetName;
    float reportTimer = 0;
    bool isReport = true;
    float temp = 0;
    bool isPause = false;
    Pause pauseEvent;
    GoOn goOnEvent;

    bool IsMine();
    bool IsMasterClient() const;
    NetworkView* View();

    // --- waiting room (waiting_room.cpp)
    void GoToMainScene();
    void CreatEnemy();
    void SetWaitTime(float WaitSec);
    void SetAIActive(std::int32_t viewId, glm::vec3 ActivePos);

    // --- poison-circle waves (poison_waves.cpp)
    void SetBegin(bool value);
    void SetSafeAreaPos(glm::vec3 value, glm::vec3 duquanPos, glm::vec3 duquanScale);
    void SetSpeed(float _Wave2Speed, float _Wave2MoveSpeed, float _Wave3Speed, float _Wave3MoveSpeed,
                  float _Wave4Speed, float _Wave4MoveSpeed);

    // --- plane, jump and timed events (timed_events.cpp)
    void JumpFromPlane();
    void SendDownPosIndex(std::int32_t value) { downPosIndex = value; }
    void SetBombUIOn(std::int32_t BombIndex, glm::vec3 BombCanvasPos);
    void CreateBomb(glm::vec3 BombPos);
    void BombClear();
    void SetCanBomb(bool value) { canBomb = value; }

    // --- deaths, win, rewards and buttons (match_end.cpp)
    void SendAliveCount();
    void SetAliveCount(float LeftAliveCount);
    // Sends a kill to every client's feed.
    void SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType);
    // Each client works out its own kill type from the names and shows the feed line.
    void ReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t KillType);
    void RandomReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t KillType);
    void RandomKillRerport();
    // Watches the killer, else a random other player; with one or none left, ends the match
    // for this client.
    void SetDeathViewCamera();
    void ExitGame();
    void ClaimRewardAndExit();
    void ClaimRewardAndReplay();
    void QuitMatch();
    void PauseButton();
    void ContinueButton();
    void DoubleRewardVideoButton();
    void AndroidVideoReward(std::string asterdj);

    void OnCreate();
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<OnlineControlSyem>& t);

private:
    cf::GameObject* CreateLocalPlayer(const glm::vec3& at);
    void BackgroundLoad();
    void WaitingRoomStep();
    void SetUpFirstWave();
    void WaveStep();
    void PlaneStep();
    void ParatrooperTimer();
    cf::Step ParatrooperDrop() override;
    void AirstrikeStep();
    void SupplyDropStep();
    void WinCheck();
    cf::Step WinSequence();
    void ClaimReward();
    // Points of `from` closer than paraDistance to the start centre go into `into`; the
    // others leave `from` for good.
    void KeepInRange(std::vector<cf::Ref<cf::GameObject>>& from, std::vector<cf::Ref<cf::GameObject>>& into);
    glm::vec3 StartCentre() const;
    void TellHost(std::int32_t code);

    cf::Ref<NetworkView> view_;
    std::shared_ptr<cf::AsyncSceneLoad> operation_;
    cf::Ref<cf::AudioSource> mainAudio_, poisonAudio_;
    cf::Ref<cf::GameObject> audioManager_;
    // The exit point's last place while the plane flew: a jump after the plane has gone
    // still has somewhere to start.
    bool exitKnown_ = false;
    glm::vec3 exitAt_{0};
    bool winStarted_ = false;
    // The plane's position goes to the relay at its own timer, not every frame: the plane's
    // own state already carries it, and the relay's copy is only kept.
    double nextPlanePos_ = 0;
};

class OfflineMatchController : public MatchController, public cf::SingleInstance<OfflineMatchController> {
public:
    // --- scene content: templates, points, the plane, cameras and canvases
    std::vector<cf::TemplateRef> enemyPrefabs;        // offline bot bodies
    std::vector<cf::TemplateRef> downPlayerPrefabs;   // falling bodies, parallel to enemyPrefabs
    std::vector<cf::TemplateRef> enemyDeathPrefabs;   // corpses by the bot's enemyID
    std::vector<cf::Ref<cf::GameObject>> duQuanPos;   // circle centres, each an offline bot zone
    std::vector<cf::Ref<cf::GameObject>> leftWayPoints, rightWayPoints;  // route ends, paired by index
    std::vector<cf::Ref<cf::GameObject>> downMovePos;  // paratrooper landing points, in order
    std::vector<cf::Ref<cf::GameObject>> bombPos, paradropPos;
    cf::TemplateRef bombPre, paradropPre;
    std::int32_t bombCount = 10;
    float planeFlySpeed = 35;
    cf::Ref<cf::GameObject> plane;
    cf::Ref<cf::GameObject> poisonAlarm;
    cf::Ref<cf::GameObject> bombCanvas;
    float waitSeconds = 30;

    // --- the waiting room, the plane and the circle
    float waitTimer = 0;
    glm::vec3 left{0}, right{0};
    std::int32_t randomDuQuan = 0;
    bool canLeave = false;  // set over land, never cleared
    float triggerID = 0;    // the zone under the circle's only centre
    float paraDistance = 3900;
    bool poisonTextOn = false;
    float SoundSpeed = 0.1f;

    // --- paratroopers, airstrikes, supply drops
    float downTimer = 5;
    std::int32_t downPosIndex = -1;
    std::vector<cf::Ref<cf::GameObject>> useBombPos, useParadropPos;
    std::int32_t bombIndex = 0;
    bool bombReady = false;
    bool canBomb = true;
    float bombTimer = 0;
    float bombTime = 0;
    float bombCreatTime = 0;
    std::int32_t bombCreatCount = 0;

    // --- live bots, the fake kill feed, pause and the helmet display
    std::vector<cf::Ref<cf::GameObject>> enemyList;  // live bots near the player
    float reportTimer = 0;
    bool isReport = true;
    float temp = 0;
    bool isPause = false;
    Pause pauseEvent;
    GoOn goOnEvent;
    cf::Ref<ShopShow> myHelmet;  // registered by the offline player's shop helmet model

    void FlyPoint();
    void CreatEnemy();
    void StopMenu();
    // The pause panel's buttons: the game stands still while paused.
    void PauseButton();
    void ContinueButton();
    // The controller's own handlers: music, the plane's engine and the alarm off and on.
    void PauseGame();
    void GoOnGame();
    // The result panel's buttons: bank the reward (no crystals offline), or leave without it.
    void ClaimRewardAndExit();
    void ClaimRewardAndReplay();
    void QuitMatch();
    void DoubleRewardVideoButton();
    void AndroidVideoReward(std::string asterdj);

    void OnCreate();
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<OfflineMatchController>& t);

private:
    cf::GameObject* CreateLocalPlayer(const glm::vec3& at);
    // --- waiting room and plane (offline_match.cpp)
    void BackgroundLoad();
    void WaitingRoomStep();
    void PlaneStep();
    // --- the circle driven by the alive count (offline_circle.cpp)
    void CircleStep();
    // --- timed events, the fake feed and the win (offline_events.cpp)
    void ParatrooperTimer();
    cf::Step ParatrooperDrop() override;
    glm::vec3 StartCentre() const;
    void AirstrikeStep();
    void BombClear();
    void SupplyDropStep();
    void FakeKillFeed();
    void WinCheck();
    cf::Step WinSequence();
    // --- the end (offline_end.cpp)
    void ClaimReward();

    std::shared_ptr<cf::AsyncSceneLoad> operation_;
    cf::Ref<cf::AudioSource> mainAudio_, planeAudio_, poisonAudio_;
    // The exit point's last place while the plane flew: a jump after the plane has gone
    // still has somewhere to start.
    bool exitKnown_ = false;
    glm::vec3 exitAt_{0};
    bool winStarted_ = false;
};

}  // namespace game
