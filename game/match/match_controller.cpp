/*
 * Holds the shared part of the match controllers and the start-up and frame loop of the online
 * one. OnCreate publishes links to the HUD and the bots, OnStart settles whether this is the
 * waiting room or the match and calls FirstRun, and OnFrame then drives either the waiting room or
 * the match steps. Within a room, only the master goes on to the steps that decide for everyone,
 * and it passes results on through remote calls and the relay. The flags `isWait`, `isBegin` and
 * `isLeave` gate most of this work.
 */
#include "game/match/match_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/host/host.h"
#include "engine/text/number_text.h"
#include "game/core/character_settings.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/core/audio_clip_manager.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_links.h"
#include "game/online/game_control_receiver.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/match/match_names.h"

namespace game {

namespace {
// How often the master hands the flying plane's position to the relay (twice a second).
constexpr double kPlanePosGap = 0.5;
// The map camera's orthographic size over the whole island and over the player's surroundings.
constexpr float kBigMapSize = 1750;
constexpr float kMiniMapSize = 300;
inline constexpr cf::SettingKey<float> kAllSource{"AllSource", 0};
inline constexpr cf::SettingKey<float> kFirstCount{"FirstCount", 0};
inline constexpr cf::SettingKey<float> kKillSource{"KillSource", 0};
}  // namespace

// ---------------------------------------------------------------- shared

void MatchController::AliveCount(float value) {
    // The field is registered with this method as its setter, so a value set through the field
    // table reaches the HUD text as well.
    aliveCount = value;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetAliveText(cf::FormatFloat(value));
}

// An index outside the list, such as -1 or 4 with four templates, falls back to the first
// template. Null is returned only for an empty list, so callers have to test for it.
const cf::TemplateRef* MatchController::ChosenPrefab() const {
    if (playerPrefabs.empty()) return nullptr;
    const bool known = characterIndex >= 0 && static_cast<std::size_t>(characterIndex) < playerPrefabs.size();
    return &playerPrefabs[known ? characterIndex : 0];
}

// A null `look` keeps the previous target and points the followers at it again. The HUD panels are
// switched on even when there is no target at all.
void MatchController::FollowPlayer(cf::GameObject* look) {
    if (look) lookPos = look;
    if (lookPos) {
        if (auto* fog = WuXiaoControl::Instance()) fog->targetMove = lookPos;
        if (auto* minimap = MiniMapCamera::Instance()) minimap->target = lookPos;
    }
    if (auto* hud = MatchHudPanel::Instance()) {
        hud->SetplayerPanelOn();
        hud->SetAimOn();
    }
}

void MatchController::KeepInRange(std::vector<cf::Ref<cf::GameObject>>& from,
                                  std::vector<cf::Ref<cf::GameObject>>& into, const glm::vec3& centre, float distance) {
    // Walking from the back means an erase shifts only entries that have already been visited.
    // Entries in range are added to `into` in reverse order and also stay in `from`; empty
    // references are passed over and stay too. The comparison is strict, so an object exactly at
    // `distance` is removed.
    for (std::size_t i = from.size(); i-- > 0;) {
        if (!from[i]) continue;
        if (glm::distance(from[i]->transform().position(), centre) < distance) into.push_back(from[i]);
        else from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void MatchController::Describe(cf::TypeBuilder<MatchController>& t) {
    CF_FIELD(t, playerPrefabs);
    CF_FIELD(t, SummonPrefab);
    CF_FIELD(t, waitEnemyCreatPos);
    CF_FIELD(t, targetCamera);
    CF_FIELD(t, playerPos);
    CF_FIELD(t, duQuan);
    CF_FIELD(t, playerConvas);
    CF_FIELD(t, mapCamera);
    CF_FIELD_SET(t, aliveCount, AliveCount);
    CF_FIELD(t, isWait);
    CF_FIELD(t, isBegin);
    CF_FIELD(t, isFly);
    CF_FIELD(t, isLeave);
    CF_FIELD(t, gameTimer);
    CF_FIELD(t, characterIndex);
    CF_FIELD(t, lookPos);
    CF_FIELD(t, dropItem);
    CF_FIELD(t, isFirst);
    CF_FIELD(t, getMoney);
    CF_FIELD(t, killSource);
    CF_METHOD(t, MiniMapButton);
    CF_METHOD(t, CloseBigMapButton);
    CF_METHOD(t, ToggleBigMap);
}

void MatchController::Click() {
    if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
}

void MatchController::MiniMapButton() {
    Click();
    if (auto* minimap = MiniMapCamera::Instance()) minimap->isBigMap = true;
    if (mapCamera) {
        cf::Transform& t = mapCamera->transform();
        // The camera is centred over the island at its present height and turned to look straight
        // down. Closing the map restores only the size and the flag, not this position.
        t.SetPosition({-1, t.position().y, 25});
        t.SetEulerAngles({90, 0, 0});
        mapCamera->orthographicSize = kBigMapSize;
    }
    if (auto* hud = MatchHudPanel::Instance()) hud->SetBigMapOn();
    if (playerConvas) playerConvas->Show();
}

void MatchController::CloseBigMapButton() {
    Click();
    if (auto* minimap = MiniMapCamera::Instance()) minimap->isBigMap = false;
    if (mapCamera) mapCamera->orthographicSize = kMiniMapSize;
    if (playerConvas) playerConvas->Hide();
    if (auto* hud = MatchHudPanel::Instance()) hud->SetBigMapOff();
}

void MatchController::ToggleBigMap() {
    // The canvas doubles as the record of whether the big map is open, so anything else that shows
    // or hides it also changes what the next toggle does.
    if (playerConvas && playerConvas->activeSelf()) CloseBigMapButton();
    else MiniMapButton();
}

// Adds this match's earnings to the stored totals and clears each counter after its last use, so a
// repeated call adds nothing. With 100 stored and `getMoney` at 50, the first call stores 150 and
// a second leaves it at 150. `getMoney` goes into two totals, so it must not be cleared before
// both are written.
void MatchController::BankMatchTotals() {
    auto& s = world().settings();
    cf::Set(s, keys::kMoney, cf::Get(s, keys::kMoney) + getMoney);
    cf::Set(s, kAllSource, cf::Get(s, kAllSource) + getMoney);
    getMoney = 0;
    cf::Set(s, kFirstCount, cf::Get(s, kFirstCount) + (isFirst ? 1.0f : 0.0f));
    isFirst = false;
    cf::Set(s, kKillSource, cf::Get(s, kKillSource) + killSource);
    killSource = 0;
}

// The caller owns `timer`, which advances only while `canLeave` holds and otherwise keeps its
// value. It restarts from zero instead of carrying the excess: with an interval of 5, reaching
// 5.02 starts a batch and the 0.02 is dropped.
void MatchController::DropParatroopers(bool canLeave, float& timer, float interval, int drops) {
    if (!canLeave) return;
    timer += world().time().deltaTime;
    if (timer > interval) {
        timer = 0;
        StartStep(ParatrooperBatch(drops));
    }
}

// The batch yields once before it starts, then launches the drops as separate steps without
// waiting for one to finish before the next.
cf::Step MatchController::ParatrooperBatch(int drops) {
    co_await cf::Wait(0);
    for (int i = 0; i < drops; ++i) StartStep(ParatrooperDrop());
}

namespace {
// The seed of a draw every client of one room makes alike (FNV-1a over the room's name).
std::uint64_t RoomDrawSeed(std::uint64_t seed, std::string_view room) {
    // The program seed is mixed into the starting value, so clients get the same result only if
    // both the seed and the room name match. The cast to unsigned char keeps bytes above 127 from
    // being sign-extended, which would make the hash depend on the platform's char type.
    std::uint64_t h = 14695981039346656037ULL ^ seed;
    for (const char c : room) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}
}  // namespace

// Start-up shared by the controllers. `createPlayer` is called only in the waiting room, and only
// if a spawn point exists there; in the match scene this function creates no player. It sets
// `isWait`, which callers read afterwards.
void MatchController::FirstRun(std::string_view matchScene,
                               const std::function<void(const glm::vec3&)>& createPlayer) {
    isWait = world().activeScene() != matchScene;
    characterIndex = keys::ChosenCharacter(world().settings());
    if (isWait && !waitEnemyCreatPos.empty()) {
        const cf::Ref<cf::GameObject>* at = nullptr;
        if (const auto& net = Net(world()); net.InRoom() && net.client().Room()) {
            // Programs started with one seed would draw alike, or apart by whatever else each
            // has drawn before: in a room the draw is the room's own, made from its name and
            // the seed, and each player stands its actor number of places past it, so that
            // players never share a point while the scene has enough of them.
            cf::Random roomDraw(RoomDrawSeed(world().options().seed, net.client().Room()->name));
            const auto n = waitEnemyCreatPos.size();
            // Actor numbers below 1 are treated as 1, so the subtraction cannot wrap around in the
            // unsigned type. With five points and a room draw of 3, actor 1 gets index 3, actor 2
            // gets 4 and actor 3 wraps to 0.
            const auto actor = static_cast<std::size_t>(std::max(1, net.client().LocalActor()) - 1);
            at = &waitEnemyCreatPos[(roomDraw.PickIndex(n) + actor % n) % n];
        } else {
            at = world().random().Pick(waitEnemyCreatPos);
        }
        if (at && *at) createPlayer((*at)->transform().position());
    }
    if (!isWait) {
        // The in-plane quality until the landing switches back to the on-ground one.
        if (auto* lod = LODManager::Instance()) lod->CloseLOD();
        // The circle appears with the first landing. Another participant's landing may
        // already have reached this client before its first frame; that one stands.
        if (duQuan && !isBegin) duQuan->Hide();
    }
    // Passing the field to its own setter changes no value; it brings the HUD text into line with
    // the count at the start.
    AliveCount(aliveCount);
    if (auto* hud = MatchHudPanel::Instance()) hud->SetKillText("0");
}

// A true result tells the caller to stop before it creates a player. `how` is used only to name
// the ignored request in the log.
bool MatchController::AlreadyLeft(std::string_view how) {
    if (!isLeave) return false;
    // The jump button comes back over every land area on the route; a second player of
    // this participant would be a second controlling copy.
    world().Log("match").debug("{} ignored: the local player has already left the plane", how);
    return true;
}

// ---------------------------------------------------------------- online

void OnlineControlSyem::OnCreate() {
    LinkMatchToHud(world());
    view_ = GetComponent<NetworkView>();
    isLeave = isFly = false;
    if (poisonAlarm) poisonAlarm->Hide();
    // This hands the bots the addresses of this controller's own members, such as `triggerID` and
    // `dropItem`, so later changes here are seen there without another call, and the links are
    // valid only as long as this object lives.
    LinkMatchToBots(*this);
}

NetworkView* OnlineControlSyem::View() {
    // The lookup is repeated whenever the cached reference is empty, so a view that was not found
    // in OnCreate can still be picked up later. The result may be null, which IsMine reports as
    // not owned.
    if (!view_) view_ = GetComponent<NetworkView>();
    return view_.get();
}

bool OnlineControlSyem::IsMine() {
    const NetworkView* v = View();
    return v && v->IsMine();
}

bool OnlineControlSyem::IsMasterClient() const { return Net(world()).IsMasterClient(); }

void OnlineControlSyem::TellHost(std::int32_t code) {
    // On platforms other than Android the code is dropped without a message.
    if (!world().Service<cf::Device>().isAndroid()) return;
    world().Service<cf::HostBridge>().SendInt(kHostEventMethod, code);
}

void OnlineControlSyem::OnStart() {
    auto* hud = MatchHudPanel::Instance();
    if (world().activeScene() == kOnlineMatchScene) {
        isWait = false;
        if (playerConvas) playerConvas->Hide();
        if (bombCanvas) bombCanvas->Hide();
        if (hud) hud->SetWaitTimeOff();
        if (!duQuanPos.empty())
            randomDuQuan = static_cast<std::int32_t>(world().random().PickIndex(duQuanPos.size()));
        if (IsMasterClient()) {
            // With no circle centres the conditional yields an empty reference, and binding it to
            // a const reference keeps that temporary alive for the test below. Every client draws
            // an index, but only the master looks up the zone and sends its choice.
            const auto& centre = duQuanPos.empty() ? cf::Ref<cf::GameObject>() : duQuanPos[static_cast<std::size_t>(randomDuQuan)];
            if (centre) ZoneOf(*centre, triggerID);
            if (auto* relay = GameControlReceiver::_instance()) relay->SendDuQuan(randomDuQuan);
        }
    }
    // This has to come before the `isWait` test below, since FirstRun sets the flag from the
    // active scene. The callback runs inside the call, so capturing `this` does not outlive it.
    FirstRun(kOnlineMatchScene, [this](const glm::vec3& at) { CreateLocalPlayer(at); });
    audioManager_ = world().Find("AudioManager");
    mainAudio_ = GetComponent<cf::AudioSource>();
    poisonAudio_ = poisonAlarm ? poisonAlarm->GetComponent<cf::AudioSource>() : nullptr;
    if (isWait) {
        CallLater<&OnlineControlSyem::CreatEnemy>(3);
        if (hud) hud->SetWaitTimeCount(cf::FormatTwoDigits(waitSeconds));
        BackgroundLoad();
    }
    TellHost(isWait ? kOptionSceneCode : kGameSceneCode);
}

void OnlineControlSyem::OnFrame() {
    if (isWait) {
        WaitingRoomStep();
        return;
    }
    const float dt = world().time().deltaTime;
    // The match timers stand still until the match has begun, while the wave and plane steps below
    // run regardless. The first wave is set up as long as `DuQuanWave` is still 0.
    if (isBegin) {
        gameTimer += dt;
        reportTimer += dt;
        bombTimer += dt;
        if (DuQuanWave == 0) SetUpFirstWave();
    }
    WaveStep();
    PlaneStep();
    // Clients in a room that are not the master stop here, so that bombs, supplies and the win
    // check are decided once. Without a room the function continues on any client, as there is no
    // master to wait for.
    if (!IsMasterClient() && Net(world()).InRoom()) return;
    ParatrooperTimer();
    // Way points are pruned on every fifth frame only, which spreads the cost.
    if (world().time().frameCount % 5 == 0) PruneWayPoints();
    AirstrikeStep();
    // The canvas test limits the remote call to the time the bomb display is up: a count that
    // stays at the limit sends nothing once the canvas is hidden.
    if (bombCreatCount >= bombCount && bombCanvas && bombCanvas->activeSelf())
        RPCSender::CallRPC<&OnlineControlSyem::BombClear>(View(), *this, RpcTargets::All);
    SupplyDropStep();
    WinCheck();
    if (plane && world().time().time >= nextPlanePos_) {
        // The next time is counted from this frame, not from the planned moment. A send due at
        // 10.0 that happens at 10.02 makes the next one due at 10.52, so a long frame is never
        // followed by a burst.
        nextPlanePos_ = world().time().time + kPlanePosGap;
        if (auto* relay = GameControlReceiver::_instance()) relay->SendPlanePos(plane->transform().position());
    }
}

// Creates the player through the network layer, naming the resource by a fixed prefix and the leaf
// name of the chosen template's path. Returns null, after a warning, when the controller has no
// player templates.
cf::GameObject* OnlineControlSyem::CreateLocalPlayer(const glm::vec3& at) {
    const cf::TemplateRef* prefab = ChosenPrefab();
    if (!prefab) {
        world().Log("match").warn("no player templates on {}", gameObject().path());
        return nullptr;
    }
    // The player takes up the camera and raises its look point while it is created.
    return Net(world()).Instantiate(std::string(kPlayerPrefabPath) + LeafName(prefab->path), at, glm::quat(1, 0, 0, 0));
}

void OnlineControlSyem::Describe(cf::TypeBuilder<OnlineControlSyem>& t) {
    // Links this type to the shared one, so the fields registered by MatchController::Describe
    // need not be listed again here.
    t.Base<MatchController>();
    CF_FIELD(t, enemyPrefabs);
    CF_FIELD(t, enemyDeathPrefabs);
    CF_FIELD(t, downPlayerPrefabs);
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
    CF_FIELD(t, poisonAlarm);
    CF_FIELD(t, bombCanvas);
    CF_FIELD(t, waitSeconds);
    CF_FIELD(t, Wave1Time);
    CF_FIELD(t, Wave2Time);
    CF_FIELD(t, Wave3Time);
    CF_FIELD(t, Wave4Time);
    CF_FIELD(t, Wave1Alive);
    CF_FIELD(t, Wave2Alive);
    CF_FIELD(t, Wave3Alive);
    CF_FIELD(t, Wave4Alive);
    CF_FIELD(t, Wave1ScaleTime);
    CF_FIELD(t, Wave2ScaleTime);
    CF_FIELD(t, Wave3ScaleTime);
    CF_FIELD(t, Wave4ScaleTime);
    CF_FIELD(t, Wave1Speed);
    CF_FIELD(t, Wave2Speed);
    CF_FIELD(t, Wave3Speed);
    CF_FIELD(t, Wave4Speed);
    CF_FIELD(t, Wave1MoveSpeed);
    CF_FIELD(t, Wave2MoveSpeed);
    CF_FIELD(t, Wave3MoveSpeed);
    CF_FIELD(t, Wave4MoveSpeed);
    CF_FIELD(t, DuQuanWave);
    CF_FIELD(t, _1Done);
    CF_FIELD(t, _2Done);
    CF_FIELD(t, _3Done);
    CF_FIELD(t, SinceLoadSceneTimer);
    CF_FIELD(t, poisonState);
    CF_FIELD(t, poisonTextOn);
    CF_FIELD(t, SoundSpeed);
    CF_FIELD(t, paraDistance);
    CF_FIELD(t, waitTimer);
    CF_FIELD(t, randomDuQuan);
    CF_FIELD(t, plane);
    CF_FIELD(t, left);
    CF_FIELD(t, right);
    CF_FIELD(t, canLeave);
    CF_FIELD(t, triggerID);
    CF_FIELD(t, downTimer);
    CF_FIELD(t, downPosIndex);
    CF_FIELD(t, planeCreateAILimit);
    CF_FIELD(t, useBombPos);
    CF_FIELD(t, useParadropPos);
    CF_FIELD(t, bombIndex);
    CF_FIELD(t, bombReady);
    CF_FIELD(t, canBomb);
    CF_FIELD(t, bombTimer);
    CF_FIELD(t, bombTime);
    CF_FIELD(t, bombCreatTime);
    CF_FIELD(t, bombCreatCount);
    CF_FIELD(t, playerObjList);
    CF_FIELD(t, deathAIObjList);
    CF_FIELD(t, spectating);
    CF_FIELD(t, HurtTargetName);
    CF_FIELD(t, reportTimer);
    CF_FIELD(t, isReport);
    CF_FIELD(t, temp);
    CF_FIELD(t, isPause);
    CF_METHOD(t, CreatEnemy);
    CF_METHOD(t, JumpFromPlane);
    CF_METHOD(t, ClaimRewardAndExit);
    CF_METHOD(t, ClaimRewardAndReplay);
    CF_METHOD(t, QuitMatch);
    CF_METHOD(t, PauseButton);
    CF_METHOD(t, ContinueButton);
    CF_METHOD(t, DoubleRewardVideoButton);
    CF_HOST_METHOD(t, AndroidVideoReward);
    // The methods below are the receiving side of remote calls. BombClear, for example, is called
    // by the master in OnFrame with All as its target and so has to be registered on every client.
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetWaitTime);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetAIActive);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetBegin);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetSafeAreaPos);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetSpeed);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SendDownPosIndex);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetBombUIOn);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, CreateBomb);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, BombClear);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, SetAliveCount);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, ReportDeathInfo);
    GAME_RPC_RECEIVER(t, OnlineControlSyem, RandomReportDeathInfo);
}

void MatchEvent::Raise() {
    // A handler may add another while the event runs; that one waits for the next raise.
    const std::size_t n = handlers_.size();
    // Handlers are run by index up to the count taken beforehand. A watched handler whose owner
    // has gone is skipped; one that is not watched runs every time.
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = handlers_[i];
        if (e.watched && e.owner.expired()) continue;
        e.handler();
    }
    // Removal waits until the loop is over, because erasing during it would shift later handlers
    // down and one of them would be missed.
    std::erase_if(handlers_, [](const Entry& e) { return e.watched && e.owner.expired(); });
}

}  // namespace game
