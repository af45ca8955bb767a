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
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/online/net.h"
#include "engine/render/camera.h"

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
    // Fills the local participant's result panel.
    void (*endPanel)(cf::World& world) = nullptr;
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

    static void Describe(cf::TypeBuilder<MatchController>& t);

protected:
    MatchController() = default;
    // The chosen character's template, or the first one when the stored index has none.
    const cf::TemplateRef* ChosenPrefab() const;
    void AdvanceMatchClock();
    // True, and logged, when the local player has already jumped from the plane.
    bool AlreadyLeft(std::string_view how);
    // Both twins first run the same way; they differ in their match scene and in how they
    // create the local player.
    void FirstRun(std::string_view matchScene, const std::function<void(const glm::vec3&)>& createPlayer);
};

class OnlineControlSyem : public MatchController, public cf::SingleInstance<OnlineControlSyem> {
public:

    cf::Ref<PlayerMoveControl> playingCharacter;
    std::vector<cf::Ref<cf::GameObject>> playerObjList;
    std::vector<cf::TemplateRef> enemyDeathPrefabs;  // ragdolls, by the player's PrefabID
    // After the local player's death: watching the others, the killer first.
    bool spectating = false;
    std::string HurtTargetName;

    bool IsMine();
    bool IsMasterClient() const;
    NetworkView* View();

    void SendAliveCount();
    void JumpFromPlane();
    // Watches the killer, else a random other player; with one or none left, ends the match
    // for this client.
    void SetDeathViewCamera();
    void ExitGame();
    // Remote-call receivers.
    void SetAliveCount(float LeftAliveCount);
    void SetBegin(bool value);
    // The waiting room goes on to the match scene.
    void GoToMainScene();
    // Each client works out its own kill type from the names and shows the feed line.
    void ReportDeathInfo(std::string KillerName, std::string VictimName, std::int32_t KillType);
    // Sends a kill to every client's feed.
    void SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType);

    void OnCreate();
    void OnStart();
    void OnFrame() { AdvanceMatchClock(); }
    static void Describe(cf::TypeBuilder<OnlineControlSyem>& t);

private:
    cf::GameObject* CreateLocalPlayer(const glm::vec3& at);
    cf::Ref<NetworkView> view_;
};

class OfflineMatchController : public MatchController, public cf::SingleInstance<OfflineMatchController> {
public:
    cf::Ref<ShopShow> myHelmet;  // registered by the offline player's shop helmet model

    void StopMenu();

    void OnCreate();
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<OfflineMatchController>& t);

private:
    cf::GameObject* CreateLocalPlayer(const glm::vec3& at);
};

// The marker of the next safe zone; its first child is the visible marker.
class SafeArea : public cf::Component, public cf::SingleInstance<SafeArea> {
public:
    cf::Ref<cf::GameObject> centerPoint;
    cf::Ref<cf::GameObject> edgePoint;

    float SafeAreaRadius() const;
    float SafeAreaRadiusSqr() const;
    void ShowMarker();

    static void Describe(cf::TypeBuilder<SafeArea>& t) {
        CF_FIELD(t, centerPoint);
        CF_FIELD(t, edgePoint);
    }
};

}  // namespace game
