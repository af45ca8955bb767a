#pragma once
// The offline match controller's fields in the two offline scenes: the routes, the plane,
// the circle's start centres (the offline bot zones), the landing, airstrike and supply-drop
// points, the corpses and the canvases.
#include "tools/mapgen/world.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

// Adds to `f` what the controller holds in the waiting room (`matchScene` false) or in the match.
void AddOfflineControllerFields(Json& f, const mapgen::Match& m, bool matchScene);

}  // namespace cf::scenegen
