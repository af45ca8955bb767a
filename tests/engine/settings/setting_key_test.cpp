/*
 * Checks typed key constants, which carry a name and a default, against the store they read and
 * write through the free functions Get, Set and Has. Several checks then look up the same entry by
 * its plain string name, which pins the exact name and type under which a value is stored. Each
 * test makes its own in-memory store, so no write carries over to another test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/setting_key.h"
#include "tests/engine/settings/log_capture.h"

namespace cf {
namespace {

// A few keys declared the way the game's catalogue declares them.
inline constexpr SettingKey<float> kVolum{"Volum", 1.0f};
inline constexpr SettingKey<std::string> kLanguageType{"LanguageType", "English"};
inline constexpr SettingKey<int> kHelmet{"Helmet", -1};
inline constexpr IndexedSettingKey<int> kUnlockHelmet{"UnlockHelmet", 0};
inline constexpr IndexedSettingKey<int> kRoleHp{"RoleHp", 100};
inline constexpr IndexedSettingKey<int> kCharacterOwned{"", 0};

TEST(SettingKey, ReadsTheDeclaredDefaultUntilWritten) {
    auto settings = StoredSettings::InMemory();
    EXPECT_EQ(Get(*settings, kVolum), 1.0f);
    EXPECT_EQ(Get(*settings, kLanguageType), "English");
    EXPECT_EQ(Get(*settings, kHelmet), -1);
    EXPECT_EQ(Get(*settings, kRoleHp, 4), 100);
    // The reads above handed out defaults without storing them, so the key still counts as absent.
    EXPECT_FALSE(Has(*settings, kHelmet));

    Set(*settings, kHelmet, 2);
    Set(*settings, kLanguageType, "Japanese");
    EXPECT_EQ(Get(*settings, kHelmet), 2);
    EXPECT_EQ(Get(*settings, kLanguageType), "Japanese");
    EXPECT_TRUE(Has(*settings, kHelmet));
}

TEST(SettingKey, IndexedKeysJoinPrefixAndDecimalIndexWithoutSeparator) {
    struct Case {
        const IndexedSettingKey<int>* key;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {&kUnlockHelmet, 3, "UnlockHelmet3"}, {&kUnlockHelmet, 12, "UnlockHelmet12"},
        {&kUnlockHelmet, 0, "UnlockHelmet0"}, {&kCharacterOwned, 6, "6"},
        {&kRoleHp, 11, "RoleHp11"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key->NameAt(c.index), c.name);

    auto settings = StoredSettings::InMemory();
    Set(*settings, kUnlockHelmet, 3, 1);
    Set(*settings, kCharacterOwned, 6, 1);
    EXPECT_EQ(settings->GetInt("UnlockHelmet3"), 1);
    EXPECT_EQ(settings->GetInt("6"), 1);
    EXPECT_FALSE(settings->HasKey("UnlockHelmet"));  // the bare prefix is a different key
    EXPECT_EQ(Get(*settings, kUnlockHelmet, 3), 1);
    // Index 30 begins with the same text as the written index 3, yet it reads its own default:
    // names are matched whole, not by prefix.
    EXPECT_EQ(Get(*settings, kUnlockHelmet, 30), 0);
    EXPECT_TRUE(Has(*settings, kCharacterOwned, 6));
}

TEST(SettingKey, WritesTheKeysOwnType) {
    test::LogCapture log;
    auto settings = StoredSettings::InMemory(log.logger);
    Set(*settings, kVolum, 1);  // an int literal still stores a float
    EXPECT_EQ(settings->GetFloat("Volum", 0.0f), 1.0f);
    // This read asks for the wrong type, so it gets its default 42 and causes the single log line
    // counted below. The float read before it matches the stored type and logs nothing.
    EXPECT_EQ(settings->GetInt("Volum", 42), 42);
    EXPECT_EQ(log.Count("\"Volum\" holds a float"), 1u);
}

}  // namespace
}  // namespace cf
