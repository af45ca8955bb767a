/*
 * Builds a world with its log captured at debug level, so tests can load scene text, look objects
 * up by path and search what was logged.
 */
#include "tests/support/test_world.h"

#include <cstdlib>
#include <stdexcept>

namespace cf::test {

std::string DataDir() {
    const char* d = std::getenv("CF_DATA_DIR");
    return d ? d : CF_SOURCE_DATA_DIR;
}

TestWorld::TestWorld(std::uint64_t seed, std::string name) {
    World::Options o;
    o.dataDir = DataDir();
    o.seed = seed;
    o.name = std::move(name);
    world_ = std::make_unique<World>(o);
    world_->CaptureLog(true);
    world_->SetDefaultLogLevel(spdlog::level::debug);
}

std::vector<GameObject*> TestWorld::Load(std::string_view sceneText) { return world_->AddSceneText(sceneText); }

GameObject& TestWorld::Find(std::string_view path) {
    // For "A/B/C" the root name is "A" and FindPath gets "B/C"; without a slash the root itself is
    // the result. When several roots share a name, a failed lookup moves on to the next one.
    const auto slash = path.find('/');
    const auto rootName = path.substr(0, slash);
    for (auto* r : world_->roots()) {
        if (r->name() != rootName) continue;
        GameObject* o = slash == std::string_view::npos ? r : r->FindPath(path.substr(slash + 1));
        if (o) return *o;
    }
    throw std::runtime_error("no object at " + std::string(path));
}

bool TestWorld::LogContains(std::string_view text) const {
    for (const auto& l : world_->capturedLog())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace cf::test
