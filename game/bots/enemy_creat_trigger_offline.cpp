/*
 * Keeps an offline zone stocked with bots while the player is in it, and flies falling bodies down
 * to become bots there. The trigger callbacks record the player's presence in normalEnter and
 * isEnter; a check repeated twice a second combines these with the alive count and starts
 * CreatWait, which leads to CreatEnemy. New bots pass through Adopt, which enters them in the
 * zone's list and the controller's list, and EnemyOff takes them out of both. A falling body
 * learns its zone from OnTriggerEnter, rides a mount to its point, and Land hands the new bot to
 * that zone if the player is there.
 */
#include "game/bots/enemy_creat_trigger_offline.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/bots/ai_path.h"
#include "game/bots/enemy.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/poison_circle.h"
#include "game/online/net.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/summon_data.h"

namespace game {

namespace {

constexpr float kCheckEvery = 0.5f;
constexpr float kCreateDelay = 0.5f;
constexpr float kFinalFight = 9;     // at or below: the final fight, and leaving keeps the bots
constexpr float kLastFight = 5;      // the final zone's second refill limit
constexpr float kArrived = 1;        // a falling body lands this near its point

// True for a reference whose object no longer exists; used to purge a list before its size or
// emptiness is tested.
bool Gone(const cf::Ref<cf::GameObject>& o) { return !o; }

// Matches by object address and returns the list's end when the object is not in it.
std::vector<cf::Ref<cf::GameObject>>::iterator Find(std::vector<cf::Ref<cf::GameObject>>& list, const cf::GameObject& o) {
    return std::find_if(list.begin(), list.end(), [&o](const cf::Ref<cf::GameObject>& r) { return r.get() == &o; });
}

}  // namespace

void EnemyCreatTriggerOffline::OnCreate() {
    // Hidden before the walk, which takes active descendants: a path placed under the zone would
    // otherwise add its objects as spawn points.
    ShowPath(false);
    enemyCreatPos.clear();
    gameObject().Walk(
        [this](cf::GameObject& o) {
            if (&o != &gameObject()) enemyCreatPos.emplace_back(&o);
        },
        true);
    DoInvokeRepeating(&EnemyCreatTriggerOffline::CheckAICreate, 0, kCheckEvery);
}

void EnemyCreatTriggerOffline::DoInvokeRepeating(InvokeAction T, float WaitSec, float RepeatingSec) {
    if (T == &EnemyCreatTriggerOffline::CheckAICreate)
        CallRepeating<&EnemyCreatTriggerOffline::CheckAICreate>(WaitSec, RepeatingSec);
    else if (T == &EnemyCreatTriggerOffline::CheckAIInTrigger)
        CallRepeating<&EnemyCreatTriggerOffline::CheckAIInTrigger>(WaitSec, RepeatingSec);
}

void EnemyCreatTriggerOffline::ShowPath(bool on) {
    if (path) path->SetActive(on);
}

bool EnemyCreatTriggerOffline::FinalZone() const {
    auto* control = OfflineMatchController::Instance();
    // The controller holds its zone number as a float, hence the cast. Without a controller no
    // zone is final.
    return control && static_cast<float>(triggerID) == control->triggerID;
}

bool EnemyCreatTriggerOffline::PlayerLanded(const cf::Collider& other) const {
    // The collider may sit on a child of the player, so the component is looked up through the
    // parents. A set parachuteTemp means the player is still on the mount.
    const auto* player = other.gameObject().GetComponentInParent<PlayerMoveControlOffline>();
    return player && !player->parachuteTemp;
}

void EnemyCreatTriggerOffline::CheckAICreate() {
    auto* control = OfflineMatchController::Instance();
    if (!control) return;
    // Purged first because the bands below spawn when the zone's list is empty; dead bots would
    // otherwise block them.
    std::erase_if(enemyList, Gone);
    const float A = control->AliveCount();
    // Bands 70 and 50 spawn once per arming and are re-armed below them; band 25 once a match.
    const auto band = [&](float from, float to, float rearmFrom) {
        // The latch is set when a spawn really starts. If the zone still has bots, the band stays
        // open and a later check inside the same range can use it.
        if (A > from && A <= to && !aliveCountCreate && normalEnter) {
            if (enemyList.empty()) {
                StartStep(CreatWait());
                aliveCountCreate = true;
            }
        } else if (A > rearmFrom && A <= from && aliveCountCreate) {
            aliveCountCreate = false;
        }
    };
    // Spawns at 66 to 70 alive and re-arms at 51 to 65; the next call spawns at 46 to 50 and
    // re-arms at 41 to 45. Both calls and the band below share one latch, so a count that jumps
    // over a re-arm range leaves it set.
    band(65, 70, 50);
    band(45, 50, 40);
    if (A > 15 && A <= 25 && !aliveCountCreate && normalEnter && enemyList.empty()) {
        StartStep(CreatWait());
        aliveCountCreate = true;
    }
    // At 5 or fewer both limits may start a spawn in the same pass.
    for (float limit : {kFinalFight, kLastFight}) {
        // isCreat is not tested, so the final zone is refilled whenever its list is found empty.
        if (A <= limit && isEnter && FinalZone() && enemyList.empty()) {
            ShowPath(true);
            StartStep(CreatWait());
            isCreat = true;
        }
    }
    if (A > 10 && A <= 15) CheckAIInTrigger();
}

cf::Step EnemyCreatTriggerOffline::CreatWait() {
    co_await cf::Wait(kCreateDelay);
    CreatEnemy();
}

// Fills the spawn points that lie inside the poison circle, up to the match limit. The conditions
// are checked here and not by the caller, since the match may have changed during the delay.
void EnemyCreatTriggerOffline::CreatEnemy() {
    auto* control = OfflineMatchController::Instance();
    auto* circle = DuQuanTrigger::Instance();
    if (!control || !circle || control->enemyPrefabs.empty()) return;
    const float A = control->AliveCount();
    const glm::vec3 centre = circle->transform().position();
    const float radius = circle->duQuanRadius();
    int made = 0;
    for (const auto& spot : enemyCreatPos) {
        if (!spot || glm::distance(spot->transform().position(), centre) > radius) continue;
        // The match list is purged for each point, so bots that have vanished free their places.
        std::erase_if(control->enemyList, Gone);
        // One of the living is left for the player. With 5 alive and 3 bots listed, 3 < 4 allows
        // one more; then 4 < 4 fails and the remaining points are skipped.
        if (!(static_cast<float>(control->enemyList.size()) < A - 1)) continue;
        const auto& prefabs = control->enemyPrefabs;
        const cf::TemplateRef& pick =
            prefabs[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(prefabs.size())))];
        // An unusable template costs the point its bot in this pass; no other template is drawn
        // for it.
        if (pick.empty() || !world().HasTemplate(pick.path)) continue;
        cf::GameObject& bot = world().Instantiate(pick.path, spot->transform().position(), glm::quat(1, 0, 0, 0));
        if (auto* enemy = bot.GetComponent<Enemy>()) enemy->SetWeaponOnActive(false);
        Adopt(bot);
        ++made;
    }
    world().Log("bots").info("zone {} creates {} bots at {} alive", triggerID, made, A);
}

