/*
 * Turns a received call into the facts the policy table judges: the view's carrier and owner, who
 * controls it now, who is master, and whether the sender is still in the room.
 */
#include "engine/net/call_gate.h"

namespace cf {

rooms::CallVerdict CheckIncomingCall(const rooms::CallPolicy& policy, const NetClient& client, const NetCall& call) {
    std::string_view carrier;
    int32_t owner = 0;
    if (rooms::IsSceneViewId(call.view_id)) {
        auto scene = policy.SceneViewCarrier(call.view_id);
        if (scene) carrier = *scene;
    } else if (const NetView* view = client.FindView(call.view_id)) {
        carrier = view->carrier;
        owner = view->owner;
    }
    // An empty carrier also covers a view that was recorded without a class name, as happens when
    // CarrierFor finds no entry for its template.
    if (carrier.empty()) return {rooms::CallDrop::UnknownView, -1, "view " + std::to_string(call.view_id)};
    rooms::CallSubject subject{.carrier = carrier,
                               .sender = call.sender,
                               .view_owner = owner,
                               .view_controller = client.ControllerOf(call.view_id),
                               .master = client.MasterActor(),
                               .replayed = call.replayed,
                               .sender_in_room = client.FindPlayer(call.sender) != nullptr,
                               .target = call.target};
    return policy.Check(subject, call.method, call.args);
}

}  // namespace cf
