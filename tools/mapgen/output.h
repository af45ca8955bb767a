#pragma once
// Writing the generated world into the data folder: checked first, written to a temporary
// folder beside the target and moved into place, so a failed run leaves the old data as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/mapgen/generate.h"
#include "tools/mapgen/validate.h"

namespace cf::mapgen {

struct WrittenFile {
    std::string name;
    std::uintmax_t bytes = 0;
};

// Writes every file of the world, the picture and the stamp into an existing folder.
std::vector<WrittenFile> writeWorldFiles(const World& world, const Settings& settings, const std::filesystem::path& folder);

// Whether dataDir/world must be made again for these settings: no stamp, another generator
// version or other settings, or a stamped file missing or changed in size. `why` says which.
bool isStale(const std::filesystem::path& dataDir, const Settings& settings, std::string& why);

struct BuildResult {
    std::vector<Violation> violations;  // empty when the world was written
    std::vector<WrittenFile> files;
};

// Generates, checks and, only if every rule holds, installs dataDir/world.
// Throws GenerationError when a rule cannot be met while placing, std::runtime_error on I/O.
BuildResult buildWorldFolder(const Settings& settings, const std::filesystem::path& dataDir, const Progress& progress = {});

}  // namespace cf::mapgen
