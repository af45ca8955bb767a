#include "tools/scenegen/scenes.h"
#include "tools/scenegen/weapons.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/scenegen/bots.h"
#include "tools/scenegen/bots_offline.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/environment.h"
#include "tools/scenegen/interface.h"
#include "tools/scenegen/match.h"
#include "tools/scenegen/items.h"
#include "tools/scenegen/loot.h"
#include "tools/scenegen/mounts.h"
#include "tools/scenegen/offline_match.h"
#include "tools/scenegen/online.h"

namespace cf::scenegen {

namespace {

// Participants of a full match (the world's own values come from the generated world).
constexpr double kAliveCount = 100;
constexpr const char* kMainCamera = "Main Camera";
constexpr double kLookHeight = 1.6;
// data/fonts.json: entry 0 of the language controller serves every language but Chinese.
constexpr const char* kGeneralFont = "General";
constexpr const char* kChineseFont = "Chinese";

const std::initializer_list<std::string_view> kMatchServices = {"GameLanguageController", "AudioClipManager",
                                                                "NameLibrarySystem", "PoolController", "AudioManager"};

class SceneBuilder {
public:
    explicit SceneBuilder(const Inputs& in) : in_(in), w_(in.world), m_(in.world.match) {}

    std::vector<Node> StartScene() { return StartUpObjects(); }

    std::vector<Node> BeginScene() {
        std::vector<Node> s = ServiceObjects({"GameLanguageController", "NameLibrarySystem", "AudioClipManager"});
        Append(s, MenuObjects());
        // The showcase's summon sound, played by the hero animation's event; 2D in the menu.
        Node summon("HeroSummonSound");
        summon.With(Component("AudioSource", {{"spatialBlend", 1.0}}));
        summon.With(Component("playAudio", {{"audioClip", in_.sourceClips.at("heroSummon")}}));
        s.push_back(std::move(summon));
        return s;
    }

    std::vector<Node> LoadingScene() {
        std::vector<Node> s = ServiceObjects({"GameLanguageController"});
        s.push_back(LoadingCanvas());
        return s;
    }

    std::vector<Node> ToBeginLoading() { return {ToBeginCanvas()}; }

    std::vector<Node> WaitScene(bool online) {
        const mapgen::Arena& arena = online ? w_.arenas.online : w_.arenas.offline;
        std::vector<Node> s;
        Node waiting = PointGroup("WaitEnemyCreatPos", "Pos", arena.waitPositions);
        Json fields = {{"playerPrefabs", PlayerPrefabs(online)},
                       {"SummonPrefab", MountPrefabs()},
                       {"waitEnemyCreatPos", ChildRefs(waiting, "WaitEnemyCreatPos")},
                       {"targetCamera", Ref(kMainCamera)},
                       {"aliveCount", kAliveCount}};
        if (online) AddWaitingRoomFields(fields);
        else {
            AddOfflineControllerFields(fields, m_, false);
            AddOfflineBotFields(fields, false);
        }
        s.push_back(Controller(online, online ? kWaitingControllerViewId : 0, "waitMusic", std::move(fields)));
        if (!online) s.push_back(OfflinePlane());
        Append(s, Route());
        Append(s, ServiceObjects(kMatchServices));
        s.push_back(MatchHud(online, false, in_.hud));
        // Until the local player stands in the room the camera looks at its first place.
        s.push_back(Node("CameraLookPoint").At(arena.waitPositions.front() + Vec3(0, kLookHeight, 0)));
        Append(s, MatchCameras(false, "CameraLookPoint"));
        // The room's simpler orbit view of the first place.
        s.push_back(std::move(Node("SeeCamera").With(Component("SeeCamera", {{"target", Ref("CameraLookPoint")},
                                                                          {"distance", Vector({0, 1.5, 6})}}))));
        s.push_back(ArenaGround(arena));
        s.push_back(std::move(waiting));
        // The offline room's one patrol group, made before any bot looks for it.
        if (!online) s.push_back(std::move(PointGroup("Paths", "Point", arena.pathPoints).With(PatrolGroup())));
        return s;
    }

