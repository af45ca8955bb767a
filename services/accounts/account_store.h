#pragma once
// The service's SQLite database: accounts, sessions and per-player data. WAL with full sync, one
// transaction per write, every value bound as a parameter. One writer connection behind a lock and a
// pool of reader connections, so reads never wait for a write's disk sync. Failures throw StoreError.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cf::accounts {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AccountRecord {
    std::string id;
    std::string username;
    std::string display_name;
    std::string password_hash;
    bool disabled = false;
};

using PlayerData = std::map<std::string, std::string>;

class AccountStore {
public:
    AccountStore(const std::filesystem::path& file, unsigned readers);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    enum class CreateOutcome { Created, UsernameTaken, DisplayNameTaken };
    // Makes a fresh random account id; `id_out` receives it when the account was created.
    CreateOutcome CreateAccount(const std::string& username, const std::string& display_name,
                                const std::string& password_hash, std::int64_t now, std::string& id_out);
    std::optional<AccountRecord> FindByUsername(const std::string& username);
    std::optional<AccountRecord> FindById(const std::string& id);
    void UpdatePasswordHash(const std::string& id, const std::string& hash);
    // For operators (and tests): a disabled account cannot sign in. False when no such user.
    bool SetDisabled(const std::string& username, bool disabled);
    enum class RenameOutcome { Renamed, Taken, NoSuchAccount };
    RenameOutcome SetDisplayName(const std::string& id, const std::string& name);

    // Stores a session under the hash of its token; drops expired sessions on the way.
    void CreateSession(const std::vector<unsigned char>& token_hash, const std::string& account_id,
                       std::int64_t expires_at, std::int64_t now);
    // The account id of a live session.
    std::optional<std::string> SessionAccount(const std::vector<unsigned char>& token_hash, std::int64_t now);
    bool DeleteSession(const std::vector<unsigned char>& token_hash);

    enum class WriteOutcome { Written, TooManyKeys, NoSuchAccount };
    // Merges `data` into the account's keys in one transaction: all pairs or none.
    WriteOutcome WriteData(const std::string& account_id, const PlayerData& data, std::size_t max_keys);
    // Nothing when the account does not exist.
    std::optional<PlayerData> ReadData(const std::string& account_id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cf::accounts
