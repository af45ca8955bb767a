#pragma once
// The one sender of remote calls. A call names its receiver by the member function itself,
// never by typed text: the name sent is the one the receiving class registered for that
// member. Without a room the member runs at once on the bound component, whatever the
// group, and the view is not looked at.

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/type.h"
#include "engine/core/world.h"
#include "game/online/net.h"

namespace game {

class RPCSender {
public:
    // RPCSender::CallRPC<&PlayerMoveControl::SetDriveOn>(view, player, RpcTargets::All, true);
    template <auto M, class C, class... P>
    static void CallRPC(NetworkView* pv, C& receiver, RpcTargets pt, P&&... p);

private:
    static void Send(cf::World& world, NetworkView* pv, const cf::ComponentType& type, const void* methodId,
                     RpcTargets pt, std::vector<cf::Value> args);
};

namespace rpc_detail {
template <class Args, class... P, std::size_t... I>
std::vector<cf::Value> Pack(std::index_sequence<I...>, P&&... p) {
    // Each argument travels as the receiver's own parameter type (an int literal as int32,
    // a string literal as a string), so the receiving side matches the same overload.
    return {cf::Value(std::remove_cvref_t<std::tuple_element_t<I, Args>>(std::forward<P>(p)))...};
}
}  // namespace rpc_detail

template <auto M, class C, class... P>
void RPCSender::CallRPC(NetworkView* pv, C& receiver, RpcTargets pt, P&&... p) {
    using Traits = cf::detail::MemberTraits<decltype(M)>;
    using Args = typename Traits::Args;
    static_assert(std::is_base_of_v<typename Traits::Class, C>, "the receiver must be bound to its own class");
    static_assert(sizeof...(P) <= 6, "remote calls carry at most six arguments");
    static_assert(sizeof...(P) == std::tuple_size_v<Args>, "the argument list must match the receiver's");
    cf::World& world = receiver.world();
    if (!Net(world).InRoom()) {
        (receiver.*M)(std::forward<P>(p)...);
        return;
    }
    Send(world, pv, cf::TypeOf<C>(), &cf::MethodTag<M>::tag, pt,
         rpc_detail::Pack<Args>(std::index_sequence_for<P...>{}, std::forward<P>(p)...));
}

}  // namespace game
