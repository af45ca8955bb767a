// The layer edges of the source tree, read from the #include lines of every source file:
// engine/ knows nothing of game/ or services/ (the wire protocols are its to use), the
// protocols stand alone, the services use the protocols and only those engine modules that
// need no world, game/ uses no library under the engine but the math types and the JSON of
// the data files (the vocabulary of the engine's own interface), the match learns of
// players without including them, and the player reaches bots only through interfaces.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace cf::test {
namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;  // from the root, "engine/net/net_client.cpp"
    std::string target;
    bool angled = false;
};

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> out;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    out.push_back(part);
    return out;
}

// "engine/net/x.h" -> "engine/net"; a file straight under the layer gives the layer.
std::string Module(const std::string& path) {
    const auto p = Parts(path);
    return p.size() > 2 ? p[0] + "/" + p[1] : p[0];
}

std::string Layer(const std::string& path) { return Parts(path)[0]; }

bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

std::vector<Include> ReadIncludes(const fs::path& root, const std::vector<std::string>& layers) {
    std::vector<Include> out;
    for (const auto& layer : layers) {
        if (!fs::exists(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::size_t i = line.find_first_not_of(" \t");
                if (i == std::string::npos || line[i] != '#') continue;
                i = line.find_first_not_of(" \t", i + 1);
                if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
                i = line.find_first_of("<\"", i + 7);
                if (i == std::string::npos) continue;
                const char close = line[i] == '<' ? '>' : '"';
                const auto end = line.find(close, i + 1);
                if (end == std::string::npos) continue;
                out.push_back({file, line.substr(i + 1, end - i - 1), line[i] == '<'});
            }
        }
    }
    return out;
}

// Engine modules that need a world: engine/core, and every module that includes one.
std::set<std::string> WorldModules(const std::vector<Include>& includes) {
    std::set<std::string> world{"engine/core"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& inc : includes) {
            if (inc.angled || !Under(inc.file, "engine") || !Under(inc.target, "engine")) continue;
            if (world.count(Module(inc.target)) && world.insert(Module(inc.file)).second) grew = true;
        }
    }
    return world;
}

bool StandardHeader(const std::string& target) {
    return target.find('/') == std::string::npos && target.find('.') == std::string::npos;
}

