// The store's checks of the file it is given: who may read it, and whose database it is.

#include "services/accounts/account_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace cf::accounts {
namespace {

namespace fs = std::filesystem;

// Creates the file when it does not exist yet. sqlite3_exec runs every statement in the string, so
// one call can make a table and then set user_version.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

bool HasTable(const fs::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    int count = 0;
    const std::string sql = "SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'";
    // The callback must be a plain C function pointer, so the lambda captures nothing and gets
    // count through the void pointer. count(*) yields exactly one row, so it runs once.
    sqlite3_exec(db, sql.c_str(), [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
    }, &count, nullptr);
    sqlite3_close(db);
    return count > 0;
}

TEST(AccountStore, MakesAnExistingFileReadableByItsOwnerOnly) {
    cf::test::TempDir dir;
    const auto file = dir / "accounts.db";
    { AccountStore created(file, 1); }
    // A copy or a restore leaves the mode of whoever made it, and an empty WAL left beside it too.
    std::ofstream(file.string() + "-wal").flush();
    // Both files are loosened to mode 0644 first, so the strict mode found later can only come
    // from the reopening.
    for (const auto& path : {file, fs::path(file.string() + "-wal")}) {
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    }
    AccountStore reopened(file, 1);
    for (const auto& path : {file, fs::path(file.string() + "-wal")}) {
        // The mask covers the bits 077: 0644 leaves 044 and fails, 0600 leaves 0 and passes. A
        // missing file fails too, as its permissions are reported as perms::unknown. The store is
        // still open here, so the check covers the files while they are in use.
        EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << path;
    }
}

TEST(AccountStore, RefusesADatabaseOfAnotherProgramAndLeavesItAlone) {
    const struct {
        const char* name;
        const char* sql;
        const char* reason;
    } cases[] = {
        {"another program's accounts table", "CREATE TABLE accounts (id INTEGER PRIMARY KEY, email TEXT)",
         "holds tables but no schema version"},
        {"the same, at this service's version",
         "CREATE TABLE accounts (id INTEGER PRIMARY KEY, email TEXT); PRAGMA user_version = 1",
         "its table accounts has other columns"},
        {"this service's version without its tables", "CREATE TABLE notes (text TEXT); PRAGMA user_version = 1",
         "it has no table accounts"},
        {"a newer schema", "CREATE TABLE notes (text TEXT); PRAGMA user_version = 2", "newer than this service's"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case keeps one case's tables and version out of the next.
        cf::test::TempDir dir;
        const auto file = dir / "other.db";
        RunSql(file, c.sql);
        try {
            AccountStore store(file, 1);
            // This failure is not fatal, so the check for written tables below and the remaining
            // cases still run.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const StoreError& e) {
            // The message has to name the file as well as the reason.
            EXPECT_THAT(e.what(), testing::HasSubstr(file.string())) << c.name;
            EXPECT_THAT(e.what(), testing::HasSubstr(c.reason)) << c.name;
        }
        // None of the cases creates a table called sessions, so finding one means the store wrote
        // before it refused.
        EXPECT_FALSE(HasTable(file, "sessions")) << c.name << ": the store wrote its schema into it";
    }
}

}  // namespace
}  // namespace cf::accounts
