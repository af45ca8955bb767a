// The navigation service: the active scene's Detour mesh, its crowd, and the per-frame
// agent step.

#include "engine/nav/navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/content.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav.h"
#include "engine/nav/scene_geometry.h"
#include "engine/physics/physics.h"

namespace cf {

namespace {

// Used as the include mask of both `filter_` and the crowd's filter 0, so point queries and
// steering accept the same polygons. A polygon passes when it shares a bit with this mask.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxCorners = 64;
// How far from an agent's object its place on the mesh is looked for.
const glm::vec3 kPlaceExtents(2, 4, 2);
// Metres left to the stopping distance at which an agent counts as arrived and is halted outright.
constexpr float kArrived = 0.01f;

// Detour takes points as three consecutive floats. The pointer leads into the vector itself, so it
// is good only while that vector lives.
const float* P(const glm::vec3& v) { return &v.x; }
glm::vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// A bake on first use holds the game up; a few threads shorten the wait.
int BakeThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }

// Logs how far a bake has gone, at most every tenth of the way.
class BakeProgress {
public:
    BakeProgress(spdlog::logger& log, std::string what) : log_(log), what_(std::move(what)) {}
    // Integer division makes the steps: of 25 tiles, the first two give tenth 0 and the third
    // gives 30 / 25 = 1, logged as 10%. An empty bake counts as finished.
    void operator()(int done, int total) {
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (tenth == last_) return;
        last_ = tenth;
        log_.info("baking the navigation mesh of {}: {}% ({}/{} tiles)", what_, tenth * 10, done, total);
    }

private:
    spdlog::logger& log_;
    std::string what_;
    // Below every real tenth, so the first call always logs, even at 0%.
    int last_ = -1;
};

}  // namespace

Navigation::Navigation(World& world) : world_(world), filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

Navigation::~Navigation() {
    // The agents are not owned here and may live on, so they are left marked as belonging to no
    // navigation.
    for (auto* a : agents_) {
        a->registered_ = false;
        a->crowdIndex_ = -1;
    }
    DropMesh();
}

// Frees in order of dependence: the crowd and the query use the mesh, and the mesh points into the
// tile bytes of `data_`, which therefore go last. Works on a half-built or absent mesh too, since
// the Detour free functions accept null. Agents stay registered and keep their targets, but need
// placing again.
void Navigation::DropMesh() {
    ++meshSerial_;
    for (auto* a : agents_) a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowdCapacity_ = 0;
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    data_.reset();
}

void Navigation::OnSceneChanged() {
    // Agents kept across the load find their place on the next scene's mesh.
    DropMesh();
    // Without this `Ready` would go on answering false for the new scene, because it tries only
    // once.
    attempted_ = false;
}

// Takes over the baked data and builds the Detour mesh and query from it. The old mesh is gone
// even when this fails, and each failure ends in `DropMesh`, so `mesh_` is set afterwards only if
// everything succeeded. Counts as the attempt, so `Ready` will not bake over a mesh given here.
bool Navigation::UseMesh(NavMeshData mesh) {
    DropMesh();
    attempted_ = true;
    if (mesh.empty()) return false;
    // Moved to its lasting place before any tile is added: the tile vectors must not be resized or
    // replaced while `mesh_` exists.
    data_ = std::make_unique<NavMeshData>(std::move(mesh));
    auto& log = world_.Log("nav");
    mesh_ = dtAllocNavMesh();
    dtNavMeshParams params{};
    std::copy(std::begin(data_->origin), std::end(data_->origin), params.orig);
    params.tileWidth = data_->tileWidth;
    // Detour's tile height is the size along z, not up; the tiles are square.
    params.tileHeight = data_->tileWidth;
    params.maxTiles = data_->maxTiles;
    params.maxPolys = data_->maxPolys;
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
        log.error("the navigation mesh cannot be set up");
        DropMesh();
        return false;
    }
    // The tiles stay ours: the mesh points into them.
    for (auto& t : data_->tiles) {
        if (dtStatusFailed(mesh_->addTile(t.data.data(), static_cast<int>(t.data.size()), 0, 0, nullptr))) {
            log.error("navigation tile {}, {} is not usable", t.x, t.z);
            DropMesh();
            return false;
        }
    }
    query_ = dtAllocNavMeshQuery();
    // 2048 is the size of the node pool for one search; a search that runs out of nodes yields a
    // partial result.
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        log.error("the navigation mesh cannot be queried");
        DropMesh();
        return false;
    }
    return true;
}

