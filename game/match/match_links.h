#pragma once
// What the match asks of the objects it drops into the match, answered by the subsystems
// that own them: the match knows paratroopers only as objects. A link left unset
// is a question nobody answers; the match goes on without it.

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace game {

// The bots are reached through their own links (game/bots/bot_links.h) and members.
struct MatchLinks : cf::WorldService {
    explicit MatchLinks(cf::World&) {}
    // A paratrooper created by the master is told its landing point and body index, on its
    // own identity, to every client.
    void (*routeParatrooper)(cf::GameObject& paratrooper, const glm::vec3& moveTo, int index) = nullptr;
    // Offline: a falling body dropped from the plane is told its body index and its landing
    // point (a point of the scene, followed as it stands).
    void (*dropOffline)(cf::GameObject& body, cf::GameObject& moveTo, int index) = nullptr;
};

}  // namespace game

namespace game {
class OnlineControlSyem;
// The bots' view of the online controller, pointed at it while it lives (bot_links.cpp).
void LinkMatchToBots(OnlineControlSyem& control);
// The zone id of the bot-zone marker on a circle centre; false without one.
bool ZoneOf(cf::GameObject& centre, float& triggerID);
// The zone id of the offline bot zone on a circle centre; false without one.
bool OfflineZoneOf(cf::GameObject& centre, float& triggerID);
// A bot crossed the poison circle's rim: online bots keep a count on every client, offline
// bots a flag.
void BotCrossedPoison(cf::GameObject& bot, bool online, bool outside);
// The master's periodic switching off of the way points outside the circle.
void PruneWayPoints();
// Wakes a pooled bot at a place, armed as a bot that did not come by parachute.
void WakeBot(cf::World& world, cf::GameObject& bot, const glm::vec3& at);
}  // namespace game
