/*
 * Groups way points into zones and answers queries for a point to move to: a random one, the
 * nearest, one hidden from an enemy or one inside the safe area. A Paths group gathers the objects
 * below it, AIPath gathers the groups, and AIPath::OnStart then copies their points into one flat
 * list, so the groups must be filled by that time. Zone queries read the groups through zonePaths,
 * while the cover and nearest-point searches run over a flat list. AIWayPaths stands apart from
 * the registry and keeps a ring of points of its own, which it turns over time.
 */
#include "game/bots/ai_path.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/core/content.h"
#include "game/bots/bot_links.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"

namespace game {

void Paths::OnCreate() {
    m_Paths.clear();
    gameObject().Walk(
        [this](cf::GameObject& o) {
            if (&o != &gameObject()) m_Paths.emplace_back(&o);
        },
        true);
}

void Paths::Describe(cf::TypeBuilder<Paths>& t) {
    CF_FIELD(t, m_Paths);
    CF_FIELD(t, enemyCreatTrigger);
}

// ---------------------------------------------------------------- the registry

void AIPath::OnCreate() {
    zonePaths.clear();
    gameObject().Walk(
        [this](cf::GameObject& o) {
            if (auto* p = o.GetComponent<Paths>()) zonePaths.emplace_back(p);
        },
        true);
}

// Copies the points group by group in zone order. That order matters later: GetCoverPath returns
// the first match in paths, so it prefers the points of zone 1.
void AIPath::OnStart() {
    paths.clear();
    for (const auto& zone : zonePaths) {
        if (!zone) continue;
        for (const auto& p : zone->m_Paths)
            if (p) paths.push_back(p);
    }
}

// Turns a zone number into a list position: with four zones, 1 to 4 give positions 0 to 3, and 0
// or 5 give null.
Paths* AIPath::Zone(std::int32_t PathID) const {
    if (PathID < 1 || PathID > static_cast<std::int32_t>(zonePaths.size())) return nullptr;
    return zonePaths[static_cast<std::size_t>(PathID - 1)].get();
}

// The upper bound of Range is exclusive, so five points draw positions 0 to 4. The empty check
// keeps Range from being asked for an empty interval.
cf::GameObject* AIPath::RandomOf(const std::vector<cf::Ref<cf::GameObject>>& points) {
    if (points.empty()) return nullptr;
    return points[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(points.size())))].get();
}

cf::GameObject* AIPath::GetRandomPathInCurZone(std::int32_t PathID) {
    Paths* zone = Zone(PathID);
    if (!zone || zone->m_Paths.empty()) return nullptr;
    // Zones other than 1 ignore the safe area, and so does zone 1 while there is no safe area or
    // it has no centre point.
    if (PathID != 1) return RandomOf(zone->m_Paths);
    auto* safe = SafeArea::Instance();
    if (!safe || !safe->centerPoint) return RandomOf(zone->m_Paths);
    const glm::vec3 centre = safe->centerPoint->transform().position();
    const float radius = safe->SafeAreaRadius();
    // Draws are independent and may repeat a point. If one point in ten lies inside, all 30 draws
    // miss about 4 times in 100 (0.9 to the power 30), and the nearest-point search below decides.
    for (int i = 0; i < kSafeDraws; ++i) {
        cf::GameObject* p = RandomOf(zone->m_Paths);
        if (p && glm::distance(p->transform().position(), centre) < radius) return p;
    }
    // No point of the zone inside the safe area drawn: the nearest one ends the query.
    cf::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& p : zone->m_Paths) {
        if (!p) continue;
        const float d = glm::distance(p->transform().position(), centre);
        if (d < bestDistance) bestDistance = d, best = p.get();
    }
    return best;
}

// Compares with the zone id that the match publishes as a float. Without a live match or a
// published id the answer is false for every zone.
bool AIPath::IsInSafeZone(std::int32_t PathID) const {
    const auto& links = world().Service<BotMatchLinks>();
    return links.Live() && links.triggerID && static_cast<float>(PathID) == *links.triggerID;
}

