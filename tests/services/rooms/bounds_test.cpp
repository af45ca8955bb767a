// What one client can cost the room service, and what it hears when it asks too much.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <array>
#include <fstream>
#include <thread>

#include "protocol/rooms/messages.h"
#include "tests/services/rooms/fixture/rooms_fixture.h"

namespace cf::test {
namespace {

using namespace rooms;
using Clock = std::chrono::steady_clock;

constexpr int32_t kController = 1;  // the scene-placed match controller of the test table

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Every message of `kind` that reached a raw peer, decoded.
template <class M>
std::vector<M> Received(const RoomsFixture::RawPeer& raw) {
    std::vector<M> out;
    for (const auto& bytes : raw.received) {
        wire::ToClient m;
        wire::Error e;
        if (wire::Decode(bytes, m, e) && std::holds_alternative<M>(m)) out.push_back(std::get<M>(m));
    }
    return out;
}

// A raw peer in `room`, its actor number read from the join.
int32_t JoinRaw(RoomsFixture& f, RoomsFixture::RawPeer& raw, const std::string& room, bool create) {
    if (create) {
        raw.Send(Packed(wire::CreateRoom{.name = room, .max_players = 100, .visible = true, .open = true}));
    } else {
        raw.Send(Packed(wire::JoinRoom{.name = room}));
    }
    EXPECT_TRUE(f.StepUntil([&] { return !Received<wire::RoomJoined>(raw).empty(); })) << "never joined " << room;
    auto joined = Received<wire::RoomJoined>(raw);
    return joined.empty() ? 0 : joined.front().local_actor;
}

// Six clients fill a room with 4,080 creations of about 4 KB each (17 MB of history); a
// seventh sends 40 join and leave pairs in one burst and never reads again. Each join
// used to copy the whole history into the joiner's transport queue.
TEST(RoomServerBounds, AJoinerThatNeverReadsCostsAWindowNotTheHistory) {
    RoomsFixture f(TestPolicy(), [](ServerConfig& c) {
        // The fill is sent as fast as loopback takes it.
        c.message_burst = c.message_rate = 100000;
        c.byte_burst = c.byte_rate = 1e9;
    });
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("Calm", ann, {&bob});

    constexpr int kFillers = 6;
    constexpr int kCreationsEach = 680;
    std::vector<RoomsFixture::RawPeer*> fillers;
    std::vector<int32_t> actors;
    for (int i = 0; i < kFillers; ++i) {
        RoomsFixture::RawPeer& raw = f.AddGreetedRawPeer();
        actors.push_back(JoinRaw(f, raw, "Full", i == 0));
        raw.keep_received = false;
        raw.received.clear();
        raw.messages = 0;
        fillers.push_back(&raw);
    }
    const std::vector<Value> payload(kMaxCreationValues, Value{std::string(kMaxArgStringBytes, 'x')});
    for (int n = 1; n <= kCreationsEach; ++n) {
        for (int i = 0; i < kFillers; ++i) {
            fillers[i]->Send(Packed(wire::CreateObject{.view_ids = {actors[i] * kViewIdsPerActor + n},
                                                       .template_path = "Item",
                                                       .position = {},
                                                       .rotation = {},
                                                       .data = payload}));
        }
        // Paced as clients that read what they are sent: a few creations each, then the
        // relay catches up, each filler having read the others' creations. Pacing by the
        // server's count alone let a loaded machine fall behind until the fillers were
        // dropped as slow clients.
        if (n % 5 == 0) {
            const uint64_t made = static_cast<uint64_t>(n) * kFillers;
            const auto relayed = [&] {
                for (const auto* raw : fillers) {
                    if (raw->messages < static_cast<uint64_t>(n) * (kFillers - 1)) return false;
                }
                return f.server().Stats().creations == made;
            };
            ASSERT_TRUE(f.StepUntil(relayed, 30000))
                << f.server().Stats().creations << " of " << made << " creations, "
                << f.server().Stats().slow_clients_dropped << " slow, " << f.server().Stats().kicks << " kicks";
        }
    }
    const uint64_t expected = static_cast<uint64_t>(kFillers) * kCreationsEach;
    ASSERT_TRUE(f.StepUntil([&] { return f.server().Stats().creations == expected; }, 60000))
        << f.server().Stats().creations << " creations, " << f.server().Stats().slow_clients_dropped << " slow, "
        << f.server().Stats().kicks << " kicks";
    f.StepFor(200);
    const std::size_t before = ResidentBytes();

    RoomsFixture::RawPeer& joiner = f.AddGreetedRawPeer();
    for (int i = 0; i < 40; ++i) {
        joiner.Send(Packed(wire::JoinRoom{.name = "Full"}));
        joiner.Send(Packed(wire::LeaveRoom{}));
    }
    joiner.silent = true;

    std::size_t peak = before;
    int sent = 0;
    auto until = Clock::now() + std::chrono::milliseconds(1500);
    auto next_note = Clock::now();
    while (Clock::now() < until) {
        if (Clock::now() >= next_note) {
            ann.client.SendCall(kController, "Note", TargetGroup::Others, {++sent});
            next_note += std::chrono::milliseconds(10);
        }
        f.Step();
        peak = std::max(peak, ResidentBytes());
    }
    EXPECT_LT(peak - before, std::size_t{64} << 20) << "grew by " << ((peak - before) >> 20) << " MB";
    // The pair in the other room kept its pace: every note arrived.
    ASSERT_TRUE(f.Settle(ann, kController));
    for (int i = 1; i <= sent; ++i) {
        ASSERT_TRUE(bob.Saw("call Note(" + std::to_string(i) + ") from 1 on 1")) << "note " << i << " of " << sent;
    }
}

TEST(RoomServerBounds, CreationsBeyondARoomCapAreRefusedToTheCreator) {
    struct Case {
        const char* label;
        std::function<void(ServerConfig&)> tweak;
        Reason reason;
    };
    const std::vector<Case> cases = {
        {"history bytes", [](ServerConfig& c) { c.max_history_bytes_per_room = 2000; }, Reason::RoomHistoryFull},
        {"objects", [](ServerConfig& c) { c.max_objects_per_room = 3; }, Reason::TooManyObjects},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        RoomsFixture f(TestPolicy(), k.tweak);
        Probe& ann = f.AddClient("Ann");
        Probe& bob = f.AddClient("Bob");
        f.MakeRoom("R", ann, {&bob});
        std::vector<std::pair<int32_t, Reason>> refused;
        ann.client.callbacks.creation_refused = [&](int32_t view, Reason why) { refused.emplace_back(view, why); };
        const std::vector<Value> data(kMaxCreationValues, Value{std::string(64, 'x')});
        std::vector<int32_t> made;
        for (int i = 0; i < 12; ++i) {
            auto created = ann.client.CreateObject("Item", {}, {}, data, false);
            ASSERT_TRUE(created);
            made.push_back(created->view_ids.front());
        }
        ASSERT_TRUE(f.Settle(ann, kController));
        ASSERT_FALSE(refused.empty());
        for (const auto& [view, why] : refused) {
            EXPECT_EQ(why, k.reason) << ReasonName(why);
            EXPECT_EQ(ann.client.FindView(view), nullptr) << "the creator forgets a refused object";
            EXPECT_EQ(bob.client.FindView(view), nullptr);
        }
        // Everything not refused reached the other member.
        EXPECT_EQ(bob.creations.size() + refused.size(), made.size());
        EXPECT_EQ(f.server().Stats().creations, bob.creations.size());
    }
}

TEST(RoomServerBounds, AClientThatStopsReadingIsDroppedWithItsReason) {
    RoomsFixture f(TestPolicy(), [](ServerConfig& c) {
        c.peer_window_bytes = 4096;
        c.peer_full_timeout_ms = 300;
    });
    Probe& ann = f.AddClient("Ann");
    f.MakeRoom("R", ann);
    RoomsFixture::RawPeer& raw = f.AddGreetedRawPeer();
    JoinRaw(f, raw, "R", false);
    ASSERT_TRUE(f.StepUntil([&] { return ann.Saw("player_entered 2"); }));
    raw.silent = true;

    // Calls pile up for the silent member until its window stays full past the time-out.
    auto next_note = Clock::now();
    ASSERT_TRUE(f.StepUntil([&] {
        if (Clock::now() >= next_note) {
            ann.client.SendCall(kController, "Note", TargetGroup::Others, {7});
            next_note += std::chrono::milliseconds(5);
        }
        return ann.Saw("player_left 2");
    }, 5000));
    EXPECT_EQ(f.server().Stats().slow_clients_dropped, 1u);
    EXPECT_EQ(f.server().ClientCount(), 1u);
    raw.silent = false;
    ASSERT_TRUE(f.StepUntil([&] { return raw.disconnect_data.has_value(); }));
    EXPECT_EQ(static_cast<Reason>(*raw.disconnect_data), Reason::TooSlow);
}

TEST(RoomServerBounds, AnOversizedPacketIsAnsweredWithItsReasonAndDropped) {
    RoomsFixture f;
    RoomsFixture::RawPeer& raw = f.AddGreetedRawPeer();
    raw.received.clear();
    std::vector<uint8_t> big(kMaxMessageBytes + 100, 0);
    big[0] = static_cast<uint8_t>(wire::MessageKind::Call);
    raw.Send(big);
    ASSERT_TRUE(f.StepUntil([&] { return !Received<wire::MessageRefused>(raw).empty(); }));
    wire::MessageRefused refused = Received<wire::MessageRefused>(raw).front();
    EXPECT_EQ(refused.reason, Reason::PacketTooLarge);
    EXPECT_EQ(refused.kind, static_cast<uint8_t>(wire::MessageKind::Call));
    // Only the packet was dropped: the client still gets answers.
    raw.Send(Packed(wire::JoinLobby{}));
    ASSERT_TRUE(f.StepUntil([&] { return !Received<wire::LobbyJoined>(raw).empty(); }));
    EXPECT_FALSE(raw.disconnect_data.has_value());
}

// Refused peers that never acknowledge their goodbye used to hold the spare peer slots,
// and the next client got no answer at all.
TEST(RoomServerBounds, ServerFullIsHeardPastPeersThatNeverAcknowledge) {
    RoomsFixture f(TestPolicy(), [](ServerConfig& c) { c.max_clients = 1; });
    f.AddClient("Ann");
    for (int i = 0; i < 24; ++i) {
        RoomsFixture::RawPeer& raw = f.AddRawPeer();
        raw.silent = true;
    }
    Probe probe("Cy");
    NetSettings s;
    s.port = f.port();
    s.app_version = "test-1";
    s.timeout_ms = 3000;
    ASSERT_TRUE(probe.client.Connect(s));
    ASSERT_TRUE(f.StepUntil([&] {
        probe.client.Pump();
        return probe.disconnect_reason.has_value();
    }, 5000));
    EXPECT_EQ(*probe.disconnect_reason, Reason::ServerFull);
    EXPECT_EQ(f.server().Stats().refused_full, 25u);
}

// Everything one tick sends to a member leaves in one datagram, and state only at the
// relay's 20 Hz, never back to the view's own controller.
TEST(RoomServerBounds, EachTickSendsAMemberOneDatagram) {
    RoomsFixture f;
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    Probe& cy = f.AddClient("Cy");
    f.MakeRoom("R", ann, {&bob, &cy});
    RoomsFixture::RawPeer& raw = f.AddGreetedRawPeer();
    int32_t actor = JoinRaw(f, raw, "R", false);
    int32_t own = actor * kViewIdsPerActor + 1;
    raw.Send(Packed(wire::CreateObject{.view_ids = {own}, .template_path = "Item", .position = {}, .rotation = {}, .data = {}}));
    std::vector<int32_t> views;
    for (Probe* p : {&ann, &bob, &cy}) {
        auto created = p->client.CreateObject("Item", {}, {}, {}, false);
        ASSERT_TRUE(created);
        views.push_back(created->view_ids.front());
    }
    ASSERT_TRUE(f.Settle(ann, kController));
    raw.received.clear();

    uint32_t datagrams = 0;
    uint32_t ticks_with_traffic = 0;
    auto until = Clock::now() + std::chrono::milliseconds(500);
    for (int i = 0; Clock::now() < until; ++i) {
        // Each client's frame: a few calls and its sample, one flush.
        for (std::size_t k = 0; k < views.size(); ++k) {
            Probe* p = std::array{&ann, &bob, &cy}[k];
            p->client.Pump();
            for (int n = 0; n < 2; ++n) p->client.SendCall(kController, "Note", TargetGroup::Others, {i});
            NetStateEntry e{views[k], 0, {1, 2, 3}, {0, 0, 0, 1}, {}};
            p->client.SendState({&e, 1});
            p->client.Flush();
        }
        raw.Send(Packed(wire::State{.entries = {{own, 0, {4, 5, 6}, {0, 0, 0, 1}, {}}}}), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        uint32_t before = raw.Datagrams();
        f.server().Service(0);
        // Read at once, so the transport never resends for want of an acknowledgement.
        for (int n = 0; n < 5; ++n) {
            raw.Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        uint32_t got = raw.Datagrams() - before;
        datagrams += got;
        ticks_with_traffic += got > 0;
    }
    // Six calls and two samples a tick went out as one datagram each tick; the transport
    // may now and then resend one whose acknowledgement came late, more often on a busy
    // machine. Sending them one by one would take eight a tick.
    EXPECT_GT(ticks_with_traffic, 10u);
    EXPECT_LE(datagrams, ticks_with_traffic + ticks_with_traffic / 4);
    auto states = Received<wire::StateRelayed>(raw);
    EXPECT_FALSE(states.empty());
    EXPECT_LE(states.size(), 11u) << "the relay runs at 20 Hz";
    for (const auto& batch : states) {
        for (const auto& e : batch.entries) EXPECT_NE(e.view_id, own) << "a member's own samples came back";
    }
}

TEST(RoomServerBounds, LatencyHoldsEveryMessageAndLossDropsOnlyState) {
    RoomsFixture f(TestPolicy(), [](ServerConfig& c) {
        c.latency_ms = 150;
        c.loss = 1;
    });
    Probe& ann = f.AddClient("Ann");
    Probe& bob = f.AddClient("Bob");
    f.MakeRoom("R", ann, {&bob});
    int32_t view = ann.client.CreateObject("Item", {}, {}, {}, false)->view_ids.front();
    ASSERT_TRUE(f.Settle(ann, kController));

    auto sent = Clock::now();
    ann.client.SendCall(kController, "Note", TargetGroup::Others, {42});
    ann.client.Flush();
    ASSERT_TRUE(f.StepUntil([&] {
        NetStateEntry e{view, 0, {1, 2, 3}, {0, 0, 0, 1}, {}};
        ann.client.SendState({&e, 1});
        return bob.Saw("call Note(42) from 1 on 1");
    }));
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_GE(delay, 150);
    EXPECT_LT(delay, 2000);
    EXPECT_TRUE(bob.states.empty()) << "every state message is lost at a loss rate of 1";
}

}  // namespace
}  // namespace cf::test
