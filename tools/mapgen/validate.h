#pragma once
// The rules a generated world must keep for the match scenes to work, checked on the world as
// its files hold it.
#include <string>
#include <vector>

#include "tools/mapgen/world.h"

namespace cf::mapgen {

struct Rule {
    const char* id;
    const char* description;
};

// Every rule, in the order they are checked.
const std::vector<Rule>& rules();

struct Violation {
    std::string rule;
    std::string where;   // the entry, e.g. "match.circle.candidates[18] at (12.30, 40.00, -8.10)"
    std::string detail;
    std::string message() const { return "rule " + rule + ": " + where + ": " + detail; }
};

std::vector<Violation> validate(const World& world);

}  // namespace cf::mapgen