    std::vector<Node> MainScene(bool online) {
        std::vector<Node> s;
        Json fields = {{"playerPrefabs", PlayerPrefabs(online)},
                       {"SummonPrefab", MountPrefabs()},
                       {"targetCamera", Ref(kMainCamera)},
                       {"duQuan", Ref("DuQuan")},
                       {"aliveCount", kAliveCount}};
        // Offline the exit point is the scene plane's. Online the plane that came over from the
        // waiting room sets it when the match takes the plane over.
        if (online) AddMatchFields(fields);
        else {
            fields["playerPos"] = Ref("Plane/PlayerCreatPos");
            AddOfflineControllerFields(fields, m_, true);
            AddOfflineBotFields(fields, true);
        }
        fields["dropItem"] = online ? OnlineDropItems() : OfflineDropItems();
        if (online) {
            Json corpses = Json::array();
            for (int i = 0; i < kCharacterCount; ++i) corpses.push_back(CorpsePath(i));
            fields["enemyDeathPrefabs"] = std::move(corpses);
        }
        s.push_back(Controller(online, online ? kMatchControllerViewId : 0, "matchMusic", std::move(fields)));
        if (!online) s.push_back(OfflinePlane());
        // The route exists in both match scenes; online the plane flies one of its pairs.
        Append(s, Route());
        // Online the camera watches the plane once the match has taken it over; until then a
        // point where the offline plane waits.
        if (online) s.push_back(Node("CameraLookPoint").At(PlaneWaitPoint()));
        s.push_back(std::move(Node("BombCanvas").Hidden()));
        Append(s, ServiceObjects(kMatchServices));
        s.push_back(MatchHud(online, true, in_.hud));
        Append(s, MatchCameras(true, online ? "CameraLookPoint" : "Plane/PlayerCreatPos"));
        MatchWorld(s, online);
        s.push_back(Vehicles(online ? m_.vehiclesOnline : m_.vehiclesOffline, online));
        if (online) {
            s.push_back(OnlineMarkers());
            s.push_back(WayPointRegistry());
            s.push_back(PointGroup("DownMovePos", "Pos", m_.downMovePosOnline, Vec3(0.0), 3));
        } else {
            s.push_back(OfflineZones());
            s.push_back(PointGroup("DownMovePos", "Pos", m_.downMovePosOffline, Vec3(0.0), 3));
        }
        return s;
    }

private:
    static Json Named(std::string_view group, std::string_view prefix, std::size_t count, int digits) {
        Json list = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(Ref(std::string(group) + "/" + Numbered(prefix, static_cast<int>(i), digits)));
        return list;
    }

    static Json TemplateList(std::string_view stem, std::string (*name)(int)) {
        Json list = Json::array();
        for (int i = 0; i < kBotTemplateCount; ++i) list.push_back(std::string(stem) + name(i));
        return list;
    }

    // What both online controllers hold: the bot bodies, the plane routes and the alarm.
    void AddOnlineFields(Json& f) const {
        f["enemyPrefabs"] = TemplateList("EnemyPrefabs/", &BotName);
        f["leftWayPoints"] = Named("LeftWayPoints", "Point", m_.planeRoutes.left.size(), 1);
        f["rightWayPoints"] = Named("RightWayPoints", "Point", m_.planeRoutes.right.size(), 1);
        f["poisonAlarm"] = Ref(std::string(kOnlineControllerName) + "/PoisonAlarm");
        f["waitSeconds"] = 30.0;
    }

    void AddWaitingRoomFields(Json& f) const { AddOnlineFields(f); }

    void AddMatchFields(Json& f) const {
        AddOnlineFields(f);
        f["downPlayerPrefabs"] = TemplateList("PlayerRandomAniPrefabs/", &ParatrooperName);
        Json centres = Json::array();
        for (const auto& c : m_.startCentres)
            centres.push_back(Ref("EnemyCreatTriggers/" + Numbered("EnemyCreatTrigger", c.triggerID, 1)));
        f["duQuanPos"] = centres;
        f["downMovePos"] = Named("DownMovePos", "Pos", m_.downMovePosOnline.size(), 3);
        f["bombPos"] = Named("BombPos", "Pos", m_.bombPos.size(), 2);
        f["paradropPos"] = Named("ParadropPos", "Pos", m_.paradropPos.size(), 2);
        f["bombCount"] = m_.bombCount;
        f["bombPre"] = std::string(kOnlineShellPath);
        f["paradropPre"] = std::string(kOnlineCratePath);
        f["planeFlySpeed"] = m_.planeRoutes.flySpeed;
        f["playerConvas"] = Ref("PlayerConvas");
        f["bombCanvas"] = Ref("BombCanvas");
        f["mapCamera"] = Ref("MapCamera");
        // The wave settings, at the match's defaults.
        const int times[] = {150, 60, 60, 60};
        const int alive[] = {70, 50, 30, 10};
        for (int n = 1; n <= 4; ++n) {
            const std::string w = "Wave" + std::to_string(n);
            f[w + "Time"] = times[n - 1];
            f[w + "Alive"] = alive[n - 1];
            f[w + "ScaleTime"] = 60.0;
        }
        f["SoundSpeed"] = 0.06;
    }

