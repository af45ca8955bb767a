#include <gtest/gtest.h>

#include <string>

#include "engine/text/string_hash.h"

namespace cf {
namespace {

TEST(StableHash, IsFnv1aPrintedAsSignedDecimal) {
    struct Case {
        std::string text;
        std::uint32_t hash;
        const char* decimal;
    };
    // Published FNV-1a test values; cache names on devices depend on them never changing.
    const Case cases[] = {
        {"", 0x811c9dc5u, "-2128831035"},
        {"a", 0xe40c292cu, "-468965076"},
        {"foobar", 0xbf9cf968u, "-1080231576"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StableHash32(c.text), c.hash) << c.text;
        EXPECT_EQ(StableHashText(c.text), c.decimal) << c.text;
    }
    // Every byte counts, embedded NULs included.
    EXPECT_NE(StableHash32(std::string("a\0b", 3)), StableHash32("a"));
    EXPECT_NE(StableHash32("http://x/1.png"), StableHash32("http://x/2.png"));
}

}  // namespace
}  // namespace cf
