#pragma once
// The ground-item templates ("GameProps/Weapons/Weapon01".."Weapon23", the scopes, ammunition
// boxes, armour, helmets and medicine under "GameProps/Props/", and the crate of the dead),
// and the match controllers' `dropItem` arrays that name them.
#include <map>
#include <string>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

std::string WeaponItemPath(int id);
// `OnlineControlSyem.dropItem`: weapons at their id, scopes at level + 23, the crate at 28.
Json OnlineDropItems();
// `OfflineMatchController.dropItem`: weapons at their id, scopes at level + 25.
Json OfflineDropItems();
std::map<std::string, Json> ItemTemplates();

}  // namespace cf::scenegen
