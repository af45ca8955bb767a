#pragma once
// Offline bot spawning. A zone (`EnemyCreatTriggerOffline`) is a trigger volume with spawn
// points and a patrol group: it creates bots when the player has landed in it and the alive
// count passes a band, refills the one final-fight zone the match names, and removes its
// bots when the player leaves. A falling body (`DownCreatOffline`) from the plane glides on
// a mount to its landing point and becomes a bot there if the zone it landed in holds the
// player.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace cf {
class Collider;
}

namespace game {

class DownCreatOffline;

class EnemyCreatTriggerOffline : public cf::Component {
public:
    std::int32_t triggerID = 0;
    std::vector<cf::Ref<cf::GameObject>> enemyCreatPos;  // its active descendants, `path` hidden
    cf::Ref<cf::GameObject> path;                        // shown only while the player is here
    std::vector<cf::Ref<cf::GameObject>> enemyList;      // the bots it made
    bool normalEnter = false;       // the player came in with more than 9 alive and is here
    bool isEnter = false;           // the player is in the final-fight zone
    bool isCreat = false;           // the final fight's spawn on entering ran
    bool aliveCountCreate = false;  // a band spawned and waits to be re-armed
    bool hasCreated = false;
    cf::Ref<DownCreatOffline> downCreat;

    using InvokeAction = void (EnemyCreatTriggerOffline::*)();
    void DoInvokeRepeating(InvokeAction T, float WaitSec, float RepeatingSec);
    void CheckAICreate();
    cf::Step CreatWait();
    void CreatEnemy();
    void EnemyOff();
    void CheckAIInTrigger();
    cf::Step DownCreat();
    // Hands a new bot the zone's patrol points and lists it here and in the match.
    void Adopt(cf::GameObject& bot);

    void OnCreate();
    void OnTriggerEnter(cf::Collider& other);
    void OnTriggerExit(cf::Collider& other);
    static void Describe(cf::TypeBuilder<EnemyCreatTriggerOffline>& t);

private:
    bool FinalZone() const;
    bool PlayerLanded(const cf::Collider& other) const;
    void ShowPath(bool on);
};

class DownCreatOffline : public cf::Component {
public:
    std::int32_t index = 0;       // in the controller's downPlayerPrefabs and enemyPrefabs
    cf::Ref<cf::GameObject> moveTo;  // the landing point
    cf::Ref<EnemyCreatTriggerOffline> enemyCreatTriggerOffline;  // the last zone it entered
    cf::Ref<cf::GameObject> parachuteTemp;  // the mount it rides
    bool hasParachute = false;
    bool isDestory = false;
    float disToMove = 0;
    glm::vec3 MoveToV3{0};
    float speed = 0;
    // Scene values kept on the body; its glide does not read them.
    cf::TemplateRef parachute;
    cf::AssetRef<cf::MaterialAsset> parachuteMaterial;
    bool downCreated = false;
    float downFlyTimer = 0;

    static constexpr float kGlideSeconds = 21;
    static constexpr int kMountLayer = 17;

    void HideMeshObj();
    void OnCreate();
    // The glide's set-up runs at its first frame, after its creator set index and moveTo.
    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<DownCreatOffline>& t);

private:
    void Mount();
    void Land();
};

}  // namespace game
