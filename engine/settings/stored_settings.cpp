/*
 * Keeps typed values in a SQLite table of key, kind and value, reached through six statements
 * prepared once when the store opens. Opening first checks that the file is new or has the
 * expected id and version, and only then changes it. Getters share one path that looks up the row,
 * decodes it and compares its type with the wanted one; the typed setters share another that opens
 * a transaction on the first write and leaves it open. Ending the frame or destroying the store
 * commits it. Reads run on the same connection, so they see writes not yet committed.
 */
#include "engine/settings/stored_settings.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>
#include <sqlite3.h>

#include <bit>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace cf {

namespace {

// Marks a SQLite file as ours ("CFst"), so a stray database is refused instead of altered.
constexpr std::int32_t kApplicationId = 0x43467374;
// Kept in the file's user_version. Setup refuses an existing file with another number, so raising
// this locks out older files unless a conversion is added.
constexpr std::int32_t kSchemaVersion = 1;

// Floats are stored as their 32-bit pattern: SQLite turns a NaN REAL into NULL and would
// widen the value to double, and the store must hand back exactly what was written.
enum class Kind : std::int64_t { Int = 0, Float = 1, String = 2 };

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
    }
    return "?";
}

// Keys reach the log shortened and with unprintable bytes escaped; values never do, since a
// stored value may be a sign-in detail.
std::string DisplayKey(std::string_view key) {
    // Counts bytes of the key, not of the output: an escaped byte takes four characters, so 64
    // bytes can show as 256. Dots after the closing quote mark a key that was cut.
    constexpr std::size_t kMaxShown = 64;
    std::string out = "\"";
    for (std::size_t i = 0; i < key.size() && i < kMaxShown; ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    out += key.size() > kMaxShown ? "\"..." : "\"";
    return out;
}

// The name becomes part of a file name, so dots and path separators are refused and it cannot
// point outside the folder.
bool ValidProfileName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Owns the database handle. SQLite usually hands back a handle even when opening fails, and that
// one must be closed too; closing a null handle does nothing.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(handle); }
    operator sqlite3*() const { return handle; }
    sqlite3* handle = nullptr;
};

// Owns one prepared statement. Finalising null does nothing, so a statement that was never
// prepared may be destroyed as well.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Prepare(sqlite3* db, const char* sql) {
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the use of it ends, however it ends.
class Use {
public:
    explicit Use(const Statement& s) : stmt_(s.get()) {}
    ~Use() {
        // A statement left standing on a row keeps its read open. The bindings are cleared as well
        // because they may point into the caller's memory, which need not outlive the call.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* operator*() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// A zero-length blob must still be bound with a non-null pointer, or SQLite binds NULL.
int BindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
    static const char kEmpty = 0;
    const char* data = bytes.empty() ? &kEmpty : bytes.data();
    // SQLITE_STATIC means SQLite makes no copy, so the bytes must stay alive and unchanged until
    // the statement has been stepped and its bindings cleared.
    return sqlite3_bind_blob64(stmt, index, data, bytes.size(), SQLITE_STATIC);
}

// Copies the bytes, since SQLite's pointer dies with the next step or reset. A zero-length blob
// comes back as a null pointer and correctly gives an empty string.
std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

struct StoredSettings::Impl {
    // Declared first so it is destroyed last: statements must be finalised before the close.
    Connection db;
    std::filesystem::path file;
    std::shared_ptr<spdlog::logger> log;
    // True from a successful BeginWrite until the next Commit, whether that succeeds or not.
    bool inTransaction = false;
    // Mutable because const reads record what they have warned about. The wanted kind is part of
    // the entry, so one key read wrongly as an int and as a float warns twice.
    mutable std::set<std::pair<std::string, Kind>> warnedWrongType;
    mutable std::set<std::string> warnedDamaged;
    Statement select, upsert, erase, eraseAll, selectAll, exists;

