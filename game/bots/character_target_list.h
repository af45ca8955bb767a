#pragma once
// An online bot's targets: the candidates it has seen, the one it attacks, its recent
// attackers (each dropped 3 s after it was added) and its last attacker (forgotten 30 s
// after the last hit that named it). Entries are weak: a destroyed object reads as none.

#include <vector>

#include "engine/core/world.h"

namespace game {

class CharacterTargetList : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> attackTargetList;
    std::vector<cf::Ref<cf::GameObject>> enemyTargetList;
    cf::Ref<cf::GameObject> enemyTarget;
    cf::Ref<cf::GameObject> attackTarget;
    float removeETargerTimer = 0;

    static constexpr float kRecentAttackerSeconds = 3;
    static constexpr float kForgetAttackerSeconds = 30;

    void AddAttackTargetList(cf::GameObject* target);
    void RemoveAttackTargerList(cf::GameObject* target);
    // Kept once; dropped by time only when added while the object is active.
    void AddEnemyTargetList(cf::GameObject* target);
    void SetEnemyTarget(cf::GameObject* EnemyTarget);
    bool HasAttackTarget(const cf::GameObject* target) const;
    // Empties both lists and both targets.
    void Clear();

    void OnFrame();
    static void Describe(cf::TypeBuilder<CharacterTargetList>& t);

private:
    cf::Step RemoveEnemyTargerList(cf::Ref<cf::GameObject> target);
};

}  // namespace game
