/*
 * Decides whether this client may steer the bot, and remembers the last point asked of its agent.
 * SetDestination records the point and the agent's answer, and HeadsFor compares against them
 * later.
 */
#include "game/bots/ai_base.h"

#include "game/bots/ai_anim.h"
#include "game/bots/character_target_list.h"

namespace game {

bool AIBase::IsMine() const {
    if (!Net(world()).InRoom()) return true;
    // The component lookup covers a view not fetched yet; in a room, a bot without any view counts
    // as not ours.
    const NetworkView* v = view ? view.get() : GetComponent<NetworkView>();
    return v && v->ControlledLocally();
}

void AIBase::SetDestination(const glm::vec3& TargetPos) {
    if (!IsMine() || !nav || !nav->enabled()) return;
    nav->SetStopped(false);
    // A refused request clears the flag, so HeadsFor stays false although the point is still
    // stored.
    hasAsked_ = nav->SetDestination(TargetPos);
    asked_ = TargetPos;
    if (aiAnim) aiAnim->OnRunAnim(1);
}

bool AIBase::HeadsFor(const glm::vec3& point) const {
    // The match is exact, so a point that differs even slightly counts as a new destination.
    return nav && nav->enabled() && hasAsked_ && (nav->hasPath() || nav->pathPending()) && asked_ == point;
}

// Parts already set are kept, so repeated calls only fill gaps.
void AIBase::FetchParts() {
    if (!view) view = GetComponent<NetworkView>();
    if (!aiAnim) aiAnim = GetComponent<AIAnim>();
    if (!cTargetsList) cTargetsList = GetComponent<CharacterTargetList>();
    if (!nav) nav = GetComponent<cf::NavMeshAgent>();
}

void AIBase::Describe(cf::TypeBuilder<AIBase>& t) {
    CF_FIELD(t, ModelID);
    CF_FIELD(t, HP);
    CF_FIELD(t, MaxHP);
    CF_FIELD(t, poisonGasCount);
    CF_FIELD(t, AIModelIndex);
    CF_FIELD(t, AIMaskIndex);
    CF_FIELD(t, AIID);
    CF_FIELD(t, enemyID);
    CF_FIELD(t, isInjuredEsc);
    CF_FIELD(t, deathReason);
    CF_FIELD(t, audioSource);
    CF_FIELD(t, nav);
    CF_FIELD(t, aiAnim);
    CF_FIELD(t, cTargetsList);
    CF_FIELD(t, view);
    CF_PROPERTY(t, oriSpeed, float);
    CF_PROPERTY(t, IsBornOnPlain, bool);
    CF_PROPERTY(t, IsSail, bool);
    CF_PROPERTY(t, IsEscapeToSafe, bool);
    CF_PROPERTY(t, NoBoatToEsc, bool);
}

}  // namespace game
