/*
 * Tells the participants when they cross the circle's rim, measures the circle and the next zone,
 * picks candidate centres and scrolls the wall's texture. Trigger enter and exit both end in
 * Crossed, which sorts the collider by tag and passes the crossing on through ParticipantLinks or
 * to the bot code. Radii are not stored but measured between two marker objects on each call, so
 * they follow any scaling of those markers. Candidate centres are tested with a ray down to the
 * ground before one is drawn at random.
 */
#include "game/match/poison_circle.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/core/world_environment.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/online/net.h"

namespace game {

namespace {
constexpr float kRayHeight = 250;
// A mask with one bit set, so the ray sees layer 15 and passes through everything else.
constexpr cf::LayerMask kGroundMask = 1u << 15;

float Distance(const cf::Ref<cf::GameObject>& a, const cf::Ref<cf::GameObject>& b) {
    // A missing marker gives a radius of 0, not an error.
    if (!a || !b) return 0;
    return glm::distance(a->transform().position(), b->transform().position());
}
}  // namespace

// ---------------------------------------------------------------- the circle

float DuQuanTrigger::duQuanRadius() const { return Distance(centerPoint, edgePoint); }

bool DuQuanTrigger::OnGround(const glm::vec3& candidate, bool terrainTest, glm::vec2* uv) {
    cf::RaycastHit hit;
    if (!cf::Physics(world()).Raycast(candidate + glm::vec3(0, kRayHeight, 0), glm::vec3(0, -1, 0), &hit,
                                      cf::kUnbounded, kGroundMask))
        return false;
    // Filled as soon as the ray hits, so the caller gets the coordinate even if the terrain test
    // then rejects the point.
    if (uv) *uv = hit.textureCoord;
    if (!terrainTest) return true;
    auto* terrain = TerrainManager::Instance();
    // Without a terrain manager no point passes the test, and RandomPos falls back to the circle's
    // own position.
    return terrain && terrain->HitPointIsWater(hit.textureCoord);
}

glm::vec3 DuQuanTrigger::RandomPos(std::int32_t index, std::int32_t end) {
    std::vector<glm::vec3> accepted;
    // The end is exclusive and cut to the list: with 20 candidates, a range of 17 to 23 tests 17,
    // 18 and 19. A negative start counts as 0.
    for (std::int32_t i = std::max(index, 0); i < end && i < static_cast<std::int32_t>(pos.size()); ++i) {
        const auto& p = pos[static_cast<std::size_t>(i)];
        if (!p) continue;
        const glm::vec3 at = p->transform().position();
        if (OnGround(at, true)) accepted.push_back(at);
    }
    if (accepted.empty()) return transform().position();
    return *world().random().Pick(accepted);
}

glm::vec3 DuQuanTrigger::RandomPos() {
    std::vector<glm::vec3> accepted;
    for (const auto& p : pos)
        if (p && OnGround(p->transform().position(), false)) accepted.push_back(p->transform().position());
    if (accepted.empty()) {
        world().Log("match").info("temp.Count=0");
        return transform().position();
    }
    world().Log("match").info("temp.Count>0");
    return *world().random().Pick(accepted);
}

// The two tags are tested independently. Players go through the link together with the current
// damage, while bots get the online flag instead.
void DuQuanTrigger::Crossed(cf::Collider& other, bool outside) {
    cf::GameObject& obj = other.gameObject();
    const bool online = Net(world()).InRoom();
    if (obj.CompareTag("PlayerTrigger")) {
        if (auto* links = world().FindService<ParticipantLinks>(); links && links->crossedPoison)
            links->crossedPoison(obj, outside, damage);
    }
    if (obj.CompareTag("Enemy")) {
        BotCrossedPoison(obj, online, outside);
    }
}

void DuQuanTrigger::Describe(cf::TypeBuilder<DuQuanTrigger>& t) {
    CF_FIELD(t, damage);
    CF_FIELD(t, centerPoint);
    CF_FIELD(t, edgePoint);
    CF_FIELD(t, pos);
    // RandomPos is overloaded, so the signature is needed to choose the one with the range.
    CF_METHOD_SIG(t, RandomPos, glm::vec3(std::int32_t, std::int32_t));
}

void DuQuanTriggerOffline::Crossed(cf::Collider& other, bool outside) {
    if (!other.gameObject().CompareTag("Player")) return;
    // The damage is handed over only on the way out. Coming back in passes -1 in its place.
    if (auto* links = world().FindService<ParticipantLinks>(); links && links->crossedPoison)
        links->crossedPoison(other.gameObject(), outside, outside ? damage : -1);
}

// ---------------------------------------------------------------- the wall

void DuWuWall::OnStart() {
    y = 0;
    // This is the shared material, so the scrolling shows on whatever else uses it.
    if (auto* r = GetComponent<cf::Renderer>()) duwuWall = r->sharedMaterial();
}

void DuWuWall::OnFrame() {
    // The offset keeps falling and is not wrapped: at speed 1 it stands at -2 after two seconds.
    y -= world().time().deltaTime * speed;
    if (duwuWall) duwuWall->SetMainTextureOffset({0, y});
}

// ---------------------------------------------------------------- safe area

float SafeArea::SafeAreaRadius() const { return std::sqrt(SafeAreaRadiusSqr()); }

// The squared form spares the root when distances are only compared. Markers 6 and 8 units apart
// on two axes give 100, and SafeAreaRadius gives 10.
float SafeArea::SafeAreaRadiusSqr() const {
    if (!centerPoint || !edgePoint) return 0;
    const glm::vec3 d = centerPoint->transform().position() - edgePoint->transform().position();
    return glm::dot(d, d);
}

void SafeArea::ShowMarker() {
    auto* marker = gameObject().child(0);
    // Does nothing when the marker is already visible, so repeated calls log a single line per
    // showing.
    if (!marker || marker->activeSelf()) return;
    marker->Show();
    world().Log("match").info("safe area shown at ({:.0f}, {:.0f}), radius {:.0f}", transform().position().x,
                              transform().position().z, SafeAreaRadius());
}

}  // namespace game
