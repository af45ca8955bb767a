/*
 * Runs the program in-process through app::ParseOptions and app::Run and judges it by its exit
 * code, its log lines and the files it leaves behind. Most tests take their options from Quiet,
 * which keeps the settings file inside a TempDir, change a few of them, run a handful of frames
 * and read the JSON or PNG outputs back. The folder has to outlive the run and the reading, so
 * each test declares it first. Exit codes are told apart: 0 for a finished run, 1 for a scene that
 * cannot be loaded, 2 for an output that cannot be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "app/app.h"
#include "engine/render/texture.h"
#include "engine/settings/stored_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// Folds the optional exit code into an int: -1 means ParseOptions returned no code and the program
// would go on, so a returned 0 stays distinct from carrying on.
int Parse(std::vector<std::string> args, app::Options& o) {
    args.insert(args.begin(), "circlefall");
    std::vector<char*> argv;
    // The pointers refer to the strings inside args, so the program name has to be inserted before
    // this loop; a later insertion could move the strings and leave argv dangling.
    for (auto& a : args) argv.push_back(a.data());
    auto code = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
    return code ? *code : -1;
}

TEST(App, BadFlagsStopWithAnErrorCode) {
    // Each case breaks one flag. The seed 18446744073709551616 is 2^64, one more than 64 bits can
    // hold, and the two --picture values lack one side of the camera=file form.
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "sideways"}, {"--frames", "many"}, {"--log-level", "loud"}, {"--log", "physics"},
        {"--frame-time", "0"}, {"--data", "/no/such/folder"}, {"--unknown"}, {"--room", "Duo"},
        {"--frame-time", "nan"}, {"--seconds", "inf"}, {"--frames", "-1"}, {"--seed", "18446744073709551616"},
        {"--seed", "-1"}, {"--log", "bogus=trace"}, {"--picture", "MapCamera"}, {"--picture", "=x.png"},
        {"--data-overlay", "/no/such/folder"}};
    for (const auto& c : cases) {
        // Fresh options for each case, so nothing parsed from an earlier one carries over.
        app::Options o;
        EXPECT_GT(Parse(c, o), 0) << c[0];
    }
    app::Options ok;
    // The largest 64-bit seed must come through exactly; a detour through a signed integer or a
    // double would change it.
    EXPECT_EQ(Parse({"--frames", "3", "--log", "physics=debug", "--seed", "18446744073709551615"}, ok), -1);
    EXPECT_EQ(ok.seed, 18446744073709551615ull);
}

// A missing or malformed file makes parse throw, which gtest reports as a failure of the calling
// test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

app::Options Quiet(const TempDir& dir) {
    app::Options o;
    o.dataDir = DataDir();
    o.settingsFile = dir / "profile.settings";
    o.logLevel = "warn";
    return o;
}

TEST(App, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRunStarts) {
    TempDir dir;
    const auto nowhere = dir / "no/such/folder/out";
    const struct {
        const char* flag;
        void (*set)(app::Options&, const std::filesystem::path&);
    } cases[] = {
        {"--snapshot", [](app::Options& o, const std::filesystem::path& f) { o.snapshotFile = f; }},
        {"--sound-out", [](app::Options& o, const std::filesystem::path& f) { o.soundFile = f; }},
        {"--dump-settings", [](app::Options& o, const std::filesystem::path& f) { o.settingsDump = f; }},
        {"--picture", [](app::Options& o, const std::filesystem::path& f) { o.pictures = {"MapCamera=" + f.string()}; }},
        {"--result", [](app::Options& o, const std::filesystem::path& f) { o.resultFile = f; }},
    };
    for (const auto& c : cases) {
        // Two ways to be unwritable: a file whose parent folder does not exist, and a path that is
        // itself a folder.
        for (const auto& target : {nowhere, dir.path()}) {
            auto o = Quiet(dir);
            c.set(o, target);
            std::vector<std::string> log;
            EXPECT_EQ(app::Run(o, &log), 2) << c.flag << " " << target;
            ASSERT_FALSE(log.empty()) << c.flag;
            EXPECT_NE(log.back().find(c.flag), std::string::npos) << log.back();
            // The settings file serves as the trace of a started run. All cases share one folder,
            // so a file left by one case would also fail those after it.
            EXPECT_FALSE(std::filesystem::exists(o.settingsFile)) << c.flag << ": the run started";
        }
    }
}

TEST(App, StartingInTheWaitingRoomKeepsTheStartUpScenesObjectsAndWritesItsOutputs) {
    TempDir dir;
    auto o = Quiet(dir);
    o.startScene = "WaitScene";
    o.maxFrames = 3;
    o.snapshotFile = dir / "snap.json";
    o.resultFile = dir / "result.json";
    o.pictures = {"MapCamera=" + (dir / "map.png").string()};
    ASSERT_EQ(app::Run(o), 0);

    const auto snap = ReadJson(o.snapshotFile);
    EXPECT_EQ(snap["scene"], "WaitScene");
    // Indexed by path for the lookups below; if two objects shared a path, the later one would
    // win.
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& obj : snap["objects"]) byPath[obj["path"]] = obj;
    for (const char* kept : {"LinkManager", "GameControlReceiver", "AccountCanvas", "AccountCanvas/AccountPanel",
                             "PlayerPrefsManager", "MapCamera"})
        EXPECT_TRUE(byPath.count(kept)) << kept;
    EXPECT_FALSE(byPath.count("ScreenResolutionController")) << "the start-up scene's own objects are gone";
    // Looking up an absent object inserts a null, which then fails the comparison instead of
    // crashing. The index 0 relies on the component with the view id being listed first.
    EXPECT_EQ(byPath["GameControlReceiver"]["components"][0]["viewId"], 1) << "the relay keeps its fixed view id";
    const auto& controller = byPath["GameController"]["components"];
    // Without this flag the loop would pass silently when the component is absent, since its
    // checks would never run.
    bool sawFlags = false;
    for (const auto& c : controller) {
        if (c["type"] != "OnlineControlSyem") continue;
        sawFlags = true;
        EXPECT_EQ(c["isWait"], true);
        EXPECT_EQ(c["isBegin"], false);
        EXPECT_EQ(c["isFly"], false);
    }
    EXPECT_TRUE(sawFlags);

    const auto result = ReadJson(o.resultFile);
    EXPECT_EQ(result["startScene"], "WaitScene");
    EXPECT_EQ(result["scene"], "WaitScene");
    EXPECT_EQ(result["frames"], 3);
    EXPECT_EQ(result["exit"]["code"], 0);
    EXPECT_EQ(result["exit"]["reason"], "frame limit");
    // Both outputs must describe the same final state, so their object counts agree.
    EXPECT_EQ(result["objects"], snap["objects"].size());
    EXPECT_GT(result["gameTime"].get<double>(), 0.0);
    // The note reports a start scene that went on to another one; here the run ends in the scene
    // it started in.
    EXPECT_FALSE(result.contains("note"));

    std::ifstream png(dir / "map.png", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    std::string error;
    const auto picture = Texture2D::FromPNG(bytes, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_GT(picture->width(), 0);
    EXPECT_GT(picture->height(), 0);
}

TEST(App, TheMapCameraPictureShadesTheIslandUnderThePlane) {
    TempDir dir;
    auto o = Quiet(dir);
    o.startScene = "MainScene_Offline";
    o.maxFrames = 3;
    o.pictures = {"MapCamera=" + (dir / "map.png").string()};
    ASSERT_EQ(app::Run(o), 0);

    std::ifstream png(dir / "map.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    std::string error;
    const auto picture = Texture2D::FromPNG(bytes, &error);
    ASSERT_TRUE(picture) << error;
    // The ground is shaded green to sand by height and the sea blue; an unshaded picture is
    // the camera's plain background.
    int shaded = 0;
    // Samples every 16th pixel in both directions, which is enough to find shading without
    // visiting the whole picture.
    for (int y = 0; y < picture->height(); y += 16)
        for (int x = 0; x < picture->width(); x += 16) {
            const auto c = picture->GetPixel(x, y);
            // Counts a sample when green or blue exceeds red, so a grey one with three equal
            // channels does not count.
            if (c.g > c.r || c.b > c.r) ++shaded;
        }
    EXPECT_GT(shaded, 0);
}

TEST(App, TheDefaultRunPassesTheStartUpScreenIntoTheMenuAndSaysSo) {
    TempDir dir;
    auto o = Quiet(dir);
    o.maxFrames = 2;
    o.resultFile = dir / "result.json";
    ASSERT_EQ(app::Run(o), 0);
    const auto result = ReadJson(o.resultFile);
    EXPECT_EQ(result["scene"], "BeginScene");
    EXPECT_EQ(result["note"], "the start-up scene StartScene went on to BeginScene");
}

TEST(App, TheSettingsDumpHoldsEveryStoredTypeExactly) {
    TempDir dir;
    auto o = Quiet(dir);
    o.maxFrames = 1;
    o.settingsDump = dir / "settings.json";
    // The explicit length keeps the zero byte, at which a plain C string would end after "a". The
    // bytes ff and fe never occur in UTF-8, so JSON text cannot carry this value directly.
    const std::string binary("a\0\xff\xfe", 4);
    {
        std::string error;
        auto store = StoredSettings::OpenFile(o.settingsFile, nullptr, error);
        ASSERT_TRUE(store) << error;
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus sign applies.
        store->SetInt("Money", -2147483647 - 1);
        store->SetFloat("Sensitivity", 0.1f);
        // JSON has no number for NaN or infinity, so the dump is expected to give these two as
        // strings.
        store->SetFloat("Broken", std::nanf(""));
        store->SetFloat("Far", -INFINITY);
        store->SetString("PlayerName", "Ryō \"R\"");
        store->SetString("Empty", "");
        store->SetString("Blob", binary);
        store->SetString(binary, "key of bytes");
        store->EndFrame();
    }
    ASSERT_EQ(app::Run(o), 0);
    const auto dump = ReadJson(o.settingsDump);
    SCOPED_TRACE(dump.dump());
    // Turns two hex digits into one byte: "6100" gives 'a' and a zero byte. An odd last digit is
    // ignored.
    auto fromHex = [](const std::string& hex) {
        std::string out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return out;
    };
    std::map<std::string, std::pair<std::string, nlohmann::json>> got;
    for (const auto& e : dump["settings"]) {
        // Hex keys and values are decoded first, so the checks below compare the original bytes
        // whichever form the dump chose.
        const std::string key = e.contains("keyHex") ? fromHex(e["keyHex"]) : e["key"].get<std::string>();
        got[key] = {e["type"], e.contains("valueHex") ? nlohmann::json(fromHex(e["valueHex"])) : e["value"]};
    }
    EXPECT_EQ(got["Money"], std::make_pair(std::string("int"), nlohmann::json(-2147483647 - 1)));
    EXPECT_EQ(got["Sensitivity"].first, "float");
    EXPECT_EQ(got["Sensitivity"].second.get<float>(), 0.1f) << "a float reads back to the same float";
    EXPECT_EQ(got["Broken"].second, "NaN");
    EXPECT_EQ(got["Far"].second, "-Infinity");
    EXPECT_EQ(got["PlayerName"], std::make_pair(std::string("string"), nlohmann::json("Ryō \"R\"")));
    EXPECT_EQ(got["Empty"].second, "");
    EXPECT_EQ(got["Blob"].second, binary);
    EXPECT_EQ(got[binary].second, "key of bytes");
    got.erase("LanguageType");  // the menu stores the language at the first start
    // The eight settings stored above and nothing else. A missing key would have been inserted by
    // the lookups and failed its own check there, so this count catches extra ones.
    EXPECT_EQ(got.size(), 8u);
}

TEST(App, AnOverlaySceneLoadsAndTheShippedScenesStillLoadBesideIt) {
    const auto overlay = std::filesystem::path(DataDir()).parent_path() / "tests/data/overlay";
    // The first scene comes from the overlay, the second from the shipped data, so adding a folder
    // must not hide what was there.
    for (const char* scene : {"OverlayExample", "WaitScene_Offline"}) {
        TempDir dir;
        auto o = Quiet(dir);
        o.dataOverlays = {overlay};
        o.startScene = scene;
        o.maxFrames = 2;
        o.snapshotFile = dir / "snap.json";
        ASSERT_EQ(app::Run(o), 0) << scene;
        const auto snap = ReadJson(o.snapshotFile);
        EXPECT_EQ(snap["scene"], scene);
        bool kept = false;
        for (const auto& obj : snap["objects"]) kept = kept || obj["path"] == "PlayerPrefsManager";
        EXPECT_TRUE(kept) << scene;
    }
    TempDir dir;
    auto o = Quiet(dir);
    o.startScene = "OverlayExample";
    o.logLevel = "off";
    EXPECT_EQ(app::Run(o), 1) << "without the overlay there is no such scene";
}

TEST(App, RunsTheStartSceneToItsFrameLimitAndWritesASnapshot) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.maxFrames = 5;
    o.logLevel = "warn";
    o.snapshotFile = dir / "snap.json";
    o.settingsFile = dir / "profile.settings";
    EXPECT_EQ(app::Run(o), 0);
    std::ifstream in(o.snapshotFile);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frame"], 5);
    EXPECT_EQ(j["scene"], "BeginScene") << "the start-up screen opens the menu in its first frame";
}

TEST(App, ABrokenOrMissingSceneListStopsTheProgram) {
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    app::Options o;
    o.dataDir = dir.path();
    o.settingsFile = dir / "profile.settings";
    o.logLevel = "error";
    EXPECT_EQ(app::Run(o), 1);  // no scene list
    // The temporary stream closes at the end of the statement, so the list is on disk before the
    // next run. The start scene stays unset, and the runs below load A, the only entry.
    std::ofstream(dir / "scenes/scenes.json") << "[\"A\"]";
    // The brackets balance, so the text is well-formed and only its depth, 200,000 against a limit
    // of 256, can be the reason for refusal.
    const std::string deep = "{\"objects\": [" + std::string(200000, '[') + "1" + std::string(200000, ']') + "]}";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"objects\": [", "not valid JSON"},
        {"{\"objects\": {\"name\": \"A\"}}", "a scene is an object with an \"objects\" list"},
        {"[1, 2]", "a scene is an object with an \"objects\" list"},
        {deep, "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "scenes/A.json") << c.text;
        std::vector<std::string> log;
        EXPECT_EQ(app::Run(o, &log), 1) << c.message;
        bool named = false;
        // One log line has to hold both the file name and the reason; finding them in separate
        // lines is not enough.
        for (const auto& l : log) named = named || (l.find("A.json") != std::string::npos && l.find(c.message) != std::string::npos);
        EXPECT_TRUE(named) << c.message;
    }
    o.startScene = "B";
    EXPECT_EQ(app::Run(o), 1);  // not in the list
}

}  // namespace
}  // namespace cf::test