// Gives the bot the zone's patrol paths and enters it in both lists. The zone's list drives
// refills and removal, the controller's list the match-wide limit, so a bot created for a zone has
// to come through here.
void EnemyCreatTriggerOffline::Adopt(cf::GameObject& bot) {
    auto* enemy = bot.GetComponent<Enemy>();
    const auto* group = path ? path->GetComponent<Paths>() : nullptr;
    if (enemy && group)
        for (const auto& p : group->m_Paths) enemy->m_Paths.push_back(p);
    enemyList.emplace_back(&bot);
    if (auto* control = OfflineMatchController::Instance()) control->enemyList.emplace_back(&bot);
}

// The zone's bots go without a death: no report, no alive-count change, no crate.
void EnemyCreatTriggerOffline::EnemyOff() {
    auto* control = OfflineMatchController::Instance();
    if (!enemyList.empty()) world().Log("bots").info("zone {} removes its {} bots", triggerID, enemyList.size());
    for (const auto& bot : enemyList) {
        if (!bot) continue;
        if (control) {
            // Taken out of the match list at once, so the limit in CreatEnemy no longer counts the
            // bot.
            if (auto it = Find(control->enemyList, *bot); it != control->enemyList.end()) control->enemyList.erase(it);
        }
        world().Destroy(*bot);
    }
    enemyList.clear();
}

