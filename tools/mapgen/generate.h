#pragma once
// The seeded world generator.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/mapgen/world.h"

namespace cf::mapgen {

// Bumped whenever the generator's output for a given seed changes, so stale data is rebuilt.
inline constexpr int kGeneratorVersion = 1;
inline constexpr std::uint64_t kDefaultSeed = 20240607;

struct Settings {
    std::uint64_t seed = kDefaultSeed;
    int heightResolution = 1025;  // samples per side of the height field
    int splatResolution = 1024;   // texels per side of the splat map
    int pictureSize = 1024;       // pixels per side of the top-down picture
    double planeFlySpeed = 35;    // metres per second
};

// A rule the generator could not meet while placing things; what() names the rule.
class GenerationError : public std::runtime_error {
public:
    GenerationError(std::string rule, const std::string& detail)
        : std::runtime_error("rule " + rule + ": " + detail), rule_(std::move(rule)) {}
    const std::string& rule() const { return rule_; }

private:
    std::string rule_;
};

using Progress = std::function<void(std::string_view)>;

// Builds the whole world for the settings. The same settings give the same world.
World generateWorld(const Settings& settings, const Progress& progress = {});

}  // namespace cf::mapgen
