/*
 * Converts the objects, match points and arenas of a World to and from JSON, and reads a whole
 * world folder back. Points go through the two glm serializers, which round to centimetres on
 * writing only, while the structs go through macro-made converters that call those serializers for
 * their fields. readWorld and canonical share the same FromJson functions, so a world in memory
 * can be brought to the values its files would give. Bad input surfaces as an exception, to which
 * readPart adds the file path.
 */
#include "tools/mapgen/world_json.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/common/json_layout.h"

namespace nlohmann {

// glm types have no JSON converters of their own, so the library's serializer is specialised here.
// It must stay ahead of the struct macros and conversions below that use it.
template <>
struct adl_serializer<glm::dvec3> {
    static void to_json(json& j, const glm::dvec3& v) {
        j = json::array({cf::mapgen::roundCm(v.x), cf::mapgen::roundCm(v.y), cf::mapgen::roundCm(v.z)});
    }
    static void from_json(const json& j, glm::dvec3& v) {
        // The size check matters because the indexing below it does no bounds check on a const
        // array. A non-number element throws from get instead.
        if (!j.is_array() || j.size() != 3) throw std::runtime_error("expected [x, y, z], found " + j.dump());
        v = {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
    }
};

template <>
struct adl_serializer<glm::dvec2> {
    static void to_json(json& j, const glm::dvec2& v) {
        j = json::array({cf::mapgen::roundCm(v.x), cf::mapgen::roundCm(v.y)});
    }
    static void from_json(const json& j, glm::dvec2& v) {
        if (!j.is_array() || j.size() != 2) throw std::runtime_error("expected [x, z], found " + j.dump());
        v = {j[0].get<double>(), j[1].get<double>()};
    }
};

}  // namespace nlohmann

namespace cf::mapgen {

// Rounds to two decimals, halves away from zero: 12.347 becomes 1235 / 100 = 12.35. For -0.004,
// round gives -0, which compares equal to 0.0 and is replaced by plain 0.
double roundCm(double v) {
    double r = std::round(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;  // no "-0" in the files
}

// Each field name is also its JSON key, so renaming a field changes the file format. Reading
// throws on a missing key, even where the struct has a default, and ignores unknown keys. Plain
// doubles such as radius and yawDegrees are not rounded.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Town, name, centre, radius)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Building, position, size, yawDegrees, roof)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Block, kind, position, size, yawDegrees)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Plant, kind, position, yawDegrees)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(River, width, speed, path)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Objects, towns, buildings, rocks, walls, sundries, plants, rivers)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Circle, position, startScale, localRadius, localHalfHeight, candidates)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SafeZone, position, scale)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StartCentre, triggerID, position, spawnPoints)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BotZone, name, triggerID, wayPoints)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(OfflineZone, triggerID, position, radius, height, spawnPoints, pathPoints)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PlaneRoutes, flySpeed, left, right)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LandVolume, corners, yMin, yMax)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ItemSpawn, position, yawDegrees, pool)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(VehiclePlace, position, yawDegrees)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(VehicleSet, cars, tanks)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Match, seaLevelAltitude, circle, safeArea, startCentres, botZones, offlineZones,
                                   planeRoutes, landVolume, downMovePosOnline, downMovePosOffline, itemSpawns, bombPos,
                                   bombCount, paradropPos, vehiclesOnline, vehiclesOffline)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Arena, ground, groundSize, waitPositions, pathPoints)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Arenas, online, offline)

nlohmann::json objectsToJson(const Objects& objects) { return objects; }
nlohmann::json matchToJson(const Match& match) { return match; }
nlohmann::json arenasToJson(const Arenas& arenas) { return arenas; }
Objects objectsFromJson(const nlohmann::json& j) { return j.get<Objects>(); }
Match matchFromJson(const nlohmann::json& j) { return j.get<Match>(); }
Arenas arenasFromJson(const nlohmann::json& j) { return j.get<Arenas>(); }

namespace {

nlohmann::json readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be opened");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, a syntax error or an empty file yields a discarded value, caught by the
    // check below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(path.string() + ": not a JSON object");
    return j;
}

template <typename T, typename F>
T readPart(const std::filesystem::path& path, F convert) {
    // Kept outside the try because its errors already carry the path, which would otherwise appear
    // twice.
    nlohmann::json j = readJsonFile(path);
    try {
        return convert(j);
    } catch (const std::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

}  // namespace

std::string formatJson(const nlohmann::json& j) { return cf::tools::LayOutJson(j, 100); }

// The round trip through JSON applies the centimetre rounding without touching disk: a coordinate
// of 30.004 comes back as 30.0, which can change the result of a limit check. Terrain is copied as
// it is.
World canonical(const World& world) {
    World out;
    out.terrain = world.terrain;
    out.objects = objectsFromJson(objectsToJson(world.objects));
    out.match = matchFromJson(matchToJson(world.match));
    out.arenas = arenasFromJson(arenasToJson(world.arenas));
    return out;
}

// The first part that fails throws, so no half-filled World is returned. The rules of validate are
// not checked here.
World readWorld(const std::filesystem::path& folder) {
    World w;
    w.terrain = cf::loadTerrain(folder / kTerrainFile);
    w.objects = readPart<Objects>(folder / kObjectsFile, objectsFromJson);
    w.match = readPart<Match>(folder / kMatchFile, matchFromJson);
    w.arenas = readPart<Arenas>(folder / kArenasFile, arenasFromJson);
    return w;
}

}  // namespace cf::mapgen
