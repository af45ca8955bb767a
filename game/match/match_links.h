#pragma once
// What the match asks of the bots and of the objects dropped into the match, answered by
// the subsystems that own them: the match knows bots, paratroopers and crates only as
// objects. A link left unset is a question nobody answers; the match goes on without it.

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace game {

struct MatchLinks : cf::WorldService {
    explicit MatchLinks(cf::World&) {}
    // A pooled dead bot has been switched on again at a place: it arms itself as a bot that
    // did not come by parachute.
    void (*wokenBot)(cf::GameObject& bot) = nullptr;
    // The bot-zone id of a circle centre; false when the centre carries no zone marker.
    bool (*zoneOf)(cf::GameObject& centre, float& triggerID) = nullptr;
    // A bot crossed the poison circle's rim: outside true when it went out into the poison.
    // Online bots keep a count on every client, offline bots a flag.
    void (*botInPoison)(cf::GameObject& bot, bool online, bool outside) = nullptr;
    // The master's periodic pruning of the bots' way points outside the circle.
    void (*pruneWayPoints)(cf::World& world) = nullptr;
    // A paratrooper created by the master is told its landing point and body index, on its
    // own identity, to every client.
    void (*routeParatrooper)(cf::GameObject& paratrooper, const glm::vec3& moveTo, int index) = nullptr;
    // A supply crate created by the master is told where it comes down.
    void (*landCrate)(cf::GameObject& crate, const glm::vec3& moveTo) = nullptr;
};

}  // namespace game
