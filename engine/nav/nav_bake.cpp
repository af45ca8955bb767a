// Recast baking of tiled navigation meshes and their cache file.

#include "engine/nav/nav_bake.h"

#include <Recast.h>
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/content.h"

namespace cf {

namespace {

constexpr char kMagic[8] = {'C', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
// Goes into both the file header and the input hash, so raising it makes existing files fail to
// parse and changes the hash of unchanged geometry.
constexpr std::uint32_t kFormatVersion = 1;
// Detour's query filter passes a polygon only if it shares a flag with the filter, so one with
// flags 0 cannot be walked on.
constexpr unsigned short kWalkFlag = 1;

// Recast's messages, kept so that a failing tile can say why.
class BakeContext final : public rcContext {
public:
    // The base constructor turns on logging and timers together; only the log is wanted.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string last;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Keeps just the latest error. A negative length would turn into a huge size_t, hence the
        // max.
        if (category == RC_LOG_ERROR) last.assign(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

// Recast objects come from its own allocator and need its matching free functions; the overloads
// let one deleter serve every type used here.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Running hash that mixes in one byte at a time by xor and multiply, so the order of the Add calls
// matters. Its results are stored in mesh files; changing a constant or the order makes them all
// mismatch.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        // Hashes the raw bytes, so T must have no padding, whose contents are not defined.
        Add(&v, sizeof(T));
    }
};

// Appends and reads plain values of the cache file (little-endian, as the Detour tile
// data inside it is on the machines that run the game).
class Writer {
public:
    std::vector<unsigned char> bytes;
    template <class T>
    void Put(const T& v) {
        // Copies the value's memory as it is, so T must be trivially copyable; values are put one
        // by one to keep struct padding out of the file.
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const std::vector<unsigned char>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> b) : b_(b) {}
    template <class T>
    bool Get(T& v) {
        // at_ never exceeds the size, so the subtraction cannot wrap, whereas at_ + sizeof(T)
        // compared with the size could. A failed read does not move at_.
        if (b_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&v, b_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool GetBytes(std::size_t n, std::vector<unsigned char>& out) {
        // Checked before assigning, so a false size from a damaged file does not cause a huge
        // allocation.
        if (b_.size() - at_ < n) return false;
        out.assign(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return true;
    }
    bool done() const { return at_ == b_.size(); }

private:
    std::span<const unsigned char> b_;
    std::size_t at_ = 0;
};

// Smallest power of two not below v: 35 gives 64, 64 stays 64, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down: 64 gives 6, 100 also gives 6, and values below 2 give 0.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

}  // namespace

// Starts from the defaults and overrides only the keys present. A missing file is fine, but an
// unknown key or a bad value throws, so that a misspelt setting does not go unnoticed.
NavBakeSettings NavBakeSettings::Load(const Content& content) {
    NavBakeSettings s;
    const std::filesystem::path rel = "navmesh/settings.json";
    std::error_code ec;
    // With the error code, a failing lookup counts as a missing file instead of throwing.
    if (content.dataDir().empty() || !std::filesystem::exists(content.Resolve(rel), ec)) return s;
    const auto j = content.ReadJson(rel);
    const std::string where = content.Resolve(rel).string();
    if (!j.is_object()) throw LoadError(where + ": an object of bake settings");
    // Ties a key to the member of s it fills and the smallest value accepted.
    struct Field {
        const char* name;
        float* value;
        float min;
    };
    const Field fields[] = {{"cellSize", &s.cellSize, 0.01f},
                            {"cellHeight", &s.cellHeight, 0.01f},
                            {"agentHeight", &s.agentHeight, 0.1f},
                            {"agentRadius", &s.agentRadius, 0.0f},
                            {"agentMaxClimb", &s.agentMaxClimb, 0.0f},
                            {"agentMaxSlope", &s.agentMaxSlope, 0.0f},
                            {"regionMinSize", &s.regionMinSize, 0.0f},
                            {"regionMergeSize", &s.regionMergeSize, 0.0f},
                            {"edgeMaxLength", &s.edgeMaxLength, 0.0f},
                            {"edgeMaxError", &s.edgeMaxError, 0.1f},
                            {"detailSampleDistance", &s.detailSampleDistance, 0.0f},
                            {"detailSampleMaxError", &s.detailSampleMaxError, 0.0f},
                            {"minWalkableY", &s.minWalkableY, -1e9f}};
    for (const auto& [key, v] : j.items()) {
        if (key == "tileSize") {
            // The type test comes first because get<int> throws its own error on a string or an
            // object.
            if (!v.is_number_integer() || v.get<int>() < 16 || v.get<int>() > 1024)
                throw LoadError(where + ": \"tileSize\" is a whole number of cells, 16..1024");
            s.tileSize = v.get<int>();
            continue;
        }
        const Field* f = std::find_if(std::begin(fields), std::end(fields), [&](const Field& x) { return key == x.name; });
        if (f == std::end(fields)) throw LoadError(where + ": unknown setting \"" + key + "\"");
        if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < f->min)
            throw LoadError(where + ": \"" + key + "\" is a number of at least " + std::to_string(f->min));
        *f->value = v.get<float>();
    }
    // The table holds minimums only, so this upper limit is checked once all keys are read.
    if (s.agentMaxSlope > 90) throw LoadError(where + ": \"agentMaxSlope\" is at most 90 degrees");
    return s;
}

// Covers everything that shapes the baked result. A new bake setting has to be added here as well,
// or a file baked with its old value would still match. Vertex and index order count too: the same
// triangles listed differently give another hash.
std::uint64_t NavInputHash(const StaticTriangles& g, const NavBakeSettings& s) {
    Fnv h;
    h.Add(kFormatVersion);
    for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError, s.minWalkableY})
        h.Add(v);
    h.Add(s.tileSize);
    // The counts mark where the vertices end and the indices begin.
    h.Add(g.vertices.size());
    h.Add(g.indices.size());
    if (!g.vertices.empty()) h.Add(g.vertices.data(), g.vertices.size() * sizeof(g.vertices[0]));
    if (!g.indices.empty()) h.Add(g.indices.data(), g.indices.size() * sizeof(int));
    return h.h;
}

// Lays a grid of square tiles over the x-z bounds of the geometry, sorts the triangles into the
// tiles they touch, bakes the tiles on several threads and returns those that are not empty.
// Without geometry the result holds only the hash. Too many tiles, or a failure in any tile,
// throws.
NavMeshData BakeNavMesh(const StaticTriangles& g, const NavBakeSettings& s, const std::function<void(int, int)>& progress,
                        int threads) {
    NavMeshData out;
    out.inputHash = NavInputHash(g, s);
    const int nverts = static_cast<int>(g.vertices.size());
    const int ntris = static_cast<int>(g.indices.size() / 3);
    if (nverts == 0 || ntris == 0) return out;
    // Recast takes a flat float array, so the vertices must be three tightly packed floats each.
    const float* verts = &g.vertices[0].x;
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nverts, bmin, bmax);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more than the
    // agent can do. With cells 0.3 high, a height of 2 becomes 7 cells and a climb of 0.5 becomes
    // 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // 0 means no limit on edge length.
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants its area: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion and region building near a tile's edge need to see what lies beyond it, or
    // neighbouring tiles would not meet. With a radius of 2 cells and 64-cell tiles the border is
    // 5 and the field is 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // Recast takes 0 as no height sampling.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const float tileMetres = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Tile and polygon indices share 22 bits of Detour's 32-bit polygon reference, leaving the 10
    // salt bits it requires. A 5 by 7 grid has 35 tiles, rounded up to 64: 6 bits, which leaves 16
    // bits or 65536 polygons per tile. At the cap of 14 bits, 256 polygons remain.
    const int tileBits = std::min(Log2(NextPow2(tw * th)), 14);
    if (tw * th > (1 << tileBits))
        throw std::runtime_error("the geometry needs " + std::to_string(tw * th) +
                                 " navigation tiles, more than 16384; raise tileSize or cellSize");
    // Tile coordinates count from this corner, so it must be stored with the tiles.
    out.origin[0] = bmin[0];
    out.origin[1] = bmin[1];
    out.origin[2] = bmin[2];
    out.tileWidth = tileMetres;
    out.maxTiles = 1 << tileBits;
    out.maxPolys = 1 << (22 - tileBits);