    std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool Exec(const char* sql, std::string* error = nullptr) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        // SQLite may fail without giving a message; the general text for the code stands in then.
        // Freeing a null message does nothing.
        if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    // Runs a one-row pragma or query and returns its first column as text.
    std::optional<std::string> QueryText(const char* sql, std::string& error) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            error = LastError();
            return std::nullopt;
        }
        std::optional<std::string> out;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        } else {
            error = LastError();
        }
        sqlite3_finalize(stmt);
        return out;
    }

    bool Setup(bool onDisk, std::string& error) {
        // Another store on the same file may hold the write lock. SQLite then retries for up to
        // 5000 ms before it reports the file as busy.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_extended_result_codes(db, 1);
        // Reads first: a file that is not a database fails here, before anything is written.
        auto appId = QueryText("PRAGMA application_id", error);
        auto version = QueryText("PRAGMA user_version", error);
        auto tables = QueryText("SELECT count(*) FROM sqlite_schema", error);
        if (!appId || !version || !tables) {
            error = "not a settings file: " + error;
            return false;
        }
        // A file just created has id 0 and an empty schema. One with id 0 that already has tables
        // belongs to something else and is refused by the next check.
        bool fresh = *appId == "0" && *tables == "0";
        if (!fresh && *appId != std::to_string(kApplicationId)) {
            error = "not a settings file (it is another SQLite database)";
            return false;
        }
        if (!fresh && *version != std::to_string(kSchemaVersion)) {
            error = "settings file of an unknown format version " + *version;
            return false;
        }
        if (!fresh) {
            // The check answers with the single row "ok" when it finds nothing. Otherwise its
            // first row describes a problem, and that text goes into the error.
            auto check = QueryText("PRAGMA quick_check", error);
            if (!check || *check != "ok") {
                error = "settings file is damaged: " + (check ? *check : error);
                return false;
            }
        }
        if (onDisk) {
            auto mode = QueryText("PRAGMA journal_mode=WAL", error);
            if (!mode || *mode != "wal") {
                error = "cannot switch the settings file to write-ahead logging: " + (mode ? *mode : error);
                return false;
            }
            // In WAL mode FULL syncs the log at each commit; with NORMAL a power cut could undo
            // the latest commits.
            if (!Exec("PRAGMA synchronous=FULL", &error)) return false;
        }
        if (!Exec("PRAGMA trusted_schema=OFF", &error)) return false;
        if (fresh) {
            // One transaction, so a kill during creation leaves either nothing or all of it.
            static const char* const kCreate =
                "BEGIN IMMEDIATE;"
                "CREATE TABLE settings(key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                "PRAGMA application_id=1128690548;"
                "PRAGMA user_version=1;"
                "COMMIT;";
            // The SQL text above has to spell both numbers out, so this stops the build if a
            // constant changes without it: 0x43467374 is 1128690548.
            static_assert(kApplicationId == 1128690548 && kSchemaVersion == 1);
            if (!Exec(kCreate, &error)) {
                // Execution stops at the first failing statement and can leave the transaction
                // open. No error string is passed, so the first cause is kept for the message.
                Exec("ROLLBACK");
                error = "cannot create the settings table: " + error;
                return false;
            }
        }
        // Must come after the table exists, or preparing fails. The chain stops at the first
        // failure, so LastError describes that one. Both queries that return values put value
        // right after kind, as Decode expects.
        bool prepared = select.Prepare(db, "SELECT kind, value FROM settings WHERE key = ?1") &&
                        upsert.Prepare(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)") &&
                        erase.Prepare(db, "DELETE FROM settings WHERE key = ?1") &&
                        eraseAll.Prepare(db, "DELETE FROM settings") &&
                        selectAll.Prepare(db, "SELECT key, kind, value FROM settings ORDER BY key") &&
                        exists.Prepare(db, "SELECT 1 FROM settings WHERE key = ?1");
        if (!prepared) {
            error = "cannot prepare the settings queries: " + LastError();
            return false;
        }
        return true;
    }

    // Does nothing when the frame has already written. IMMEDIATE takes the write lock here, so a
    // clash with another writer shows before any row is touched, and the lock is held until
    // Commit.
    bool BeginWrite() {
        if (inTransaction) return true;
        std::string error;
        if (!Exec("BEGIN IMMEDIATE", &error)) {
            log->error("stored settings: cannot start writing: {}", error);
            return false;
        }
        inTransaction = true;
        return true;
    }

    bool Commit() {
        if (!inTransaction) return true;
        std::string error;
        bool ok = Exec("COMMIT", &error);
        if (!ok) {
            log->error("stored settings: the frame's writes could not be committed and are lost: {}", error);
            // Autocommit is off while a transaction is still open, as after a commit that found
            // the file busy. Some failures have already ended it, and then there is nothing to
            // roll back.
            if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK");
        }
        inTransaction = false;
        return ok;
    }

    // Decodes a stored row into a value of its kind; nullopt for a row no writer could produce.
    static std::optional<SettingValue> Decode(sqlite3_stmt* stmt, int kindColumn) {
        // The value is read from the column after kindColumn. The stored type and range are
        // checked before any narrowing, so an Int row holding 3000000000 is malformed rather than
        // wrapped to a negative number.
        std::int64_t kind = sqlite3_column_int64(stmt, kindColumn);
        int type = sqlite3_column_type(stmt, kindColumn + 1);
        std::int64_t number = type == SQLITE_INTEGER ? sqlite3_column_int64(stmt, kindColumn + 1) : 0;
        switch (static_cast<Kind>(kind)) {
            case Kind::Int:
                if (type != SQLITE_INTEGER || number < INT32_MIN || number > INT32_MAX) return std::nullopt;
                return SettingValue(static_cast<std::int32_t>(number));
            case Kind::Float:
                if (type != SQLITE_INTEGER || number < 0 || number > UINT32_MAX) return std::nullopt;
                return SettingValue(std::bit_cast<float>(static_cast<std::uint32_t>(number)));
            case Kind::String:
                if (type != SQLITE_BLOB && type != SQLITE_TEXT) return std::nullopt;
                return SettingValue(ColumnBytes(stmt, kindColumn + 1));
        }
        // Reached when the row's kind is none of the three known numbers.
        return std::nullopt;
    }

    // A missing key, a failed read and a malformed row all give nullopt, and the caller falls back
    // to its default. A missing key is normal and is not logged.
    std::optional<SettingValue> Lookup(std::string_view key) const {
        Use use(select);
        if (BindBytes(*use, 1, key) != SQLITE_OK) {
            log->error("stored settings: cannot read {}: {}", DisplayKey(key), LastError());
            return std::nullopt;
        }
        int rc = sqlite3_step(*use);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            log->error("stored settings: cannot read {}: {}", DisplayKey(key), LastError());
            return std::nullopt;
        }
        auto value = Decode(*use, 0);
        // The set accepts a key only once, so a setting read every frame does not fill the log.
        if (!value && warnedDamaged.emplace(key).second) {
            log->warn("stored settings: the stored value of {} is malformed and reads as the default",
                      DisplayKey(key));
        }
        return value;
    }

    template <class T>
    T Read(std::string_view key, Kind wanted, T fallback) const {
        auto value = Lookup(key);
        if (!value) return fallback;
        if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
        if (warnedWrongType.emplace(std::string(key), wanted).second) {
            // The variant's index is used as a Kind, so the order of types in SettingValue must
            // match the numbers in Kind: a stored float has index 1, which is Kind::Float.
            log->warn("stored settings: {} holds a {} and was read as a {}; the default is used", DisplayKey(key),
                      KindName(static_cast<Kind>(value->index())), KindName(wanted));
        }
        return fallback;
    }

    template <class BindValue>
    bool Write(std::string_view key, Kind kind, BindValue bindValue) {
        // bindValue must bind parameter 3; key and kind are bound here. Binding succeeds with
        // SQLITE_OK but a finished step gives SQLITE_DONE, so one test at the end catches a
        // failure at any stage.
        if (!BeginWrite()) return false;
        Use use(upsert);
        int rc = BindBytes(*use, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(*use, 2, static_cast<std::int64_t>(kind));
        if (rc == SQLITE_OK) rc = bindValue(*use);
        if (rc == SQLITE_OK) rc = sqlite3_step(*use);
        if (rc != SQLITE_DONE) {
            log->error("stored settings: cannot write {}: {}", DisplayKey(key),
                       rc == SQLITE_OK ? LastError() : std::string(sqlite3_errstr(rc)));
            return false;
        }
        return true;
    }
};