void AIPath::GetSafePos() {
    auto* safe = SafeArea::Instance();
    const auto& links = world().Service<BotMatchLinks>();
    glm::vec3 centre;
    float radius = 0;
    if (!safe || !links.Live() || !links.poisonCircle || !links.poisonCircle(world(), centre, radius)) return;
    const glm::vec3 marker = safe->transform().position();
    Paths* first = Zone(1);
    // The predicate does more than choose: a point at or beyond the radius is also deactivated and
    // taken out of zone 1's own list, so that neither paths nor a zone 1 draw offers it again.
    // Dead references are dropped on the way.
    std::erase_if(paths, [&](const cf::Ref<cf::GameObject>& p) {
        if (!p) return true;
        if (glm::distance(p->transform().position(), marker) < radius) return false;
        p->SetActive(false);
        if (first) std::erase_if(first->m_Paths, [&](const cf::Ref<cf::GameObject>& q) { return q == p; });
        return true;
    });
}

// Indexes zonePaths directly instead of through Zone: with four zones the valid numbers here are 0
// to 3.
cf::GameObject* AIPath::GetPathNotRepeat(cf::GameObject* curPath, cf::GameObject*, std::int32_t PathID) {
    if (PathID < 0 || PathID >= static_cast<std::int32_t>(zonePaths.size()) || !zonePaths[PathID]) return nullptr;
    const auto& points = zonePaths[static_cast<std::size_t>(PathID)]->m_Paths;
    std::vector<cf::Ref<cf::GameObject>> others;
    for (const auto& p : points)
        if (p && p.get() != curPath) others.push_back(p);
    if (others.empty()) return points.empty() ? nullptr : points.front().get();
    return RandomOf(others);
}

// A hit on the line between the two positions counts as blocked, which the callers read as cover.
bool AIPath::Blocked(const glm::vec3& a, const glm::vec3& b) {
    return cf::Physics(world()).Linecast(a, b, nullptr, cf::DefaultRaycastLayers(world().content()));
}

// Points are tried in list order, and the first one whose line to some listed enemy is blocked
// wins; an obstacle against a single enemy is enough. With no such point, no zone or an empty
// enemy list, the choice falls to the random draw of the zone.
cf::GameObject* AIPath::GetEscapePath(const std::vector<cf::Ref<cf::GameObject>>& EnemyList, cf::GameObject*,
                                      std::int32_t PathID) {
    if (Paths* zone = Zone(PathID)) {
        for (const auto& p : zone->m_Paths) {
            if (!p) continue;
            for (const auto& e : EnemyList)
                if (e && Blocked(p->transform().position(), e->transform().position())) return p.get();
        }
    }
    return GetRandomPathInCurZone(PathID);
}

cf::GameObject* AIPath::GetCoverPath(cf::GameObject* enemyTarget, cf::GameObject*) {
    if (enemyTarget) {
        for (const auto& p : paths)
            if (p && Blocked(p->transform().position(), enemyTarget->transform().position())) return p.get();
    }
    return RandomOf(paths);
}

namespace {
// Shared by the nearest-point queries. The strict comparison keeps the earlier of two equally
// distant points, and best stays at the largest float when nothing is found.
cf::GameObject* Nearest(const std::vector<cf::Ref<cf::GameObject>>& points, cf::GameObject* curPos, float& best) {
    best = std::numeric_limits<float>::max();
    if (!curPos) return nullptr;
    cf::GameObject* found = nullptr;
    for (const auto& p : points) {
        if (!p) continue;
        const float d = glm::distance(p->transform().position(), curPos->transform().position());
        if (d < best) best = d, found = p.get();
    }
    return found;
}
}  // namespace

cf::GameObject* AIPath::GetNearestPath(cf::GameObject* curPos) {
    float d;
    return Nearest(paths, curPos, d);
}

