#pragma once
// Everything the scene generator writes, made in memory first and then installed in the data
// folder, one whole file at a time.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/scenegen/scenes.h"

namespace cf::scenegen {

// Paths relative to the data folder -> file contents.
using Files = std::map<std::string, std::string>;

// The scene list, the eight scenes, the templates and the player animator graph. The same
// world always gives the same bytes.
Files GenerateContent(const Inputs& inputs);

// Folders the generator owns whole: a .json file in them that it no longer makes is removed.
inline constexpr const char* kOwnedFolders[] = {"scenes", "templates"};

struct Difference {
    std::string path;
    std::string what;  // "missing", "differs", "not generated"
};
// How the data folder differs from the files: missing or changed files, and files in the
// owned folders that the generator does not make.
std::vector<Difference> Compare(const std::filesystem::path& dataDir, const Files& files);

struct InstallReport {
    std::vector<std::string> written;
    std::vector<std::string> removed;
    std::size_t unchanged = 0;
    std::uintmax_t bytes = 0;  // of all generated files
};
// Writes every file that is missing or differs (each through a temporary file renamed into
// place, so no reader sees half a file) and removes the stale files of the owned folders.
// Throws std::runtime_error naming the file when one cannot be written.
InstallReport Install(const std::filesystem::path& dataDir, const Files& files);

}  // namespace cf::scenegen
