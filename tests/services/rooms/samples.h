#pragma once
// One packet of every message kind, with every field in use: the seed of the round-trip
// and mutation tests.
#include <cstdint>
#include <string>
#include <vector>

namespace cf::test {

struct SamplePacket {
    std::string kind;
    bool to_server = false;
    std::vector<uint8_t> bytes;
};

std::vector<SamplePacket> SamplePackets();

}  // namespace cf::test
