#pragma once
// A real world with a manual clock, built from inline scene text, driven by frames.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/content.h"
#include "engine/core/world.h"

namespace cf::test {

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1, std::string name = "world");

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }

    template <class... T>
    TestWorld& Register() {
        (world_->content().template RegisterType<T>(), ...);
        return *this;
    }
    // Adds the objects of a scene text to the world (the world stays as it was on error).
    std::vector<GameObject*> Load(std::string_view sceneText);
    GameObject& Find(std::string_view path);  // "Root/Child/Leaf"; fails the test when absent
    template <class T>
    T& Get(std::string_view path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    void RunFrames(int n, float dt = 1.0f / 30.0f) { world_->RunFrames(n, dt); }
    void RunSeconds(float s, float dt = 1.0f / 30.0f) { world_->RunSeconds(s, dt); }
    bool LogContains(std::string_view text) const;

private:
    std::unique_ptr<World> world_;
};

// The repository's data folder (set by the test runner).
std::string DataDir();

}  // namespace cf::test
