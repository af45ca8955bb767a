// What each client message does to lobbies, rooms, objects, calls and state.
#include <string>

#include "services/rooms/server_impl.h"

namespace cf::rooms {

// ---- lobbies and rooms ------------------------------------------------------------------------

Room* Server::Impl::FindRoom(const Client& c, std::string_view name) {
    // Only rooms under the client's own app_version are searched, so two versions can each have a
    // room of the same name. Using find avoids adding an empty lobby for a mere lookup.
    auto it = lobbies.find(c.app_version);
    if (it == lobbies.end()) return nullptr;
    for (auto& r : it->second.rooms) {
        if (r->name == name) return r.get();
    }
    return nullptr;
}

void Server::Impl::SendRoomList(Lobby& lobby, std::span<Client* const> to) {
    wire::RoomList list;
    for (const auto& r : lobby.rooms) {
        if (!r->visible) continue;
        // Hidden rooms are skipped before this test, so they use up none of the listed places.
        if (list.rooms.size() == kMaxListedRooms) break;
        list.rooms.push_back({r->name, static_cast<int32_t>(r->members.size()), r->max_players, r->open, r->visible});
    }
    // The list is packed once and the same packet is queued for every recipient.
    SharedPacket packet = Packet(list, true);
    for (Client* c : to) Queue(*c, packet, true);
}

// Callers must have checked that the client is in no room and that the room admits it; nothing is
// tested here. The client becomes a member before RoomJoined is built, so the joiner finds itself
// in the player list and sees the right master even when it is the first to enter.
void Server::Impl::Enter(Client& c, Room& room, bool created) {
    c.room = &room;
    // Numbers only count up and are not given out again when a player leaves, so an actor number
    // means one player for the room's whole life.
    c.actor = room.next_actor++;
    c.in_lobby = false;
    room.members.push_back(&c);
    if (room.master == 0) room.master = c.actor;

    wire::RoomJoined joined;
    joined.name = room.name;
    joined.max_players = room.max_players;
    joined.open = room.open;
    joined.visible = room.visible;
    joined.created = created;
    joined.local_actor = c.actor;
    joined.master_actor = room.master;
    joined.next_room_view = room.next_room_view;
    for (const Client* m : room.members) joined.players.push_back({m->actor, m->name});
    Send(c, joined);
    // The joiner gets the room's past before anything live: each kept call comes after
    // the creation of the object it travels on, in the order they were sent. The packets
    // are the room's own, and they leave as the joiner's acknowledgements make room.
    std::vector<SharedPacket> past;
    past.reserve(room.history.size());
    for (const HistoryEntry& h : room.history) past.push_back(h.packet);
    // The history must be queued after RoomJoined and before control returns to the other
    // handlers, because the reliable queue keeps the order of pushing. Its due time carries the
    // simulated latency.
    c.queue.PushHistory(std::move(past), now + std::chrono::milliseconds(config.latency_ms));
    SendToRoom(room, wire::PlayerEntered{.player = {c.actor, c.name}}, &c);
    LobbyOf(c).dirty = true;
}

void Server::Impl::LeaveRoom(Client& c) {
    Room* room = c.room;
    if (!room) return;
    c.room = nullptr;
    // Saved before it is cleared, because the departure message and the master check below still
    // need the number.
    int32_t actor = c.actor;
    c.actor = 0;
    std::erase(room->members, &c);
    Lobby& lobby = LobbyOf(c);
    lobby.dirty = true;
    if (room->members.empty()) {
        // The lobby owns the room, so this destroys it together with its objects and history, and
        // the pointer must not be used afterwards. Packets still queued for clients survive
        // through their own counts.
        std::erase_if(lobby.rooms, [&](const auto& r) { return r.get() == room; });
        --room_count;
        return;
    }
    // The leaver's objects stay; their control passes to the master by the rule in
    // Room::ControllerOf. Every client sees the departure and then the new master at the
    // same place in its stream.
    SendToRoom(*room, wire::PlayerLeft{.actor = actor}, nullptr);
    if (room->master == actor) {
        // Enter appends and erase keeps the order, so the front member is the one that has been in
        // the room longest. With actors 1, 2 and 4 present, the departure of 1 makes 2 the master.
        room->master = room->members.front()->actor;
        SendToRoom(*room, wire::MasterSwitched{.actor = room->master}, nullptr);
    }
}

Reason Server::Impl::Admits(const Room& r) const {
    if (!r.open) return Reason::RoomClosed;
    // Since actor numbers are not reused, a room can run out of them and refuse joins as full even
    // while it has free places.
    if (static_cast<int32_t>(r.members.size()) >= r.Cap() || r.next_actor > kMaxActorNumber) return Reason::RoomFull;
    return Reason::None;
}

// Each join sends the joiner the room's whole history, so joins have a flood cap of their own.
bool Server::Impl::TakeJoin(Client& c) {
    // Each attempt is charged before the room is looked up, so joins that end in a refusal count
    // as well. On false the client has been kicked and callers return without a reply.
    if (c.joins.Take(1, now)) return true;
    Kick(c, Reason::Flooding, "room joins over the cap");
    return false;
}

void Server::Impl::On(Client& c, const wire::Hello&) { Kick(c, Reason::ProtocolViolation, "second hello"); }

void Server::Impl::On(Client& c, const wire::JoinLobby&) {
    if (c.room) return LogDrop(c, "JoinLobby", "in a room", "");
    c.in_lobby = true;
    Send(c, wire::LobbyJoined{});
    Client* one[] = {&c};
    SendRoomList(LobbyOf(c), one);
}

void Server::Impl::On(Client& c, const wire::LeaveLobby&) {
    c.in_lobby = false;
    Send(c, wire::LobbyLeft{});
}

void Server::Impl::On(Client& c, const wire::CreateRoom& m) {
    if (c.room) return Refuse(c, RoomOp::Create, Reason::AlreadyInRoom);
    if (!TakeJoin(c)) return;
    std::string name = m.name;
    if (name.empty()) {
        do {
            // The serial is shared by all lobbies and keeps rising, and the loop steps over names
            // that clients chose themselves: if Room7 is already taken in this lobby, the next try
            // is Room8.
            name = "Room" + std::to_string(++room_serial);
        } while (FindRoom(c, name));
    } else if (FindRoom(c, name)) {
        return Refuse(c, RoomOp::Create, Reason::RoomNameTaken);
    }
    // Counts the rooms of every app_version together, not just those in this client's lobby.
    if (room_count >= static_cast<std::size_t>(config.max_rooms)) return Refuse(c, RoomOp::Create, Reason::TooManyRooms);
    auto room = std::make_unique<Room>();
    room->name = std::move(name);
    room->app_version = c.app_version;
    room->max_players = m.max_players;
    room->open = m.open;
    room->visible = m.visible;
    // The reference stays valid after the move because the room itself lives on the heap and only
    // its owning pointer changes hands. The room pointers kept in clients rely on the same thing.
    Room& r = *room;
    LobbyOf(c).rooms.push_back(std::move(room));
    ++room_count;
    Enter(c, r, true);
}

void Server::Impl::On(Client& c, const wire::JoinRoom& m) {
    if (c.room) return Refuse(c, RoomOp::Join, Reason::AlreadyInRoom);
    if (!TakeJoin(c)) return;
    Room* room = FindRoom(c, m.name);
    if (!room) return Refuse(c, RoomOp::Join, Reason::RoomNotFound);
    // Visibility is not part of the test, so a hidden room can still be joined by a client that
    // knows its name.
    if (Reason why = Admits(*room); why != Reason::None) return Refuse(c, RoomOp::Join, why);
    Enter(c, *room, false);
}

void Server::Impl::On(Client& c, const wire::JoinFirstOpenRoom&) {
    if (c.room) return Refuse(c, RoomOp::JoinFirstOpen, Reason::AlreadyInRoom);
    if (!TakeJoin(c)) return;
    // The same walk the game makes over the list: a room whose maximum is 0 (no limit
    // set) never qualifies, since no player count is below 0.
    for (auto& r : LobbyOf(c).rooms) {
        // New rooms are appended to the lobby, so the walk settles on the oldest one that
        // qualifies. Admits is still needed for its own cap and for the supply of actor numbers.
        if (r->visible && r->open && static_cast<int32_t>(r->members.size()) < r->max_players &&
            Admits(*r) == Reason::None) {
            return Enter(c, *r, false);
        }
    }
    Refuse(c, RoomOp::JoinFirstOpen, Reason::NoOpenRoom);
}

void Server::Impl::On(Client& c, const wire::LeaveRoom&) {
    // Does nothing for a client outside a room, yet RoomLeft is sent either way, so a repeated
    // request still gets its answer.
    LeaveRoom(c);
    Send(c, wire::RoomLeft{});
}

void Server::Impl::On(Client& c, const wire::SetRoomFlags& m) {
    Room* room = c.room;
    if (!room || room->master != c.actor) return LogDrop(c, "SetRoomFlags", "sender not allowed", "not the master");
    // Closing a room only affects later joins through Admits; players already inside stay.
    room->open = m.open;
    room->visible = m.visible;
    LobbyOf(c).dirty = true;
    SendToRoom(*room, wire::RoomFlags{.open = m.open, .visible = m.visible}, &c);
}

// ---- objects ------------------------------------------------------------------------------------

void Server::Impl::DropCreation(Client& c, std::string_view why, std::string_view detail) {
    ++stats.creations_dropped;
    LogDrop(c, "CreateObject", why, detail);
}

// A creation the room has no room for: the creator made the object for the room already,
// so it is told, and forgets it.
void Server::Impl::RefuseCreation(Client& c, int32_t root, Reason reason) {
    // DropCreation by itself only counts and logs; the message that follows is what lets the
    // creator discard its object.
    DropCreation(c, ReasonName(reason), std::to_string(root));
    Send(c, wire::MessageRefused{.kind = static_cast<uint8_t>(wire::MessageKind::CreateObject),
                                 .view_id = root,
                                 .reason = reason});
}

// Every check, the packing included, comes before the first change to the room, so a dropped or
// refused creation leaves nothing to undo. After that the object and its views are registered, the
// live message goes out and the history entry is stored. Keep new checks above the line that adds
// the object.
void Server::Impl::On(Client& c, const wire::CreateObject& m) {
    Room* room = c.room;
    if (!room) return DropCreation(c, "not in a room", "");
    const CallPolicy::TemplateEntry* t = config.policy.FindTemplate(m.template_path);
    if (!t) return DropCreation(c, "unknown template", m.template_path);
    // The equal counts are what make it valid to index view_classes with the position of a view id
    // further down.
    if (m.view_ids.size() != t->view_classes.size()) {
        return DropCreation(c, "wrong view count", m.template_path + " has " + std::to_string(t->view_classes.size()));
    }
    // The first id decides for the whole object: if it is a room id, the others must be room ids
    // too, otherwise all must lie in the sender's own block. A mixture is dropped.
    bool room_owned = IsRoomObjectViewId(m.view_ids.front());
    if (room_owned && room->master != c.actor) return DropCreation(c, "sender not allowed", "room objects are the master's");
    for (std::size_t i = 0; i < m.view_ids.size(); ++i) {
        int32_t id = m.view_ids[i];
        bool ours = room_owned ? IsRoomObjectViewId(id) : IsInActorBlock(id, c.actor);
        if (!ours) return DropCreation(c, "view id not the sender's", std::to_string(id));
        // Besides ids already in the room, this finds repeats within the message by searching the
        // ids before position i. For A, B, A the third is found among the first two and the
        // creation is dropped.
        if (room->views.contains(id) || std::find(m.view_ids.begin(), m.view_ids.begin() + i, id) != m.view_ids.begin() + i) {
            return DropCreation(c, "view id in use", std::to_string(id));
        }
    }
    int32_t root = m.view_ids.front();
    if (room->objects.size() >= config.max_objects_per_room || room->history.size() >= config.max_history_per_room) {
        return RefuseCreation(c, root, Reason::TooManyObjects);
    }
    // Owner 0 marks an object that belongs to the room and not to a player, the same value that
    // FindView reports for scene views.
    wire::ObjectCreated created{.owner = room_owned ? 0 : c.actor,
                                .creator = c.actor,
                                .view_ids = m.view_ids,
                                .template_path = m.template_path,
                                .position = m.position,
                                .rotation = m.rotation,
                                .data = m.data,
                                .replayed = true};
    // This copy is marked as replayed and is meant for later joiners; the flag is cleared below
    // before the live message is sent to the present members.
    SharedPacket kept = Packet(created, true);
    if (!kept) return DropCreation(c, "cannot pack", m.template_path);
    if (room->history_bytes + kept.size() > config.max_history_bytes_per_room) {
        return RefuseCreation(c, root, Reason::RoomHistoryFull);
    }
    Object& object = room->objects[root];
    object.owner = created.owner;
    object.view_ids = m.view_ids;
    for (std::size_t i = 0; i < m.view_ids.size(); ++i) {
        room->views[m.view_ids[i]] = {root, t->view_classes[i]};
        // Keeps next_room_view above every room id used so far, and Enter tells it to each joiner.
        // If it is 10 and an object uses id 12, it becomes 13. At INT32_MAX it stays put, because
        // adding 1 would overflow.
        if (room_owned && m.view_ids[i] >= room->next_room_view) {
            room->next_room_view = m.view_ids[i] == INT32_MAX ? INT32_MAX : m.view_ids[i] + 1;
        }
    }
    created.replayed = false;
    SendToRoom(*room, created, &c);
    // The size must be added before the packet is moved into the history, since a moved-from
    // packet reports size 0.
    room->history_bytes += kept.size();
    room->history.push_back(HistoryEntry{.creation = true, .view = root, .packet = std::move(kept)});
    ++stats.creations;
}

std::optional<Server::Impl::ViewFacts> Server::Impl::FindView(const Room& room, int32_t id) const {
    // Scene views are known from the policy and not from the room's table. They have owner 0 and
    // act as their own root.
    if (IsSceneViewId(id)) {
        auto carrier = config.policy.SceneViewCarrier(id);
        if (!carrier) return std::nullopt;
        return ViewFacts{*carrier, 0, id};
    }
    auto v = room.views.find(id);
    if (v == room.views.end()) return std::nullopt;
    // The lookup with at() relies on every entry in views naming a root that is still in objects.
    // Creation adds both and destruction removes both, so a change to one table must be matched in
    // the other.
    return ViewFacts{v->second.carrier, room.objects.at(v->second.root).owner, v->second.root};
}

void Server::Impl::On(Client& c, const wire::DestroyObject& m) {
    Room* room = c.room;
    if (!room) return LogDrop(c, "DestroyObject", "not in a room", "");
    if (IsSceneViewId(m.view_id)) return DestroySceneObject(c, *room, m.view_id);
    auto v = room->views.find(m.view_id);
    if (v == room->views.end()) return LogDrop(c, "DestroyObject", "unknown view", std::to_string(m.view_id));
    // Any view of an object may be named; the whole object goes, and the others are told its root
    // id.
    int32_t root = v->second.root;
    Object& object = room->objects.at(root);
    if (c.actor != room->ControllerOf(object.owner) && c.actor != room->master) {
        return LogDrop(c, "DestroyObject", "sender not allowed", std::to_string(m.view_id));
    }
    // A copy, because the object is erased a few lines below while the ids are still needed to
    // clean the history and the pending state.
    std::vector<int32_t> ids = object.view_ids;
    for (int32_t id : ids) {
        room->views.erase(id);
        room->pending_index.erase(id);
    }
    room->objects.erase(root);
    auto destroyed = [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // Nothing of a destroyed object may reach a late joiner: neither its creation nor
    // any call buffered on one of its views.
    room->EraseHistory([&](const HistoryEntry& h) { return destroyed(h.view); });
    std::erase_if(room->pending_state, [&](const PendingState& s) { return destroyed(s.entry.view_id); });
    // The index stores positions in pending_state, and erasing shifts them. With views 7, 8 and 9
    // at positions 0, 1 and 2, destroying 8 moves 9 to position 1, so the whole index is rebuilt.
    room->pending_index.clear();
    for (std::size_t i = 0; i < room->pending_state.size(); ++i) {
        room->pending_index[room->pending_state[i].entry.view_id] = i;
    }
    ++stats.destructions;
    SendToRoom(*room, wire::ObjectDestroyed{.view_id = root, .sender = c.actor}, &c);
}

// A scene object comes with every client's scene and is the master's to remove. Its removal
// is kept in the room's history in place of its buffered calls, so that a client joining
// later removes it from its own copy of the scene as well.
void Server::Impl::DestroySceneObject(Client& c, Room& room, int32_t view_id) {
    if (!config.policy.SceneViewCarrier(view_id)) return LogDrop(c, "DestroyObject", "unknown view", std::to_string(view_id));
    if (c.actor != room.master) return LogDrop(c, "DestroyObject", "sender not allowed", std::to_string(view_id));
    const auto same = [&](const HistoryEntry& h) { return h.view == view_id; };
    // The removal entry in the history doubles as the record that the object is gone, so a
    // repeated request ends here without being relayed or counted.
    if (std::any_of(room.history.begin(), room.history.end(), [&](const HistoryEntry& h) { return h.removal && same(h); }))
        return;  // already gone
    // The object's buffered calls are erased before the limits are tested, so the space they held
    // is available to the removal entry.
    room.EraseHistory(same);
    const wire::ObjectDestroyed destroyed{.view_id = view_id, .sender = c.actor};
    SharedPacket kept = Packet(destroyed, true);
    if (kept && room.history.size() < config.max_history_per_room &&
        room.history_bytes + kept.size() <= config.max_history_bytes_per_room) {
        room.history_bytes += kept.size();
        room.history.push_back(HistoryEntry{.removal = true, .view = view_id, .packet = std::move(kept)});
    } else {
        LogDrop(c, "DestroyObject", "room history full", "relayed but not kept");
    }
    ++stats.destructions;
    SendToRoom(room, destroyed, &c);
}

void Server::Impl::On(Client& c, const wire::ClearBufferedCalls& m) {
    Room* room = c.room;
    if (!room) return LogDrop(c, "ClearBufferedCalls", "not in a room", "");
    auto facts = FindView(*room, m.view_id);
    if (!facts) return LogDrop(c, "ClearBufferedCalls", "unknown view", std::to_string(m.view_id));
    if (c.actor != room->ControllerOf(facts->owner) && c.actor != room->master) {
        return LogDrop(c, "ClearBufferedCalls", "sender not allowed", std::to_string(m.view_id));
    }
    // Creation entries stay, or later joiners would lack the object, and so do removals, or their
    // scene would still show it. Only calls on this one view go, not those on other views of the
    // same object.
    room->EraseHistory([&](const HistoryEntry& h) { return !h.creation && !h.removal && h.view == m.view_id; });
}

// ---- calls and state ------------------------------------------------------------------------------

void Server::Impl::On(Client& c, const wire::Call& m) {
    Room* room = c.room;
    if (!room) {
        ++stats.calls_dropped;
        return LogDrop(c, m.method, "not in a room", "");
    }
    auto facts = FindView(*room, m.view_id);
    if (!facts) return DropCall(c, m.method, {CallDrop::UnknownView, -1, "view " + std::to_string(m.view_id)});
    // Sender, owner, controller and master come from the server's own records. The message
    // supplies only the view id, target, method and arguments, so a client cannot claim a role it
    // does not have.
    CallSubject subject{.carrier = facts->carrier,
                        .sender = c.actor,
                        .view_owner = facts->owner,
                        .view_controller = room->ControllerOf(facts->owner),
                        .master = room->master,
                        .replayed = false,
                        .sender_in_room = true,
                        .target = m.target};
    CallVerdict verdict = config.policy.Check(subject, m.method, m.args);
    if (!verdict) return DropCall(c, m.method, verdict);

    wire::CallRelayed relayed{.sender = c.actor,
                              .view_id = m.view_id,
                              .method = m.method,
                              .target = m.target,
                              .args = m.args,
                              .replayed = false};
    // The sender has already run All, AllBuffered and its own MasterClient calls locally,
    // so nothing is ever echoed back to it.
    if (m.target == TargetGroup::MasterClient) {
        // When the sender is itself the master, there is nobody to relay to.
        if (room->master != c.actor) {
            auto master = std::find_if(room->members.begin(), room->members.end(),
                                       [&](const Client* x) { return x->actor == room->master; });
            if (master != room->members.end()) Send(**master, relayed);
        }
    } else {
        SendToRoom(*room, relayed, &c);
    }
    // Relaying comes first, so a full history costs later joiners the call but not the present
    // members. If packing fails, the packet is empty and nothing is stored.
    if (IsBuffered(m.target)) {
        relayed.replayed = true;
        SharedPacket kept = Packet(relayed, true);
        if (room->history.size() >= config.max_history_per_room ||
            room->history_bytes + kept.size() > config.max_history_bytes_per_room) {
            LogDrop(c, m.method, "room history full", "relayed but not kept");
        } else if (kept) {
            room->history_bytes += kept.size();
            room->history.push_back(HistoryEntry{.creation = false, .view = m.view_id, .packet = std::move(kept)});
        }
    }
    ++stats.calls_relayed;
}

void Server::Impl::On(Client& c, const wire::State& m) {
    Room* room = c.room;
    if (!room) {
        // Dropped states are counted per entry and not per message, as in the loop below.
        stats.states_dropped += m.entries.size();
        return;
    }
    for (const wire::StateEntry& e : m.entries) {
        auto facts = FindView(*room, e.view_id);
        // Entries are judged one by one, so a view that was just destroyed or changed hands loses
        // only its own sample and the rest of the message still counts.
        if (!facts || room->ControllerOf(facts->owner) != c.actor) {
            ++stats.states_dropped;
            LogDrop(c, "State", facts ? "sender not allowed" : "unknown view", std::to_string(e.view_id));
            continue;
        }
        // Only the newest pose of a view per relay period is worth sending, with every
        // animator value that changed in the period.
        auto [it, fresh] = room->pending_index.try_emplace(e.view_id, room->pending_state.size());
        if (fresh) room->pending_state.emplace_back();
        PendingState& p = room->pending_state[it->second];
        p.entry.view_id = e.view_id;
        p.entry.time_ms = e.time_ms;
        p.entry.position = e.position;
        p.entry.rotation = e.rotation;
        // Read before Take, which may change the number of values.
        std::size_t count = p.params.values.size();
        uint32_t set = p.params.Take(e);
        // While the number of values stays the same, the bits of the period add up: 0b001 followed
        // by 0b100 gives 0b101. When the number changes, the older bits are discarded and only
        // those of this sample are kept.
        p.changed = p.params.values.size() == count ? p.changed | set : set;
        p.from = c.actor;
    }
}

}  // namespace cf::rooms
