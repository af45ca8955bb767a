#pragma once
// The base of the online bot: identity, health, poison and flag fields, the ownership test
// and the guarded move. Only the copy that owns the bot (the master, or the single phone
// without a room) thinks and walks; every copy applies the remote calls.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/sound/sound.h"
#include "game/online/net.h"

namespace game {

class AIAnim;
class CharacterTargetList;

inline constexpr std::int32_t kDeathByPoison = 4;

class AIBase : public cf::Component {
public:
    // --- identity and health
    std::int32_t ModelID = 0;  // the death body in the match's `enemyDeathPrefabs`
    std::int32_t HP = 100;
    std::int32_t MaxHP = 100;
    std::int32_t poisonGasCount = 0;
    std::int32_t AIModelIndex = 0;
    std::int32_t AIMaskIndex = -1;
    std::string AIID;     // the bot's display name, unique among the names in use
    std::string enemyID;  // the last attacker's name
    bool isInjuredEsc = false;
    std::int32_t deathReason = 0;  // kDeathByPoison for the poison tick

    // --- parts of the bot
    cf::Ref<cf::AudioSource> audioSource;
    cf::Ref<cf::NavMeshAgent> nav;
    cf::Ref<AIAnim> aiAnim;
    cf::Ref<CharacterTargetList> cTargetsList;
    cf::Ref<NetworkView> view;

    float oriSpeed() const { return oriSpeed_; }
    void oriSpeed(float v) { oriSpeed_ = v; }
    bool IsBornOnPlain() const { return isBornOnPlain_; }
    void IsBornOnPlain(bool v) { isBornOnPlain_ = v; }
    bool IsSail() const { return isSail_; }
    void IsSail(bool v) { isSail_ = v; }
    bool IsEscapeToSafe() const { return isEscapeToSafe_; }
    void IsEscapeToSafe(bool v) { isEscapeToSafe_ = v; }
    bool NoBoatToEsc() const { return noBoatToEsc_; }
    void NoBoatToEsc(bool v) { noBoatToEsc_ = v; }

    // True without a room; in a room, whether this client controls the bot's view.
    bool IsMine() const;
    bool IsPoisoning() const { return poisonGasCount > 0; }
    // Owner only, agent enabled: un-stops the agent, walks to the point and runs.
    void SetDestination(const glm::vec3& TargetPos);
    // Whether the agent's destination is that point: the point last asked for, which the
    // agent keeps as its destination while its path leads there.
    bool HeadsFor(const glm::vec3& point) const;

    static void Describe(cf::TypeBuilder<AIBase>& t);

protected:
    AIBase() = default;
    // Looks up the parts that are not set yet.
    void FetchParts();

private:
    glm::vec3 asked_{0};
    bool hasAsked_ = false;
    float oriSpeed_ = 0;
    bool isBornOnPlain_ = false;
    bool isSail_ = false, isEscapeToSafe_ = false, noBoatToEsc_ = false;
};

}  // namespace game
