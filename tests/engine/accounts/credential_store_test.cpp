/*
 * Checks that CredentialStore keeps a sign-in in a folder as a sealed file plus a key file, and
 * refuses to load when either is not as it should be. The tests work behind the store's back:
 * ReadAll, WriteAll and Mode read, overwrite and inspect the raw files, while new store objects on
 * the same folder show that the state lives on disk. An empty store loads as nullopt; a spoiled
 * one throws CredentialStoreError.
 */
#include "engine/accounts/credential_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& file, const std::string& bytes) {
    // Truncates, so a shorter text leaves no tail of the old contents.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}
fs::perms Mode(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

TEST(CredentialStore, RoundTripsASignInSealedAtRest) {
    cf::test::TempDir dir;
    const auto folder = dir / "data";
    // The folder does not exist yet; that counts as nothing saved, not as an error.
    EXPECT_EQ(CredentialStore(folder).Load(), std::nullopt);

    CredentialStore(folder).Save({"alice", "unmistakable-Pa55"});
    // A new object, so what Load returns must come from the files and not from memory.
    CredentialStore reopened(folder);
    const auto loaded = reopened.Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->username, "alice");
    EXPECT_EQ(loaded->password, "unmistakable-Pa55");

    // Tested for equality, so any bit for group or others fails, as does a missing owner bit.
    EXPECT_EQ(Mode(reopened.key_file()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Mode(reopened.sealed_file()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THAT(ReadAll(reopened.sealed_file()), testing::Not(HasSubstr("unmistakable-Pa55")));
    EXPECT_THAT(ReadAll(reopened.sealed_file()), testing::Not(HasSubstr("alice")));

    reopened.Save({"bob", "second1"});
    EXPECT_EQ(reopened.Load()->username, "bob");
    reopened.Clear();
    EXPECT_EQ(reopened.Load(), std::nullopt);
}

TEST(CredentialStore, RefusesDamagedForeignAndExposedFiles) {
    const struct {
        const char* name;
        std::function<void(const CredentialStore& mine, const CredentialStore& other)> spoil;
        const char* reason;
    } cases[] = {
        {"a flipped ciphertext byte",
         [](const auto& mine, const auto&) {
             auto bytes = ReadAll(mine.sealed_file());
             // Flips one bit and keeps the length, so a size check cannot notice it; the
             // authentication must.
             bytes.back() ^= 0x01;
             WriteAll(mine.sealed_file(), bytes);
         },
         "damaged (authentication failed)"},
        {"truncated",
         [](const auto& mine, const auto&) { WriteAll(mine.sealed_file(), ReadAll(mine.sealed_file()).substr(0, 20)); },
         "damaged"},
        {"not a credential file", [](const auto& mine, const auto&) { WriteAll(mine.sealed_file(), "UserId=alice\n"); },
         "damaged (not a credential file)"},
        {"another folder's file",
         [](const auto& mine, const auto& other) { fs::copy_file(other.sealed_file(), mine.sealed_file(), fs::copy_options::overwrite_existing); },
         "foreign"},
        {"the key file gone", [](const auto& mine, const auto&) { fs::remove(mine.key_file()); }, "foreign"},
        {"a key file others can read",
         [](const auto& mine, const auto&) { fs::permissions(mine.key_file(), fs::perms::group_read, fs::perm_options::add); },
         "readable by other users"},
        {"a damaged key file", [](const auto& mine, const auto&) { WriteAll(mine.key_file(), "short"); },
         "damaged (not a credential key file)"},
    };
    for (const auto& c : cases) {
        // New folders for each case, so the damage of one does not reach the next.
        cf::test::TempDir dir;
        CredentialStore mine(dir / "mine"), other(dir / "other");
        mine.Save({"alice", "secret1"});
        // Gives the other folder a sealed file and a key of its own, which the copying case needs.
        other.Save({"mallory", "secret2"});
        c.spoil(mine, other);
        // Read after the spoiling: Load has to leave even the damaged bytes alone, neither
        // repairing nor deleting them.
        const auto sealed_before = fs::exists(mine.sealed_file()) ? ReadAll(mine.sealed_file()) : "";
        try {
            // Expected to throw; reaching the next line means that a spoiled store was accepted.
            mine.Load();
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const CredentialStoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
        EXPECT_EQ(ReadAll(mine.sealed_file()), sealed_before) << c.name << ": a refused file must be left as it was";
    }
}

}  // namespace
}  // namespace cf