void EnemyCreatTriggerOffline::CheckAIInTrigger() {
    auto& net = Net(world());
    // Needs a room and the master client role, so outside a room this check removes nothing.
    // Leaving the zone calls EnemyOff directly and does not depend on it.
    if (net.InRoom() && net.IsMasterClient() && !normalEnter && !enemyList.empty()) EnemyOff();
}

// Waits for a falling body to finish, then creates a bot at its landing point and adopts it.
cf::Step EnemyCreatTriggerOffline::DownCreat() {
    if (!downCreat) co_return;
    downCreat->downCreated = true;
    // The index, the landing point and the body are copied before the wait: the body may be gone
    // afterwards, and downCreat may refer to another one.
    const std::int32_t index = downCreat->index;
    cf::Ref<cf::GameObject> landing = downCreat->moveTo;
    cf::Ref<DownCreatOffline> body = downCreat;
    co_await cf::Until([body] { return !body || body->isDestory; });
    auto* control = OfflineMatchController::Instance();
    // The index is checked after the wait, against the template list as it is at that moment.
    if (!control || !landing || index < 0 || static_cast<std::size_t>(index) >= control->enemyPrefabs.size()) co_return;
    const cf::TemplateRef& pick = control->enemyPrefabs[static_cast<std::size_t>(index)];
    if (pick.empty() || !world().HasTemplate(pick.path)) co_return;
    cf::GameObject& bot = world().Instantiate(pick.path, landing->transform().position(), glm::quat(1, 0, 0, 0));
    if (auto* enemy = bot.GetComponent<Enemy>()) enemy->SetWeaponOnActive(true);
    hasCreated = false;
    Adopt(bot);
}

void EnemyCreatTriggerOffline::OnTriggerEnter(cf::Collider& other) {
    // Done before the tag test, because a falling body does not need the player's tag. A body that
    // crosses several zones keeps the one it entered last.
    if (auto* falling = other.gameObject().GetComponent<DownCreatOffline>()) falling->enemyCreatTriggerOffline = this;
    auto* control = OfflineMatchController::Instance();
    if (!control || !other.gameObject().CompareTag("PlayerTrigger")) return;
    const float A = control->AliveCount();
    const bool finalZone = FinalZone();
    if (A > kFinalFight) {
        ShowPath(true);
        normalEnter = true;
        // A player still on its mount starts nothing here; the bands still apply later.
        if (PlayerLanded(other)) StartStep(CreatWait());
    }
    // Recorded at any alive count, so a player who entered early is already known to the check
    // when the final fight begins.
    if (finalZone) isEnter = true;
    if (A <= kFinalFight && finalZone && !isCreat) {
        ShowPath(true);
        if (PlayerLanded(other)) StartStep(CreatWait());
        // Set even if the player is still on the mount. The repeated check then starts the spawn,
        // since it looks at isEnter and the empty list.
        isCreat = true;
    }
}

void EnemyCreatTriggerOffline::OnTriggerExit(cf::Collider& other) {
    auto* control = OfflineMatchController::Instance();
    if (!control || !other.gameObject().CompareTag("PlayerTrigger")) return;
    const bool finalZone = FinalZone();
    // The final-fight zone keeps its bots at 9 or fewer alive.
    if (!finalZone || control->aliveCount > kFinalFight) {
        EnemyOff();
        ShowPath(false);
        normalEnter = false;
    }
    if (finalZone) isEnter = false;
}

