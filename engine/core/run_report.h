#pragma once
// What the game adds to a run's summary (the match result, for one): named JSON blocks the
// program writes beside its own figures when the run ends.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace cf {

class RunReport : public WorldService {
public:
    explicit RunReport(World&) {}
    // A later block of the same name replaces the earlier one.
    void SetBlock(const std::string& name, nlohmann::json value) { blocks_[name] = std::move(value); }
    const nlohmann::json& blocks() const { return blocks_; }

private:
    nlohmann::json blocks_ = nlohmann::json::object();
};

}  // namespace cf