    static void Append(std::vector<Node>& s, std::vector<Node> more) {
        for (auto& n : more) s.push_back(std::move(n));
    }

    // A looping source (music, alarm, engine) playing the clip the clip table gives it.
    Json Looping(const std::string& source) const {
        auto it = in_.sourceClips.find(source);
        if (it == in_.sourceClips.end()) throw std::runtime_error("clips.json: no clip for the source \"" + source + "\"");
        return Component("AudioSource", {{"clip", it->second}, {"loop", true}});
    }

    // The service objects by name: the language controller with its two fonts, and the clip
    // holder with the clip table's clips and the source it plays them on.
    std::vector<Node> ServiceObjects(std::initializer_list<std::string_view> names) const {
        std::vector<Node> s = Services(names);
        for (auto& n : s) {
            if (n.name() == "GameLanguageController")
                n.With(Component("GameLanguageController", {{"_font", Json::array({kGeneralFont, kChineseFont})}}));
            else if (n.name() == "PoolController")
                n.With(PoolControllerComponent());
            else if (n.name() == "AudioClipManager")
                n.With(Component("AudioSource")).With(Component("AudioClipManager", in_.clipHolder));
        }
        return s;
    }

    static Json ChildRefs(const Node& group, const std::string& groupPath) {
        Json list = Json::array();
        for (const auto& c : group.children()) list.push_back(Ref(groupPath + "/" + c.name()));
        return list;
    }

    static Json PlayerPrefabs(bool online) {
        Json list = Json::array();
        for (int i = 0; i < kCharacterCount; ++i) list.push_back(online ? OnlinePlayerPath(i) : OfflinePlayerPath(i));
        return list;
    }

    // The match controller with its music and its hidden poison alarm; online with its scene view.
    Node Controller(bool online, int viewId, const std::string& music, Json fields) const {
        Node c(std::string(online ? kOnlineControllerName : kOfflineControllerName));
        c.With(Looping(music));
        if (online)
            c.With(Component("NetworkView", {{"viewId", viewId}, {"observePosition", false}, {"observeRotation", false}}));
        c.With(Component(online ? "OnlineControlSyem" : "OfflineMatchController", std::move(fields)));
        c.Add(std::move(Node("PoisonAlarm").Hidden().With(Looping("poisonAlarm"))));
        return c;
    }

    // The plane's route: paired ends, flown left to right.
    std::vector<Node> Route() const {
        std::vector<Node> out;
        out.push_back(PointGroup("LeftWayPoints", "Point", m_.planeRoutes.left, Vec3(0.0), 1));
        out.push_back(PointGroup("RightWayPoints", "Point", m_.planeRoutes.right, Vec3(0.0), 1));
        return out;
    }

    Vec3 PlaneWaitPoint() const { return (m_.planeRoutes.left.front() + m_.planeRoutes.right.front()) * 0.5; }

    // The offline plane is a scene object; its exit point hangs below the fuselage. The
    // controller puts it at a route start when it is created; it stands at one before, over
    // the sea, so that no land area sees it leave.
    Node OfflinePlane() const {
        Node plane("Plane");
        plane.Tag("Plane").At(m_.planeRoutes.left.front());
        plane.With(Component("BoxCollider", {{"isTrigger", true}, {"size", Vector({24, 6, 30})}}));
        // A kinematic body: the land areas see a plane that is moved, or that starts inside one.
        plane.With(Component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}));
        plane.With(Looping("planeEngine"));
        plane.With(Component("Airship"));
        plane.Add(std::move(Node("Propeller").At(Vec3(0, 0, 14)).With(Component("PlaneAnim"))));
        plane.Add(Node("PlayerCreatPos").At(Vec3(0, -5, 0)));
        return plane;
    }

