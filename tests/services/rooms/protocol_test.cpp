/*
 * Checks the packet format alone, with no server or connection: what decodes, what is refused, and
 * how errors are located. Sample packets go through Decode and Encode and must come back byte for
 * byte, while hand-written ones with a single flaw must fail at the named field. The encoder is
 * then held to the same limits as the decoder. Errors are compared by the start of their location
 * and a part of their reason, so the rest of the wording may change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "protocol/rooms/messages.h"
#include "tests/services/rooms/samples.h"

namespace cf::rooms::wire {
namespace {

TEST(RoomProtocol, EveryKindRoundTripsToTheSameBytes) {
    auto samples = test::SamplePackets();
    // A sample that failed to pack is missing here, and so is a kind nobody added.
    ASSERT_EQ(samples.size(), std::variant_size_v<ToServer> + std::variant_size_v<ToClient>);
    for (const auto& s : samples) {
        SCOPED_TRACE(s.kind);
        Error error;
        std::vector<uint8_t> again;
        if (s.to_server) {
            ToServer m;
            ASSERT_TRUE(Decode(s.bytes, m, error)) << error.Message();
            // An ASSERT in the lambda leaves only the lambda, not the test. If packing fails here,
            // the comparison of again with the sample at the end of the loop still runs.
            std::visit([&](const auto& x) { ASSERT_TRUE(Encode(x, again, error)) << error.Message(); }, m);
            ToClient wrong;
            EXPECT_FALSE(Decode(s.bytes, wrong, error)) << "a client must not accept what only the server receives";
        } else {
            ToClient m;
            ASSERT_TRUE(Decode(s.bytes, m, error)) << error.Message();
            std::visit([&](const auto& x) { ASSERT_TRUE(Encode(x, again, error)) << error.Message(); }, m);
            // The sample's direction decides which variant must accept it; the other one must
            // reject the same bytes, so no kind may be valid both ways.
            ToServer wrong;
            EXPECT_FALSE(Decode(s.bytes, wrong, error));
        }
        EXPECT_EQ(again, s.bytes);
    }
}

// Writes a packet field by field through Writer, past the checks in Encode, which would refuse to
// produce most of the packets below.
std::vector<uint8_t> Build(const std::function<void(Writer&)>& fill) {
    std::vector<uint8_t> out;
    Writer w(out);
    fill(w);
    return out;
}
// A string on the wire is a 16-bit byte count followed by the bytes, with no terminator. The cast
// would wrap for 65536 bytes or more; the longest string passed here has 300.
void Str(Writer& w, std::string_view s) {
    w.U16(static_cast<uint16_t>(s.size()));
    w.Bytes(s);
}
// Moves the bits unchanged, so a NaN can be put on the wire as it is.
void F(Writer& w, float f) { w.U32(std::bit_cast<uint32_t>(f)); }
void Kind(Writer& w, MessageKind k) { w.U8(static_cast<uint8_t>(k)); }

// One malformed packet and the error it must give. where is matched as a prefix and what as a
// substring; an empty where matches any location, which suits packets that fail before a field is
// reached.
struct BadPacket {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* where;  // expected start of the error's location
    const char* what;   // expected part of the reason
};

TEST(RoomProtocol, BadInputFailsNamingTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each packet stops soon after its flaw, so the order of the checks matters too. "nine
    // arguments" writes the count 9 and no values, and must fail on the count, not as truncated.
    const std::vector<BadPacket> cases = {
        {"room size over 100", Build([](Writer& w) { Kind(w, MessageKind::CreateRoom); Str(w, "R"); w.U32(101); w.U8(1); w.U8(1); }),
         "CreateRoom.max_players", "101 outside 0..100"},
        {"target group 7", Build([](Writer& w) { Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Init"); w.U8(7); w.U16(0); }),
         "Call.target", "7 outside"},
        {"method with a space", Build([](Writer& w) { Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Up date"); w.U8(0); w.U16(0); }),
         "Call.method", "identifier"},
        {"view id 0", Build([](Writer& w) { Kind(w, MessageKind::DestroyObject); w.U32(0); }), "DestroyObject.view_id", "outside"},
        {"path climbing out", Build([](Writer& w) {
             Kind(w, MessageKind::CreateObject); w.U16(1); w.U32(1001); Str(w, "../x");
         }), "CreateObject.template_path", "bad path step"},
        {"nine arguments", Build([](Writer& w) { Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Init"); w.U8(0); w.U16(9); }),
         "Call.args", "count 9"},
        {"argument string over the cap", Build([](Writer& w) {
             Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Init"); w.U8(0); w.U16(1);
             // The tag is valid and all 300 characters are present, so the length limit of 256 is
             // the one thing wrong.
             w.U8(static_cast<uint8_t>(ValueType::String)); Str(w, std::string(300, 'x'));
         }), "Call.args[0]", "over 256"},
        {"unknown value tag", Build([](Writer& w) {
             Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Init"); w.U8(0); w.U16(1); w.U8(9);
         }), "Call.args[0]", "unknown value tag"},
        {"array over the cap", Build([](Writer& w) {
             Kind(w, MessageKind::Call); w.U32(1001); Str(w, "Init"); w.U8(0); w.U16(1);
             // Announces 65 elements and writes none: the count has to be refused before an
             // element is read.
             w.U8(static_cast<uint8_t>(ValueType::IntArray)); w.U16(65);
         }), "Call.args[0]", "count 65"},
        {"bool byte 2", Build([](Writer& w) { Kind(w, MessageKind::SetRoomFlags); w.U8(2); w.U8(1); }),
         "SetRoomFlags.open", "not a bool"},
        {"non-finite position in the second entry", Build([&](Writer& w) {
             // Packed samples: view and time as varint differences, flags (1: the
             // position as three floats), the position, the packed rotation.
             Kind(w, MessageKind::State); w.U16(2);
             for (int i = 0; i < 2; ++i) {
                 // The varint 0xd2 0x0f is 0x52 + 15 * 128 = 2002, twice the view id 1001; the
                 // second entry's 0x02 is twice the difference of 1 to view 1002. Both time
                 // differences are 0.
                 w.U8(i == 0 ? 0xd2 : 0x02); if (i == 0) w.U8(0x0f); w.U8(0); w.U8(1);
                 // Only the second entry carries the NaN, in its middle coordinate. The first must
                 // decode, or the error would name entries[0].
                 F(w, 1e6f); F(w, i == 1 ? nan : 0.0f); F(w, 0); w.U32(0xdff7fdffu);  // the identity
             }
         }), "State.entries[1].position", "not finite"},
        {"string length past the packet", Build([](Writer& w) { Kind(w, MessageKind::JoinRoom); w.U16(40); w.Bytes("abc"); }),
         "JoinRoom.name", "truncated"},
        {"forged huge string length", Build([](Writer& w) { Kind(w, MessageKind::JoinRoom); w.U16(65535); }),
         "JoinRoom.name", "over 64"},
        {"control character in a name", Build([](Writer& w) { Kind(w, MessageKind::JoinRoom); Str(w, "a\nb"); }),
         "JoinRoom.name", "control character"},
        {"trailing bytes", Build([](Writer& w) { Kind(w, MessageKind::JoinLobby); w.U8(0); }), "JoinLobby", "trailing"},
        {"truncated hello", Build([](Writer& w) { Kind(w, MessageKind::Hello); w.U32(kProtocolVersion); }),
         "Hello.app_version", "truncated"},
        {"unknown kind", Build([](Writer& w) { w.U8(200); }), "", "unknown message kind 200"},
        {"empty packet", {}, "", "empty packet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ToServer m;
        Error error;
        ASSERT_FALSE(Decode(c.bytes, m, error));
        EXPECT_TRUE(error.where.starts_with(c.where)) << error.Message();
        EXPECT_NE(error.what.find(c.what), std::string::npos) << error.Message();
    }
}

TEST(RoomProtocol, PackingRefusesWhatUnpackingWould) {
    // Shared by the cases and checked to be empty after each one, so a refused Encode may not
    // leave half a packet behind.
    std::vector<uint8_t> out;
    struct Case {
        const char* label;
        std::function<bool(Error&)> pack;
        const char* where;
    };
    const std::vector<Case> cases = {
        {"room size", [&](Error& e) { return Encode(CreateRoom{.name = "R", .max_players = 101, .visible = true, .open = true}, out, e); },
         "CreateRoom.max_players"},
        {"argument count",
         [&](Error& e) { return Encode(Call{.view_id = 1001, .method = "M", .target = TargetGroup::All, .args = std::vector<Value>(9, 1)}, out, e); },
         "Call.args"},
        {"argument string",
         [&](Error& e) {
             // 257 characters is one more than the 256 the decoder accepts.
             return Encode(Call{.view_id = 1001, .method = "M", .target = TargetGroup::All, .args = {std::string(257, 'x')}}, out, e);
         },
         "Call.args[0]"},
        {"non-finite creation",
         [&](Error& e) {
             return Encode(CreateObject{.view_ids = {1001}, .template_path = "P", .position = {0, INFINITY, 0}, .rotation = {}, .data = {}}, out, e);
         },
         "CreateObject.position"},
        {"empty state", [&](Error& e) { return Encode(State{}, out, e); }, "State.entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Error error;
        EXPECT_FALSE(c.pack(error));
        EXPECT_TRUE(error.where.starts_with(c.where)) << error.Message();
        EXPECT_TRUE(out.empty());
    }
}

TEST(RoomProtocol, HelloVersionIsReadBeforeAnythingElse) {
    std::vector<uint8_t> bytes;
    Error error;
    ASSERT_TRUE(Encode(Hello{.protocol_version = 99, .app_version = "1.0", .player_name = "Ann"}, bytes, error));
    EXPECT_EQ(PeekHelloVersion(bytes), 99u);
    // A future version may lay out the rest differently; the number alone still reads.
    bytes.resize(5);
    EXPECT_EQ(PeekHelloVersion(bytes), 99u);
    // Reuses the buffer that held the hello, so a nullopt below also means that Encode replaced
    // the old bytes instead of appending to them.
    ASSERT_TRUE(Encode(JoinLobby{}, bytes, error));
    EXPECT_EQ(PeekHelloVersion(bytes), std::nullopt);
}

}  // namespace
}  // namespace cf::rooms::wire
