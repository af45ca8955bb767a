/*
 * Turns the command line into Options, starts a World from them, steps it frame by frame and
 * reports the outcome as an exit code. ParseOptions checks the text of the options and fills in
 * the default paths; Run parses some of that text again and dereferences the result, so it needs
 * options that meet the same checks. Run then works in a fixed order: output files, world, types,
 * stored settings, services, scenes, scripted input, frame loop, summary. The helpers before them
 * find the services, the scene list and the room, and report trouble by a return value or by a
 * LoadError that Run catches and logs.
 */
#include "app/app.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "app/outputs.h"
#include "app/traffic_meter.h"
#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/accounts/accounts.h"
#include "engine/all/engine.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/sound/sound.h"
#include "engine/network/network.h"
#include "engine/process/child_process.h"
#include "engine/process/process_log.h"
#include "game/menus/lobby_panel.h"
#include "game/online/rpc_catalogue.h"
#include "game/player/player_settings.h"
#include "game/types/game_types.h"
#include "engine/settings/stored_settings.h"

namespace cf::app {

namespace {

// The subsystems that log under a name of their own; --log takes these.
constexpr std::string_view kSubsystems[] = {"accounts", "animation", "app", "engine", "host", "input", "match", "nav",
                                            "network",   "physics", "player", "scene", "settings", "ui",    "web"};

// The separator goes in front of a name, and only once something is in the string, so the list has
// no leading or trailing comma.
std::string KnownSubsystems() {
    std::string out;
    for (auto n : kSubsystems) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// A finite number of seconds above 0 (CLI11's ranges let NaN through).
std::string FiniteSeconds(const std::string& text) {
    double v = 0;
    // The number must use up the whole text: "0.5" passes, while "0.5s" stops at the "s" and is
    // refused. A value too large for a double comes back as an error code and is refused as well.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0)
        return "a finite number of seconds above 0, not \"" + text + "\"";
    // CLI11 reads an empty string from a validator as approval and anything else as the error
    // text.
    return {};
}

// The shipped build order, then the scenes each overlay's list adds after it.
std::vector<std::string> ReadSceneList(const Options& o) {
    std::vector<std::string> scenes;
    // One reader serves both kinds of folder. The data folder must have a list with at least one
    // scene; an overlay may have no list or an empty one, but a list that exists must still be
    // well formed.
    auto read = [&](const std::filesystem::path& folder, bool required) {
        const auto file = folder / "scenes/scenes.json";
        std::error_code ec;
        if (!required && !std::filesystem::exists(file, ec)) return;
        std::ifstream in(file, std::ios::binary);
        if (!in) throw LoadError(file.string() + ": cannot be read");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto list = ParseJsonText(text, file.string());
        if (!list.is_array() || (required && list.empty()))
            throw LoadError(file.string() + ": a non-empty list of scene names");
        for (const auto& s : list) {
            if (!s.is_string()) throw LoadError(file.string() + ": every entry is a scene name");
            // A name already listed keeps its first position, so an overlay cannot shift the build
            // indices: the data folder's [A, B] followed by an overlay's [B, C] gives [A, B, C].
            if (std::find(scenes.begin(), scenes.end(), s.get<std::string>()) == scenes.end())
                scenes.push_back(s.get<std::string>());
        }
    };
    // Read before the overlays so that its first scene stays at index 0, which Run takes as the
    // start-up scene. Requiring a non-empty list here is what makes front() valid there.
    read(o.dataDir, true);
    for (const auto& overlay : o.dataOverlays) read(overlay, false);
    return scenes;
}

// Nobody serves a UDP port on loopback when we can bind it ourselves.
bool UdpPortFree(std::uint16_t port) {
    // UDP has no connection to try, so trying to bind the port is the test. Without a socket the
    // port counts as taken, and StartServices then starts no room service.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket is closed before the result is returned, so that the child process started next
    // can bind the same port.
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return free;
}

// Looks for a service relative to the running executable, so the result does not depend on the
// current directory. If neither place has it, the bare name is returned and the search is left to
// PATH.
std::filesystem::path FindServiceProgram(const std::string& name, const std::string& folder) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // With the executable at /opt/cf/app/circlefall, the room service is tried at
        // /opt/cf/services/rooms/circlefall-rooms first and then at /opt/cf/app/circlefall-rooms.
        const auto candidate = self.parent_path().parent_path() / "services" / folder / name;
        if (std::filesystem::exists(candidate, ec)) return candidate;
        if (std::filesystem::exists(self.parent_path() / name, ec)) return self.parent_path() / name;
    }
    return name;  // from PATH
}

// The services an online run needs, started here when nothing answers on their ports and
// stopped again when the program ends.
struct Services {
    // An empty optional means that this run started no such process, and so has none to stop.
    std::optional<ChildProcess> rooms;
    std::optional<ChildProcess> accounts;
};

// Returns false after logging the reason. A child started before the failure stays in s, so the
// caller's Services object still owns it and ends its life on the way out.
bool StartServices(const Options& o, Services& s, spdlog::logger& log) {
    try {
        if (UdpPortFree(o.roomsPort)) {
            s.rooms = ChildProcess::Start(FindServiceProgram("circlefall-rooms", "rooms"),
                                          {"--port", std::to_string(o.roomsPort), "--calls",
                                           (o.dataDir / "calls.json").string(), "--log-level", "warn"});
            // Starting the process is not enough: the clients connect soon afterwards, so this
            // waits for the child to report its port, and no report within five seconds counts as
            // a failed start.
            if (!s.rooms->ReadReadyPort(std::chrono::seconds(5))) {
                log.error("the room service did not start on port {}", o.roomsPort);
                return false;
            }
            log.info("room service started on port {}", o.roomsPort);
        }
        // The account service speaks TCP, so it can be probed by connecting, unlike the room
        // service above. The wait is short because an answer is expected only from a service that
        // is already running.
        if (!WaitForTcpPort(o.accountsPort, std::chrono::milliseconds(200))) {
            // The accounts live beside the stored settings, so each settings folder has its own
            // database. Run asks for that folder to be created before it calls this function.
            const auto db = o.settingsFile.parent_path() / "accounts.db";
            s.accounts = ChildProcess::Start(FindServiceProgram("circlefall-accounts", "accounts"),
                                             {"--port", std::to_string(o.accountsPort), "--database", db.string(),
                                              "--log-level", "warn"});
            if (!s.accounts->ReadReadyPort(std::chrono::seconds(5))) {
                log.error("the account service did not start on port {}", o.accountsPort);
                return false;
            }
            log.info("account service started on port {}", o.accountsPort);
        }
    } catch (const std::exception& e) {
        log.error("cannot start a service: {}", e.what());
        return false;
    }
    return true;
}

// Puts this client in the named room: joins it, or creates it when nobody has yet (and joins
// again when another client created it first). Once in, incoming room traffic is paused so
// that nothing of the room is created before the start scene is loaded; the caller resumes it.
bool JoinNamedRoom(World& world, const std::string& room, const std::string& lobby, spdlog::logger& log) {
    // The event handlers below record only what should happen next, and the loop further down
    // sends the requests. A typical first client goes Lobby, Join, Create, Done; a later one goes
    // Lobby, Join, Done.
    auto& net = world.Service<Network>();
    NetSettings settings = net.defaults;
    settings.app_version = lobby;
    settings.player_name = cf::Get(world.settings(), game::keys::kPlayerName);
    // Join and Create are requests still to be sent, Lobby means waiting for an event, and Done
    // ends the loop. Having a single variable means that at most one request is pending.
    enum class Want { Lobby, Join, Create, Done } want = Want::Lobby;
    std::string failure;
    // Only the waiting state moves on to Join. Entering the lobby again after a failed join must
    // not overwrite a pending Create, or the room would never be made.
    net.events.joinedLobby = [&] {
        if (want == Want::Lobby) want = Want::Join;
    };
    net.events.joinFailed = [&](rooms::Reason r) {
        if (r == rooms::Reason::RoomNotFound) want = Want::Create;
        else failure = "cannot join room \"" + room + "\": " + std::string(rooms::ReasonName(r));
    };
    // Two clients can both be told that the room is missing. If the other one creates it first,
    // this client gets RoomNameTaken and goes back to joining instead of giving up.
    net.events.createFailed = [&](rooms::Reason r) {
        if (r == rooms::Reason::RoomNameTaken) want = Want::Join;
        else failure = "cannot create room \"" + room + "\": " + std::string(rooms::ReasonName(r));
    };
    net.events.connectionFailed = [&](rooms::Reason r) {
        failure = "no connection to the room service on port " + std::to_string(settings.port) + ": " +
                  std::string(rooms::ReasonName(r));
    };
    net.events.disconnected = [&](rooms::Reason r) {
        failure = "disconnected from the room service: " + std::string(rooms::ReasonName(r));
    };
    net.events.joinedRoom = [&] {
        // The room's history follows in the same queue; it waits for the scene.
        net.SetIncomingPaused(true);
        want = Want::Done;
    };
    const bool started = net.client().Connect(settings);
    // One deadline covers connecting, joining and creating together, so a join and create that
    // keep alternating still end. If Connect returned false, the loop is skipped and the error is
    // chosen below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timeout_ms);
    while (started && failure.empty() && want != Want::Done && std::chrono::steady_clock::now() < deadline) {
        // The request is held back until the client is in the lobby; want keeps its value
        // meanwhile, so a later pass sends it.
        if (want == Want::Join && net.client().InLobby()) {
            net.client().JoinRoom(room);
            want = Want::Lobby;  // until the answer
        } else if (want == Want::Create && net.client().InLobby()) {
            net.client().CreateRoom(room, {});
            want = Want::Lobby;
        }
        net.client().Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handlers capture this function's locals by reference, so they must be gone before it
    // returns, on success as well as on failure.
    net.events = {};
    if (want == Want::Done) {
        log.info("in room \"{}\" as player {}{}", room, net.client().LocalActor(),
                 net.IsMasterClient() ? ", the master client" : "");
        return true;
    }
    // No handler gave a reason, so either connecting never began or time ran out. Whether the
    // client is connected tells an unanswered room request from an unanswered service.
    if (failure.empty()) {
        failure = net.client().IsConnected()
                      ? "room \"" + room + "\" not joined in time"
                      : "no answer from the room service on port " + std::to_string(settings.port);
    }
    log.error("{}", failure);
    return false;
}

// The lobby of the start-up scene's connection manager: --room meets the game's own
// matchmaking there, and the scene is the one place that names it.
std::string StartUpLobbyName(World& world, const std::string& startup) {
    // Works on the scene's raw JSON, before the scene is loaded, because the lobby name is needed
    // to connect. Each level's type is tested before it is entered, so entries of another shape
    // are passed over, and the first match in file order wins.
    const auto& scene = world.content().Scene(startup);
    if (scene.contains("objects") && scene["objects"].is_array())
        for (const auto& obj : scene["objects"])
            if (obj.is_object() && obj.contains("components") && obj["components"].is_array())
                for (const auto& c : obj["components"])
                    if (c.is_object() && c.value("type", "") == "LinkManager" && c.contains("lobbyName") &&
                        c["lobbyName"].is_string())
                        return c["lobbyName"].get<std::string>();
    throw LoadError("--room: the start-up scene " + startup + " has no LinkManager naming the lobby");
}

// Online, the waiting room is reached as on the phone: the loading screen, told by the host
// that the mode is online, joins the first open room of the lobby or creates one, and falls
// back to the offline waiting room when none is joined in time. It runs in real time, since
// its search times out in game time while the room service answers in real time.
constexpr std::string_view kLoadingScene = "LoadingScene";
// Run also compares the requested start scene with this name to decide whether to go through the
// loading screen.
constexpr std::string_view kOnlineWaitingRoom = "WaitScene";

// Returns once some other scene has become active, whichever it is; the fallback scene is accepted
// with a warning. Only a screen that stays put is an error, thrown for Run to log.
void ReachThroughLoadingScreen(World& world, float frameTime, spdlog::logger& log) {
    world.LoadSceneNow(std::string(kLoadingScene));
    world.Service<HostBridge>().Post({"LoadMain", "ReceivedGameModeStr", "multiple"});
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frameTime));
    // Frames are timed against a running schedule rather than by sleeping a fixed time after each
    // one, so the time a frame takes to compute does not add up as drift.
    auto next = std::chrono::steady_clock::now();
    // The screen's own time-out ends a search; this limit only stops a screen that never leaves.
    const auto until = next + std::chrono::seconds(60);
    // The limit is measured on the schedule, not on the clock: at 1/30 s per frame the loop gives
    // up after about 1800 frames, and later than 60 s of real time if frames run slow.
    while (world.activeScene() == kLoadingScene && next < until) {
        world.Frame(frameTime);
        next += frame;
        std::this_thread::sleep_until(next);
    }
    if (world.activeScene() == kLoadingScene) throw LoadError("the loading screen did not leave within 60 s");
    if (world.activeScene() == kOnlineWaitingRoom) log.info("the loading screen found a room and led to {}", world.activeScene());
    else log.warn("the loading screen joined no room in time and led to {}", world.activeScene());
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
    // The player's own data, apart from the content folder: one file per profile.
    std::filesystem::path base;
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the current directory. With only HOME=/home/player, the result is
    // /home/player/.local/share/circlefall/default.settings.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::filesystem::path(h) / ".local/share";
    else base = std::filesystem::temp_directory_path();
    return base / "circlefall" / "default.settings";
}

