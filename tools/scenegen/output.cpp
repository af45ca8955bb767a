/*
 * Makes all content in memory as a map from data-relative path to bytes, then either reports how
 * the data folder differs or brings it into line. Compare() and Install() work in the same two
 * passes: generated files are checked byte for byte, then files in the owned folders that have no
 * entry in the map count as stale. Paths are matched as strings, so map keys must use forward
 * slashes as OwnedFiles() does.
 */
#include "tools/scenegen/output.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "tools/scenegen/animator.h"
#include "tools/scenegen/bots.h"
#include "tools/scenegen/bots_offline.h"
#include "tools/scenegen/weapons.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/environment.h"
#include "tools/scenegen/loot.h"
#include "tools/scenegen/match.h"
#include "tools/scenegen/items.h"
#include "tools/scenegen/mounts.h"
#include "tools/scenegen/player.h"

namespace cf::scenegen {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as stored, so the comparison sees the real bytes. False means the
// file could not be opened, which callers treat as missing; an empty file gives true and an empty
// string.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Generated .json files under the owned folders, as data-relative paths with '/' separators.
std::set<std::string> OwnedFiles(const fs::path& dataDir) {
    // The full list is gathered before the caller acts on it, so Install() does not delete from a
    // folder while walking it.
    std::set<std::string> out;
    for (const char* folder : kOwnedFolders) {
        std::error_code ec;
        const fs::path root = dataDir / folder;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                out.insert(fs::relative(it->path(), dataDir).generic_string());
    }
    return out;
}

// The result refers into the inputs and is valid only as long as they are. A missing source throws
// with its name in the message.
const std::string& SourceClip(const Inputs& inputs, const std::string& source) {
    auto it = inputs.sourceClips.find(source);
    if (it == inputs.sourceClips.end()) throw std::runtime_error("clips.json: no clip for the source \"" + source + "\"");
    return it->second;
}

}  // namespace

Files GenerateContent(const Inputs& inputs) {
    Files files;
    Json order = Json::array();
    // The map sorts its entries by path, so the build order survives only in the array written to
    // scenes.json.
    for (auto name : kBuildOrder) {
        order.push_back(name);
        files["scenes/" + std::string(name) + ".json"] = Format(BuildScene(name, inputs));
    }
    files["scenes/scenes.json"] = Format(order);
    for (int i = 0; i < kCharacterCount; ++i) {
        files["templates/" + OnlinePlayerPath(i) + ".json"] = Format(PlayerTemplate(i, true));
        files["templates/" + OfflinePlayerPath(i) + ".json"] = Format(PlayerTemplate(i, false));
    }
    files["templates/Plane.json"] = Format(PlaneTemplate(inputs.sourceClips.at("planeEngine")));
    // Template groups share one map, and a second assignment to a path replaces the first without
    // notice, so paths must be unique across all the groups.
    for (const auto& [path, tree] : TreeTemplates(inputs.world)) files["templates/" + path + ".json"] = Format(tree);
    files["animators/" + std::string(kPlayerAnimator) + ".json"] = Format(PlayerAnimatorGraph());
    for (const auto& [path, tree] : BotTemplates()) files["templates/" + path + ".json"] = Format(tree);
    for (const auto& [path, tree] : WeaponTemplates()) files["templates/" + path + ".json"] = Format(tree);
    files["animators/" + std::string(kBotAnimator) + ".json"] = Format(BotAnimatorGraph());
    for (const auto& [path, tree] : OfflineBotTemplates()) files["templates/" + path + ".json"] = Format(tree);
    files["animators/" + std::string(kOfflineBotAnimator) + ".json"] = Format(OfflineBotAnimatorGraph());
    // A missing clip throws while the results are still only in the map, before Install() can be
    // given any of them.
    for (const auto& [path, tree] : MountTemplates(SourceClip(inputs, "mountSkyDive"), SourceClip(inputs, "mountMove")))
        files["templates/" + path + ".json"] = Format(tree);
    files["animators/" + std::string(kMountAnimator) + ".json"] = Format(MountAnimatorGraph());
    for (const auto& [path, tree] : ItemTemplates()) files["templates/" + path + ".json"] = Format(tree);
    for (const auto& [path, tree] : LootTemplates()) files["templates/" + path + ".json"] = Format(tree);
    files["animators/" + std::string(kParatrooperAnimator) + ".json"] = Format(ParatrooperAnimatorGraph());
    return files;
}

// Only reads the folder. Generated files are reported first, in path order, followed by the stale
// ones.
std::vector<Difference> Compare(const fs::path& dataDir, const Files& files) {
    std::vector<Difference> out;
    for (const auto& [path, bytes] : files) {
        std::string have;
        if (!ReadFile(dataDir / path, have)) out.push_back({path, "missing"});
        else if (have != bytes) out.push_back({path, "differs"});
    }
    for (const auto& path : OwnedFiles(dataDir))
        if (!files.count(path)) out.push_back({path, "not generated"});
    return out;
}

InstallReport Install(const fs::path& dataDir, const Files& files) {
    InstallReport report;
    for (const auto& [path, bytes] : files) {
        report.bytes += bytes.size();
        const fs::path target = dataDir / path;
        std::string have;
        // Matching files are not rewritten, so they keep their modification times, and a repeated
        // install of the same content writes nothing.
        if (ReadFile(target, have) && have == bytes) {
            ++report.unchanged;
            continue;
        }
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // The error code is tested because create_directories also returns false when the folder
        // already exists.
        if (ec) throw std::runtime_error(target.parent_path().string() + ": cannot be made: " + ec.message());
        fs::path temp = target;
        // The temporary lies beside its target, so the rename stays within one folder. The suffix
        // follows ".json" and becomes the extension, so OwnedFiles() does not list such a file.
        temp += ".scenegen-tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffer, so the test below also catches errors that appear only
            // then, such as a full disk. A failed open ends up there too.
            out.close();
            if (!out) {
                fs::remove(temp, ec);
                throw std::runtime_error(temp.string() + ": cannot be written");
            }
        }
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(temp, ec);
            throw std::runtime_error(target.string() + ": cannot be replaced");
        }
        report.written.push_back(path);
    }
    // Stale files go only after every write has succeeded. A throw before this point leaves them
    // in place, but files already renamed stay replaced: the install is whole per file, not across
    // the folder.
    for (const auto& path : OwnedFiles(dataDir)) {
        if (files.count(path)) continue;
        std::error_code ec;
        // A file that has vanished since the listing sets no error, so it still counts as removed.
        fs::remove(dataDir / path, ec);
        if (ec) throw std::runtime_error((dataDir / path).string() + ": cannot be removed: " + ec.message());
        report.removed.push_back(path);
    }
    return report;
}

}  // namespace cf::scenegen