void EnemyCreatTriggerOffline::Describe(cf::TypeBuilder<EnemyCreatTriggerOffline>& t) {
    CF_FIELD(t, triggerID);
    CF_FIELD(t, enemyCreatPos);
    CF_FIELD(t, path);
    CF_FIELD(t, enemyList);
    CF_FIELD(t, normalEnter);
    CF_FIELD(t, isEnter);
    CF_FIELD(t, isCreat);
    CF_FIELD(t, aliveCountCreate);
    CF_FIELD(t, hasCreated);
    CF_FIELD(t, downCreat);
    CF_METHOD(t, CheckAICreate);
    CF_METHOD(t, CreatEnemy);
    CF_METHOD(t, EnemyOff);
    CF_METHOD(t, CheckAIInTrigger);
}

// ---------------------------------------------------------------- the falling body

namespace {
void DropOffline(cf::GameObject& body, cf::GameObject& moveTo, int index) {
    // Has to run before the body's OnStart, which reads moveTo to work out the glide. A body
    // without the component is left alone.
    if (auto* down = body.GetComponent<DownCreatOffline>()) {
        down->index = index;
        down->moveTo = &moveTo;
    }
}
}  // namespace

// The controller reaches a body it drops through the match's links, which the first body
// sets while it is created.
void DownCreatOffline::OnCreate() { world().Service<MatchLinks>().dropOffline = &DropOffline; }

void DownCreatOffline::OnStart() {
    transform().SetLocalScale(glm::vec3(1));
    if (auto* capsule = GetComponent<cf::CapsuleCollider>()) capsule->SetEnabled(true);
    if (!moveTo) return;
    MoveToV3 = moveTo->transform().position();
    disToMove = glm::distance(transform().position(), MoveToV3);
    // Speed follows from the distance, so near and far bodies both glide for kGlideSeconds: twice
    // the distance gives twice the speed.
    speed = disToMove / kGlideSeconds;
}

// The first call mounts the body unless it is already at its point; later calls move the mount,
// and the body follows as its child. Arrival is tested first, so a body that starts within 1 unit
// lands without a mount.
void DownCreatOffline::OnFrame() {
    cf::GameObject* mount = parachuteTemp.get();
    const glm::vec3 from = mount ? mount->transform().position() : transform().position();
    if (glm::distance(from, MoveToV3) <= kArrived) {
        Land();
        return;
    }
    if (!hasParachute) {
        Mount();
    } else if (mount) {
        const glm::vec3 here = transform().position();
        const glm::vec3 to = MoveToV3 - here;
        const float left = glm::length(to);
        const float step = speed * world().time().deltaTime;
        // The last step goes straight to the goal instead of past it: with 0.3 left and a step of
        // 0.5 the mount is put on the point. The test for zero also avoids dividing by it.
        mount->transform().SetPosition(left <= step || left <= 0 ? MoveToV3 : here + to / left * step);
    } else {
        // Reached when the mount was not created or has vanished; the body has nothing to carry it
        // and is removed without becoming a bot.
        world().Destroy(gameObject());
    }
}

