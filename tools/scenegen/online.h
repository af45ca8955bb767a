#pragma once
// The online services' content: the connection manager, the start-up screen and the quit
// key of the start-up scene, the account panel on the account controller's kept canvas, and
// the two loading screens.
#include <vector>

#include "tools/scenegen/node.h"

namespace cf::scenegen {

// The version string clients connect with; clients with different values never meet.
inline constexpr const char* kLobbyName = "circlefall-1";

Node ConnectionManager();
std::vector<Node> StartUpScreen();
// The account panel: the login and registration views and their handlers; the account
// controller opens and closes it as its login object.
Node AccountPanel();
Node LoadingCanvas();
Node ToBeginCanvas();

}  // namespace cf::scenegen
