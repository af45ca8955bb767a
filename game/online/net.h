#pragma once
// The network binding as the game names it: the target groups of remote calls, the view
// on every networked object and the world's binding.

#include "engine/network/network.h"

namespace game {

using cf::NetworkView;
// The receiver groups; the values go to the room unchanged.
using RpcTargets = cf::rooms::TargetGroup;

inline cf::Network& Net(cf::World& world) { return world.Service<cf::Network>(); }

}  // namespace game
