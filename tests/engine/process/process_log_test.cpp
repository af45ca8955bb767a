// The shared conventions of the programs: the level names and the ready line.
#include "engine/process/process_log.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(ProcessLog, LevelNamesAreTheSameForEveryProgram) {
    for (const char* name : {"trace", "debug", "info", "warn", "error", "critical", "off"}) {
        ASSERT_TRUE(ParseLogLevel(name)) << name;
        // spdlog calls the level "warning" where the programs accept "warn", so that one name
        // differs on the way back.
        EXPECT_EQ(spdlog::level::to_string_view(*ParseLogLevel(name)), name == std::string("warn") ? "warning" : name);
    }
    // Names are matched exactly: capitals fail, and so do "warning" and "err", which spdlog itself
    // knows.
    for (const char* name : {"", "loud", "INFO", "warning", "err"}) EXPECT_FALSE(ParseLogLevel(name)) << name;

    // The command line option must refuse just what ParseLogLevel refuses: "info" parses, "loud"
    // ends in a ParseError.
    for (const char* level : {"info", "loud"}) {
        CLI::App app;
        std::string value = "info";
        AddLogLevelOption(app, value);
        const char* argv[] = {"program", "--log-level", level};
        bool refused = false;
        try {
            app.parse(3, argv);
        } catch (const CLI::ParseError&) {
            refused = true;
        }
        EXPECT_EQ(refused, !ParseLogLevel(level)) << level;
    }
}

TEST(ProcessLog, TheReadyLineGivesItsPortAndNothingElseDoes) {
    EXPECT_EQ(ReadyPort(ReadyLine("127.0.0.1", 47600)), 47600);
    // A line read with its newline still attached is accepted too.
    EXPECT_EQ(ReadyPort("listening on 0.0.0.0:8470\n"), 8470);
    // Port 0 is refused, as is 70000, which is above the largest port, 65535. Letters after the
    // digits spoil the whole number.
    for (const char* line : {"port 8470", "listening on 127.0.0.1", "listening on 127.0.0.1:0", "listening on 127.0.0.1:70000",
                             "listening on 127.0.0.1:12ab", "listening on 127.0.0.1:", ""}) {
        EXPECT_FALSE(ReadyPort(line)) << line;
    }
}

}  // namespace
}  // namespace cf
