// circlefall-mapgen: generates the match world into DATA/world.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/mapgen/output.h"

// Returns 0 after a build or when the folder is already up to date, and 1 when rules are broken or
// an exception ends the run, so a build script can rely on the exit code.
int main(int argc, char** argv) {
    using namespace cf::mapgen;
    CLI::App app{"Generates the Circlefall match world (terrain, objects, match points, waiting arenas, picture) into DATA/world."};
    std::string dataDir;
    bool ifStale = false;
    Settings s;
    app.add_option("--data", dataDir, "data folder; the world goes to its world/ subfolder")->required();
    app.add_option("--seed", s.seed, "world seed")->capture_default_str();
    app.add_flag("--if-stale", ifStale, "do nothing when the world there was made by this generator version with these settings");
    app.add_option("--height-resolution", s.heightResolution, "height field samples per side")->capture_default_str()->check(CLI::Range(65, 4097));
    app.add_option("--splat-resolution", s.splatResolution, "splat map texels per side")->capture_default_str()->check(CLI::Range(64, 4096));
    app.add_option("--picture-size", s.pictureSize, "world picture pixels per side")->capture_default_str()->check(CLI::Range(16, 8192));
    app.add_option("--plane-speed", s.planeFlySpeed, "plane speed in metres per second")->capture_default_str()->check(CLI::PositiveNumber);
    // The macro returns from main itself when parsing fails or help is asked for, so the code
    // below sees settings that passed the range checks above.
    CLI11_PARSE(app, argc, argv);

    try {
        std::string why;
        // The stamp is read only with --if-stale; without the flag the world is rebuilt
        // unconditionally. isStale fills why only when it returns true.
        if (ifStale && !isStale(dataDir, s, why)) {
            std::printf("mapgen: %s/world is up to date (version %d, seed %llu)\n", dataDir.c_str(), kGeneratorVersion,
                        static_cast<unsigned long long>(s.seed));
            return 0;
        }
        if (ifStale) std::printf("mapgen: regenerating: %s\n", why.c_str());
        std::printf("mapgen: version %d, seed %llu\n", kGeneratorVersion, static_cast<unsigned long long>(s.seed));
        // Flushed by hand because stdout is block-buffered when piped, and the progress lines
        // would otherwise show up only at the end.
        std::fflush(stdout);
        auto start = std::chrono::steady_clock::now();
        BuildResult r = buildWorldFolder(s, dataDir, [](std::string_view line) {
            // A string_view need not end in a null, so the length goes in as the precision.
            std::printf("mapgen: %.*s\n", static_cast<int>(line.size()), line.data());
            std::fflush(stdout);
        });
        if (!r.violations.empty()) {
            for (const auto& v : r.violations) std::fprintf(stderr, "mapgen: %s\n", v.message().c_str());
            std::fprintf(stderr, "mapgen: %zu rule violation(s); nothing was written\n", r.violations.size());
            return 1;
        }
        std::uintmax_t total = 0;
        for (const auto& f : r.files) {
            std::printf("mapgen:   %-16s %10ju bytes\n", f.name.c_str(), f.bytes);
            total += f.bytes;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("mapgen: done in %.2f s, %ju bytes\n", seconds, total);
        return 0;
    } catch (const GenerationError& e) {
        // Placing runs before buildWorldFolder touches the disk, so this message can promise that
        // nothing was written. The handler below also gets I/O errors and makes no such promise.
        std::fprintf(stderr, "mapgen: %s; nothing was written\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        return 1;
    }
}
