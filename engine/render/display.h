#pragma once
// The screen and the quality switches the start-up screen and the world environment set.
// Headless there is no window: the values are kept and read back, and the interface kit and
// the cameras size themselves from the current resolution.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace cf {

class Display : public WorldService {
public:
    explicit Display(World&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool fullScreen() const { return fullScreen_; }
    // Sizes below 1 are refused (kept as they were).
    void SetResolution(int width, int height, bool fullScreen);
    // The device's own screen (set at start-up); also the current resolution until changed.
    void SetNativeResolution(int width, int height);
    int nativeWidth() const { return nativeWidth_; }
    int nativeHeight() const { return nativeHeight_; }
    // Bumped on every change of the current resolution; layouts compare it.
    std::uint64_t version() const { return version_; }

    // Quality switches, kept as set.
    float lodBias = 1.0f;
    int maximumLODLevel = 0;
    int globalMaximumShaderLOD = INT_MAX;
    int targetFrameRate = -1;  // -1: the platform's default
    int vSyncCount = 0;
    int qualityLevel() const { return qualityLevel_; }
    void SetQualityLevel(int level);
    std::vector<std::string> qualityNames = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

private:
    int width_ = 1920;
    int height_ = 1080;
    int nativeWidth_ = 1920;
    int nativeHeight_ = 1080;
    bool fullScreen_ = true;
    int qualityLevel_ = 3;
    std::uint64_t version_ = 1;
};

}  // namespace cf