// Checks in two stages: CLI11 tests single values while parsing, then the code after it tests what
// needs its own parser or two options together. Default paths come last, because an empty path is
// how an option that was not given is recognised.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Circlefall: a third-person battle-royale match, headless by default."};
    // Captures each option's current value for the help text, so the defaults shown there are
    // those of the Options passed in.
    cli.option_defaults()->always_capture_default();
    cli.add_option("--data", o.dataDir, "The data folder (scenes, templates, tables)")->check(CLI::ExistingDirectory);
    cli.add_option("--scene", o.startScene, "The scene to start in (default: build index 0)");
    cli.add_option("--mode", o.mode, "The game mode")->check(CLI::IsMember({"offline", "online"}));
    // The seed is taken as text and converted after parsing, so that the full unsigned 64-bit
    // range is accepted while "-1" and "12x" are refused with a message of their own.
    std::string seed = std::to_string(o.seed);
    cli.add_option("--seed", seed, "The random seed of the world (0 to 2^64 - 1)");
    cli.add_flag("--paced", o.paced, "Run in real time instead of as fast as possible");
    // The finite check comes first because NaN would pass the range check after it. Together they
    // leave frame times from 0.001 to 1 second.
    cli.add_option("--frame-time", o.frameTime, "Seconds per frame")
        ->check(CLI::Validator(FiniteSeconds, "SECONDS"))
        ->check(CLI::Range(0.001f, 1.0f));
    // Held as a signed number with a check for a leading minus, so "-1" is refused instead of
    // wrapping to a huge limit. The cast back to unsigned after parsing therefore never sees a
    // negative value given on the command line.
    std::int64_t frames = static_cast<std::int64_t>(o.maxFrames);
    cli.add_option("--frames", frames, "Stop after this many frames (0: no limit)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return !text.empty() && text.front() == '-' ? "a frame count, 0 or more, not \"" + text + "\""
                                                            : std::string();
            },
            "FRAMES"));
    cli.add_option("--seconds", o.maxSeconds, "Stop after this much game time")
        ->check(CLI::Validator(FiniteSeconds, "SECONDS"));
    cli.add_option("--settings", o.settingsFile,
                   "The stored-settings file (default: " + DefaultSettingsFile().string() +
                       ", under $XDG_DATA_HOME or ~/.local/share)");
    AddLogLevelOption(cli, o.logLevel);
    cli.add_option("--log", o.subsystemLevels, "A subsystem's level, as NAME=LEVEL (repeatable)");
    cli.add_option("--snapshot", o.snapshotFile, "Write a JSON snapshot of the world to this file");
    cli.add_option("--snapshot-frame", o.snapshotFrame, "The frame to write the snapshot at (default: at exit)");
    cli.add_option("--rooms-port", o.roomsPort, "The room service's port on this machine");
    cli.add_option("--accounts-port", o.accountsPort, "The account service's port on this machine");
    // The leading "!" makes this a negated flag in CLI11: giving --no-services stores false in
    // startServices.
    cli.add_flag("!--no-services", o.startServices, "Online: do not start services that do not answer");
    cli.add_option("--room", o.room, "Online: join this room, creating it when nobody has, before the start scene");
    cli.add_option("--host-call", o.hostCalls, "A call from the host, as Object:Method[:argument] (repeatable)");
    cli.add_option("--host-script", o.hostScript, "A JSON file of timed calls from the host")->check(CLI::ExistingFile);
    cli.add_option("--input", o.inputScript, "A JSON timeline of axes and button presses")->check(CLI::ExistingFile);
    cli.add_option("--sound-out", o.soundFile, "Write the run's mixed sound to this WAV file");
    cli.add_option("--user-data", o.persistentDir, "The player's data folder (default: beside the settings file)");
    cli.add_option("--data-overlay", o.dataOverlays, "A folder laid over the data folder (repeatable)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--autopilot", o.autopilot, "Play with one of the game's autopilots, by name");
    cli.add_option("--dump-settings", o.settingsDump, "Write the stored settings at exit to this JSON file");
    cli.add_option("--picture", o.pictures, "Write a camera's picture as PNG, as CAMERA=FILE (repeatable)");
    cli.add_option("--result", o.resultFile, "Write the run's summary to this JSON file");
    cli.add_option("--until-scene", o.untilScene, "End the run once this scene has loaded");
    cli.add_flag("--profile", o.profile, "Print the mean and 99th-percentile frame cost and its split by subsystem at exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help arrives here as an exception too. exit() prints the text and returns 0 for help or
        // an error code otherwise; either way the optional holds a value, so the program stops.
        return cli.exit(e);
    }
    {
        // Both tests are needed: the error code catches overflow and text without digits, and the
        // end pointer catches trailing characters.
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
        if (ec != std::errc() || end != seed.data() + seed.size()) {
            std::cerr << "--seed: a whole number from 0 to 18446744073709551615, not \"" << seed << "\"\n";
            return 2;
        }
    }
    o.maxFrames = static_cast<std::uint64_t>(frames);
    // Only the CAMERA=FILE form is checked here. Whether the file can be written is left to
    // CheckOutputs, and the camera is looked up only when the picture is taken.
    for (const auto& p : o.pictures) {
        if (!ParsePicture(p)) {
            std::cerr << "--picture: expected CAMERA=FILE, got \"" << p << "\"\n";
            return 2;
        }
    }
    for (const auto& s : o.subsystemLevels) {
        auto eq = s.find('=');
        // "physics=debug" splits into the name physics and the level debug. The level must parse
        // here because Run dereferences ParseLogLevel's result for the same text.
        if (eq == std::string::npos || eq == 0 || !ParseLogLevel(s.substr(eq + 1))) {
            std::cerr << "--log: expected NAME=LEVEL, got \"" << s << "\"\n";
            return 2;
        }
        const auto name = s.substr(0, eq);
        if (std::find(std::begin(kSubsystems), std::end(kSubsystems), name) == std::end(kSubsystems)) {
            std::cerr << "--log: no subsystem \"" << name << "\"; known: " << KnownSubsystems() << "\n";
            return 2;
        }
    }
    // The parsed calls are thrown away; Run parses the same strings again when it posts them and
    // depends on this check having passed.
    for (const auto& c : o.hostCalls) {
        std::string error;
        if (!ParseHostCallOption(c, &error)) {
            std::cerr << "--host-call: " << error << "\n";
            return 2;
        }
    }
    if (!o.room.empty() && o.mode != "online") {
        std::cerr << "--room: only with --mode online\n";
        return 2;
    }
    // The order matters: the player's data folder is derived from the settings file, so that must
    // be settled first. With --settings /tmp/a/s.settings, the data folder becomes /tmp/a.
    if (o.dataDir.empty()) o.dataDir = CF_SOURCE_DATA_DIR;
    if (o.settingsFile.empty()) o.settingsFile = DefaultSettingsFile();
    if (o.persistentDir.empty()) o.persistentDir = o.settingsFile.parent_path();
    return std::nullopt;
}

