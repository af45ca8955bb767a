#pragma once
// The generated match world as the data files hold it: terrain, placed objects, the point lists
// of the match scenes and the two waiting arenas. Positions are metres in the match's world
// frame (y up, terrain centred on the origin); yaw is degrees about +y.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/terrain/terrain.h"

namespace cf::mapgen {

using Vec2 = glm::dvec2;
using Vec3 = glm::dvec3;

// ---- objects (layer 15 unless said) ----

struct Town {
    std::string name;
    Vec3 centre{0.0};
    double radius = 0;
};

struct Building {
    Vec3 position{0.0};  // centre of the footprint at its lowest ground point
    Vec3 size{0.0};      // width (local x), height to the roof ridge, depth (local z)
    double yawDegrees = 0;
    std::string roof;    // "flat" or "gable"
};

// Rocks, walls and sundries: boxes standing on the ground.
struct Block {
    std::string kind;
    Vec3 position{0.0};  // centre of the base
    Vec3 size{0.0};
    double yawDegrees = 0;
};

struct Plant {
    std::string kind;
    Vec3 position{0.0};
    double yawDegrees = 0;
};

struct River {
    double width = 0;
    double speed = 1;
    std::vector<Vec3> path;  // centre line of the water surface
};

struct Objects {
    std::vector<Town> towns;
    std::vector<Building> buildings;
    std::vector<Block> rocks;
    std::vector<Block> walls;
    std::vector<Block> sundries;  // layer 18
    std::vector<Plant> plants;
    std::vector<River> rivers;
};

// ---- match points ----

struct Circle {
    Vec3 position{0.0};  // scene position of the hidden circle
    double startScale = 0;
    double localRadius = 0;      // edge marker distance at scale 1
    double localHalfHeight = 0;  // trigger half-height at scale 1
    std::vector<Vec3> candidates;  // safe-zone centre candidates, in index order
};

struct SafeZone {
    Vec3 position{0.0};
    double scale = 0;
};

// A poison-circle start centre with the online bot-zone marker on it.
struct StartCentre {
    int triggerID = 0;
    Vec3 position{0.0};
    std::vector<Vec3> spawnPoints;
};

// A way-point group of the online registry; zone n is the n-th group.
struct BotZone {
    std::string name;
    int triggerID = 0;
    std::vector<Vec3> wayPoints;
};

struct OfflineZone {
    int triggerID = 0;
    Vec3 position{0.0};  // centre of the cylinder at its base
    double radius = 0;
    double height = 0;
    std::vector<Vec3> spawnPoints;
    std::vector<Vec3> pathPoints;
};

struct PlaneRoutes {
    double flySpeed = 0;
    std::vector<Vec3> left;
    std::vector<Vec3> right;
};

// The jump area: a convex prism over the corners (x, z), counter-clockwise in the (x, z) plane.
struct LandVolume {
    std::vector<Vec2> corners;
    double yMin = 0;
    double yMax = 0;
};

struct ItemSpawn {
    Vec3 position{0.0};
    double yawDegrees = 0;
    std::string pool;  // which random template list the spawner draws from
};

struct VehiclePlace {
    Vec3 position{0.0};
    double yawDegrees = 0;
};

struct VehicleSet {
    std::vector<VehiclePlace> cars;
    std::vector<VehiclePlace> tanks;
};

struct Match {
    double seaLevelAltitude = 0;
    Circle circle;
    SafeZone safeArea;
    std::vector<StartCentre> startCentres;
    std::vector<BotZone> botZones;
    std::vector<OfflineZone> offlineZones;
    PlaneRoutes planeRoutes;
    LandVolume landVolume;
    std::vector<Vec3> downMovePosOnline;
    std::vector<Vec3> downMovePosOffline;
    std::vector<ItemSpawn> itemSpawns;
    std::vector<Vec3> bombPos;
    int bombCount = 0;
    std::vector<Vec3> paradropPos;
    VehicleSet vehiclesOnline;
    VehicleSet vehiclesOffline;
};

// A waiting room: a flat slab whose top is at ground.y.
struct Arena {
    Vec3 ground{0.0};      // centre of the top face
    Vec2 groundSize{0.0};  // x, z extent
    std::vector<Vec3> waitPositions;
    std::vector<Vec3> pathPoints;  // the one patrol group (offline room)
};

struct Arenas {
    Arena online;
    Arena offline;
};

struct World {
    cf::Terrain terrain;
    Objects objects;
    Match match;
    Arenas arenas;
};

// ---- values the game fixes; the generator and its checks share them ----

inline constexpr double kCircleLocalRadius = 400;
inline constexpr double kCircleLocalHalfHeight = 5000;
// Safe-zone scales of the four online waves and the candidate ranges each draws from.
struct WaveDraw {
    int first;  // first candidate index
    int end;    // one past the last
    double scale;
};
inline constexpr WaveDraw kWaveDraws[] = {{17, 23, 2.5}, {0, 7, 1.5}, {17, 23, 0.5}, {17, 23, 0.2}};
inline constexpr int kMinCandidates = 23;
inline constexpr double kCandidateRayLift = 250;   // the candidate ray starts this far above the point
inline constexpr double kParaDistanceStart = 3900;  // range of airstrike and supply points before wave 1
inline constexpr double kOfflineFinalScale = 0.2;
inline constexpr int kMinDownMovePosOnline = 99;
inline constexpr double kMinSecondsOverLand = 72;  // 15 paratrooper batches before the exit
inline constexpr double kMinPointGround = 30;      // every placed point stands on ground above this

// ---- files ----

// File names inside the world folder.
inline constexpr const char* kTerrainFile = "terrain.json";
inline constexpr const char* kObjectsFile = "objects.json";
inline constexpr const char* kMatchFile = "match.json";
inline constexpr const char* kArenasFile = "arenas.json";
inline constexpr const char* kPictureFile = "world.png";
inline constexpr const char* kStampFile = "generator.json";

// Reads a world folder as written by the generator; throws std::runtime_error naming the file
// and the entry on bad input.
World readWorld(const std::filesystem::path& folder);

}  // namespace cf::mapgen
