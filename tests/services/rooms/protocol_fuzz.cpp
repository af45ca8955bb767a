// libFuzzer target: the packet parser in both directions and the call check behind it,
// with the receiver table the server runs with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/rooms/call_policy.h"
#include "protocol/rooms/messages.h"
#include "tests/services/rooms/fixture/server_process.h"

using namespace cf::rooms;

// Tries each input in both directions. Input that does not decode is simply passed over; input
// that does must pack again to exactly the same bytes, so a second spelling of the same message
// counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const CallPolicy& policy = cf::test::ShippedCallPolicy();
    // Built on the first input and kept for the rest of the run. Only neighbouring duplicates are
    // dropped, so a carrier appears once as long as its receivers stand together in the table.
    static const std::vector<std::string> carriers = [] {
        std::vector<std::string> out;
        for (const auto& r : policy.Receivers()) {
            if (out.empty() || out.back() != r.carrier) out.emplace_back(r.carrier);
        }
        return out;
    }();
    std::span<const uint8_t> bytes(data, size);
    wire::Error error;
    std::vector<uint8_t> again;

    wire::ToServer to_server;
    if (wire::Decode(bytes, to_server, error)) {
        bool packed = std::visit([&](const auto& m) { return wire::Encode(m, again, error); }, to_server);
        // The size is compared before std::equal, which would otherwise read past the end of data
        // when the repacked form is longer. The trap ends the process, which libFuzzer reports as
        // a crash.
        if (!packed || again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
        if (const auto* call = std::get_if<wire::Call>(&to_server)) {
            for (const std::string& carrier : carriers) {
                // Sender 2 owns and controls the view but is not the master, which is 1. The
                // verdict is discarded: the check has to survive any decoded method and arguments,
                // whatever it answers.
                CallSubject subject{.carrier = carrier, .sender = 2, .view_owner = 2, .view_controller = 2, .master = 1, .replayed = false, .sender_in_room = true};
                (void)policy.Check(subject, call->method, call->args);
            }
        }
    }
    wire::ToClient to_client;
    if (wire::Decode(bytes, to_client, error)) {
        bool packed = std::visit([&](const auto& m) { return wire::Encode(m, again, error); }, to_client);
        if (!packed || again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    }
    return 0;
}
