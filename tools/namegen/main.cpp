// circlefall-namegen: writes the four name lists into a folder (data/names/ in the tree).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/namegen/names.h"

// Writes the lists one after another, so when one fails the files finished before it stay on disk
// and the exit code is 1.
int main(int argc, char** argv) {
    CLI::App app{"Writes the four random-name lists (3000 distinct names each) into a folder."};
    std::string out;
    app.add_option("--out", out, "output folder")->required();
    CLI11_PARSE(app, argc, argv);
    try {
        std::filesystem::create_directories(out);
        for (auto list : cf::namegen::kAllLists) {
            std::filesystem::path path = std::filesystem::path(out) / cf::namegen::fileName(list);
            std::string text = cf::namegen::joinNames(cf::namegen::makeNames(list));
            // Binary mode keeps each line feed a single byte on every platform, so the file's size
            // matches the count printed below.
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the buffer, so the test must come after it; a failed open or write
            // also still shows in the stream state here.
            f.close();
            if (!f) throw std::runtime_error(path.string() + ": write failed");
            std::printf("namegen: %s (%zu bytes)\n", path.string().c_str(), text.size());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "namegen: %s\n", e.what());
        return 1;
    }
}
