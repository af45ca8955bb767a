#pragma once
// The player's persistent settings: int, float and string values by key, kept in one SQLite
// file per profile (or in memory, for tests).
//
// Durability: the first write of a frame opens a transaction and EndFrame() commits it, so a
// value is on disk by the end of the frame it was written in. A process killed at any moment
// loses nothing written in an earlier frame, and the file is never left damaged (WAL journal,
// full sync on commit). Reads see writes at once.
//
// Keys and values are stored byte for byte as given (any length, any content, embedded NULs
// included) through bound parameters. Each key holds one type; reading it as another type
// returns the caller's default and is logged once per key and type.
//
// One store is used from one thread (the main thread). Several stores may share a file; each
// sees the others' writes once their frame has ended.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace spdlog {
class logger;
}

namespace cf {

using SettingValue = std::variant<std::int32_t, float, std::string>;

class StoredSettings {
public:
    // Opens, creating it when missing, the file "<profile>.settings" in folder (created too).
    // A profile name is 1 to 64 of A-Z, a-z, 0-9, '_' and '-'. On failure returns null and sets
    // error; an existing file that is not a settings file, or is damaged, is left untouched.
    static std::unique_ptr<StoredSettings> OpenProfile(const std::filesystem::path& folder, std::string_view profile,
                                                       std::shared_ptr<spdlog::logger> log, std::string& error);
    static std::unique_ptr<StoredSettings> OpenFile(const std::filesystem::path& file,
                                                    std::shared_ptr<spdlog::logger> log, std::string& error);
    // A store that lives only as long as the value (tests, tools).
    static std::unique_ptr<StoredSettings> InMemory(std::shared_ptr<spdlog::logger> log = nullptr);

    // Commits what the current frame wrote.
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    // Writes replace the key's value and its type. They return false (and log) only when the
    // store itself fails (disk full, value beyond SQLite's size limit); the value is then not
    // stored and reads go on returning the old one.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Commits the frame's writes; the frame loop calls it once per frame. Save() is the same,
    // for callers that want their writes on disk before the frame ends.
    bool EndFrame();
    bool Save() { return EndFrame(); }

    // Inspection, in key order.
    std::map<std::string, SettingValue> Snapshot() const;
    // Back to a fresh store: every key removed and the once-only warnings forgotten.
    void Reset();

    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& file() const;

private:
    struct Impl;
    explicit StoredSettings(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace cf
