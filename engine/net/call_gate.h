#pragma once
// The receiving side of the call policy: the same table the server applied, checked
// again against what this client knows of the room before a call is dispatched.
#include "engine/net/net_client.h"
#include "protocol/rooms/call_policy.h"

namespace cf {

// Unknown views (never created here, or not declared in the scene) are refused; so is
// everything the policy refuses for the call's stamped sender.
rooms::CallVerdict CheckIncomingCall(const rooms::CallPolicy& policy, const NetClient& client, const NetCall& call);

}  // namespace cf
