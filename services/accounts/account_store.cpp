/*
 * Opening follows a fixed order: file permissions, the writer connection, a check of whose
 * database it is, WAL mode, the schema, and the readers last. After that, methods that change data
 * hold the write lock for their whole run, and methods that only read borrow a connection through
 * a Lease. Statement, Transaction and Lease clean up in their destructors, so the order in which a
 * method declares them matters: statements are finalized before a rollback and before their
 * connection goes back to the pool.
 */
#include "services/accounts/account_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "protocol/accounts/protocol.h"

namespace cf::accounts {
namespace {

// Stored in the file as user_version, which is 0 in a database that never set it, so a version
// here has to be at least 1.
constexpr int kSchemaVersion = 1;

// Runs at every start, hence IF NOT EXISTS, and also in a scratch database to learn the expected
// columns. NOCASE makes the user names "Ann" and "ANN" clash (it folds ASCII letters only), while
// display names that differ in case are distinct.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE COLLATE NOCASE,
    display_name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    disabled INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS player_data (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (account_id, key)
) WITHOUT ROWID;
)sql";

// Owns one prepared statement. Parameters count from 1 and result columns from 0, as in SQLite
// itself. It must not outlive its connection.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may be a temporary that is
        // gone before Step.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    Statement& Bind(int index, const std::vector<unsigned char>& blob) {
        Check(sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value), "bind");
        return *this;
    }
    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail("step");
    }
    std::string Text(int column) const {
        // Fetched as bytes with an explicit length, so a value with an embedded NUL comes back
        // whole. SQLite returns a null pointer for NULL and for zero-length values; both become
        // "".
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void Check(int rc, const char* what) {
        if (rc != SQLITE_OK) Fail(what);
    }
    // Being noreturn, it lets Step end without a return value after an error.
    [[noreturn]] void Fail(const char* what) {
        throw StoreError(std::string("database ") + what + " failed: " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases the text it came from.
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError("database statement failed: " + message);
    }
}

// The caller owns the returned connection. NOMUTEX turns off SQLite's own locking per connection,
// so no two threads may use one at the same time; write_lock and Lease see to that.
sqlite3* Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still hands back a connection, which carries the message and has
        // to be closed.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open database " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for a lock that another connection holds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    try {
        // Both settings belong to the connection, not the file, so each one opened needs them.
        // Without the first, SQLite may ignore the REFERENCES clauses.
        Exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

// The file holds password and session hashes: readable by its owner only, whoever created it.
void RestrictToOwner(const std::filesystem::path& file, bool create) {
    // The mode given here applies only when the call creates the file; the fchmod below handles
    // one that already exists.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) throw StoreError("cannot open database " + file.string() + ": " + std::strerror(errno));
    struct stat status {};
    // The mode is read back because some file systems accept a chmod without applying it. For
    // example, 0640 & 077 leaves 040, the group's read bit, and is refused.
    const bool restricted = ::fchmod(fd, 0600) == 0 && ::fstat(fd, &status) == 0 && (status.st_mode & 077) == 0;
    // Saved before close, which can overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!restricted) {
        throw StoreError("cannot make " + file.string() + " readable by its owner only" +
                         (error ? std::string(": ") + std::strerror(error) : std::string()) +
                         "; it holds password hashes, so the service does not start");
    }
}

// Each table's columns as "name type not-null primary-key-position", in order.
std::map<std::string, std::vector<std::string>> Columns(sqlite3* db) {
    std::map<std::string, std::vector<std::string>> tables;
    // The escaped underscore is literal rather than a wildcard, so only names starting with
    // "sqlite_", which SQLite reserves for itself, are left out.
    Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (names.Step()) tables[names.Text(0)];
    for (auto& [table, columns] : tables) {
        Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
        info.Bind(1, table);
        while (info.Step()) {
            columns.push_back(info.Text(0) + " " + info.Text(1) + " " + std::to_string(info.Int(2)) + " " +
                              std::to_string(info.Int(3)));
        }
    }
    return tables;
}