cf::GameObject* AIPath::GetNearestBoatPath(cf::GameObject* curPos) {
    float d;
    return Nearest(boatPaths, curPos, d);
}

cf::GameObject* AIPath::GetSafePath(cf::GameObject*, std::int32_t PathID) {
    const auto& links = world().Service<BotMatchLinks>();
    if (links.Live() && links.triggerID) {
        // Finds the final zone by its marker's triggerID, not by its position in the list. A match
        // at position 2 asks for zone 3, hence the i + 1. When no group matches, the caller's
        // PathID is used.
        for (std::size_t i = 0; i < zonePaths.size(); ++i) {
            const auto& z = zonePaths[i];
            if (z && z->enemyCreatTrigger && static_cast<float>(z->enemyCreatTrigger->triggerID) == *links.triggerID)
                return GetRandomPathInCurZone(static_cast<std::int32_t>(i + 1));
        }
    }
    return GetRandomPathInCurZone(PathID);
}

// Takes the nearest point, then climbs from it through its parents to the first object with a
// Paths group and returns that group's marker id. The result is 0 when there is no point, group or
// marker. findPathDis only serves as scratch space for the search and is reset afterwards.
std::int32_t AIPath::GetZoneID(cf::GameObject* curPos) {
    cf::GameObject* p = Nearest(paths, curPos, findPathDis);
    findPathDis = std::numeric_limits<float>::max();
    if (!p) return 0;
    for (cf::GameObject* o = p; o; o = o->parent()) {
        if (auto* zone = o->GetComponent<Paths>()) return zone->enemyCreatTrigger ? zone->enemyCreatTrigger->triggerID : 0;
    }
    return 0;
}

// True when the target's zone differs from IslnadIndex and at least one of the two is 0 or 1. So 2
// against 3 is false, 2 against 1 is true, and 1 against 1 is false.
bool AIPath::IsPathsOffLink(std::int32_t IslnadIndex, cf::GameObject* TargetPath) {
    const std::int32_t z = GetZoneID(TargetPath);
    if (z == IslnadIndex) return false;
    return IslnadIndex == 0 || IslnadIndex == 1 || z == 0 || z == 1;
}

void AIPath::Describe(cf::TypeBuilder<AIPath>& t) {
    CF_FIELD(t, safeZoneID);
    CF_FIELD(t, paths);
    CF_FIELD(t, zonePaths);
    CF_FIELD(t, boatPaths);
    CF_FIELD(t, findPathDis);
}

// ---------------------------------------------------------------- the bot's ring

void AIWayPaths::Fill() {
    wayPathList.clear();
    gameObject().Walk(
        [this](cf::GameObject& o) {
            if (o.name() == "WayPath") wayPathList.emplace_back(&o);
        },
        true);
}

// Fills on demand, so the points can be asked for before OnStart has run. While the tree holds no
// "WayPath" object, each call searches it again.
const std::vector<cf::Ref<cf::GameObject>>& AIWayPaths::Points() {
    if (wayPathList.empty()) Fill();
    return wayPathList;
}

cf::GameObject* AIWayPaths::GetRandomPath() {
    const auto& points = Points();
    if (points.empty()) return nullptr;
    return points[static_cast<std::size_t>(world().random().Range(0, static_cast<std::int32_t>(points.size())))].get();
}

// Waits before turning, so the first turn comes after 10 s. Turning this object about the world's
// vertical axis carries the points below it along, which changes their positions without touching
// the list.
cf::Step AIWayPaths::RotaWayPaths() {
    for (;;) {
        co_await cf::Wait(10);
        transform().Rotate(glm::vec3(0, 1, 0), static_cast<float>(world().random().Range(10, 45)), cf::Transform::Space::World);
    }
}

void AIWayPaths::Describe(cf::TypeBuilder<AIWayPaths>& t) { CF_FIELD(t, wayPathList); }

}  // namespace game