StoredSettings::StoredSettings(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The commit has to run while the connection is still open, since closing it with a transaction
// pending would discard the writes.
StoredSettings::~StoredSettings() { impl_->Commit(); }

namespace {

// Replaces a null logger with one that drops its output, so the rest of the code can log without
// checking for null.
std::shared_ptr<spdlog::logger> OrQuiet(std::shared_ptr<spdlog::logger> log) {
    if (log) return log;
    return std::make_shared<spdlog::logger>("settings", std::make_shared<spdlog::sinks::null_sink_mt>());
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::OpenProfile(const std::filesystem::path& folder,
                                                            std::string_view profile,
                                                            std::shared_ptr<spdlog::logger> log, std::string& error) {
    if (!ValidProfileName(profile)) {
        error = "profile name " + DisplayKey(profile) + " is not 1 to 64 of A-Z, a-z, 0-9, '_' and '-'";
        return nullptr;
    }
    std::error_code ec;
    // With an error code the call does not throw on a file system failure, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the settings folder " + folder.string() + ": " + ec.message();
        return nullptr;
    }
    return OpenFile(folder / (std::string(profile) + ".settings"), std::move(log), error);
}

std::unique_ptr<StoredSettings> StoredSettings::OpenFile(const std::filesystem::path& file,
                                                         std::shared_ptr<spdlog::logger> log, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->log = OrQuiet(std::move(log));
    // NOMUTEX turns off SQLite's own locking of the connection, so a store must not be used from
    // two threads at once. On an early return impl closes whatever handle was opened.
    int rc = sqlite3_open_v2(file.c_str(), &impl->db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = file.string() + ": cannot open: " + impl->LastError();
        return nullptr;
    }
    if (!impl->Setup(true, error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<StoredSettings>(new StoredSettings(std::move(impl)));
}

std::unique_ptr<StoredSettings> StoredSettings::InMemory(std::shared_ptr<spdlog::logger> log) {
    auto impl = std::make_unique<Impl>();
    impl->log = OrQuiet(std::move(log));
    std::string error;
    if (sqlite3_open_v2(":memory:", &impl->db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        !impl->Setup(false, error)) {
        // Only allocation failure gets here; there is no file to blame.
        impl->log->critical("stored settings: cannot create an in-memory store: {}", error);
        return nullptr;
    }
    return std::unique_ptr<StoredSettings>(new StoredSettings(std::move(impl)));
}

std::int32_t StoredSettings::GetInt(std::string_view key, std::int32_t fallback) const {
    return impl_->Read<std::int32_t>(key, Kind::Int, fallback);
}

float StoredSettings::GetFloat(std::string_view key, float fallback) const {
    return impl_->Read<float>(key, Kind::Float, fallback);
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) const {
    return impl_->Read<std::string>(key, Kind::String, std::string(fallback));
}

// Tells only whether a row exists, whatever its type. A malformed row counts as present although
// the getters return the default for it, and a failed read counts as absent.
bool StoredSettings::HasKey(std::string_view key) const {
    Use use(impl_->exists);
    if (BindBytes(*use, 1, key) != SQLITE_OK) return false;
    int rc = sqlite3_step(*use);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        impl_->log->error("stored settings: cannot read {}: {}", DisplayKey(key), impl_->LastError());
    }
    return rc == SQLITE_ROW;
}

bool StoredSettings::SetInt(std::string_view key, std::int32_t value) {
    return impl_->Write(key, Kind::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool StoredSettings::SetFloat(std::string_view key, float value) {
    return impl_->Write(key, Kind::Float, [value](sqlite3_stmt* s) {
        // Going through an unsigned integer keeps the pattern positive: -1.0f is 0xBF800000,
        // stored as 3212836864. A negative number would be rejected by Decode.
        return sqlite3_bind_int64(s, 3, static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(value)));
    });
}

bool StoredSettings::SetString(std::string_view key, std::string_view value) {
    // The lambda holds a view, not a copy; that is enough because Write steps and clears the
    // statement before it returns.
    return impl_->Write(key, Kind::String, [value](sqlite3_stmt* s) { return BindBytes(s, 3, value); });
}

// Deleting a key that is not there also succeeds. Like any write, the deletion joins the frame's
// transaction and reaches the disk at its commit.
bool StoredSettings::DeleteKey(std::string_view key) {
    if (!impl_->BeginWrite()) return false;
    Use use(impl_->erase);
    int rc = BindBytes(*use, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(*use);
    if (rc != SQLITE_DONE) {
        impl_->log->error("stored settings: cannot delete {}: {}", DisplayKey(key), impl_->LastError());
        return false;
    }
    return true;
}

bool StoredSettings::DeleteAll() {
    if (!impl_->BeginWrite()) return false;
    Use use(impl_->eraseAll);
    if (sqlite3_step(*use) != SQLITE_DONE) {
        impl_->log->error("stored settings: cannot delete all keys: {}", impl_->LastError());
        return false;
    }
    return true;
}

bool StoredSettings::EndFrame() { return impl_->Commit(); }

std::map<std::string, SettingValue> StoredSettings::Snapshot() const {
    std::map<std::string, SettingValue> out;
    Use use(impl_->selectAll);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(*use)) == SQLITE_ROW) {
        // Kind is column 1 here because the key comes first. Malformed rows are left out without a
        // log line, and if the listing fails midway the rows read so far are still returned.
        if (auto value = Impl::Decode(*use, 1)) out.emplace(ColumnBytes(*use, 0), std::move(*value));
    }
    if (rc != SQLITE_DONE) impl_->log->error("stored settings: cannot list the keys: {}", impl_->LastError());
    return out;
}

void StoredSettings::Reset() {
    DeleteAll();
    // Commits at once, so the cleared store does not wait for the end of the frame.
    EndFrame();
    impl_->warnedWrongType.clear();
    impl_->warnedDamaged.clear();
}

const std::filesystem::path& StoredSettings::file() const { return impl_->file; }

}  // namespace cf
