// data/calls.json, the receiver table the room service runs with, is the game's own table
// as the tool writes it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "game/online/rpc_catalogue.h"
#include "protocol/rooms/call_table.h"

namespace {

TEST(CommittedCallTable, IsWhatTheToolWritesAndReadsBackWhole) {
    const char* env = std::getenv("CF_DATA_DIR");
    // An unset or empty CF_DATA_DIR falls back to the source tree's data directory fixed at build
    // time.
    const std::filesystem::path path = std::filesystem::path(env && *env ? env : CF_SOURCE_DATA_DIR) / "calls.json";
    // Binary mode keeps the line-ending bytes as stored, since the text is compared byte for byte
    // below.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const cf::rooms::CallPolicy game = game::BuildCallPolicy();
    EXPECT_EQ(text, cf::rooms::WriteCallTable(game))
        << path << " is stale: run circlefall-callsgen --data data (or scripts/generate-data.sh)";
    std::string error;
    const auto read = cf::rooms::ReadCallTable(text, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->Validate().empty());
    // Only the counts are compared here; the text comparison above covers the entries, and its
    // failure does not stop the test.
    EXPECT_EQ(read->ReceiverCount(), game.ReceiverCount());
}

}  // namespace
