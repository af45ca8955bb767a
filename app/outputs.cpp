/*
 * Checks a run's output files before it starts and writes them when they are due. Failures come
 * back as text for the caller to log, and an empty string means success. CheckOutputs goes first:
 * it tries out each file and the form of each picture option, and WritePictures later relies on
 * that form. The JSON outputs share one writer, while pictures go through the render service.
 */
#include "app/outputs.h"

#include <fstream>

#include "engine/core/run_report.h"
#include "engine/core/snapshot.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/settings/settings_dump.h"
#include "engine/settings/stored_settings.h"

namespace cf::app {

namespace {

std::string WriteJson(const nlohmann::json& j, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << "\n";
    // Buffered data may reach the disk only on closing, so the stream is closed before its state
    // is tested; otherwise a full disk could pass as success.
    out.close();
    return out ? std::string() : file.string() + ": cannot be written";
}

// An object by name, or by a path of names from a root ("Canvas/Map/MapCamera").
GameObject* FindByPath(World& world, const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return world.Find(path);
    // Several roots may share a name, so a root without the rest of the path does not end the
    // search. For "Canvas/Map/MapCamera", each root called Canvas is asked for "Map/MapCamera".
    for (auto* r : world.roots())
        if (r->name() == path.substr(0, slash))
            if (auto* o = r->FindPath(path.substr(slash + 1))) return o;
    return nullptr;
}

}  // namespace

// Returns the reason a file cannot be written, or an empty string. It finds out by really opening
// the file, which also covers permissions and read-only disks.
std::string CannotWrite(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return file.string() + ": is a folder";
    // A bare name such as "out.json" has no parent path, so the current directory is checked
    // instead.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, ec)) return folder.string() + ": no such folder";
    const bool existed = std::filesystem::exists(file, ec);
    {
        // Append mode leaves an existing file's contents alone. The inner block closes the probe
        // before the file is removed, which happens only if the probe created it.
        std::ofstream probe(file, std::ios::binary | std::ios::app);
        if (!probe) return file.string() + ": cannot be written";
    }
    if (!existed) std::filesystem::remove(file, ec);
    return {};
}

std::optional<Picture> ParsePicture(const std::string& text) {
    // Splits at the first "=", so the file name may contain more of them: "Main=a=b.png" gives
    // camera Main and file a=b.png. An empty camera or file is refused.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
    return Picture{text.substr(0, eq), text.substr(eq + 1)};
}

// Stops at the first problem and names the flag it belongs to. Outputs that were not asked for
// have an empty path and are skipped.
std::string CheckOutputs(const Options& o) {
    const std::pair<const char*, const std::filesystem::path*> files[] = {{"--snapshot", &o.snapshotFile},
                                                                          {"--sound-out", &o.soundFile},
                                                                          {"--dump-settings", &o.settingsDump},
                                                                          {"--result", &o.resultFile}};
    for (const auto& [flag, file] : files) {
        if (file->empty()) continue;
        if (auto why = CannotWrite(*file); !why.empty()) return std::string(flag) + ": " + why;
    }
    for (const auto& p : o.pictures) {
        const auto picture = ParsePicture(p);
        if (!picture) return "--picture: expected CAMERA=FILE, got \"" + p + "\"";
        if (auto why = CannotWrite(picture->file); !why.empty()) return "--picture: " + why;
    }
    return {};
}

std::string WriteSnapshotFile(const World& world, const std::filesystem::path& file) {
    return WriteJson(Snapshot(world), file);
}

std::string WritePictures(World& world, const std::vector<std::string>& pictures) {
    std::string problems;
    for (const auto& text : pictures) {
        // Dereferenced below without a test, so the strings must already have passed ParsePicture,
        // as CheckOutputs makes sure before the run.
        const auto p = ParsePicture(text);
        GameObject* obj = FindByPath(world, p->camera);
        Camera* camera = obj ? obj->GetComponent<Camera>() : nullptr;
        std::string error;
        if (!camera) error = "--picture: no camera " + p->camera + " in scene " + world.activeScene();
        else if (!world.Service<RenderService>().WriteCameraPicture(*camera, p->file, &error)) error = "--picture: " + error;
        // A missing camera or failed picture is noted and the loop goes on, so the remaining
        // pictures are still written.
        if (!error.empty()) problems += (problems.empty() ? "" : "; ") + error;
    }
    return problems;
}

std::string WriteSettingsDump(World& world, const std::filesystem::path& file) {
    return WriteJson(SettingsToJson(world.settings()), file);
}

std::string WriteResult(World& world, const RunSummary& s, const std::filesystem::path& file) {
    nlohmann::json j = nlohmann::json::object();
    // The report's blocks are copied first, so a block named like one of the fields below, such as
    // "frames", is overwritten by the run's own value. Without a report service, only those fields
    // are written.
    if (const auto* report = world.FindService<RunReport>())
        for (const auto& [name, block] : report->blocks().items()) j[name] = block;
    j["startScene"] = s.startScene;
    j["scene"] = world.activeScene();
    j["frames"] = s.frames;
    j["gameTime"] = s.gameTime;
    j["wallTime"] = s.wallTime;
    j["objects"] = s.objects;
    j["exit"] = {{"code", s.exitCode}, {"reason", s.exitReason}};
    if (!s.note.empty()) j["note"] = s.note;
    return WriteJson(j, file);
}

}  // namespace cf::app
