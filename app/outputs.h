#pragma once
// The files a run writes besides its log: the world snapshot, the camera pictures, the stored
// settings and the summary. Each is checked before the run starts, so a run whose output
// cannot be written is refused at once instead of after minutes of play.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"

namespace cf {
class World;
}

namespace cf::app {

// "" when the file can be written (its folder exists and it is no folder itself); else why not.
std::string CannotWrite(const std::filesystem::path& file);
// Every output file the options name, checked; the first problem, as "--flag: reason".
std::string CheckOutputs(const Options& o);

struct Picture {
    std::string camera;  // an object name or path
    std::filesystem::path file;
};
// "CAMERA=FILE"; nullopt when either side is missing.
std::optional<Picture> ParsePicture(const std::string& text);

// Each writes its file and returns "" or the reason it could not.
std::string WriteSnapshotFile(const World& world, const std::filesystem::path& file);
std::string WritePictures(World& world, const std::vector<std::string>& pictures);
std::string WriteSettingsDump(World& world, const std::filesystem::path& file);

struct RunSummary {
    std::string startScene;
    std::uint64_t frames = 0;
    double gameTime = 0;
    double wallTime = 0;
    std::size_t objects = 0;
    int exitCode = 0;
    std::string exitReason;
    std::string note;  // "" or a remark the summary line carries too
};
// The summary with the game's blocks (RunReport) beside it.
std::string WriteResult(World& world, const RunSummary& summary, const std::filesystem::path& file);

}  // namespace cf::app
