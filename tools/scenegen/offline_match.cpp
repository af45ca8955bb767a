/*
 * Fills the caller's JSON object with the offline controller's fields, most of them path
 * references to scene objects. Counts and ids come from the match data, while group names and
 * digit counts are literals here, so both must agree with the objects built in the same file. The
 * fields that both scenes hold are written first; the waiting room then returns early.
 */
#include "tools/scenegen/offline_match.h"

#include "tools/scenegen/bots.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/loot.h"

namespace cf::scenegen {

namespace {

// Numbers run from 0 in list order: prefix "Pos", count 3 and 3 digits give Pos000, Pos001 and
// Pos002 under the group. A count of 0 gives an empty array.
Json Named(std::string_view group, std::string_view prefix, std::size_t count, int digits) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(Ref(std::string(group) + "/" + Numbered(prefix, static_cast<int>(i), digits)));
    return list;
}

}  // namespace

void AddOfflineControllerFields(Json& f, const mapgen::Match& m, bool matchScene) {
    // The route is picked when the controller is created, so both scenes hold it and the plane.
    f["plane"] = Ref("Plane");
    f["leftWayPoints"] = Named("LeftWayPoints", "Point", m.planeRoutes.left.size(), 1);
    f["rightWayPoints"] = Named("RightWayPoints", "Point", m.planeRoutes.right.size(), 1);
    f["poisonAlarm"] = Ref(std::string(kOfflineControllerName) + "/PoisonAlarm");
    f["planeFlySpeed"] = m.planeRoutes.flySpeed;
    f["waitSeconds"] = 30.0;
    f["SoundSpeed"] = 0.1;
    if (!matchScene) return;
    Json centres = Json::array();
    // Named by triggerID, not by position in the list, so gaps in the ids carry over to the
    // references.
    for (const auto& z : m.offlineZones)
        centres.push_back(Ref("EnemyCreatTriggersOffline/" + Numbered("EnemyCreatTriggerOffline", z.triggerID, 1)));
    f["duQuanPos"] = std::move(centres);
    f["downMovePos"] = Named("DownMovePos", "Pos", m.downMovePosOffline.size(), 3);
    f["bombPos"] = Named("BombPos", "Pos", m.bombPos.size(), 2);
    f["paradropPos"] = Named("ParadropPos", "Pos", m.paradropPos.size(), 2);
    f["bombCount"] = m.bombCount;
    f["bombPre"] = std::string(kOfflineShellPath);
    f["paradropPre"] = std::string(kOfflineCratePath);
    f["playerConvas"] = Ref("PlayerConvas");
    f["bombCanvas"] = Ref("BombCanvas");
    f["mapCamera"] = Ref("MapCamera");
    // Corpses by the offline bot's enemyID, the same bodies as online.
    Json corpses = Json::array();
    for (int i = 0; i < kCharacterCount; ++i) corpses.push_back(CorpsePath(i));
    f["enemyDeathPrefabs"] = std::move(corpses);
}

}  // namespace cf::scenegen
