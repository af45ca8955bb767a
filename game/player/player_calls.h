#pragma once
// A call on every copy of the player: online a remote call on the player's own view
// through the one sender, offline the member at once.

#include <type_traits>
#include <utility>

#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"

namespace game {

template <auto M, class... P>
void CallOnCopies(PlayerCore& self, RpcTargets targets, P&&... p) {
    using Class = typename cf::detail::MemberTraits<decltype(M)>::Class;
    auto* online = dynamic_cast<PlayerMoveControl*>(&self);
    if constexpr (std::is_same_v<Class, PlayerMoveControl>) {
        if (online) RPCSender::CallRPC<M>(online->View(), *online, targets, std::forward<P>(p)...);
    } else if (online) {
        RPCSender::CallRPC<M>(online->View(), *online, targets, std::forward<P>(p)...);
    } else {
        (self.*M)(std::forward<P>(p)...);
    }
}

}  // namespace game