    // The poison circle: centre and edge markers 400 local units apart, so its world radius
    // is 400 x scale; hidden until the match begins.
    Node Circle() const {
        const auto& c = m_.circle;
        Node circle("DuQuan");
        circle.At(c.position).Scaled(c.startScale).Hidden();
        circle.With(Component("CapsuleCollider", {{"isTrigger", true},
                                                                  {"radius", c.localRadius},
                                                                  {"height", 2 * c.localHalfHeight}}));
        Json candidates = Json::array();
        for (std::size_t i = 0; i < c.candidates.size(); ++i)
            candidates.push_back(Ref("SafeZoneCandidates/" + Numbered("Pos", static_cast<int>(i), kCircleCandidateDigits)));
        circle.With(Component("DuQuanTrigger", {{"damage", 1.0},
                                                {"centerPoint", Ref("DuQuan/CenterPoint")},
                                                {"edgePoint", Ref("DuQuan/EdgePoint")},
                                                {"pos", candidates}}));
        circle.Add(Node("CenterPoint")).Add(Node("EdgePoint").At(Vec3(c.localRadius, 0, 0)));
        circle.Add(std::move(Node("PoisonWall").With(Component("DuWuWall", {{"speed", 1.0}}))));
        return circle;
    }

    Node SafeArea() const {
        Node area("SafeArea");
        area.At(m_.safeArea.position).Scaled(m_.safeArea.scale);
        // Child 0 is the visible marker, shown at the landing.
        area.Add(Node("Marker").Hidden()).Add(Node("CenterPoint")).Add(Node("EdgePoint").At(Vec3(m_.circle.localRadius, 0, 0)));
        area.With(Component("SafeArea", {{"centerPoint", Ref("SafeArea/CenterPoint")}, {"edgePoint", Ref("SafeArea/EdgePoint")}}));
        return area;
    }

    // The jump area: a convex prism over the generated corners.
    Node LandTrigger(bool online) const {
        const auto& v = m_.landVolume;
        Node land("LandTrigger");
        land.With(Component(online ? "LandTrigger" : "LandTriggerOffline"));
        const int n = static_cast<int>(v.corners.size());
        std::vector<Vec3> corners;
        for (double y : {v.yMin, v.yMax})
            for (const auto& c : v.corners) corners.push_back({c.x, y, c.y});
        // Bottom and top fans, then a quad per side; corner i at the bottom, n + i at the top.
        std::vector<std::array<int, 3>> faces;
        for (int i = 1; i + 1 < n; ++i) faces.push_back({0, i, i + 1}), faces.push_back({n, n + i, n + i + 1});
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            faces.push_back({i, j, n + j});
            faces.push_back({i, n + j, n + i});
        }
        Json vertices = Json::array();
        for (const auto& c : corners) vertices.push_back(Vector(c));
        land.With(Component("MeshCollider", {{"isTrigger", true},
                                                             {"convex", true},
                                                             {"vertices", vertices},
                                                             {"triangles", OutwardTriangles(corners, faces)}}));
        return land;
    }

    static std::string MarkerName(int triggerID) { return Numbered("EnemyCreatTrigger", triggerID, 1); }

    // Online bot-zone markers on the start centres, in zone order, each with its spawn points.
    Node OnlineMarkers() const {
        Node all("EnemyCreatTriggers");
        for (const auto& c : m_.startCentres) {
            Node marker = PointGroup(MarkerName(c.triggerID), "SpawnPoint", c.spawnPoints, c.position);
            marker.With(ZoneMarker(c.triggerID));
            all.Add(std::move(marker));
        }
        return all;
    }

    // The way-point registry: its groups in zone order (zone n belongs to marker n).
    Node WayPointRegistry() const {
        Node registry("AIPath");
        registry.With(Component("AIPath"));
        for (const auto& z : m_.botZones) {
            Node zone = PointGroup(z.name, "WayPoint", z.wayPoints);
            zone.With(ZoneGroup(zone, "AIPath/" + z.name, "EnemyCreatTriggers/" + MarkerName(z.triggerID)));
            registry.Add(std::move(zone));
        }
        return registry;
    }

    // Offline bot zones: a trigger volume on each start centre, its spawn points and one patrol path.
    Node OfflineZones() const {
        Node all("EnemyCreatTriggersOffline");
        for (const auto& z : m_.offlineZones) {
            Node zone = PointGroup(Numbered("EnemyCreatTriggerOffline", z.triggerID, 1), "SpawnPoint", z.spawnPoints, z.position);
            // Shots pass through the volume.
            zone.Layer("Ignore Raycast");
            zone.With(Component("CapsuleCollider", {{"isTrigger", true},
                                                                    {"center", Vector({0, z.height / 2, 0})},
                                                                    {"radius", z.radius},
                                                                    {"height", z.height + 2 * z.radius}}));
            // The path sits on the zone itself; its points are kept relative to the zone.
            zone.With(OfflineZone(z.triggerID, all.name() + "/" + zone.name()));
            Node path("Path");
            path.With(PatrolGroup());
            for (std::size_t i = 0; i < z.pathPoints.size(); ++i)
                path.Add(Node(Numbered("PathPoint", static_cast<int>(i), 2)).At(z.pathPoints[i] - z.position));
            zone.Add(std::move(path));
            all.Add(std::move(zone));
        }
        return all;
    }

    // What both match scenes hold of the world: managers, island, circle, safe area, points.
    void MatchWorld(std::vector<Node>& s, bool online) const {
        Node lod("LODManager");
        lod.With(Component("LODManager", {{"LodState", true}}));
        s.push_back(std::move(lod));
        Node terrain("TerrainManager");
        terrain.With(Component("TerrainManager", {{"seaLevelAltitude", m_.seaLevelAltitude}}));
        s.push_back(std::move(terrain));
        Append(s, Island(w_));
        s.push_back(Circle());
        s.push_back(SafeArea());
        s.push_back(PointGroup("SafeZoneCandidates", "Pos", m_.circle.candidates, Vec3(0.0), kCircleCandidateDigits));
        s.push_back(SupplyMarker());
        if (!online) s.push_back(std::move(Node("GameItemDataManager").With(Component("GameItemDataManager"))));
        s.push_back(LandTrigger(online));
        s.push_back(PointGroup("BombPos", "Pos", m_.bombPos));
        s.push_back(PointGroup("ParadropPos", "Pos", m_.paradropPos));
        s.push_back(ItemSpawns(m_.itemSpawns));
    }

    const Inputs& in_;
    const mapgen::World& w_;
    const mapgen::Match& m_;
};

}  // namespace