// Refuses a database that is not this service's: a newer schema, or tables other than those that
// kSchema makes (another program's `accounts` table would otherwise fail every request).
void CheckSchema(sqlite3* db, const std::filesystem::path& file) {
    Statement version(db, "PRAGMA user_version");
    version.Step();
    const auto found = version.Int(0);
    if (found > kSchemaVersion) {
        throw StoreError("database " + file.string() + " has schema version " + std::to_string(found) +
                         ", newer than this service's " + std::to_string(kSchemaVersion));
    }
    const auto tables = Columns(db);
    // Version 0 without tables is also what SQLite reports for the empty file that RestrictToOwner
    // has just created.
    if (found == 0 && tables.empty()) return;  // a new database
    // The expected columns come from running kSchema in memory, so this check follows the schema
    // without a second list to maintain.
    sqlite3* blank = nullptr;
    if (sqlite3_open(":memory:", &blank) != SQLITE_OK) {
        sqlite3_close(blank);
        throw StoreError("cannot open a scratch database");
    }
    std::map<std::string, std::vector<std::string>> expected;
    try {
        Exec(blank, kSchema);
        expected = Columns(blank);
    } catch (...) {
        sqlite3_close(blank);
        throw;
    }
    sqlite3_close(blank);
    const std::string refusal = "database " + file.string() + " is not an account-service database: ";
    if (found == 0) throw StoreError(refusal + "it holds tables but no schema version");
    // Only the tables of kSchema are compared, so extra tables pass. Columns must agree in number,
    // order, type, NOT NULL and key position.
    for (const auto& [table, columns] : expected) {
        const auto it = tables.find(table);
        if (it == tables.end()) throw StoreError(refusal + "it has no table " + table);
        if (it->second != columns) throw StoreError(refusal + "its table " + table + " has other columns");
    }
}

// Rolls back unless committed, so an exception never leaves a transaction open.
class Transaction {
public:
    // IMMEDIATE takes the database's write lock at the start, so what the transaction reads stays
    // true until it writes.
    explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The result is ignored because a destructor must not throw, least of all while another
        // exception is on its way.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        // Set only after COMMIT succeeded; if that throws, the destructor still rolls back.
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    sqlite3* db_;
    bool done_ = false;
};

// Each random byte gives two upper-case hex digits, high half first: 0x4F becomes "4F".
std::string NewAccountId() {
    unsigned char bytes[cf::account_protocol::kAccountIdDigits / 2];
    randombytes_buf(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

// Reads by position, so the order must match both kAccountColumns and the fields of AccountRecord.
AccountRecord ReadAccount(const Statement& row) {
    return AccountRecord{row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4) != 0};
}

// Ends in a space because callers append their WHERE clause directly.
constexpr const char* kAccountColumns = "SELECT id, username, display_name, password_hash, disabled FROM accounts ";

}  // namespace

// write_lock guards the writer and reader_lock guards idle_readers. all_readers owns the reader
// connections and stays unchanged once the constructor is done; idle_readers holds those not on
// loan.
struct AccountStore::Impl {
    sqlite3* writer = nullptr;
    std::mutex write_lock;

    std::vector<sqlite3*> all_readers;
    std::vector<sqlite3*> idle_readers;
    std::mutex reader_lock;
    std::condition_variable reader_free;

    // Also runs when the AccountStore constructor throws halfway, because impl_ is complete by
    // then, so connections already in place are closed.
    ~Impl() {
        for (sqlite3* db : all_readers) sqlite3_close(db);
        if (writer) sqlite3_close(writer);
    }

