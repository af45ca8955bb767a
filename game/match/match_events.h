#pragma once
// The pause and resume events of a match controller: handlers without arguments, called in
// the order they were added. A handler whose component has been destroyed is dropped when
// the event is next raised, so a vehicle gone from the scene is not called.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace game {

class MatchEvent {
public:
    using Handler = std::function<void()>;

    // `owner` is the subscriber's life: once it has ended the handler is no longer called.
    void Add(const cf::LifeToken& owner, Handler h) { handlers_.push_back({owner.Watch(), true, std::move(h)}); }
    void Add(Handler h) { handlers_.push_back({{}, false, std::move(h)}); }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void Raise();

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        bool watched = false;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

// The two event kinds, by the names the game gives them.
class Pause : public MatchEvent {};
class GoOn : public MatchEvent {};

}  // namespace game
