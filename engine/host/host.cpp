/*
 * Carries named calls between the game and its host application, and answers queries about the
 * device. Outgoing calls are packed into a HostCall and handed at once to the one installed Host.
 * Incoming calls wait in two lists, one filled by Post under a mutex and one kept sorted by due
 * time. OnFrameBegin drains both into Deliver, which checks permission before SendMessage reaches
 * the object. The device half takes its language and data folder from the options, or from
 * environment variables where those are unset.
 */
#include "engine/host/host.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/render/display.h"

namespace cf {

// ---------------------------------------------------------------- outgoing

void LoggingHost::Send(const HostCall& call) {
    std::string args;
    for (const auto& a : call.args) {
        // An entry adds at least one character, since an empty string still adds its two quotes,
        // so testing args for text is enough to place the separators.
        if (!args.empty()) args += ", ";
        if (const auto* i = std::get_if<std::int32_t>(&a)) args += std::to_string(*i);
        else args += "\"" + std::get<std::string>(a) + "\"";
    }
    world_.Log("host").info("host call {}({})", call.method, args);
}

HostBridge::HostBridge(World& world) : world_(world), host_(std::make_unique<LoggingHost>(world)) {}

// host_ is never null: a null host puts a LoggingHost back, so the Send methods use it unchecked.
// The earlier Host is destroyed here, which ends references taken from host().
void HostBridge::SetHost(std::unique_ptr<Host> host) { host_ = host ? std::move(host) : std::make_unique<LoggingHost>(world_); }

void HostBridge::SendInt(std::string_view method, std::int32_t value) { host_->Send({std::string(method), {value}}); }

void HostBridge::SendInts(std::string_view method, std::int32_t a, std::int32_t b) {
    host_->Send({std::string(method), {a, b}});
}

void HostBridge::SendString(std::string_view method, std::string_view value) {
    host_->Send({std::string(method), {std::string(value)}});
}

// ---------------------------------------------------------------- incoming

void HostBridge::Allow(std::string object, std::string method) { allowed_.emplace(std::move(object), std::move(method)); }

// Pairs added with Allow pass before the object is looked up, so the answer can be true for an
// object that is not there. Deliver does its own lookup for that reason.
bool HostBridge::IsAllowed(std::string_view object, std::string_view method) const {
    if (allowed_.count(std::make_pair(std::string(object), std::string(method)))) return true;
    GameObject* obj = world_.Find(object);
    if (!obj) return false;
    for (const auto& c : obj->components())
        if (c->type().TakesHostCall(method)) return true;
    return false;
}

void HostBridge::Post(IncomingHostCall call) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
}