Inputs ReadInputs(const std::filesystem::path& dataDir) {
    Inputs in;
    in.world = mapgen::readWorld(dataDir / "world");
    const auto clipsFile = dataDir / "clips.json";
    std::ifstream file(clipsFile, std::ios::binary);
    if (!file) throw std::runtime_error(clipsFile.string() + ": cannot be read");
    const nlohmann::json clips = nlohmann::json::parse(file, nullptr, false);
    if (clips.is_discarded() || !clips.contains("sources") || !clips["sources"].is_object())
        throw std::runtime_error(clipsFile.string() + ": needs a \"sources\" object of source name to clip name");
    for (const auto& [source, clip] : clips["sources"].items()) {
        if (!clip.is_string()) throw std::runtime_error(clipsFile.string() + ": sources." + source + " is not a clip name");
        in.sourceClips[source] = clip.get<std::string>();
    }
    if (!clips.contains("AudioClipManager") || !clips["AudioClipManager"].is_object())
        throw std::runtime_error(clipsFile.string() + ": needs an \"AudioClipManager\" object of field to clip name(s)");
    in.clipHolder = Json(clips["AudioClipManager"]);
    const auto spritesFile = dataDir / "sprites.json";
    std::ifstream spriteText(spritesFile, std::ios::binary);
    if (!spriteText) throw std::runtime_error(spritesFile.string() + ": cannot be read");
    const nlohmann::json sprites = nlohmann::json::parse(spriteText, nullptr, false);
    if (sprites.is_discarded() || !sprites.contains("tables") || !sprites["tables"].is_object())
        throw std::runtime_error(spritesFile.string() + ": needs a \"tables\" object of owner.field to sprite names");
    for (const auto& [table, names] : sprites["tables"].items()) {
        if (!names.is_array()) throw std::runtime_error(spritesFile.string() + ": tables." + table + " is not a list");
        auto& list = in.hud.spriteTables[table];
        for (const auto& n : names) {
            if (!n.is_string()) throw std::runtime_error(spritesFile.string() + ": tables." + table + " holds a non-name");
            list.push_back(n.get<std::string>());
        }
    }
    return in;
}

Json BuildScene(std::string_view name, const Inputs& inputs) {
    SceneBuilder b(inputs);
    std::vector<Node> roots;
    if (name == "StartScene") roots = b.StartScene();
    else if (name == "BeginScene") roots = b.BeginScene();
    else if (name == "LoadingScene") roots = b.LoadingScene();
    else if (name == "ToBeginLoading") roots = b.ToBeginLoading();
    else if (name == "WaitScene") roots = b.WaitScene(true);
    else if (name == "MainScene") roots = b.MainScene(true);
    else if (name == "WaitScene_Offline") roots = b.WaitScene(false);
    else if (name == "MainScene_Offline") roots = b.MainScene(false);
    else throw std::invalid_argument("no scene \"" + std::string(name) + "\" in the build order");
    return SceneFile(name, roots);
}

}  // namespace cf::scenegen