void DownCreatOffline::Mount() {
    // Set before the checks so that mounting is tried once. If they fail, the next frame finds no
    // mount and destroys the body.
    hasParachute = true;
    auto* control = OfflineMatchController::Instance();
    if (!control || control->SummonPrefab.empty() || !world().HasTemplate(control->SummonPrefab.front().path)) return;
    cf::GameObject& mount = world().Instantiate(control->SummonPrefab.front().path, transform().position(), glm::quat(1, 0, 0, 0));
    parachuteTemp = &mount;
    auto* data = mount.GetComponent<SummonData>();
    if (data && data->AttachmentPoint) {
        // The body becomes a child of the attachment point, and the zero local position puts it
        // exactly there.
        gameObject().SetParent(data->AttachmentPoint.get());
        transform().SetLocalPosition(glm::vec3(0));
    }
    if (auto* body = gameObject().GetComponentInChildren<cf::Animator>(true)) {
        body->cullingMode = cf::AnimatorCullingMode::CullCompletely;
        body->SetTrigger("SummonFly");
    }
    if (auto* rb = mount.GetComponent<cf::Rigidbody>()) {
        // OnFrame places the mount itself; gravity would pull it off that line, and free rotation
        // would let contacts turn it.
        rb->SetUseGravity(false);
        rb->SetKinematic(false);
        rb->SetConstraints(cf::RigidbodyConstraints::FreezeRotation);
    }
    // Turned as the one position vector onto the other, both read from the world origin.
    mount.transform().SetRotation(cf::FromToRotation(mount.transform().position(), MoveToV3) * mount.transform().rotation());
    cf::Animator* ride = data && data->animator ? data->animator.get() : nullptr;
    if (ride) {
        ride->SetBool("Call", true);
        ride->cullingMode = cf::AnimatorCullingMode::CullCompletely;
    }
    mount.SetLayer(kMountLayer);
}

// Ends the flight in one of two ways: the body is replaced by a bot adopted by its zone, or it
// just disappears. Both ways remove the mount and the body.
void DownCreatOffline::Land() {
    auto* control = OfflineMatchController::Instance();
    if (cf::GameObject* mount = parachuteTemp.get()) {
        auto* data = mount->GetComponent<SummonData>();
        if (data && data->animator) data->animator->SetBool("Over", true);
        world().Destroy(*mount);
    }
    EnemyCreatTriggerOffline* zone = enemyCreatTriggerOffline.get();
    // The zone must still have the player in it, and isDestory must be unset so that a body yields
    // one bot here. The index is checked because it selects from the controller's list.
    if (zone && zone->normalEnter && !isDestory && control && moveTo && index >= 0 &&
        static_cast<std::size_t>(index) < control->enemyPrefabs.size()) {
        const cf::TemplateRef& pick = control->enemyPrefabs[static_cast<std::size_t>(index)];
        if (!pick.empty() && world().HasTemplate(pick.path)) {
            cf::GameObject& bot = world().Instantiate(pick.path, moveTo->transform().position(), glm::quat(1, 0, 0, 0));
            if (auto* enemy = bot.GetComponent<Enemy>()) enemy->SetWeaponOnActive(true);
            zone->Adopt(bot);
            // Tells a waiting DownCreat that the body is done, and keeps the vanish message below
            // from being logged.
            isDestory = true;
            world().Log("bots").info("a falling bot lands in zone {} and becomes a bot", zone->triggerID);
        }
    }
    if (!isDestory) world().Log("bots").debug("a falling bot lands where the player is not and vanishes");
    world().Destroy(gameObject());
}

void DownCreatOffline::HideMeshObj() {
    // Switches off the direct children, which hides what lies below them too; the body object
    // stays active, so its own components keep running.
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) gameObject().child(i)->SetActive(false);
}

void DownCreatOffline::Describe(cf::TypeBuilder<DownCreatOffline>& t) {
    CF_FIELD(t, index);
    CF_FIELD(t, moveTo);
    CF_FIELD(t, enemyCreatTriggerOffline);
    CF_FIELD(t, parachuteTemp);
    CF_FIELD(t, hasParachute);
    CF_FIELD(t, isDestory);
    CF_FIELD(t, disToMove);
    CF_FIELD(t, MoveToV3);
    CF_FIELD(t, speed);
    CF_FIELD(t, parachute);
    CF_FIELD(t, parachuteMaterial);
    CF_FIELD(t, downCreated);
    CF_FIELD(t, downFlyTimer);
    CF_METHOD(t, HideMeshObj);
}

}  // namespace game
