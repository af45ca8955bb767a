#pragma once
// The start-up half of the receiver check. The compiler checks a receiver where its class
// names it (GAME_RPC_RECEIVER); this catches a class that registers a method under a
// receiver's name without that line and with other parameter types, which would leave
// every remote call to it without a method to run.

#include <string>
#include <vector>

#include "engine/core/content.h"

namespace game::rpc {

// One line per receiver of a registered class whose registered methods of that name
// take none of the catalogue's argument lists. Rows of classes not registered, or whose
// class has no method of that name yet, are not bound here and pass.
std::vector<std::string> UnboundReceivers(const cf::Content& content);

}  // namespace game::rpc
