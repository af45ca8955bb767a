#pragma once
// The online zone marker: stands on a candidate position of the final poison circle, numbers
// its zone with `triggerID`, and holds the zone's spawn points (its active descendants).
// Its zone spawner creates or wakes bots by the match's alive count; no part of the match
// starts it.

#include <cstdint>
#include <vector>

#include "engine/core/world.h"

namespace game {

class EnemyCreatTrigger : public cf::Component, public cf::SingleInstance<EnemyCreatTrigger> {
public:
    // The marker created last: every online bot patrols its zone.
    static EnemyCreatTrigger* _instance() { return Instance(); }

    std::int32_t triggerID = 0;
    std::vector<cf::Ref<cf::GameObject>> playerObjs;
    std::vector<cf::Ref<cf::GameObject>> AIObjs;
    std::vector<cf::Ref<cf::GameObject>> enemyCreatPos;
    std::vector<cf::Ref<cf::GameObject>> boats;
    cf::Ref<cf::GameObject> path;
    bool isCreat = false;
    bool aliveCountCreate = false;
    bool isEnter = false;
    bool hasCreated = false, normalEnter = false;

    // A repeated delayed call of a method of this marker: first after WaitSec, then every
    // RepeatingSec.
    using InvokeAction = void (EnemyCreatTrigger::*)();
    void DoInvokeRepeating(InvokeAction T, float WaitSec, float RepeatingSec);
    void CheckAICreate();
    cf::Step CreatWait(bool IsAllPos);
    void CreatEnemy(bool IsAllPos);
    void CheckAIInTrigger();

    void OnCreate();
    static void Describe(cf::TypeBuilder<EnemyCreatTrigger>& t);
};

}  // namespace game
