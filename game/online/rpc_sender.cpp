#include "game/online/rpc_sender.h"

namespace game {

void RPCSender::Send(cf::World& world, NetworkView* pv, const cf::ComponentType& type, const void* methodId,
                     RpcTargets pt, std::vector<cf::Value> args) {
    const cf::MethodEntry* m = type.FindMethodById(methodId);
    if (!m) {
        // A member that its class never registered cannot be named on the wire.
        world.Log("network").error("remote call to a method not registered in {}::Describe; not sent", type.name);
        return;
    }
    if (!pv) {
        world.Log("network").warn("remote call {}.{} without a network view; not sent", type.name, m->name);
        return;
    }
    Net(world).Call(*pv, m->name, pt, std::move(args));
}

}  // namespace game