    // Borrows a reader connection for the lifetime of the lease.
    class Lease {
    public:
        explicit Lease(Impl& impl) : impl_(impl) {
            std::unique_lock lock(impl_.reader_lock);
            // Waits without a time limit. A thread must not ask for a second lease while holding
            // one: with a single reader it would wait for itself.
            impl_.reader_free.wait(lock, [&] { return !impl_.idle_readers.empty(); });
            db_ = impl_.idle_readers.back();
            impl_.idle_readers.pop_back();
        }
        ~Lease() {
            {
                std::lock_guard lock(impl_.reader_lock);
                // Needs no new memory, since the vector has already held every reader, so this
                // cannot throw in the destructor.
                impl_.idle_readers.push_back(db_);
            }
            // Notified after the lock is released, so the woken thread does not run straight into
            // it.
            impl_.reader_free.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        sqlite3* get() const { return db_; }

    private:
        Impl& impl_;
        sqlite3* db_;
    };
};

AccountStore::AccountStore(const std::filesystem::path& file, unsigned readers) : impl_(std::make_unique<Impl>()) {
    // sodium_init returns 1 when the library is already initialised, so only negative values are
    // failures.
    if (sodium_init() < 0) throw StoreError("libsodium failed to initialise");
    // Comes before SQLite opens the file, so that a new database never exists with wider
    // permissions.
    RestrictToOwner(file, /*create=*/true);
    // SQLite gives new -wal and -shm companions the mode of the database; ones left by an earlier run
    // keep theirs.
    for (const char* companion : {"-wal", "-shm"}) {
        const std::filesystem::path path = file.string() + companion;
        if (std::filesystem::exists(path)) RestrictToOwner(path, /*create=*/false);
    }

    impl_->writer = Open(file);
    // Before anything writes to it: a database of another program stays as it was found.
    CheckSchema(impl_->writer, file);
    // WAL mode is recorded in the file, so the readers opened below get it without asking. SQLite
    // cannot switch to it inside a transaction, so it stands before the one below.
    Exec(impl_->writer, "PRAGMA journal_mode = WAL");
    {
        // Tables and version commit together. A crash between them would otherwise leave tables at
        // version 0, which CheckSchema refuses at the next start.
        Transaction tx(impl_->writer);
        Exec(impl_->writer, kSchema);
        Exec(impl_->writer, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        tx.Commit();
    }
    // At least one reader, even when 0 is asked for, or the first Lease would wait forever.
    for (unsigned i = 0; i < std::max(1u, readers); ++i) {
        impl_->all_readers.push_back(Open(file));
        impl_->idle_readers.push_back(impl_->all_readers.back());
    }
}

AccountStore::~AccountStore() = default;

AccountStore::CreateOutcome AccountStore::CreateAccount(const std::string& username, const std::string& display_name,
                                                        const std::string& password_hash, std::int64_t now,
                                                        std::string& id_out) {
    // The lock and the transaction span the checks and the insert, so a name found free is still
    // free when it is inserted. If both names are taken, the user name is reported.
    std::lock_guard lock(impl_->write_lock);
    Transaction tx(impl_->writer);
    {
        Statement taken(impl_->writer, "SELECT 1 FROM accounts WHERE username = ?1");
        if (taken.Bind(1, username).Step()) return CreateOutcome::UsernameTaken;
    }
    {
        Statement taken(impl_->writer, "SELECT 1 FROM accounts WHERE display_name = ?1");
        if (taken.Bind(1, display_name).Step()) return CreateOutcome::DisplayNameTaken;
    }
    // 64 random bits: a clash is all but impossible, yet a clash must never merge two players.
    for (int attempt = 0;; ++attempt) {
        std::string id = NewAccountId();
        Statement clash(impl_->writer, "SELECT 1 FROM accounts WHERE id = ?1");
        if (clash.Bind(1, id).Step()) {
            // Attempts count from 0, so the ninth clash in a row gives up.
            if (attempt >= 8) throw StoreError("cannot find a free account id");
            continue;
        }
        Statement insert(impl_->writer,
                         "INSERT INTO accounts (id, username, display_name, password_hash, created_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, id).Bind(2, username).Bind(3, display_name).Bind(4, password_hash).Bind(5, now).Step();
        tx.Commit();
        // Assigned only after the commit, so the caller never sees the id of an account that was
        // not stored.
        id_out = std::move(id);
        return CreateOutcome::Created;
    }
}

// Matches without regard to ASCII case, through the column's collation, and returns the name as
// registered. Disabled accounts are returned too; the caller has to look at the flag.
std::optional<AccountRecord> AccountStore::FindByUsername(const std::string& username) {
    // Declared before the statement, so the statement is finalized before the connection returns
    // to the pool.
    Impl::Lease db(*impl_);
    Statement query(db.get(), (std::string(kAccountColumns) + "WHERE username = ?1").c_str());
    if (!query.Bind(1, username).Step()) return std::nullopt;
    return ReadAccount(query);
}

std::optional<AccountRecord> AccountStore::FindById(const std::string& id) {
    Impl::Lease db(*impl_);
    Statement query(db.get(), (std::string(kAccountColumns) + "WHERE id = ?1").c_str());
    if (!query.Bind(1, id).Step()) return std::nullopt;
    return ReadAccount(query);
}

// A single statement commits by itself, so no Transaction is needed. An unknown id changes nothing
// and is not reported.
void AccountStore::UpdatePasswordHash(const std::string& id, const std::string& hash) {
    std::lock_guard lock(impl_->write_lock);
    Statement update(impl_->writer, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, hash).Step();
}

bool AccountStore::SetDisabled(const std::string& username, bool disabled) {
    std::lock_guard lock(impl_->write_lock);
    Statement update(impl_->writer, "UPDATE accounts SET disabled = ?2 WHERE username = ?1");
    update.Bind(1, username).Bind(2, std::int64_t{disabled ? 1 : 0}).Step();
    // Counts matched rows, even if the flag already had that value. It is read under the lock
    // because the next write on this connection replaces the count.
    return sqlite3_changes(impl_->writer) > 0;
}

AccountStore::RenameOutcome AccountStore::SetDisplayName(const std::string& id, const std::string& name) {
    std::lock_guard lock(impl_->write_lock);
    Transaction tx(impl_->writer);
    {
        // The comparison is case-sensitive, so changing one's own "Ann" to "ann" finds no match
        // and goes on to the update.
        Statement taken(impl_->writer, "SELECT id FROM accounts WHERE display_name = ?1");
        if (taken.Bind(1, name).Step()) {
            // Renaming to the name one already has is a success, not a clash.
            if (taken.Text(0) == id) return RenameOutcome::Renamed;
            return RenameOutcome::Taken;
        }
    }
    Statement update(impl_->writer, "UPDATE accounts SET display_name = ?2 WHERE id = ?1");
    update.Bind(1, id).Bind(2, name).Step();
    // The update matched no row, so the id is unknown; returning without Commit rolls back.
    if (sqlite3_changes(impl_->writer) == 0) return RenameOutcome::NoSuchAccount;
    tx.Commit();
    return RenameOutcome::Renamed;
}

void AccountStore::CreateSession(const std::vector<unsigned char>& token_hash, const std::string& account_id,
                                 std::int64_t expires_at, std::int64_t now) {
    std::lock_guard lock(impl_->write_lock);
    Transaction tx(impl_->writer);
    // Purging here keeps the table from growing with dead sessions and needs no separate job. If
    // the insert fails, for example on an unknown account or a repeated token hash, the purge is
    // undone too.
    Statement purge(impl_->writer, "DELETE FROM sessions WHERE expires_at <= ?1");
    purge.Bind(1, now).Step();
    Statement insert(impl_->writer, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)");
    insert.Bind(1, token_hash).Bind(2, account_id).Bind(3, expires_at).Step();
    tx.Commit();
}

std::optional<std::string> AccountStore::SessionAccount(const std::vector<unsigned char>& token_hash,
                                                        std::int64_t now) {
    Impl::Lease db(*impl_);
    // Checks expiry itself, since expired rows stay until the next CreateSession. The limits fit
    // together: a session with expires_at 1000 is live at 999, and at 1000 it is dead and may be
    // purged.
    Statement query(db.get(), "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2");
    if (!query.Bind(1, token_hash).Bind(2, now).Step()) return std::nullopt;
    return query.Text(0);
}

bool AccountStore::DeleteSession(const std::vector<unsigned char>& token_hash) {
    std::lock_guard lock(impl_->write_lock);
    Statement remove(impl_->writer, "DELETE FROM sessions WHERE token_hash = ?1");
    remove.Bind(1, token_hash).Step();
    // True as well for an expired session that has not been purged yet.
    return sqlite3_changes(impl_->writer) > 0;
}

AccountStore::WriteOutcome AccountStore::WriteData(const std::string& account_id, const PlayerData& data,
                                                   std::size_t max_keys) {
    std::lock_guard lock(impl_->write_lock);
    Transaction tx(impl_->writer);
    {
        Statement exists(impl_->writer, "SELECT 1 FROM accounts WHERE id = ?1");
        if (!exists.Bind(1, account_id).Step()) return WriteOutcome::NoSuchAccount;
    }
    for (const auto& [key, value] : data) {
        Statement upsert(impl_->writer,
                         "INSERT INTO player_data (account_id, key, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value");
        upsert.Bind(1, account_id).Bind(2, key).Bind(3, value).Step();
    }
    // Counted after the upserts, because overwriting a key adds none. With max_keys 3 and a, b, c
    // stored, writing b leaves 3 and passes, while writing d makes 4 and undoes the whole call.
    Statement count(impl_->writer, "SELECT COUNT(*) FROM player_data WHERE account_id = ?1");
    count.Bind(1, account_id).Step();
    if (static_cast<std::size_t>(count.Int(0)) > max_keys) return WriteOutcome::TooManyKeys;  // rolled back
    tx.Commit();
    return WriteOutcome::Written;
}

std::optional<PlayerData> AccountStore::ReadData(const std::string& account_id) {
    Impl::Lease db(*impl_);
    // Both queries in one read transaction, so the set is one committed state.
    Exec(db.get(), "BEGIN");
    // Ends the read on every way out. Declared after the lease and before the queries, it runs
    // once they are finalized and while the connection is still borrowed.
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } end_read{db.get()};
    {
        Statement exists(db.get(), "SELECT 1 FROM accounts WHERE id = ?1");
        if (!exists.Bind(1, account_id).Step()) return std::nullopt;
    }
    Statement query(db.get(), "SELECT key, value FROM player_data WHERE account_id = ?1");
    query.Bind(1, account_id);
    // Stays empty for an account without data, which differs from the nullopt of an unknown
    // account.
    PlayerData data;
    while (query.Step()) data.emplace(query.Text(0), query.Text(1));
    return data;
}

}  // namespace cf::accounts

