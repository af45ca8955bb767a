#pragma once
// Baking a navigation mesh from static geometry with Recast, tile by tile, and the file
// that caches it. The file records a hash of what it was baked from, so a scene whose
// geometry or settings changed is known to be stale.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace cf {

class Content;

// How the mesh is cut: the walker's size and what it can step and slope, and the grid.
struct NavBakeSettings {
    float cellSize = 0.5f;     // metres across a voxel
    float cellHeight = 0.25f;  // metres up a voxel
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.75f;
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 8;      // cells across
    float regionMergeSize = 20;
    float edgeMaxLength = 12;     // metres
    float edgeMaxError = 1.3f;    // cells
    float detailSampleDistance = 6;   // cells
    float detailSampleMaxError = 1;   // cells up
    int tileSize = 128;               // cells across a tile
    // Ground wholly below this height is not walked on (the sea floor under the water).
    float minWalkableY = -std::numeric_limits<float>::infinity();

    // Reads data/navmesh/settings.json when there is one: an object of the fields above.
    // Throws LoadError naming the file and the entry when one is wrong.
    static NavBakeSettings Load(const Content& content);
};

// The baked mesh: where the tile grid lies and the Detour data of every non-empty tile.
struct NavMeshData {
    std::uint64_t inputHash = 0;
    float origin[3] = {0, 0, 0};
    float tileWidth = 0;  // metres along x and z
    int maxTiles = 0;
    int maxPolys = 0;
    struct Tile {
        int x = 0, z = 0;
        std::vector<unsigned char> data;
    };
    std::vector<Tile> tiles;

    bool empty() const { return tiles.empty(); }
};

// The hash a cache file must record to be current for this geometry and these settings.
std::uint64_t NavInputHash(const StaticTriangles& geometry, const NavBakeSettings& settings);

// Bakes every tile, on `threads` threads; the result is the same for any number of
// them. `progress` hears (tiles done, tiles in all) after each tile, one call at a time.
// Throws std::runtime_error when Recast fails on a tile.
NavMeshData BakeNavMesh(const StaticTriangles& geometry, const NavBakeSettings& settings,
                        const std::function<void(int, int)>& progress = {}, int threads = 1);

// The cache file: a header, then the tiles. Parse checks every count against the bytes it
// has and refuses with the reason.
std::vector<unsigned char> SerializeNavMesh(const NavMeshData& mesh);
bool ParseNavMesh(std::span<const unsigned char> bytes, NavMeshData& out, std::string& error);

// data/navmesh/<scene>.navmesh
std::filesystem::path NavMeshFile(const Content& content, std::string_view scene);
// Writes through a temporary file, so a reader never sees half a mesh. Throws on failure.
void WriteNavMeshFile(const std::filesystem::path& file, const NavMeshData& mesh);
// Reads and parses; false with the reason when the file is missing or unusable.
bool ReadNavMeshFile(const std::filesystem::path& file, NavMeshData& out, std::string& error);

}  // namespace cf
