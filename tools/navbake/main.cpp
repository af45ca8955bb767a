// circlefall-navbake: bakes the navigation meshes of the scenes into DATA/navmesh/.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/content.h"
#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/scene_geometry.h"

namespace {

// The scenes of the scene list (scenes/scenes.json), or every scene file when there is none.
std::vector<std::string> AllScenes(const cf::Content& content) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a failed check returns false instead of throwing, and the folder scan
    // below takes over.
    if (std::filesystem::exists(content.Resolve("scenes/scenes.json"), ec)) {
        const auto list = content.ReadJson("scenes/scenes.json");
        // A list that exists but has the wrong form is an error and does not fall back to the
        // scan; one entry that is not a string rejects it all.
        if (!list.is_array()) throw cf::LoadError(content.Resolve("scenes/scenes.json").string() + ": a list of scene names");
        for (const auto& n : list) {
            if (!n.is_string()) throw cf::LoadError(content.Resolve("scenes/scenes.json").string() + ": a list of scene names");
            names.push_back(n.get<std::string>());
        }
        // The list's own order is kept, and an empty list means no scenes are baked.
        return names;
    }
    for (const auto& e : std::filesystem::directory_iterator(content.Resolve("scenes"), ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory iteration has no specified order; sorting makes runs bake in the same sequence.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Scenes are baked one after another, with the threads shared out within a scene's bake. Errors
// during setup end the run, while an error in one scene is counted and the next scene still gets
// its turn.
int main(int argc, char** argv) {
    CLI::App app{"Bakes the navigation meshes of the Circlefall scenes into DATA/navmesh/."};
    std::string dataDir;
    std::vector<std::string> scenes;
    bool ifStale = false;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1; 16 cores give
    // 6. An explicit --threads may go up to 64.
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
    app.add_option("--data", dataDir, "data folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("--threads", threads, "threads baking tiles")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--scene", scenes, "a scene to bake (repeatable); all scenes of the scene list when left out");
    app.add_flag("--if-stale", ifStale, "leave a scene alone when its mesh was baked from what it holds now");
    CLI11_PARSE(app, argc, argv);

    cf::World::Options options;
    options.dataDir = dataDir;
    options.name = "navbake";
    int failures = 0;
    try {
        cf::World world(options);
        world.SetDefaultLogLevel(spdlog::level::warn);
        const cf::Content& content = world.content();
        const cf::NavBakeSettings settings = cf::NavBakeSettings::Load(content);
        if (scenes.empty()) scenes = AllScenes(content);
        for (const auto& scene : scenes) {
            try {
                const auto start = std::chrono::steady_clock::now();
                const cf::StaticTriangles geometry = cf::SceneGeometry(dataDir, scene);
                if (geometry.indices.empty()) {
                    std::printf("navbake: %s has nothing static to walk on; no mesh\n", scene.c_str());
                    continue;
                }
                const auto file = cf::NavMeshFile(content, scene);
                // Computed from both the geometry and the settings, so that a change to either can
                // mark an existing mesh as stale.
                const std::uint64_t hash = cf::NavInputHash(geometry, settings);
                cf::NavMeshData old;
                std::string why;
                // The order matters: the old file is read only with --if-stale, and its hash is
                // compared only after a successful read. A file that cannot be read therefore
                // leads to a new bake.
                if (ifStale && cf::ReadNavMeshFile(file, old, why) && old.inputHash == hash) {
                    std::printf("navbake: %s is up to date\n", scene.c_str());
                    continue;
                }
                std::printf("navbake: %s: %zu triangles\n", scene.c_str(), geometry.indices.size() / 3);
                // Redirected output is usually buffered in blocks, so without the flush this line
                // might not appear until long after the bake began.
                std::fflush(stdout);
                // No tenth equals -1, so the first progress call prints even at 0%.
                int lastTenth = -1;
                const cf::NavMeshData mesh = cf::BakeNavMesh(geometry, settings, [&](int done, int total) {
                    // Integer division rounds down: 7 of 40 tiles gives 70 / 40 = 1, shown as 10%.
                    // Calls that stay within the same tenth print nothing.
                    const int tenth = done * 10 / total;
                    if (tenth == lastTenth) return;
                    lastTenth = tenth;
                    std::printf("navbake: %s %d%% (%d/%d tiles)\n", scene.c_str(), tenth * 10, done, total);
                    std::fflush(stdout);
                }, threads);
                cf::WriteNavMeshFile(file, mesh);
                // The clock started before the geometry was loaded, so the time covers loading,
                // hashing, baking and writing.
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("navbake: %s: %zu tiles written to %s in %.1f s\n", scene.c_str(), mesh.tiles.size(),
                            file.string().c_str(), seconds);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "navbake: %s: %s\n", scene.c_str(), e.what());
                ++failures;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "navbake: %s\n", e.what());
        return 1;
    }
    // One failed scene is enough for exit code 1, though the meshes of the other scenes have been
    // written; skipped scenes do not count as failures.
    return failures == 0 ? 0 : 1;
}
