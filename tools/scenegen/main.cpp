// circlefall-scenegen: writes the scenes, templates and player animator graph into DATA from
// the generated world in DATA/world.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/scenegen/output.h"

// Generates the whole content in memory, then either compares it with the data folder or installs
// it there. Both modes use the same generated set, so the check judges exactly what a normal run
// would install. The exit code is 0 when the files match or were installed, and 1 on a difference
// or an exception; a bad command line ends in CLI11_PARSE, before anything is read.
int main(int argc, char** argv) {
    using namespace cf::scenegen;
    CLI::App app{"Writes the Circlefall scenes, templates and player animator graph into DATA, from DATA/world."};
    std::string dataDir;
    bool check = false;
    app.add_option("--data", dataDir, "data folder holding the generated world")->required()->check(CLI::ExistingDirectory);
    app.add_flag("--check", check, "write nothing; fail when the data folder differs from what would be written");
    CLI11_PARSE(app, argc, argv);

    try {
        // Reading and generating finish before Install is called, so an exception thrown here ends
        // the run with nothing installed.
        const Files files = GenerateContent(ReadInputs(dataDir));
        if (check) {
            auto diffs = Compare(dataDir, files);
            for (const auto& d : diffs) std::fprintf(stderr, "scenegen: %s: %s\n", d.path.c_str(), d.what.c_str());
            if (!diffs.empty()) {
                std::fprintf(stderr, "scenegen: %zu file(s) out of date; run circlefall-scenegen --data %s\n", diffs.size(),
                             dataDir.c_str());
                return 1;
            }
            std::printf("scenegen: %zu files up to date\n", files.size());
            return 0;
        }
        InstallReport r = Install(dataDir, files);
        for (const auto& p : r.written) std::printf("scenegen: wrote %s\n", p.c_str());
        for (const auto& p : r.removed) std::printf("scenegen: removed %s\n", p.c_str());
        std::printf("scenegen: %zu files (%zu written, %zu unchanged, %zu removed), %ju bytes\n", files.size(), r.written.size(),
                    r.unchanged, r.removed.size(), r.bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scenegen: %s\n", e.what());
        return 1;
    }
}