// Bakes from the static colliders now in the world and neither reads nor writes the cache file. An
// exception from the bake reaches the caller with the former mesh still in place, as `UseMesh`
// runs only after the bake returns.
bool Navigation::BakeFromWorld(const NavBakeSettings& settings) {
    attempted_ = true;
    const StaticTriangles geometry = Physics(world_).CollectStaticGeometry();
    if (geometry.indices.empty()) {
        world_.Log("nav").warn("nothing static to walk on: no navigation mesh");
        DropMesh();
        return false;
    }
    BakeProgress progress(world_.Log("nav"), "this world");
    return UseMesh(BakeNavMesh(geometry, settings, std::ref(progress), BakeThreads()));
}

// Loads or bakes the mesh on first need, so the first call may block for a whole bake. Later calls
// return at once, whatever the outcome, until `OnSceneChanged` clears `attempted_`.
bool Navigation::Ready() {
    if (mesh_) return true;
    if (attempted_) return false;
    // Set before the work, so that a failure or an exception is not repeated on every frame.
    attempted_ = true;
    auto& log = world_.Log("nav");
    const std::string scene = world_.activeScene();
    try {
        const NavBakeSettings settings = NavBakeSettings::Load(world_.content());
        // A world with no scene in the content has no file to be cached under, so the live world
        // is baked instead.
        if (scene.empty() || !world_.content().HasScene(scene)) return BakeFromWorld(settings);
        const StaticTriangles geometry = SceneGeometry(world_.content().dataDir(), scene, world_.content().overlays());
        if (geometry.indices.empty()) {
            log.info("scene {} has nothing static to walk on: no navigation mesh", scene);
            return false;
        }
        const std::uint64_t hash = NavInputHash(geometry, settings);
        const auto file = NavMeshFile(world_.content(), scene);
        NavMeshData cached;
        std::string why;
        if (ReadNavMeshFile(file, cached, why)) {
            // A file that parses well may still describe older geometry; only an equal hash lets
            // it be used.
            if (cached.inputHash == hash) return UseMesh(std::move(cached));
            why = file.string() + " was baked from other geometry or settings";
        }
        log.warn("the navigation mesh of scene {} is missing or stale ({}): baking it now", scene, why);
        BakeProgress progress(log, "scene " + scene);
        NavMeshData baked = BakeNavMesh(geometry, settings, std::ref(progress), BakeThreads());
        // A failed write is caught here so that it does not reach the outer handler, which would
        // throw away a good bake.
        try {
            WriteNavMeshFile(file, baked);
        } catch (const std::exception& e) {
            log.warn("the baked navigation mesh is used but not kept: {}", e.what());
        }
        return UseMesh(std::move(baked));
    } catch (const std::exception& e) {
        log.error("no navigation mesh for scene {}: {}", scene.empty() ? "(none)" : scene, e.what());
        DropMesh();
        return false;
    }
}

// Finds the closest point on the mesh within a box around `point`. `out` and `ref` are written
// only on success.
bool Navigation::Nearest(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3& out, std::uint32_t& ref) const {
    if (!query_) return false;
    dtPolyRef r = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon lies in the box, so both are
    // checked.
    if (dtStatusFailed(query_->findNearestPoly(P(point), P(halfExtents), filter_.get(), &r, nearest)) || !r) return false;
    out = V(nearest);
    ref = r;
    return true;
}

std::optional<glm::vec3> Navigation::SamplePosition(const glm::vec3& point, float maxDistance) {
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(maxDistance > 0)) return {};
    if (!Ready()) return {};
    glm::vec3 out;
    std::uint32_t ref;
    // Keeps the search box finite when the caller passes infinity; the distance test below still
    // uses the caller's value.
    const float d = std::min(maxDistance, 1e5f);
    // The box reaches beyond the sphere: with a distance of 2 its corners are about 3.46 away, so
    // the hit is measured again.
    if (!Nearest(point, glm::vec3(d), out, ref) || glm::distance(out, point) > maxDistance) return {};
    return out;
}

// ---------------------------------------------------------------- agents

bool Navigation::EnsureCrowd() {
    if (crowd_) return true;
    if (!mesh_) return false;
    // Doubles until there is room for twice the registered agents: 32 agents fit in 64 places, 33
    // need 66 and get 128.
    int capacity = 64;
    while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
    crowd_ = dtAllocCrowd();
    // 2.0 is the largest agent radius the crowd is laid out for.
    if (!crowd_ || !crowd_->init(capacity, 2.0f, mesh_)) {
        world_.Log("nav").error("the navigation crowd cannot be set up");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return false;
    }
    crowdCapacity_ = capacity;
    crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Avoidance of the sample presets, medium quality: enough for a hundred walkers.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    return true;
}