    // Which triangles touch each tile (its border included).
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tw * th));
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    for (int t = 0; t < ntris; ++t) {
        // Index 0 is x and index 1 is z; height plays no part in the tiling.
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = g.vertices[static_cast<std::size_t>(g.indices[static_cast<std::size_t>(t * 3 + k)])];
            lo[0] = std::min(lo[0], v.x);
            hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[1] = std::max(hi[1], v.z);
        }
        // Widened by the border, a triangle can fall into several tiles. The clamp brings back
        // indices outside the grid, such as -1 at the lower edge, or tw for a point exactly on the
        // upper one.
        const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tileMetres)), 0, tw - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tileMetres)), 0, tw - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tileMetres)), 0, th - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tileMetres)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(x + z * tw)].push_back(t);
    }

    // One tile: Recast from the triangles touching it to Detour data (empty when nothing
    // walkable is there).
    auto buildTile = [&](int tx, int tz, BakeContext& ctx, std::vector<int>& tris, std::vector<unsigned char>& areas) {
        // Reads shared data that stays unchanged while the threads run; ctx, tris and areas belong
        // to the calling thread and are reused from tile to tile.
        NavMeshData::Tile tile;
        tile.x = tx;
        tile.z = tz;
        const auto& bucket = buckets[static_cast<std::size_t>(tx + tz * tw)];
        auto fail = [&](const char* step) {
            throw std::runtime_error("navigation tile " + std::to_string(tx) + ", " + std::to_string(tz) + ": " + step +
                                     (ctx.last.empty() ? "" : " (" + ctx.last + ")"));
        };
        if (bucket.empty()) return tile;
        // Grown by the border on each side to match cfg.width. The vertical range is that of the
        // whole geometry, so all tiles measure height from the same base.
        float tmin[3] = {bmin[0] + tx * tileMetres - border, bmin[1], bmin[2] + tz * tileMetres - border};
        float tmax[3] = {bmin[0] + (tx + 1) * tileMetres + border, bmax[1], bmin[2] + (tz + 1) * tileMetres + border};
        // Only the triangle list is cut down; its indices still point into the full vertex array.
        tris.clear();
        for (int t : bucket)
            for (int k = 0; k < 3; ++k) tris.push_back(g.indices[static_cast<std::size_t>(t * 3 + k)]);
        const int nt = static_cast<int>(bucket.size());
        // Everything starts as not walkable, and the call below marks the triangles that are flat
        // enough.
        areas.assign(static_cast<std::size_t>(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), nt, areas.data());
        if (std::isfinite(s.minWalkableY)) {
            for (int i = 0; i < nt; ++i) {
                // The highest corner decides, so a triangle reaching up across the level stays
                // walkable: at level 0, corner heights -3, -1 and 0.5 keep it. A dropped triangle
                // is still rasterised and so still blocks what it covers.
                float top = -1e30f;
                for (int k = 0; k < 3; ++k)
                    top = std::max(top, g.vertices[static_cast<std::size_t>(tris[static_cast<std::size_t>(i * 3 + k)])].y);
                if (top < s.minWalkableY) areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
            }
        }
        RcPtr<rcHeightfield> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, tmin, tmax, cfg.cs, cfg.ch))
            fail("no height field");
        if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
            fail("rasterising failed");
        // This filter comes first because it makes low obstacles such as kerbs walkable; the next
        // two then remove ledges and spans without headroom.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            fail("no compact height field");
        // No longer needed, and freeing it now lowers the peak memory of each thread.
        solid.reset();
        // Pulls the walkable area back from walls by the agent's radius, so that its centre may go
        // right up to the mesh edge.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) fail("eroding failed");
        // The region step reads this distance field, so it must be built first.
        if (!rcBuildDistanceField(&ctx, *chf)) fail("no distance field");
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) fail("no regions");
        RcPtr<rcContourSet> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) fail("no contours");
        // Nothing walkable here is a normal result, not a failure.
        if (cset->nconts == 0) return tile;
        RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) fail("no polygon mesh");
        RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
            fail("no detail mesh");
        if (pmesh->npolys == 0) return tile;
        // Vertex indices are 16 bits wide and 0xffff is reserved as the null index.
        if (pmesh->nverts >= 0xffff) fail("too many vertices in one tile");
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        // These three are in world units, unlike the cell counts in cfg.
        params.walkableHeight = s.agentHeight;
        params.walkableRadius = s.agentRadius;
        params.walkableClimb = s.agentMaxClimb;
        params.tileX = tx;
        // Detour's second tile coordinate runs along world z.
        params.tileY = tz;
        params.tileLayer = 0;
        std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
        std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) fail("no tile data");
        // Copied out because the block comes from Detour's allocator and must go back through
        // dtFree.
        tile.data.assign(data, data + size);
        dtFree(data);
        return tile;
    };

    const int total = tw * th;
    // One slot per tile lets threads store results without a lock, as no two of them get the same
    // index.
    std::vector<NavMeshData::Tile> built(static_cast<std::size_t>(total));
    std::atomic<int> next{0};
    std::mutex report;
    int done = 0;
    std::exception_ptr failure;
    auto work = [&] {
        BakeContext ctx;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        // The atomic increment hands each tile to exactly one thread, and a thread that finishes
        // early simply takes the next.
        for (int i = next++; i < total; i = next++) {
            try {
                built[static_cast<std::size_t>(i)] = buildTile(i % tw, i / tw, ctx, tris, areas);
            } catch (...) {
                std::lock_guard lock(report);
                // Only the first failure is kept. Setting next to total makes the other threads
                // stop after the tile they are on.
                if (!failure) failure = std::current_exception();
                next = total;
                return;
            }
            // Guards the count and keeps progress calls from overlapping. They may come from any
            // worker and hold up the others, so the callback should be short, and it must not
            // throw, because it runs outside the try.
            std::lock_guard lock(report);
            ++done;
            if (progress) progress(done, total);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: threads = 4 starts three more, and 0 or
    // less leaves all the work to the caller.
    for (int i = 1; i < std::clamp(threads, 1, 64); ++i) pool.emplace_back(work);
    work();
    // Joined before rethrowing, since destroying a thread that is still joinable ends the program.
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    // Collected in grid order, so the output does not depend on the number of threads or their
    // timing.
    for (auto& t : built)
        if (!t.data.empty()) out.tiles.push_back(std::move(t));
    return out;
}

// Writes the header, then each tile as x, z, size and bytes. ParseNavMesh reads the same fields in
// the same order and widths, so both must change together, along with kFormatVersion.
std::vector<unsigned char> SerializeNavMesh(const NavMeshData& m) {
    Writer w;
    w.bytes.insert(w.bytes.end(), std::begin(kMagic), std::end(kMagic));
    w.Put(kFormatVersion);
    w.Put(m.inputHash);
    for (float f : m.origin) w.Put(f);
    w.Put(m.tileWidth);
    w.Put(static_cast<std::int32_t>(m.maxTiles));
    w.Put(static_cast<std::int32_t>(m.maxPolys));
    w.Put(static_cast<std::uint32_t>(m.tiles.size()));
    for (const auto& t : m.tiles) {
        w.Put(static_cast<std::int32_t>(t.x));
        w.Put(static_cast<std::int32_t>(t.z));
        w.Put(static_cast<std::uint32_t>(t.data.size()));
        w.PutBytes(t.data);
    }
    // A member is not moved implicitly on return; without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

// Fills a local mesh and hands it over only at the end, so on failure out is unchanged and error
// says why.
bool ParseNavMesh(std::span<const unsigned char> bytes, NavMeshData& out, std::string& error) {
    Reader r(bytes);
    char magic[8];
    std::uint32_t version = 0, count = 0;
    std::int32_t maxTiles = 0, maxPolys = 0;
    NavMeshData m;
    bool ok = r.Get(magic) && r.Get(version);
    // ok is tested first, because after a short read magic is not filled in.
    if (!ok || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        error = "not a navigation mesh file";
        return false;
    }
    // Checked before anything else is read, as the layout of the rest depends on it.
    if (version != kFormatVersion) {
        error = "navigation mesh format " + std::to_string(version) + ", not " + std::to_string(kFormatVersion);
        return false;
    }
    ok = r.Get(m.inputHash) && r.Get(m.origin[0]) && r.Get(m.origin[1]) && r.Get(m.origin[2]) && r.Get(m.tileWidth) &&
         r.Get(maxTiles) && r.Get(maxPolys) && r.Get(count);
    if (!ok) {
        error = "the header is cut short";
        return false;
    }
    // The limits are those of the baker: 14 bits for tiles and 22 for polygons. Writing !(x > 0)
    // refuses NaN as well as zero and negative widths.
    if (maxTiles <= 0 || maxTiles > (1 << 14) || maxPolys <= 0 || maxPolys > (1 << 22) || count > static_cast<std::uint32_t>(maxTiles) ||
        !(m.tileWidth > 0) || !std::isfinite(m.origin[0]) || !std::isfinite(m.origin[1]) || !std::isfinite(m.origin[2])) {
        error = "the header holds values out of range";
        return false;
    }
    m.maxTiles = maxTiles;
    m.maxPolys = maxPolys;
    for (std::uint32_t i = 0; i < count; ++i) {
        NavMeshData::Tile t;
        std::int32_t x = 0, z = 0;
        std::uint32_t size = 0;
        if (!r.Get(x) || !r.Get(z) || !r.Get(size) || !r.GetBytes(size, t.data)) {
            error = "tile " + std::to_string(i) + " is cut short";
            return false;
        }
        // Detour expects its header at the front of the tile data, and anything shorter cannot
        // hold one.
        if (size < sizeof(dtMeshHeader)) {
            error = "tile " + std::to_string(i) + " is too small";
            return false;
        }
        t.x = x;
        t.z = z;
        m.tiles.push_back(std::move(t));
    }
    if (!r.done()) {
        error = "bytes follow the last tile";
        return false;
    }
    out = std::move(m);
    return true;
}

std::filesystem::path NavMeshFile(const Content& content, std::string_view scene) {
    return content.Resolve(std::filesystem::path("navmesh") / (std::string(scene) + ".navmesh"));
}

void WriteNavMeshFile(const std::filesystem::path& file, const NavMeshData& mesh) {
    const auto bytes = SerializeNavMesh(mesh);
    std::filesystem::create_directories(file.parent_path());
    // Written beside the target and then renamed over it, so a write that fails partway leaves the
    // previous file as it was. The inner block closes the stream before the rename.
    const auto temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(temp + ": cannot be written");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(temp + ": cannot be written");
    }
    std::filesystem::rename(temp, file);
}

bool ReadNavMeshFile(const std::filesystem::path& file, NavMeshData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "there is no " + file.string();
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseNavMesh(bytes, out, error)) {
        // Puts the file name in front of the parser's reason, which knows nothing of files.
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace cf
