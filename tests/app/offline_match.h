#pragma once
// The offline match world as the program builds it (engine and game types, the logging
// host, the scene list, "MainScene_Offline"), with the shipped walk script as its input,
// for tests and benchmarks that step it frame by frame in-process.

#include <filesystem>
#include <memory>

#include "engine/core/world.h"

namespace cf::test {

inline constexpr float kOfflineFrame = 1.0f / 30.0f;

std::unique_ptr<World> MakeOfflineMatch(const std::filesystem::path& dataDir, std::uint64_t seed = 1);

// A whole offline match as the program plays it with "--scene WaitScene_Offline --autopilot
// match": the start-up scene's first frame, then the waiting room with the match autopilot
// in charge of the player. Stored settings live in memory.
std::unique_ptr<World> MakeAutopilotMatch(const std::filesystem::path& dataDir, std::uint64_t seed = 1);

}  // namespace cf::test
