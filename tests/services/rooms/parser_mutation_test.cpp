#include <gtest/gtest.h>

#include <random>

#include "protocol/rooms/call_policy.h"
#include "protocol/rooms/messages.h"
#include "tests/services/rooms/fixture/rooms_fixture.h"
#include "tests/services/rooms/samples.h"

namespace cf::rooms::wire {
namespace {

std::vector<uint8_t> Mutate(std::vector<uint8_t> b, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    static constexpr uint8_t kEdges[] = {0x00, 0x01, 0x02, 0x7f, 0x80, 0xfe, 0xff};
    int mutations = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < mutations; ++m) {
        switch (rng() % 6) {
            case 0:
                if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
                break;
            case 2:
                if (!b.empty()) b[pick(b.size())] = kEdges[pick(std::size(kEdges))];
                break;
            case 3: b.resize(pick(b.size() + 1)); break;
            case 4: {
                std::size_t at = pick(b.size() + 1);
                std::size_t n = 1 + pick(8);
                for (std::size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
                break;
            }
            case 5:
                if (b.size() > 2) {
                    std::size_t from = pick(b.size() - 1);
                    std::size_t n = 1 + pick(b.size() - from);
                    std::vector<uint8_t> slice(b.begin() + static_cast<std::ptrdiff_t>(from),
                                               b.begin() + static_cast<std::ptrdiff_t>(from + n));
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())), slice.begin(), slice.end());
                }
                break;
        }
    }
    return b;
}

// Whatever the parser accepts, it accepts in exactly one spelling: packing the result
// gives back the very bytes, so nothing half-read can slip through.
template <class Variant>
bool AcceptsCanonically(const std::vector<uint8_t>& bytes, Variant& m, int& accepted) {
    Error error;
    if (!Decode(bytes, m, error)) {
        EXPECT_FALSE(error.what.empty());
        return true;
    }
    ++accepted;
    std::vector<uint8_t> again;
    bool packed = std::visit([&](const auto& x) { return Encode(x, again, error); }, m);
    return packed && again == bytes;
}

TEST(RoomProtocolMutation, MutatedPacketsAreRefusedOrReadExactly) {
    const auto samples = test::SamplePackets();
    const CallPolicy policy = test::TestPolicy();
    std::mt19937 rng(0xC1F0);
    constexpr int kCases = 5000;
    int accepted = 0;
    for (int i = 0; i < kCases; ++i) {
        const auto& sample = samples[rng() % samples.size()];
        std::vector<uint8_t> bytes = Mutate(sample.bytes, rng);
        ToServer to_server;
        ToClient to_client;
        ASSERT_TRUE(AcceptsCanonically(bytes, to_server, accepted)) << "case " << i << " from " << sample.kind;
        ASSERT_TRUE(AcceptsCanonically(bytes, to_client, accepted)) << "case " << i << " from " << sample.kind;
        // The call check must cope with any argument list the parser lets through.
        if (const auto* call = std::get_if<Call>(&to_server)) {
            CallSubject subject{.carrier = "player", .sender = 2, .view_owner = 2, .view_controller = 2, .master = 1, .replayed = false, .sender_in_room = true};
            (void)policy.Check(subject, call->method, call->args);
        }
    }
    // The mutations must also reach the handlers' side, not only the error paths.
    EXPECT_GT(accepted, kCases / 20);
}

}  // namespace
}  // namespace cf::rooms::wire
