#include "tools/scenegen/scenes.h"

#include <stdexcept>
#include <string>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/environment.h"
#include "tools/scenegen/interface.h"
#include "tools/scenegen/modules.h"

namespace cf::scenegen {

namespace {

// Participants of a full match (the world's own values come from the generated world).
constexpr double kAliveCount = 100;

const std::initializer_list<std::string_view> kMatchServices = {"GameLanguageController", "AudioClipManager",
                                                                "NameLibrarySystem", "PoolController", "AudioManager"};

Json ChildRefs(const Node& group, const std::string& groupPath) {
    Json list = Json::array();
    for (const auto& c : group.children()) list.push_back(Ref(groupPath + "/" + c.name()));
    return list;
}

Json PlayerPrefabs(bool online) {
    Json list = Json::array();
    for (int i = 0; i < kCharacterCount; ++i) list.push_back(online ? OnlinePlayerPath(i) : OfflinePlayerPath(i));
    return list;
}

Json SceneView(int id) {
    return Component("NetworkView", {{"viewId", id}, {"observePosition", false}, {"observeRotation", false}});
}

// The plane's route: paired ends, drawn left to right.
std::vector<Node> Route(const mapgen::PlaneRoutes& routes) {
    std::vector<Node> out;
    out.push_back(PointGroup("LeftWayPoints", "Point", routes.left, Vec3(0.0), 1));
    out.push_back(PointGroup("RightWayPoints", "Point", routes.right, Vec3(0.0), 1));
    return out;
}

// The offline plane is a scene object; its exit point hangs below the fuselage.
Node OfflinePlane(const mapgen::PlaneRoutes& routes) {
    Node plane("Plane");
    plane.Tag("Plane").At(routes.left.front());
    plane.WithIf(kPhysicsTypes, Component("BoxCollider", {{"isTrigger", true}, {"center", Vector({0, 0, 0})}, {"size", Vector({30, 6, 24})}}));
    plane.Add(Node("Propeller").At(Vec3(0, 0, 12)));
    plane.Add(Node("PlayerCreatPos").At(Vec3(0, -5, 0)));
    return plane;
}

// The poison circle: centre and edge markers 400 local units apart, so its world radius is
// 400 x scale; hidden until the match begins.
Node Circle(const mapgen::Circle& c) {
    Node circle("DuQuan");
    circle.At(c.position).Scaled(c.startScale).Hidden();
    circle.WithIf(kPhysicsTypes, Component("CapsuleCollider", {{"isTrigger", true},
                                                              {"radius", c.localRadius},
                                                              {"height", 2 * c.localHalfHeight}}));
    circle.Add(Node("CenterPoint")).Add(Node("EdgePoint").At(Vec3(c.localRadius, 0, 0))).Add(Node("PoisonWall"));
    return circle;
}

Node SafeArea(const mapgen::SafeZone& s, double localRadius) {
    Node area("SafeArea");
    area.At(s.position).Scaled(s.scale);
    // Child 0 is the visible marker, shown at the landing.
    area.Add(Node("Marker").Hidden()).Add(Node("CenterPoint")).Add(Node("EdgePoint").At(Vec3(localRadius, 0, 0)));
    area.WithIf(kGameTypes, Component("SafeArea", {{"centerPoint", Ref("SafeArea/CenterPoint")}, {"edgePoint", Ref("SafeArea/EdgePoint")}}));
    return area;
}

// The jump area: a convex prism over the generated corners.
Node LandTrigger(const mapgen::LandVolume& v) {
    Node land("LandTrigger");
    Json vertices = Json::array();
    for (double y : {v.yMin, v.yMax})
        for (const auto& c : v.corners) vertices.push_back(Vector({c.x, y, c.y}));
    land.WithIf(kPhysicsTypes, Component("MeshCollider", {{"isTrigger", true}, {"convex", true}, {"vertices", vertices}}));
    return land;
}

// Online bot-zone markers on the start centres, in zone order, each with its spawn points.
Node OnlineMarkers(const std::vector<mapgen::StartCentre>& centres) {
    Node all("EnemyCreatTriggers");
    for (const auto& c : centres)
        all.Add(PointGroup(Numbered("EnemyCreatTrigger", c.triggerID, 1), "SpawnPoint", c.spawnPoints, c.position));
    return all;
}

// The way-point registry: its groups in zone order (zone n belongs to marker n).
Node WayPointRegistry(const std::vector<mapgen::BotZone>& zones) {
    Node registry("AIPath");
    for (const auto& z : zones) registry.Add(PointGroup(z.name, "WayPoint", z.wayPoints));
    return registry;
}

// Offline bot zones: a trigger volume on each start centre, its spawn points and one patrol path.
Node OfflineZones(const std::vector<mapgen::OfflineZone>& zones) {
    Node all("EnemyCreatTriggersOffline");
    for (const auto& z : zones) {
        Node zone = PointGroup(Numbered("EnemyCreatTriggerOffline", z.triggerID, 1), "SpawnPoint", z.spawnPoints, z.position);
        zone.WithIf(kPhysicsTypes, Component("CapsuleCollider", {{"isTrigger", true},
                                                                {"center", Vector({0, z.height / 2, 0})},
                                                                {"radius", z.radius},
                                                                {"height", z.height + 2 * z.radius}}));
        zone.Add(PointGroup("Path", "PathPoint", z.pathPoints, z.position));
        all.Add(std::move(zone));
    }
    return all;
}

// What both match scenes hold of the world: island, managers, circle, safe area, item spawns.
void MatchWorld(std::vector<Node>& s, const mapgen::World& w) {
    const auto& m = w.match;
    Node lod("LODManager");
    lod.WithIf(kGameTypes, Component("LODManager", {{"LodState", true}}));
    s.push_back(std::move(lod));
    Node terrain("TerrainManager");
    terrain.WithIf(kGameTypes, Component("TerrainManager", {{"seaLevelAltitude", m.seaLevelAltitude}}));
    s.push_back(std::move(terrain));
    for (auto& n : Island(w)) s.push_back(std::move(n));
    s.push_back(Circle(m.circle));
    s.push_back(SafeArea(m.safeArea, m.circle.localRadius));
    s.push_back(PointGroup("SafeZoneCandidates", "Pos", m.circle.candidates, Vec3(0.0), kCircleCandidateDigits));
    s.push_back(std::move(Node("ParadropCanvas").Hidden()));
    s.push_back(LandTrigger(m.landVolume));
    s.push_back(PointGroup("BombPos", "Pos", m.bombPos));
    s.push_back(PointGroup("ParadropPos", "Pos", m.paradropPos));
    s.push_back(ItemSpawns(m.itemSpawns));
}

void Append(std::vector<Node>& s, std::vector<Node> more) {
    for (auto& n : more) s.push_back(std::move(n));
}

std::vector<Node> StartScene() { return StartUpObjects(); }

std::vector<Node> BeginScene() {
    std::vector<Node> s = Services({"GameLanguageController", "NameLibrarySystem", "AudioClipManager"});
    Append(s, MenuObjects());
    return s;
}

std::vector<Node> LoadingScene() {
    std::vector<Node> s = Services({"GameLanguageController"});
    s.push_back(LoadingCanvas());
    return s;
}

std::vector<Node> ToBeginLoading() { return {ToBeginCanvas()}; }

std::vector<Node> WaitScene(const mapgen::World& w, bool online) {
    const mapgen::Arena& arena = online ? w.arenas.online : w.arenas.offline;
    std::vector<Node> s;
    Node waiting = PointGroup("WaitEnemyCreatPos", "Pos", arena.waitPositions);
    Node controller(std::string(online ? kOnlineControllerName : kOfflineControllerName));
    controller.Add(Node("PoisonAlarm").Hidden());
    if (online) controller.With(SceneView(kWaitingControllerViewId));
    controller.WithIf(kGameTypes, Component(online ? "OnlineControlSyem" : "OfflineMatchController",
                                            {{"isWait", true},
                                             {"aliveCount", kAliveCount},
                                             {"playerPrefabs", PlayerPrefabs(online)},
                                             {"waitEnemyCreatPos", ChildRefs(waiting, "WaitEnemyCreatPos")},
                                             {"targetCamera", Ref("TargetCamera")}}));
    s.push_back(std::move(controller));
    if (!online) s.push_back(OfflinePlane(w.match.planeRoutes));
    Append(s, Route(w.match.planeRoutes));
    Append(s, Services(kMatchServices));
    s.push_back(MatchHud(online));
    Append(s, MatchCameras(false));
    s.push_back(ArenaGround(arena));
    s.push_back(std::move(waiting));
    // The offline room's one patrol group, made before any bot looks for it.
    if (!online) s.push_back(PointGroup("Paths", "Point", arena.pathPoints));
    return s;
}

std::vector<Node> MainScene(const mapgen::World& w, bool online) {
    const auto& m = w.match;
    std::vector<Node> s;
    Node controller(std::string(online ? kOnlineControllerName : kOfflineControllerName));
    controller.Add(Node("PoisonAlarm").Hidden());
    if (online) controller.With(SceneView(kMatchControllerViewId));
    Json fields = {{"isWait", false}, {"aliveCount", kAliveCount}, {"playerPrefabs", PlayerPrefabs(online)},
                   {"targetCamera", Ref("TargetCamera")}, {"duQuan", Ref("DuQuan")}};
    if (!online) fields["playerPos"] = Ref("Plane/PlayerCreatPos");
    controller.WithIf(kGameTypes, Component(online ? "OnlineControlSyem" : "OfflineMatchController", std::move(fields)));
    s.push_back(std::move(controller));
    if (!online) {
        // The offline controller flies its own plane; the route and the plane exist in both offline scenes.
        s.push_back(OfflinePlane(m.planeRoutes));
        Append(s, Route(m.planeRoutes));
    }
    Append(s, Services(kMatchServices));
    s.push_back(MatchHud(online));
    Append(s, MatchCameras(true));
    MatchWorld(s, w);
    s.push_back(Vehicles(online ? m.vehiclesOnline : m.vehiclesOffline, online));
    if (online) {
        s.push_back(OnlineMarkers(m.startCentres));
        s.push_back(WayPointRegistry(m.botZones));
        s.push_back(PointGroup("DownMovePos", "Pos", m.downMovePosOnline, Vec3(0.0), 3));
    } else {
        s.push_back(OfflineZones(m.offlineZones));
        s.push_back(PointGroup("DownMovePos", "Pos", m.downMovePosOffline, Vec3(0.0), 3));
    }
    return s;
}

}  // namespace

Json BuildScene(std::string_view name, const mapgen::World& world) {
    std::vector<Node> roots;
    if (name == "StartScene") roots = StartScene();
    else if (name == "BeginScene") roots = BeginScene();
    else if (name == "LoadingScene") roots = LoadingScene();
    else if (name == "ToBeginLoading") roots = ToBeginLoading();
    else if (name == "WaitScene") roots = WaitScene(world, true);
    else if (name == "MainScene") roots = MainScene(world, true);
    else if (name == "WaitScene_Offline") roots = WaitScene(world, false);
    else if (name == "MainScene_Offline") roots = MainScene(world, false);
    else throw std::invalid_argument("no scene \"" + std::string(name) + "\" in the build order");
    return SceneFile(name, roots);
}

}  // namespace cf::scenegen