// Turns each "at" into a time on the world's unscaled clock: 2.0 scheduled when the clock reads
// 5.0 is due at 7.0. No lock guards scheduled_, so unlike Post this belongs on the main thread.
void HostBridge::Schedule(std::vector<IncomingHostCall> calls) {
    const double now = world_.time().unscaledTime;
    for (auto& c : calls) {
        c.at += now;
        scheduled_.push_back(std::move(c));
    }
    // OnFrameBegin looks only at the front, so the list must stay sorted. The stable sort keeps
    // calls with equal times in the order they were given.
    std::stable_sort(scheduled_.begin(), scheduled_.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
}

int HostBridge::Deliver(const IncomingHostCall& call) {
    auto& log = world_.Log("host");
    if (!IsAllowed(call.object, call.method)) {
        log.warn("host call {}.{} is not one the game takes; dropped", call.object, call.method);
        return 0;
    }
    GameObject* obj = world_.Find(call.object);
    if (!obj) {
        log.warn("host call {}.{}: no active object {}; dropped", call.object, call.method, call.object);
        return 0;
    }
    int ran = 0;
    if (call.arg) {
        const Value args[1] = {*call.arg};
        ran = obj->SendMessage(call.method, args);
    } else {
        ran = obj->SendMessage(call.method);
    }
    if (ran == 0) log.warn("host call {}.{}: no component of {} takes it", call.object, call.method, obj->path());
    return ran;
}

void HostBridge::OnFrameBegin() {
    std::vector<IncomingHostCall> due;
    {
        // The lock covers only the swap. A handler run by Deliver may call Post, which would
        // deadlock if the mutex were still held; its call lands in the emptied posted_ and waits
        // for the next frame.
        std::lock_guard lock(mutex_);
        due.swap(posted_);
    }
    const double now = world_.time().unscaledTime;
    // The 1e-9 lets a call through when rounding leaves the clock a hair short. Due calls are
    // moved out before delivery, so a handler that calls Schedule does not disturb this loop.
    while (!scheduled_.empty() && scheduled_.front().at <= now + 1e-9) {
        due.push_back(std::move(scheduled_.front()));
        scheduled_.erase(scheduled_.begin());
    }
    for (const auto& c : due) Deliver(c);
}

// Splits at the first two colons only. "Store:Coin:a:b" has them at 5 and 10, so the method is the
// 4 characters between and the argument is "a:b". "Store:Coin" leaves arg unset, while
// "Store:Coin:" sets it to an empty string, which Deliver still passes on.
std::optional<IncomingHostCall> ParseHostCallOption(std::string_view text, std::string* error) {
    const auto first = text.find(':');
    if (first == std::string_view::npos || first == 0) {
        if (error) *error = "a host call is OBJECT:METHOD or OBJECT:METHOD:ARGUMENT";
        return std::nullopt;
    }
    const auto second = text.find(':', first + 1);
    IncomingHostCall c;
    c.object = std::string(text.substr(0, first));
    c.method = std::string(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (second != std::string_view::npos) c.arg = std::string(text.substr(second + 1));
    if (c.method.empty()) {
        if (error) *error = "a host call names a method after the object";
        return std::nullopt;
    }
    return c;
}

// One bad entry throws, so a script is taken whole or not at all. Unknown keys are refused too, so
// a misspelt one is not lost silently. Without a "time" the call is due at the first frame start
// after Schedule.
std::vector<IncomingHostCall> ParseHostCallScript(const nlohmann::json& j, const std::string& origin) {
    if (!j.is_array()) throw LoadError(origin + ": a host-call script is a list of calls");
    std::vector<IncomingHostCall> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        const std::string where = origin + ": entry " + std::to_string(i);
        if (!e.is_object()) throw LoadError(where + ": a call is an object");
        IncomingHostCall c;
        for (const auto& [k, v] : e.items()) {
            if (k == "time") {
                if (!v.is_number() || v.get<double>() < 0) throw LoadError(where + ": \"time\" is seconds, not negative");
                c.at = v.get<double>();
            } else if (k == "object" || k == "method") {
                if (!v.is_string() || v.get<std::string>().empty()) throw LoadError(where + ": \"" + k + "\" is a name");
                (k == "object" ? c.object : c.method) = v.get<std::string>();
            } else if (k == "arg") {
                if (!v.is_string()) throw LoadError(where + ": \"arg\" is a text (the host passes one string)");
                c.arg = v.get<std::string>();
            } else {
                throw LoadError(where + ": unknown entry \"" + k + "\"");
            }
        }
        // Empty names were refused above, so an empty one here means the key was absent.
        if (c.object.empty() || c.method.empty()) throw LoadError(where + ": needs an \"object\" and a \"method\"");
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<IncomingHostCall> LoadHostCallScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseHostCallScript(ParseJsonText(text, file.string()), file.string());
}

// ---------------------------------------------------------------- device

namespace {

// Read in both directions, by LanguageName and LanguageFromName. A language added to the enum
// needs a row here, or its name comes out as "Other".
constexpr std::pair<SystemLanguage, std::string_view> kLanguages[] = {
    {SystemLanguage::Chinese, "Chinese"},       {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"}, {SystemLanguage::English, "English"},
    {SystemLanguage::Japanese, "Japanese"},     {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Vietnamese, "Vietnamese"}, {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Other, "Other"}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for most negative values, hence the cast to unsigned char.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string_view LanguageName(SystemLanguage l) {
    for (const auto& [v, n] : kLanguages)
        if (v == l) return n;
    return "Other";
}

std::optional<SystemLanguage> LanguageFromName(std::string_view name) {
    for (const auto& [v, n] : kLanguages)
        if (Lower(n) == Lower(name)) return v;
    return std::nullopt;
}

// Chinese with a region not listed here stays plain Chinese. The C and POSIX locales count as
// English: "C.UTF-8" is cut and lowered to "c".
SystemLanguage LanguageFromLocale(std::string_view locale) {
    // "zh_CN.UTF-8@x" -> language "zh", region "cn"
    const std::string l = Lower(locale.substr(0, locale.find_first_of(".@")));
    const auto sep = l.find_first_of("_-");
    const std::string lang = l.substr(0, sep);
    const std::string region = sep == std::string::npos ? std::string() : l.substr(sep + 1);
    if (lang == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    if (lang == "en" || lang == "c" || lang == "posix") return SystemLanguage::English;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "ru") return SystemLanguage::Russian;
    if (lang == "vi") return SystemLanguage::Vietnamese;
    if (lang == "pt") return SystemLanguage::Portuguese;
    return SystemLanguage::Other;
}

// A CF_LANGUAGE that LanguageFromName does not know is passed over. After that the first variable
// with text decides, even when it maps to Other: LANGUAGE "de:en" is cut to "de" and gives Other,
// not English.
SystemLanguage LanguageFromEnvironment() {
    if (const char* v = std::getenv("CF_LANGUAGE"); v && *v)
        if (auto l = LanguageFromName(v)) return *l;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string_view s(v);
        return LanguageFromLocale(s.substr(0, s.find(':')));  // LANGUAGE may list several
    }
    return SystemLanguage::English;
}

// An empty variable counts as unset. Only the path is built; no folder is created here.
std::filesystem::path DefaultPersistentDataPath() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "circlefall";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/circlefall";
    return std::filesystem::temp_directory_path() / "circlefall";
}

Device::Device(World& world) : world_(world) {
    language_ = LanguageFromEnvironment();
    persistent_ = DefaultPersistentDataPath();
}

// Options left unset are worked out afresh from the environment, so a second call does not keep an
// earlier language or path.
void Device::Configure(const DeviceOptions& o) {
    platform_ = o.platform;
    language_ = o.language ? *o.language : LanguageFromEnvironment();
    instancing_ = o.supportsInstancing;
    persistent_ = o.persistentDataPath.empty() ? DefaultPersistentDataPath() : o.persistentDataPath;
    world_.Service<Display>().SetNativeResolution(o.screenWidth, o.screenHeight);
}

bool Device::developmentBuild() {
#ifdef CF_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

std::filesystem::path Device::dataPath() const { return world_.content().dataDir(); }

void Device::Quit(int exitCode) { world_.RequestQuit(exitCode); }

}  // namespace cf
