#pragma once
// The bridge to the phone's host application, and the device queries.
//
// Outgoing calls (a host method name with an int, two ints or a string) go to the Host the
// program installed; headless the default host writes them to the log, and a test installs a
// RecordingHost. Nothing is reported back: a host that fails does so quietly.
//
// Incoming calls name a scene object, a method and one string (or none). Only the pairs the
// game allows reach their object; others are logged at warning level and dropped. Calls may be posted from
// any thread; they are delivered on the main thread at the start of the next frame, to every
// component of the first active object of that name that has the method.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace cf {

struct HostCall {
    std::string method;
    std::vector<std::variant<std::int32_t, std::string>> args;
};

class Host {
public:
    virtual ~Host() = default;
    virtual void Send(const HostCall& call) = 0;
};

class LoggingHost : public Host {
public:
    explicit LoggingHost(World& world) : world_(world) {}
    void Send(const HostCall& call) override;

private:
    World& world_;
};

class RecordingHost : public Host {
public:
    void Send(const HostCall& call) override { calls.push_back(call); }
    std::vector<HostCall> calls;
};

struct IncomingHostCall {
    std::string object;
    std::string method;
    std::optional<std::string> arg;
    double at = 0;  // seconds of real time after the start (scripts)
};

// "Object:Method" or "Object:Method:argument" (the argument may itself hold ':').
std::optional<IncomingHostCall> ParseHostCallOption(std::string_view text, std::string* error = nullptr);
// A host-call script: [{"time": 2.0, "object": "StoreManager", "method": "AndroidCoined", "arg": "100"}, ...].
// Throws LoadError naming the file and the entry.
std::vector<IncomingHostCall> LoadHostCallScript(const std::filesystem::path& file);
std::vector<IncomingHostCall> ParseHostCallScript(const nlohmann::json& j, const std::string& origin);

class HostBridge : public WorldService {
public:
    explicit HostBridge(World& world);

    void SetHost(std::unique_ptr<Host> host);
    Host& host() { return *host_; }

    void SendInt(std::string_view method, std::int32_t value);
    void SendInts(std::string_view method, std::int32_t a, std::int32_t b);
    void SendString(std::string_view method, std::string_view value);

    // A pair is allowed when a component type of the named object declares the method
    // callable by the host (TypeBuilder::HostCallable), or when it was allowed here.
    void Allow(std::string object, std::string method);
    bool IsAllowed(std::string_view object, std::string_view method) const;

    // From any thread; delivered at the start of the next frame.
    void Post(IncomingHostCall call);
    // Delivered at their times (real seconds after this call), each at a frame's start.
    void Schedule(std::vector<IncomingHostCall> calls);
    // Main thread, at once; returns how many methods ran.
    int Deliver(const IncomingHostCall& call);

    void OnFrameBegin() override;

private:
    World& world_;
    std::unique_ptr<Host> host_;
    std::set<std::pair<std::string, std::string>, std::less<>> allowed_;
    std::mutex mutex_;
    std::vector<IncomingHostCall> posted_;
    std::vector<IncomingHostCall> scheduled_;  // "at" in the world's real time
};

enum class Platform { Android, Linux, Windows, MacOS };
enum class SystemLanguage { Chinese, ChineseSimplified, ChineseTraditional, English, Japanese, Russian, Vietnamese, Portuguese, Other };

std::string_view LanguageName(SystemLanguage l);
// "zh_CN.UTF-8" -> ChineseSimplified, "zh_TW" -> ChineseTraditional, "ja" -> Japanese, ...
SystemLanguage LanguageFromLocale(std::string_view locale);
// A language by its name ("Chinese", "ChineseSimplified", "English", ...); empty when unknown.
std::optional<SystemLanguage> LanguageFromName(std::string_view name);

struct DeviceOptions {
    Platform platform = Platform::Linux;
    std::optional<SystemLanguage> language;  // unset: from the environment
    bool supportsInstancing = true;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::filesystem::path persistentDataPath;  // unset: the user's data folder
};

class Device : public WorldService {
public:
    explicit Device(World& world);

    void Configure(const DeviceOptions& o);
    Platform platform() const { return platform_; }
    bool isAndroid() const { return platform_ == Platform::Android; }
    // A build option (development builds); off in release builds.
    static bool developmentBuild();
    SystemLanguage systemLanguage() const { return language_; }
    bool supportsInstancing() const { return instancing_; }
    const std::filesystem::path& persistentDataPath() const { return persistent_; }
    std::filesystem::path dataPath() const;
    // Ends the program after this frame.
    void Quit(int exitCode = 0);

private:
    World& world_;
    Platform platform_ = Platform::Linux;
    SystemLanguage language_ = SystemLanguage::English;
    bool instancing_ = true;
    std::filesystem::path persistent_;
};

// The language the environment names: CF_LANGUAGE (a language name), else LANGUAGE,
// LC_ALL, LC_MESSAGES or LANG (a locale).
SystemLanguage LanguageFromEnvironment();
std::filesystem::path DefaultPersistentDataPath();

}  // namespace cf
