/*
 * Exercises the settings store through its public calls and, where the file itself matters,
 * through raw bytes or a separate SQLite connection. Tests of plain reads and writes use an
 * in-memory store, while those about reopening, sharing or foreign files work in a temporary
 * folder. A write is visible to its own store at once but reaches other readers of the file only
 * when EndFrame() commits it or the store is destroyed, so the order of those calls matters in the
 * file tests.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/settings/stored_settings.h"
#include "tests/engine/settings/log_capture.h"
#include "tests/support/temp_dir.h"

namespace cf {
namespace {

using namespace std::string_literals;

// Binary mode keeps the bytes free of line-ending translation. A file that cannot be opened gives
// an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void. A failed open
// therefore still returns null, and callers that go on to use the store assert on the pointer
// themselves.
std::unique_ptr<StoredSettings> OpenOrFail(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log = nullptr) {
    std::string error;
    auto settings = StoredSettings::OpenFile(file, std::move(log), error);
    EXPECT_NE(settings, nullptr) << error;
    return settings;
}

// Keys and values the store must keep byte for byte.
const std::string kOddKeys[] = {
    ""s, "a"s, "a\0b"s, "a\0c"s, "\xff\xfe"s, "\xe4\xb8\xad key with spaces"s, "'; DROP TABLE settings; --"s,
    std::string(100000, 'k'),
};

TEST(StoredSettings, KeepsKeysAndValuesOfAnyContentAcrossReopen) {
    test::TempDir dir;
    const std::string bigValue = [] {
        std::string s(1 << 20, '\0');
        // 131 is odd, so the values pass through all 256 bytes, NUL included, before repeating: 0,
        // 131, 6, 137 and so on.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 131 % 256);
        return s;
    }();
    const float oddFloats[] = {-0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    {
        // The enclosing block destroys this store before the file is opened again, so the checks
        // further down see only what reached the file.
        auto settings = OpenOrFail(dir / "p.settings");
        ASSERT_TRUE(settings);
        for (std::size_t i = 0; i < std::size(kOddKeys); ++i) {
            // The `s` suffix gives the literal its full length. The first value is thus seven
            // bytes, "v0", a NUL and "tail"; without the suffix it would end at the NUL.
            ASSERT_TRUE(settings->SetString(kOddKeys[i], "v" + std::to_string(i) + "\0tail"s));
        }
        ASSERT_TRUE(settings->SetString("big", bigValue));
        ASSERT_TRUE(settings->SetString("empty", ""));
        ASSERT_TRUE(settings->SetInt("min", std::numeric_limits<std::int32_t>::min()));
        ASSERT_TRUE(settings->SetInt("max", std::numeric_limits<std::int32_t>::max()));
        for (std::size_t i = 0; i < std::size(oddFloats); ++i) ASSERT_TRUE(settings->SetFloat("f" + std::to_string(i), oddFloats[i]));
        ASSERT_TRUE(settings->EndFrame());
    }
    auto settings = OpenOrFail(dir / "p.settings");
    ASSERT_TRUE(settings);
    for (std::size_t i = 0; i < std::size(kOddKeys); ++i) {
        EXPECT_EQ(settings->GetString(kOddKeys[i], "missing"), "v" + std::to_string(i) + "\0tail"s) << "key " << i;
    }
    EXPECT_FALSE(settings->HasKey("a\0"s));  // a key with NUL is not cut at it
    EXPECT_EQ(settings->GetString("big"), bigValue);
    EXPECT_TRUE(settings->HasKey("empty"));
    // An empty string is a stored value, so it must come back instead of the default.
    EXPECT_EQ(settings->GetString("empty", "default"), "");
    EXPECT_EQ(settings->GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(settings->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    for (std::size_t i = 0; i < std::size(oddFloats); ++i) {
        // Compares bit patterns because NaN is unequal to itself, and because -0.0f == 0.0f would
        // hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(settings->GetFloat("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<std::uint32_t>(oddFloats[i]))
            << "float " << i;
    }
}

TEST(StoredSettings, ReadsSeeWritesAtOnceAndDefaultsWhenMissing) {
    auto settings = StoredSettings::InMemory();
    EXPECT_EQ(settings->GetInt("Helmet", -1), -1);
    EXPECT_EQ(settings->GetFloat("LingMin", 1.5f), 1.5f);
    EXPECT_EQ(settings->GetString("LanguageType", "English"), "English");
    EXPECT_FALSE(settings->HasKey("Helmet"));

    settings->SetInt("Helmet", 3);
    EXPECT_EQ(settings->GetInt("Helmet", -1), 3);  // before any frame end
    EXPECT_TRUE(settings->HasKey("Helmet"));
    settings->SetString("Helmet", "now text");  // a write replaces the type too
    EXPECT_EQ(settings->GetString("Helmet"), "now text");

    settings->SetFloat("Money", 10.0f);
    EXPECT_TRUE(settings->DeleteKey("Helmet"));
    // Deleting an absent key also reports true, so the result cannot tell a caller whether there
    // was anything to delete.
    EXPECT_TRUE(settings->DeleteKey("never written"));
    EXPECT_FALSE(settings->HasKey("Helmet"));
    EXPECT_EQ(settings->GetInt("Helmet", -1), -1);
    EXPECT_EQ(settings->GetFloat("Money"), 10.0f);
    EXPECT_TRUE(settings->DeleteAll());
    EXPECT_TRUE(settings->Snapshot().empty());
}

TEST(StoredSettings, WrongTypedReadGivesTheDefaultAndLogsOnce) {
    test::LogCapture log;
    auto settings = StoredSettings::InMemory(log.logger);
    settings->SetFloat("Money", 250.0f);
    settings->SetInt("Skin", 4);
    // Each key is misread three times, yet one line per key is expected below: the warning is tied
    // to the key, not to the read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings->GetInt("Money", 7), 7);
        EXPECT_EQ(settings->GetString("Skin", "none"), "none");
    }
    EXPECT_EQ(log.Count("\"Money\" holds a float and was read as a int"), 1u);
    EXPECT_EQ(log.Count("\"Skin\" holds a int and was read as a string"), 1u);
    EXPECT_EQ(settings->GetFloat("Money"), 250.0f);  // the value itself is untouched
    EXPECT_EQ(log.Count("250"), 0u);                 // values never reach the log

    settings->Reset();
    EXPECT_TRUE(settings->Snapshot().empty());
    settings->SetFloat("Money", 1.0f);
    settings->GetInt("Money");
    // The capture outlives the reset and still holds the first warning, so a count of two means
    // one new line.
    EXPECT_EQ(log.Count("\"Money\" holds a float"), 2u);  // a reset store warns afresh
}

TEST(StoredSettings, SnapshotListsEveryValueWithItsType) {
    auto settings = StoredSettings::InMemory();
    settings->SetInt("b", 2);
    settings->SetFloat("a", 0.5f);
    settings->SetString("c\0d"s, "x");
    auto snapshot = settings->Snapshot();
    // The values are written in the order b, a, c, while this map sorts by key, so the comparison
    // does not depend on the order of writing.
    std::map<std::string, SettingValue> expected{{"a", 0.5f}, {"b", std::int32_t{2}}, {"c\0d"s, "x"s}};
    EXPECT_EQ(snapshot, expected);
}

TEST(StoredSettings, FrameWritesReachOtherReadersOnlyAtTheFrameEnd) {
    test::TempDir dir;
    auto writer = OpenOrFail(dir / "p.settings");
    // A second store on the same file, open at the same time, stands for any other reader.
    auto reader = OpenOrFail(dir / "p.settings");
    ASSERT_TRUE(writer && reader);
    writer->SetInt("Skin", 5);
    writer->SetFloat("Money", 100.0f);
    // The writer's own store would already return 5 here. The reader sees neither value until
    // EndFrame() commits both together.
    EXPECT_FALSE(reader->HasKey("Skin"));
    ASSERT_TRUE(writer->EndFrame());
    EXPECT_EQ(reader->GetInt("Skin"), 5);
    EXPECT_EQ(reader->GetFloat("Money"), 100.0f);
    EXPECT_TRUE(writer->EndFrame());  // a frame without writes is fine

    writer->SetInt("Skin", 6);
    writer.reset();  // closing commits the open frame
    EXPECT_EQ(reader->GetInt("Skin"), 6);
}

TEST(StoredSettings, OpenProfileMakesTheFolderAndRefusesUnsafeNames) {
    test::TempDir dir;
    std::string error;
    auto settings = StoredSettings::OpenProfile(dir / "nested" / "data", "player_1-a", nullptr, error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->file(), dir / "nested" / "data" / "player_1-a.settings");
    EXPECT_TRUE(std::filesystem::exists(settings->file()));

    // Covers an empty name, path separators, a space, a dot, 65 characters and an embedded NUL,
    // which needs the `s` suffix to get into the string at all.
    const std::string badNames[] = {"", "../escape", "a/b", "a b", "a.b", std::string(65, 'x'), "a\0b"s};
    for (const auto& name : badNames) {
        // Cleared each time so that the message for the previous name cannot satisfy the search
        // below.
        error.clear();
        EXPECT_EQ(StoredSettings::OpenProfile(dir.path(), name, nullptr, error), nullptr) << name;
        EXPECT_NE(error.find("profile name"), std::string::npos) << error;
    }
}

TEST(StoredSettings, RefusesFilesThatAreNotItsOwnAndLeavesThemAlone) {
    test::TempDir dir;
    auto garbage = dir / "garbage.settings";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. These bytes are no database at all, whereas the second file is a
    // valid SQLite database with a foreign table, so the store must refuse both kinds.
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    auto other = dir / "other.settings";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    for (const auto& path : {garbage, other}) {
        // Taken before the open attempt, so the comparison at the end of the loop shows that a
        // refusal changes nothing in the file.
        std::string before = ReadBytes(path);
        std::string error;
        EXPECT_EQ(StoredSettings::OpenFile(path, nullptr, error), nullptr);
        EXPECT_NE(error.find("not a settings file"), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(path), before);
    }
    std::string error;
    // OpenFile does not create a missing parent folder, unlike OpenProfile, which makes the nested
    // folders in the test above.
    EXPECT_EQ(StoredSettings::OpenFile(dir / "no such folder" / "x.settings", nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(StoredSettings, MalformedStoredRowsReadAsTheDefault) {
    test::TempDir dir;
    auto file = dir / "p.settings";
    // The store is closed again at once, leaving a file with an empty settings table for the
    // separate connection below to fill.
    OpenOrFail(file).reset();  // creates the file
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Rows no writer of ours produces: a text int, an out-of-range int, an unknown kind.
        const char* sql =
            "INSERT INTO settings VALUES(CAST('Skin' AS BLOB), 0, 'seven');"
            "INSERT INTO settings VALUES(CAST('Big' AS BLOB), 0, 99999999999);"
            "INSERT INTO settings VALUES(CAST('Odd' AS BLOB), 9, 1);";
        // Keys are cast to BLOB because SQLite never treats TEXT and BLOB values as equal, so a
        // plain 'Skin' would be a different key. 99999999999 fits SQLite's 64-bit integers but
        // exceeds the int32 maximum of 2147483647.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    test::LogCapture log;
    auto settings = OpenOrFail(file, log.logger);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetInt("Skin", 2), 2);
    // Reading the same bad row again must add no log line: four reads of three bad rows give the
    // count of 3 below.
    EXPECT_EQ(settings->GetInt("Skin", 2), 2);
    EXPECT_EQ(settings->GetInt("Big", -1), -1);
    EXPECT_EQ(settings->GetFloat("Odd", 0.5f), 0.5f);
    EXPECT_EQ(log.Count("malformed"), 3u);
    // Malformed rows are left out of the snapshot, not listed with some default.
    EXPECT_TRUE(settings->Snapshot().empty());
    EXPECT_TRUE(settings->SetInt("Skin", 3));  // a good write repairs the key
    EXPECT_EQ(settings->GetInt("Skin", 2), 3);
}

}  // namespace
}  // namespace cf
