/*
 * Builds the world folder in stages and decides whether an existing one can be kept.
 * buildWorldFolder generates and validates in memory, has writeWorldFiles fill a staging folder,
 * then swaps that folder with the live one by renaming. The last file written is a stamp holding
 * the generator version, the settings and the file sizes. isStale later compares that stamp with
 * the current settings and the files on disk.
 */
#include "tools/mapgen/output.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tools/mapgen/picture.h"
#include "tools/mapgen/world_json.h"

namespace cf::mapgen {

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path.string() + ": cannot be created");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the test after it also catches errors such as a full disk
    // that write alone may not report.
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": write failed");
}

// Both the stamp and isStale use this object. A new setting that changes the output must be added
// here, or a folder made with its old value would still count as current.
nlohmann::json settingsJson(const Settings& s) {
    return {{"seed", s.seed},
            {"heightResolution", s.heightResolution},
            {"splatResolution", s.splatResolution},
            {"pictureSize", s.pictureSize},
            {"planeFlySpeed", s.planeFlySpeed}};
}

}  // namespace

std::vector<WrittenFile> writeWorldFiles(const World& world, const Settings& settings, const fs::path& folder) {
    cf::saveTerrain(world.terrain, folder / kTerrainFile);
    writeText(folder / kObjectsFile, formatJson(objectsToJson(world.objects)));
    writeText(folder / kMatchFile, formatJson(matchToJson(world.match)));
    writeText(folder / kArenasFile, formatJson(arenasToJson(world.arenas)));
    std::vector<std::uint8_t> png = renderPicture(world, settings.pictureSize);
    writeText(folder / kPictureFile, std::string(png.begin(), png.end()));

    std::vector<WrittenFile> files;
    nlohmann::json sizes = nlohmann::json::object();
    // Sizes come from a scan of the folder, so whatever saveTerrain wrote is stamped too. The
    // folder must therefore hold nothing else when the writing starts.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        files.push_back({name, fs::file_size(entry.path())});
        sizes[name] = files.back().bytes;
    }
    // Directory iteration has no defined order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end(), [](const WrittenFile& a, const WrittenFile& b) { return a.name < b.name; });
    nlohmann::json stamp = {{"generator", "circlefall-mapgen"}, {"version", kGeneratorVersion}, {"settings", settingsJson(settings)},
                            {"files", sizes}};
    // Written after the scan, so the stamp does not list itself.
    writeText(folder / kStampFile, formatJson(stamp));
    files.push_back({kStampFile, fs::file_size(folder / kStampFile)});
    return files;
}

bool isStale(const fs::path& dataDir, const Settings& settings, std::string& why) {
    fs::path folder = dataDir / "world";
    std::ifstream in(folder / kStampFile, std::ios::binary);
    if (!in) {
        why = "no world data yet";
        return true;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // turns into a reason to rebuild.
    nlohmann::json stamp = nlohmann::json::parse(text, nullptr, false);
    if (stamp.is_discarded() || !stamp.is_object()) {
        why = "the stamp is unreadable";
        return true;
    }
    if (stamp.value("version", -1) != kGeneratorVersion) {
        why = "made by another generator version";
        return true;
    }
    if (!stamp.contains("settings") || stamp["settings"] != settingsJson(settings)) {
        why = "made with another seed or other settings";
        return true;
    }
    // The conditional yields a temporary copy whose life the const reference extends, so the
    // iterators below stay valid.
    const auto& files = stamp.contains("files") && stamp["files"].is_object() ? stamp["files"] : nlohmann::json::object();
    if (files.empty()) {
        why = "the stamp lists no files";
        return true;
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        std::error_code ec;
        auto size = fs::file_size(folder / it.key(), ec);
        // The type test must come before get, which throws on a value that is not a number.
        if (ec || !it->is_number_unsigned() || size != it->get<std::uintmax_t>()) {
            why = it.key() + " is missing or changed";
            return true;
        }
    }
    return false;
}

BuildResult buildWorldFolder(const Settings& settings, const fs::path& dataDir, const Progress& progress) {
    BuildResult result;
    // The rules test the same world object that is written later, after canonical has been
    // applied.
    World world = canonical(generateWorld(settings, progress));
    result.violations = validate(world);
    if (progress) progress("checked " + std::to_string(rules().size()) + " rules");
    if (!result.violations.empty()) return result;

    fs::create_directories(dataDir);
    std::string tag = std::to_string(::getpid());
    fs::path target = dataDir / "world";
    // Staging sits beside the target because a rename cannot cross file systems; the process id
    // keeps parallel runs out of each other's folders.
    fs::path staging = dataDir / (".world-new-" + tag);
    fs::path retired = dataDir / (".world-old-" + tag);
    fs::remove_all(staging);
    fs::create_directory(staging);
    try {
        result.files = writeWorldFiles(world, settings, staging);
    } catch (...) {
        // Errors while cleaning up are swallowed so that the original exception reaches the
        // caller.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }
    fs::remove_all(retired);
    bool hadOld = fs::exists(target);
    // A folder cannot be renamed onto one that has files in it, so the old world moves aside
    // first. If the second rename fails, the old one is moved back.
    if (hadOld) fs::rename(target, retired);
    try {
        fs::rename(staging, target);
    } catch (...) {
        std::error_code ignored;
        if (hadOld) fs::rename(retired, target, ignored);
        fs::remove_all(staging, ignored);
        throw;
    }
    if (hadOld) fs::remove_all(retired);
    if (progress) progress("wrote " + target.string());
    return result;
}

}  // namespace cf::mapgen
