#pragma once
// The online match's own template, the transport plane, and the paratroopers' names.
#include <string>
#include <utility>
#include <vector>

#include "tools/scenegen/bots.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

inline std::string ParatrooperName(int i) { return Numbered("Para", i, 2); }

// The plane created by the master in the waiting room: engine sound `engineClip`, exit point,
// propeller, a trigger tagged "Plane" that the jump areas see, and a view that carries its
// flight to the other clients.
Json PlaneTemplate(const std::string& engineClip);

}  // namespace cf::scenegen
