#pragma once
// The match-state relay: a networked singleton with one fixed network identity on every
// client of a room, kept across scene loads from the start-up scene on. It carries the
// poison circle's start centre chosen by the master, the plane's position and route ends,
// the master's signal that the match scene has been entered, and the names in use in the
// current match, so that random bot names do not repeat a participant's.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "game/online/net.h"

namespace game {

class OnlineControlSyem;

class GameControlReceiver : public cf::Component, public cf::SingleInstance<GameControlReceiver> {
public:
    static GameControlReceiver* _instance() { return Instance(); }

    // Names of the players and bots of the current match; a name chosen twice is in it twice.
    std::vector<std::string> useNameList;
    // Players in the room when last counted.
    std::int32_t connectPlayer = 0;
    // The online match controller of the active scene, found anew at each scene load.
    cf::Ref<OnlineControlSyem> gameControl;

    // The poison circle's start centre, an index into the match controller's centres.
    std::int32_t duQuanIndex = 0;
    // The plane's last position sent by the master, and its route ends.
    glm::vec3 planePos{0};
    glm::vec3 planeLeft{0};
    glm::vec3 planeRight{0};

    bool IsCurNameRepeat(const std::string& CurName) const;

    // Senders: to all clients through the relay's own view; without a room the receiver
    // runs at once here.
    void SendGoToMainScene();
    void SendDuQuan(std::int32_t DuQuanIndex);
    void SendPlanePos(glm::vec3 PlanePos);
    void SendPlaneLeftRight(glm::vec3 LeftPos, glm::vec3 RightPos);

    // Remote-call receivers. The circle centre's bounds are the table's: an index outside
    // the centres never arrives, so the previous one is kept.
    void OnGetDuQuan(std::int32_t DuQuanIndex) { duQuanIndex = DuQuanIndex; }
    void OnGetPlanePos(glm::vec3 PlanePos) { planePos = PlanePos; }
    void OnGetPlaneLeftRight(glm::vec3 LeftPos, glm::vec3 RightPos);
    void GoToMainScene();
    void GetConnectPlayer();

    void OnCreate();
    void OnSceneLoaded();
    static void Describe(cf::TypeBuilder<GameControlReceiver>& t);

private:
    NetworkView* View();
    // On a client that is not the master: the bot zone of the master's start centre.
    void TakeStartZone(OnlineControlSyem& control);

    cf::Ref<NetworkView> view_;
};

}  // namespace game
