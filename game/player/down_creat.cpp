#include "game/player/down_creat.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/math/rotation.h"
#include "engine/math/smoothing.h"
#include "engine/physics/rigidbody.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/match_names.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "game/player/bot_target.h"
#include "game/player/summon_data.h"

namespace game {

namespace {
constexpr std::string_view kMenuScene = "BeginScene";

// The master decides, and so does a phone that plays the online match without a room.
bool Decides(cf::World& world) {
    auto& net = Net(world);
    return !net.InRoom() || net.IsMasterClient();
}

// The master tells a body it has just made where it lands and what it becomes: its own copy
// at once, then every other copy.
void Route(cf::GameObject& paratrooper, const glm::vec3& moveTo, int index) {
    auto* body = paratrooper.GetComponent<DownCreat>();
    if (!body) return;
    body->moveTo = moveTo;
    body->index = index;
    if (auto* view = paratrooper.GetComponent<NetworkView>())
        RPCSender::CallRPC<&DownCreat::GetMoveToAndIndex>(view, *body, RpcTargets::All, moveTo, index);
}

cf::Animator* MountAnimator(cf::GameObject& mount) {
    if (auto* data = mount.GetComponent<SummonData>(); data && data->animator) return data->animator.get();
    if (auto* own = mount.GetComponent<cf::Animator>()) return own;
    cf::GameObject* first = mount.child(0);
    return first ? first->GetComponent<cf::Animator>() : nullptr;
}
}  // namespace

void DownCreat::GetMoveToAndIndex(glm::vec3 AIMoveTo, std::int32_t AIIndex) {
    moveTo = AIMoveTo;
    index = AIIndex;
}

void DownCreat::OnCreate() {
    world().Service<MatchLinks>().routeParatrooper = &Route;
    // The bodies also stand in the menu as figures.
    if (world().activeScene() == kMenuScene) SetEnabled(false);
}

void DownCreat::OnStart() {
    view = GetComponent<NetworkView>();
    transform().SetLocalScale(glm::vec3(1));
    disToMove = glm::distance(transform().position(), moveTo);
    t = world().random().Range(kMinGlide, kMaxGlide);
}

void DownCreat::OnFrame() {
    if (view && !view->IsMine()) return;
    const glm::vec3 from = parachuteTemp ? parachuteTemp->transform().position() : transform().position();
    if (glm::distance(from, moveTo) <= kLandingReach) {
        Land();
        return;
    }
    if (!hasParachute) TakeMount();
    if (!parachuteTemp) return;
    moveTimer += world().time().deltaTime;
    // The body hangs at the seat: the step is taken from there and the mount moves by it, so
    // the seat's height above the mount never adds to the glide.
    const glm::vec3 seat = transform().position();
    const glm::vec3 next = cf::MoveTowards(seat, moveTo, disToMove / t * world().time().deltaTime);
    parachuteTemp->transform().SetPosition(parachuteTemp->transform().position() + (next - seat));
    if (moveTimer >= kLongestGlide) parachuteTemp->transform().SetPosition(moveTo);
}

void DownCreat::Land() {
    isDestory = true;
    if (parachuteTemp) {
        if (auto* animator = MountAnimator(*parachuteTemp)) animator->SetBool("Over", true);
        // The body leaves the seat first: it is a room object, removed for the room below.
        gameObject().SetParent(nullptr);
        world().Destroy(*parachuteTemp);
        parachuteTemp = nullptr;
    }
    if (!Decides(world())) return;
    auto* control = OnlineControlSyem::Instance();
    auto& net = Net(world());
    if (control && index >= 0 && static_cast<std::size_t>(index) < control->enemyPrefabs.size()) {
        const std::string path = std::string(kBotPath) + LeafName(control->enemyPrefabs[static_cast<std::size_t>(index)].path);
        if (cf::GameObject* bot = net.Instantiate(path, moveTo, glm::quat(1, 0, 0, 0), true)) {
            if (auto* motor = bot->GetComponent<BotTarget>()) motor->SetWeaponOnActive(true);
            world().Log("bots").info("paratrooper {} landed at ({:.0f}, {:.0f}, {:.0f}) as {}", gameObject().name(), moveTo.x,
                                     moveTo.y, moveTo.z, bot->name());
        }
    } else {
        world().Log("bots").warn("paratrooper {} has no bot of kind {}", gameObject().name(), index);
    }
    net.Destroy(gameObject());
}

void DownCreat::TakeMount() {
    auto* control = OnlineControlSyem::Instance();
    if (!control || control->SummonPrefab.empty()) return;
    const auto& mounts = control->SummonPrefab;
    auto& random = world().random();
    std::size_t k = 0;
    if (random.Range(0, kStandardMountOdds + 1) == kStandardMountOdds && mounts.size() > 1)
        k = static_cast<std::size_t>(random.Range(1, static_cast<std::int32_t>(mounts.size())));
    if (mounts[k].empty() || !world().HasTemplate(mounts[k].path)) return;
    // A local mount: the body's own view carries the glide to the other clients.
    cf::GameObject& mount = world().Instantiate(mounts[k].path, transform().position(), glm::quat(1, 0, 0, 0));
    mount.SetName(mount.name() + std::to_string(control->downPosIndex));
    parachuteTemp = &mount;
    auto* data = mount.GetComponent<SummonData>();
    if (data && data->AttachmentPoint) {
        gameObject().SetParent(data->AttachmentPoint.get());
        transform().SetLocalPosition(glm::vec3(0));
    }
    CallLater<&DownCreat::AnimatorCull>(kCullAfter);
    if (auto* body = mount.GetComponent<cf::Rigidbody>()) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
        body->SetConstraints(cf::RigidbodyConstraints::FreezeRotation);
    }
    mount.transform().SetRotation(cf::FromToRotation(mount.transform().position(), moveTo));
    if (auto* animator = GetComponent<cf::Animator>()) animator->SetTrigger("SummonFly");
    if (auto* animator = MountAnimator(mount)) animator->SetBool("Call", true);
    // The mount's own flight control stays off: the body steers it.
    if (data) data->SetEnabled(false);
    hasParachute = true;
}

void DownCreat::AnimatorCull() {
    if (auto* animator = GetComponent<cf::Animator>()) animator->cullingMode = cf::AnimatorCullingMode::CullCompletely;
    if (parachuteTemp)
        if (auto* animator = MountAnimator(*parachuteTemp)) animator->cullingMode = cf::AnimatorCullingMode::CullCompletely;
}

void DownCreat::Describe(cf::TypeBuilder<DownCreat>& t) {
    CF_FIELD(t, index);
    CF_FIELD(t, moveTo);
    CF_FIELD(t, t);
    CF_FIELD(t, disToMove);
    CF_FIELD(t, moveTimer);
    CF_FIELD(t, parachuteTemp);
    CF_FIELD(t, hasParachute);
    CF_FIELD(t, isDestory);
    CF_FIELD(t, view);
    CF_METHOD(t, AnimatorCull);
    GAME_RPC_RECEIVER(t, DownCreat, GetMoveToAndIndex);
}

}  // namespace game