// Sends the agent's current settings to the crowd, replacing the whole parameter set; does nothing
// for an agent that is not placed. `maxSpeed` is separate from `speed_` so that braking and
// stopping can lower it for a frame.
void Navigation::ApplyParams(NavMeshAgent& a, float maxSpeed, bool steer) {
    if (!crowd_ || a.crowdIndex_ < 0) return;
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = maxSpeed;
    // Both ranges grow with the walker: a radius of 0.5 looks 6 metres for neighbours and 15
    // metres ahead to shorten its path.
    p.collisionQueryRange = a.radius_ * 12;
    p.pathOptimizationRange = a.radius_ * 30;
    // An agent that does not walk keeps its place among the others (they avoid it, and it
    // is pushed out of their way) but plans no turns and samples no avoidance of its own.
    p.updateFlags = steer ? DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION
                          : 0;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2;
    p.queryFilterType = 0;
    p.userData = &a;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
}

// Puts an agent that is not in the crowd on the mesh near `at` and asks again for its target, if
// it has one. May replace `crowd_` and every index in it, so agent pointers taken from the crowd
// before this call must not be used after it.
bool Navigation::Place(NavMeshAgent& a, const glm::vec3& at) {
    if (!EnsureCrowd()) return false;
    glm::vec3 onMesh;
    std::uint32_t ref;
    if (!Nearest(at, kPlaceExtents, onMesh, ref)) {
        // Placing is tried again each frame, so the warning is given once and rearmed only by a
        // successful placing.
        if (!a.warnedOffMesh_) {
            a.warnedOffMesh_ = true;
            world_.Log("nav").warn("{}: the agent is not near the navigation mesh", a.gameObject().path());
        }
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = a.speed_;
    p.collisionQueryRange = a.radius_ * 12;
    p.pathOptimizationRange = a.radius_ * 30;
    int idx = crowd_->addAgent(P(onMesh), &p);
    if (idx < 0) {
        // Full: a crowd twice the size, with everyone placed again.
        std::vector<NavMeshAgent*> placed;
        for (auto* other : agents_)
            if (other->crowdIndex_ >= 0) placed.push_back(other);
        const int capacity = crowdCapacity_ * 2;
        std::vector<glm::vec3> at0;
        // The positions must be copied out before the old crowd is freed.
        for (auto* other : placed) at0.push_back(V(crowd_->getAgent(other->crowdIndex_)->npos));
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        for (auto* other : placed) other->crowdIndex_ = -1;
        crowd_ = dtAllocCrowd();
        if (!crowd_ || !crowd_->init(capacity, 2.0f, mesh_)) return false;
        crowdCapacity_ = capacity;
        crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // The new agent's parameters serve only to get the others in; `ApplyParams` then gives
            // each its own.
            placed[i]->crowdIndex_ = crowd_->addAgent(P(at0[i]), &p);
            ApplyParams(*placed[i], placed[i]->speed_);
            if (placed[i]->hasTarget_)
                crowd_->requestMoveTarget(placed[i]->crowdIndex_, placed[i]->targetRef_, P(placed[i]->target_));
        }
        idx = crowd_->addAgent(P(onMesh), &p);
        if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    a.warnedOffMesh_ = false;
    ApplyParams(a, a.stopped_ ? 0 : a.speed_);
    if (a.hasTarget_) crowd_->requestMoveTarget(idx, a.targetRef_, P(a.target_));
    // Makes the next frame write the position on the mesh, and keeps the old written position from
    // being taken for a move by the game.
    a.wrote_ = false;
    return true;
}

// Leaves the target in the agent, so that `Place` can request it again. Harmless for an agent that
// is not placed.
void Navigation::Unplace(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

void Navigation::Add(NavMeshAgent& a) {
    if (a.registered_) return;
    a.registered_ = true;
    agents_.push_back(&a);
    // If there is no mesh or no place near it, the agent stays registered and `OnFrameUpdate`
    // tries again.
    if (Ready()) Place(a, a.transform().position());
}

void Navigation::Remove(NavMeshAgent& a) {
    if (!a.registered_) return;
    Unplace(a);
    a.registered_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

// Path length from the agent to its target, summed corner by corner: legs of 3 and 4 metres give
// 7. The agent must be placed, since the crowd is read unchecked.
float Navigation::Remaining(const NavMeshAgent& a) const {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = ag->corridor.findCorners(corners, flags, polys, kMaxCorners, query_, filter_.get());
    glm::vec3 from = V(ag->npos);
    float total = 0;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c = V(&corners[i * 3]);
        total += glm::distance(from, c);
        from = c;
    }
    // A partial path, or more corners than counted: the rest as the crow flies.
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += glm::distance(from, a.target_);
    return total;
}

// Runs in two passes around the crowd update: first each agent is placed and given its speed for
// this frame, then the crowd's results are written to the transforms.
void Navigation::OnFrameUpdate() {
    if (agents_.empty() || !Ready() || !EnsureCrowd()) return;
    const float dt = world_.time().deltaTime;
    // Walks a copy of the list, so a change to `agents_` during the pass does not upset the loop.
    for (auto* a : std::vector<NavMeshAgent*>(agents_)) {
        if (a->crowdIndex_ < 0 && !Place(*a, a->transform().position())) continue;
        // Moved by the game since the last step: the agent goes with it.
        const glm::vec3 pos = a->transform().position();
        // A tenth of a millimetre of slack, so rounding in the transform is not taken for a move.
        if (a->wrote_ && glm::distance(pos, a->wrotePosition_) > 1e-4f) {
            Unplace(*a);
            if (!Place(*a, pos)) continue;
        }
        float maxSpeed = a->stopped_ ? 0 : a->speed_;
        // Fetched after any placing above, because `Place` may have built a new crowd.
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        if (a->stopped_ || !a->hasTarget_ || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            ApplyParams(*a, maxSpeed, false);
            continue;
        }
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // Brakes so as to come to rest at the stopping distance. The few corners the
            // crowd keeps tell how far is left when the end is among them, and that it is
            // too far to brake yet otherwise; only near the end is the path measured.
            float ahead = 0;
            glm::vec3 from = V(ag->npos);
            for (int i = 0; i < ag->ncorners; ++i) {
                ahead += glm::distance(from, V(&ag->cornerVerts[i * 3]));
                from = V(&ag->cornerVerts[i * 3]);
            }
            const bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            // Distance needed to stop from full speed, v² / 2a: at speed 4 and acceleration 8 it
            // is 16 / 16 = 1 metre. The floor on the acceleration avoids dividing by zero.
            const float braking = a->speed_ * a->speed_ / (2 * std::max(a->acceleration_, 1e-3f));
            // The corners known so far are only part of the path, so if even they exceed the
            // braking distance by a metre, it is too early to brake.
            if (!endInSight && ahead - a->stoppingDistance_ > braking + 1) {
                ApplyParams(*a, maxSpeed);
                continue;
            }
            const float left = (endInSight ? ahead : Remaining(*a)) - a->stoppingDistance_;
            if (left <= kArrived) {
                // Clearing the velocity stops the agent at once; a maximum speed of 0 alone would
                // let it slow down over several frames.
                std::fill(std::begin(ag->vel), std::end(ag->vel), 0.0f);
                ApplyParams(*a, 0, false);
                continue;
            }
            // The highest speed from which the agent can still stop in the distance left: with
            // acceleration 8 and 0.25 metres to go, sqrt(4) = 2.
            maxSpeed = std::min(maxSpeed, std::sqrt(2 * a->acceleration_ * left));
        }
        ApplyParams(*a, maxSpeed);
    }
    // With time standing still the crowd is not stepped, but new placings are still written below.
    if (dt > 0) crowd_->update(dt, nullptr);
    for (auto* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        Transform& t = a->transform();
        const glm::vec3 at = V(ag->npos);
        // The absolute value is needed because q and -q are the same rotation. The threshold lets
        // about half a degree pass. After a turn by the game the agent holds off for one frame,
        // then turns on from the new rotation.
        const bool turnedByGame = a->wrote_ && std::fabs(glm::dot(t.rotation(), a->wroteRotation_)) < 0.99999f;
        // An agent standing still writes nothing: what watches its object sees no move.
        const bool moves = !a->wrote_ || at != a->wrotePosition_;
        const glm::vec3 v(ag->vel[0], 0, ag->vel[2]);
        // A move and a turn are written together: the object and everything below it
        // change once.
        if (!turnedByGame && dt > 0 && glm::length(v) > 0.05f) {
            // Yaw 0 faces +z, so x comes first: a velocity along +x gives 90 degrees.
            const float want = glm::degrees(std::atan2(v.x, v.z));
            // Turns by at most `angularSpeed_` degrees a second: 120 over 0.02 seconds allows 2.4
            // degrees.
            const float yaw = MoveTowardsAngle(t.eulerAngles().y, want, a->angularSpeed_ * dt);
            // Built from yaw alone, so a walking agent stands upright and loses any pitch or roll.
            const glm::quat turned = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
            if (moves) t.SetPositionAndRotation(at, turned);
            else t.SetRotation(turned);
        } else if (moves) {
            t.SetPosition(at);
        }
        // Read back from the transform rather than taken from `at`, so the next frame compares
        // with what the transform really reports.
        a->wrotePosition_ = t.position();
        a->wroteRotation_ = t.rotation();
        a->wrote_ = true;
    }
}

void RegisterNavTypes(Content& content) { content.RegisterType<NavMeshAgent>(); }

}  // namespace cf
