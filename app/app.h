#pragma once
// The circlefall program: options, start-up and the frame loop, kept apart from main()
// so that tests run it in-process.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cf::app {

struct Options {
    std::filesystem::path dataDir;
    std::string startScene;  // empty: build index 0
    std::string mode = "offline";
    std::uint64_t seed = 1;
    bool paced = false;
    float frameTime = 1.0f / 30.0f;
    std::uint64_t maxFrames = 0;  // 0: no frame limit
    double maxSeconds = 1800;     // game time
    std::filesystem::path settingsFile;
    std::string logLevel = "info";
    std::vector<std::string> subsystemLevels;  // "physics=debug"
    std::filesystem::path snapshotFile;
    std::optional<std::uint64_t> snapshotFrame;  // unset: at exit
    std::uint16_t roomsPort = 47600;
    std::uint16_t accountsPort = 8470;
    bool startServices = true;  // online: start the services that do not answer
    std::string room;           // online: join this room (created when missing) before the start scene
    std::vector<std::string> hostCalls;  // "Object:Method[:argument]", delivered at the start
    std::filesystem::path hostScript;    // timed host calls
    std::filesystem::path inputScript;   // a timeline of axes and button presses
    std::filesystem::path soundFile;     // the run's mixed sound, as WAV
    std::filesystem::path persistentDir; // the player's data folder (picture cache, credentials)
    std::vector<std::filesystem::path> dataOverlays;  // laid over dataDir, the last on top
    std::string autopilot;                // one of the autopilots the game registers
    std::filesystem::path settingsDump;   // the stored settings at exit, as JSON
    std::vector<std::string> pictures;    // "CAMERA=FILE": the camera's picture as PNG
    std::filesystem::path resultFile;     // the run's summary, as JSON
    std::string untilScene;               // end the run once this scene has loaded
    bool profile = false;                // print the frames' cost and its split by subsystem at exit
};

// Parses argv; returns the exit code to stop with (help, bad flag) or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
// With `log`, every line the run's world logged is copied there when it ends (for tests).
int Run(const Options& options, std::vector<std::string>* log = nullptr);
std::filesystem::path DefaultSettingsFile();

}  // namespace cf::app
