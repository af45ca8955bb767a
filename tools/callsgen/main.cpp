// circlefall-callsgen: writes the game's receiver table (game/online/rpc_catalogue) as the
// data file the room service runs with (circlefall-rooms --calls data/calls.json).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <CLI/CLI.hpp>

#include "game/online/rpc_catalogue.h"
#include "protocol/rooms/call_table.h"

// Exit code 0 means calls.json holds the current table, whether written now or already there; 1
// means the write failed.
int main(int argc, char** argv) {
    CLI::App app{"Writes the game's remote-call receiver table into the data folder as calls.json."};
    std::string data;
    app.add_option("--data", data, "the data folder")->required()->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path path = std::filesystem::path(data) / "calls.json";
    const std::string text = cf::rooms::WriteCallTable(game::BuildCallPolicy());
    {
        // Equal bytes end the run here and leave the file untouched. Both sides use binary mode,
        // so line ends are compared as written; a missing file falls through to the write.
        std::ifstream in(path, std::ios::binary);
        if (in && std::string(std::istreambuf_iterator<char>(in), {}) == text) return 0;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the check below also catches an error that shows only then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "callsgen: %s: write failed\n", path.string().c_str());
        return 1;
    }
    std::printf("callsgen: %s (%zu bytes)\n", path.string().c_str(), text.size());
    return 0;
}
