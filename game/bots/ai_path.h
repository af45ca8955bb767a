#pragma once
// Bot zones and way points. A zone is a way-point group `Paths`; zone n is the n-th group
// under the scene's registry `AIPath`, and belongs to the zone marker `EnemyCreatTrigger`
// whose `triggerID` is n. Zone 1 is where bots flee into the safe area. Each online bot
// carries a small ring of points `AIWayPaths` for its evasive moves.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/world.h"

namespace game {

class EnemyCreatTrigger;

// A group of way points: a zone of the registry, or the patrol points of an offline zone or
// of the offline waiting room. Its points are every active descendant of its object, taken
// when the object first becomes active; the group made last is `Instance`.
class Paths : public cf::Component, public cf::SingleInstance<Paths> {
public:
    std::vector<cf::Ref<cf::GameObject>> m_Paths;
    cf::Ref<EnemyCreatTrigger> enemyCreatTrigger;

    void OnCreate();
    static void Describe(cf::TypeBuilder<Paths>& t);
};

class AIPath : public cf::Component, public cf::SingleInstance<AIPath> {
public:
    static AIPath* _Instance() { return Instance(); }

    std::int32_t safeZoneID = -1;
    std::vector<cf::Ref<cf::GameObject>> paths;  // every point, zone 1 first
    std::vector<cf::Ref<Paths>> zonePaths;       // zone n at n - 1
    std::vector<cf::Ref<cf::GameObject>> boatPaths;
    float findPathDis = 0;

    // Zone 1 keeps drawing for a point inside the safe area this many times at most, then
    // takes its point nearest the safe area's centre.
    static constexpr int kSafeDraws = 30;

    // A random point of zone PathID (from 1); for zone 1 one inside the safe area. None for
    // a zone that does not exist or holds no point.
    cf::GameObject* GetRandomPathInCurZone(std::int32_t PathID);
    bool IsInSafeZone(std::int32_t PathID) const;
    // Takes out the points that the poison circle has left behind.
    void GetSafePos();
    // A random point of the zone at position PathID (from 0) other than curPath; the zone's
    // one point when it holds no other.
    cf::GameObject* GetPathNotRepeat(cf::GameObject* curPath, cf::GameObject* curPos, std::int32_t PathID);
    cf::GameObject* GetEscapePath(const std::vector<cf::Ref<cf::GameObject>>& EnemyList, cf::GameObject* curPos,
                                  std::int32_t PathID);
    cf::GameObject* GetCoverPath(cf::GameObject* enemyTarget, cf::GameObject* curPos);
    cf::GameObject* GetNearestPath(cf::GameObject* curPos);
    cf::GameObject* GetNearestBoatPath(cf::GameObject* curPos);
    cf::GameObject* GetSafePath(cf::GameObject* curPos, std::int32_t PathID);
    bool IsPathsOffLink(std::int32_t IslnadIndex, cf::GameObject* TargetPath);
    std::int32_t GetZoneID(cf::GameObject* curPos);

    void OnCreate();
    void OnStart();
    static void Describe(cf::TypeBuilder<AIPath>& t);

private:
    Paths* Zone(std::int32_t PathID) const;  // from 1
    cf::GameObject* RandomOf(const std::vector<cf::Ref<cf::GameObject>>& points);
    bool Blocked(const glm::vec3& a, const glm::vec3& b);
};

// The ring of "WayPath" points around an online bot.
class AIWayPaths : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> wayPathList;

    cf::GameObject* GetRandomPath();
    // Turns the ring by 10 to 44 degrees every 10 s while the object is active.
    cf::Step RotaWayPaths();

    // The list, filled from the tree first when it is empty.
    const std::vector<cf::Ref<cf::GameObject>>& Points();

    void OnStart() { Fill(); }
    static void Describe(cf::TypeBuilder<AIWayPaths>& t);

private:
    void Fill();
};

}  // namespace game