// Returns 2 when an output or the autopilot name is refused, 1 when start-up fails, and otherwise
// the summary's exit code, which is the game's own unless an output failed.
int Run(const Options& o, std::vector<std::string>* logOut) {
    // Outputs first: a run whose files cannot be written is refused before it starts.
    if (auto why = CheckOutputs(o); !why.empty()) {
        std::cerr << why << "\n";
        // No world exists yet to capture log lines, so the message is handed to the caller
        // directly.
        if (logOut) logOut->push_back("[app] " + why);
        return 2;
    }
    World::Options wo;
    wo.dataDir = o.dataDir;
    wo.dataOverlays = o.dataOverlays;
    wo.seed = o.seed;
    // The optional lets the constructor run inside the try block while the world itself lives to
    // the end of the function.
    std::optional<World> made;
    try {
        made.emplace(wo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        if (logOut) logOut->push_back(std::string("[app] ") + e.what());
        return 1;
    }
    World& world = *made;
    World::Scope scope(world);
    // Hands the captured lines over on every way out, before the world goes.
    struct LogCopy {
        // Being declared after the world, this object is destroyed before it, so the reference is
        // still valid when the destructor copies the lines. The copy replaces whatever the
        // caller's vector held.
        World& world;
        std::vector<std::string>* out;
        ~LogCopy() {
            if (out) *out = world.capturedLog();
        }
    } logCopy{world, logOut};
    // Switched on before anything here logs, so that the start-up messages are captured too.
    if (logOut) world.CaptureLog(true);
    world.SetDefaultLogLevel(*ParseLogLevel(o.logLevel));
    for (const auto& s : o.subsystemLevels) {
        auto eq = s.find('=');
        world.SetLogLevel(s.substr(0, eq), *ParseLogLevel(s.substr(eq + 1)));
    }
    auto& log = world.Log("app");
    // Registration comes before the autopilot names are looked up and before any scene is loaded,
    // since both depend on what the engine and the game have registered.
    RegisterEngineTypes(world);
    game::RegisterGameTypes(world.content());
    if (!o.autopilot.empty()) {
        auto& input = world.Service<InputService>();
        const auto names = input.autopilotNames();
        if (std::find(names.begin(), names.end(), o.autopilot) == names.end()) {
            std::string known;
            for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
            log.error("--autopilot: no autopilot \"{}\"; known: {}", o.autopilot, known.empty() ? "none" : known);
            return 2;
        }
    }
    {
        std::string error;
        std::error_code ec;
        if (o.settingsFile.has_parent_path()) std::filesystem::create_directories(o.settingsFile.parent_path(), ec);
        // The world owns the logger. The empty deleter lets a shared_ptr refer to it without
        // deleting it when the last copy goes.
        auto store = StoredSettings::OpenFile(o.settingsFile, std::shared_ptr<spdlog::logger>(&world.Log("settings"), [](auto*) {}), error);
        if (!store) {
            log.error("stored settings {}: {}", o.settingsFile.string(), error);
            return 1;
        }
        world.SetSettings(std::move(store));
    }

    // The receiver table both this client and the room service check calls against.
    static const rooms::CallPolicy policy = game::BuildCallPolicy();
    // Declared after the world and its log copy, so on each return path the child processes are
    // released first.
    Services services;
    if (o.mode == "online" && o.startServices && !StartServices(o, services, log)) return 1;
    {
        // Sets the connection defaults in offline runs too. JoinNamedRoom copies them, so this has
        // to come before the scenes are dealt with.
        NetSettings net;
        net.address = "127.0.0.1";
        net.port = o.roomsPort;
        world.Service<Network>().defaults = net;
        world.Service<Network>().SetCallPolicy(&policy);
        AccountClient::Options acc;
        acc.base_url = "http://127.0.0.1:" + std::to_string(o.accountsPort);
        world.Service<Accounts>().Configure(acc);
    }

    try {
        DeviceOptions device;
        device.persistentDataPath = o.persistentDir;
        world.Service<Device>().Configure(device);
        world.Service<HostBridge>().SetHost(std::make_unique<LoggingHost>(world));
        if (!o.soundFile.empty()) {
            std::string error;
            // The failure is thrown so that it shares the handler below, which logs it and ends
            // the run with code 1.
            if (!world.Service<SoundService>().StartCapture(o.soundFile, 22050, &error))
                throw std::runtime_error("--sound-out: " + error);
        }
    } catch (const std::exception& e) {
        log.error("{}", e.what());
        return 1;
    }

    std::string start;
    std::string startup;
    try {
        const auto scenes = ReadSceneList(o);
        world.SetSceneList(scenes);
        startup = scenes.front();
        // The start-up scene is loaded whatever --scene says; start is where the run should really
        // begin. The two are equal when no scene was named.
        start = o.startScene.empty() ? startup : o.startScene;
        // Unknown names are refused before any room is joined, so a mistyped scene does not first
        // show up as a player in somebody's room.
        if (world.SceneIndex(start) < 0) throw LoadError("no scene \"" + start + "\" in the scene list");
        if (!o.untilScene.empty() && world.SceneIndex(o.untilScene) < 0)
            throw LoadError("--until-scene: no scene \"" + o.untilScene + "\" in the scene list");
        // Load the start scene's file now, so that a broken one stops the program here.
        world.content().Scene(startup);
        world.content().Scene(start);
        if (!o.room.empty() && !JoinNamedRoom(world, o.room, StartUpLobbyName(world, startup), log)) return 1;
        world.LoadSceneNow(startup);
        if (start != startup) {
            // As the game reaches any scene: the start-up scene's kept objects exist and have
            // run their first frame; the scene change that frame asks for gives way to ours.
            world.HoldSceneChanges(true);
            world.Frame(o.frameTime);
            world.HoldSceneChanges(false);
            // With --room the client is already in its room, so the loading screen's search for
            // one is skipped and the waiting room is loaded directly.
            if (o.mode == "online" && o.room.empty() && start == kOnlineWaitingRoom)
                ReachThroughLoadingScreen(world, o.frameTime, log);
            else
                world.LoadSceneNow(start);
            // The menus that give a nameless player a name are skipped; the player reads it
            // when it first runs.
            game::StoreRandomNameWhenEmpty(world);
        }
        // Reached with or without --room. After a named join it releases the events that
        // JoinNamedRoom held back, now that the start scene is there to receive them.
        world.Service<Network>().SetIncomingPaused(false);
    } catch (const std::exception& e) {
        log.error("{}", e.what());
        return 1;
    }
    // Inputs and host calls begin with the start scene, whatever came before it.
    try {
        auto& host = world.Service<HostBridge>();
        for (const auto& c : o.hostCalls) host.Post(*ParseHostCallOption(c));
        if (!o.hostScript.empty()) host.Schedule(LoadHostCallScript(o.hostScript));
        if (!o.inputScript.empty()) world.Service<InputService>().RunScript(ScriptTimeline::Load(o.inputScript));
        if (!o.autopilot.empty()) world.Service<InputService>().StartAutopilot(o.autopilot);
    } catch (const std::exception& e) {
        log.error("{}", e.what());
        return 1;
    }

    log.info("starting in {} mode in scene {} (seed {})", o.mode, world.activeScene(), o.seed);
    const auto wallStart = std::chrono::steady_clock::now();
    auto next = wallStart;
    const auto frameDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(o.frameTime));
    // Remembers how many scenes start-up loaded. If start-up ended in a scene other than the one
    // asked for, --until-scene counts only loads made after this point, so a fallback scene that
    // is already active does not end the run at once.
    const std::uint64_t loadsAtStart = world.scenesLoaded();
    std::string problems;  // outputs that failed; the run then ends non-zero
    // Each problem is added with a trailing "; ", and the last one is cut off when the text is
    // logged. A failed file does not stop the others from being written.
    auto writeFrameOutputs = [&] {
        if (!o.snapshotFile.empty())
            if (auto why = WriteSnapshotFile(world, o.snapshotFile); !why.empty()) problems += "--snapshot: " + why + "; ";
        if (auto why = WritePictures(world, o.pictures); !why.empty()) problems += why + "; ";
    };
    bool frameOutputsWritten = false;
    FrameProfile profile;
    if (o.profile) world.SetProfile(&profile);
    TrafficMeter traffic(world.Service<Network>().client());
    std::string reason;
    std::string after;  // the scene the start-up scene went on to
    // The limits are tested before a frame is run, so one that is already met adds no frame. The
    // frame count and time are the world's own and not this loop's. A quit by the game is tested
    // first and so wins over a limit reached in the same frame.
    while (reason.empty()) {
        if (world.quitRequested()) reason = "the game ended the run";
        else if (o.maxFrames && world.time().frameCount >= o.maxFrames) reason = "frame limit";
        else if (world.time().time >= o.maxSeconds) reason = "game-time limit";
        else if (!o.untilScene.empty() && world.activeScene() == o.untilScene &&
                 (world.scenesLoaded() > loadsAtStart || start == o.untilScene))
            reason = "scene " + o.untilScene + " loaded";
        if (!reason.empty()) break;
        world.Frame(o.frameTime);
        if (o.profile) traffic.Sample(std::chrono::steady_clock::now());
        // Only the first scene after the start-up scene is kept, and only if the run was meant to
        // begin there; the summary's note uses it.
        if (start == startup && after.empty() && world.activeScene() != startup) after = world.activeScene();
        // The frame number sets the time for the pictures as well as the snapshot. If the run ends
        // without hitting it, both are written after the loop instead.
        if (o.snapshotFrame && world.time().frameCount == *o.snapshotFrame) {
            writeFrameOutputs();
            frameOutputsWritten = true;
        }
        // A run in a room keeps real time even unasked: the others play it in real time, and
        // the room service caps each client's messages per second of wall time.
        if (o.paced || world.Service<Network>().InRoom()) {
            // At 1/30 s per frame, up to about 167 ms of delay is made up by frames that do not
            // sleep; a stall of one second drops the backlog. The same reset applies when an
            // unpaced run enters a room, as its schedule has stood still since the loop began.
            next += frameDuration;
            const auto now = std::chrono::steady_clock::now();
            // Catch up at most a few frames after a stall instead of racing.
            if (now - next > 5 * frameDuration) next = now;
            std::this_thread::sleep_until(next);
        }
    }
    if (!frameOutputsWritten) writeFrameOutputs();
    if (!o.settingsDump.empty())
        if (auto why = WriteSettingsDump(world, o.settingsDump); !why.empty()) problems += "--dump-settings: " + why + "; ";

    RunSummary summary;
    summary.startScene = start;
    summary.frames = world.time().frameCount;
    summary.gameTime = world.time().time;
    // Counts from just before the loop, so start-up is left out, but writing the final snapshot
    // and pictures is included.
    summary.wallTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    summary.objects = world.objectCount();
    summary.exitCode = world.exitCode();
    summary.exitReason = reason;
    // A load count of 1 also rules out a start-up scene that left and came back, or loaded itself
    // again.
    if (start == startup && world.activeScene() == startup && world.scenesLoaded() == 1)
        summary.note = "the start-up scene " + startup + " has nothing to start";
    else if (!after.empty())
        summary.note = "the start-up scene " + startup + " went on to " + after;
    if (!problems.empty()) {
        // Removes the final "; ". The text is not empty here and every entry ends with those two
        // characters, so the subtraction cannot underflow.
        problems.resize(problems.size() - 2);
        log.error("{}", problems);
        // A non-zero code set by the game is kept; only a success is turned into a failure.
        if (summary.exitCode == 0) summary.exitCode = 1;
        summary.exitReason = "an output could not be written";
    }
    if (!o.resultFile.empty()) {
        // Written after the other outputs so that the file records their failures. A failure of
        // this file itself can only show in the log and the exit code.
        if (auto why = WriteResult(world, summary, o.resultFile); !why.empty()) {
            log.error("--result: {}", why);
            if (summary.exitCode == 0) summary.exitCode = 1;
        }
    }
    // The temporary string built for the note lives until the end of the full call, so the pointer
    // passed to printf stays valid while it prints.
    std::printf("circlefall: %llu frames, %.1f s of game time in %.2f s, scene %s, %zu objects, exit %d (%s)%s\n",
                static_cast<unsigned long long>(summary.frames), summary.gameTime, summary.wallTime,
                world.activeScene().c_str(), summary.objects, summary.exitCode, summary.exitReason.c_str(),
                summary.note.empty() ? "" : ("; " + summary.note).c_str());
    if (o.profile) {
        // The world holds a pointer to the local profile, so it is detached before the profile is
        // read and goes out of scope.
        world.SetProfile(nullptr);
        std::fputs(profile.Report().c_str(), stdout);
        std::fputs(traffic.Report(summary.wallTime).c_str(), stdout);
    }
    return summary.exitCode;
}

}  // namespace cf::app