// Every include that crosses a layer edge the wrong way, one line each.
std::vector<std::string> Violations(const fs::path& root) {
    const auto includes = ReadIncludes(root, {"engine", "game", "services", "protocol"});
    const auto world = WorldModules(includes);
    const std::set<std::string> kTopLevel{"app", "bench", "engine", "game", "protocol", "services", "tests", "tools"};
    struct Rule {
        std::string name;
        std::function<bool(const Include&)> breaks;
    };
    const std::vector<Rule> rules = {
        {"the engine includes nothing of the game, the services, the tools or the programs",
         [&](const Include& i) {
             return Under(i.file, "engine") && !i.angled && kTopLevel.count(Layer(i.target)) &&
                    Layer(i.target) != "engine" && Layer(i.target) != "protocol";
         }},
        {"a wire protocol stands alone",
         [&](const Include& i) {
             return Under(i.file, "protocol") && !i.angled && kTopLevel.count(Layer(i.target)) &&
                    Layer(i.target) != "protocol";
         }},
        {"a service uses the protocols and the engine modules that need no world, nothing of the game",
         [&](const Include& i) {
             if (!Under(i.file, "services") || i.angled || !kTopLevel.count(Layer(i.target))) return false;
             const std::string layer = Layer(i.target);
             if (layer == "services" || layer == "protocol") return false;
             return layer != "engine" || world.count(Module(i.target)) > 0;
         }},
        {"the game includes nothing of the services, the tools or the programs",
         [&](const Include& i) {
             if (!Under(i.file, "game") || i.angled) return false;
             const std::string layer = Layer(i.target);
             return kTopLevel.count(layer) && layer != "game" && layer != "engine" && layer != "protocol";
         }},
        {"the game uses no library under the engine but the math types and the data files' JSON",
         [&](const Include& i) {
             return Under(i.file, "game") && i.angled && !StandardHeader(i.target) && !Under(i.target, "glm") &&
                    !Under(i.target, "nlohmann");
         }},
        {"the match learns of players without including them",
         [&](const Include& i) { return Under(i.file, "game/match") && Under(i.target, "game/player"); }},
        {"the player reaches bots through the interfaces the bots implement",
         [&](const Include& i) { return Under(i.file, "game/player") && Under(i.target, "game/bots"); }},
    };
    std::vector<std::string> out;
    for (const auto& inc : includes)
        for (const auto& rule : rules)
            if (rule.breaks(inc)) out.push_back(inc.file + " includes " + inc.target + ": " + rule.name);
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(IncludeEdges, TheTreeKeepsEveryLayerEdge) {
    const fs::path root = CF_SOURCE_DIR;
    // The reader sees the tree: a reader that found nothing would pass any tree.
    ASSERT_GT(ReadIncludes(root, {"engine", "game", "services", "protocol"}).size(), 500u);
    const auto bad = Violations(root);
    EXPECT_TRUE(bad.empty()) << Lines(bad);
}

TEST(IncludeEdges, EachEdgeIsCaughtInASmallTree) {
    struct Case {
        std::string file;
        std::string text;
        std::string caught;  // a part of the expected line, empty when the include is allowed
    };
    const std::vector<Case> cases = {
        {"engine/net/a.cpp", "#include \"game/player/p.h\"", "the engine includes nothing"},
        {"engine/net/b.cpp", "#  include \"services/rooms/s.h\"", "the engine includes nothing"},
        {"engine/net/c.cpp", "#include \"protocol/rooms/m.h\"", ""},
        {"protocol/rooms/d.cpp", "#include \"engine/text/t.h\"", "a wire protocol stands alone"},
        {"services/rooms/e.cpp", "#include \"game/online/r.h\"", "a service uses"},
        {"services/rooms/f.cpp", "#include \"engine/render/w.h\"", "a service uses"},  // needs a world
        {"services/rooms/g.cpp", "#include \"engine/text/t.h\"", ""},
        {"game/hud/h.cpp", "#include <btBulletDynamicsCommon.h>", "no library under the engine"},
        {"game/hud/i.cpp", "#include <glm/vec3.hpp>\n#include <nlohmann/json.hpp>\n#include <vector>", ""},
        {"game/hud/i2.cpp", "#include <spdlog/spdlog.h>", "no library under the engine"},
        {"game/hud/j.cpp", "#include \"services/accounts/x.h\"", "the game includes nothing"},
        {"game/match/k.cpp", "#include \"game/player/p.h\"", "the match learns of players"},
        {"game/player/l.cpp", "#include \"game/match/m.h\"", ""},
        {"game/player/m.cpp", "#include \"game/bots/enemy.h\"", "the player reaches bots"},
        {"game/bots/n.cpp", "#include \"game/player/bot_target.h\"", ""},
    };
    for (const auto& c : cases) {
        const fs::path root = fs::temp_directory_path() / ("cf_tree_" + std::to_string(::getpid()));
        fs::remove_all(root);
        auto write = [&](const std::string& file, const std::string& text) {
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << text << "\n";
        };
        // A world-needing module and a stand-alone one.
        write("engine/core/world.h", "#include <vector>");
        write("engine/render/w.h", "#include \"engine/core/world.h\"");
        write("engine/text/t.h", "#include <string>");
        write(c.file, c.text);
        const auto bad = Violations(root);
        fs::remove_all(root);
        if (c.caught.empty()) {
            EXPECT_TRUE(bad.empty()) << c.file << ": " << Lines(bad);
        } else {
            ASSERT_EQ(bad.size(), 1u) << c.file << ": " << Lines(bad);
            EXPECT_NE(bad[0].find(c.caught), std::string::npos) << bad[0];
        }
    }
}

}  // namespace
}  // namespace cf::test
