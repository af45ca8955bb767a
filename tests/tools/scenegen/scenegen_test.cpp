// Installing the generated files: only what changed is written, the stale files of the owned
// folders go, and nothing outside them is touched.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/scenegen/node.h"
#include "tools/scenegen/output.h"

namespace {

namespace fs = std::filesystem;
namespace sg = cf::scenegen;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ScenegenInstall, WritesWhatChangedAndRemovesOnlyStaleGeneratedFiles) {
    cf::test::TempDir dir;
    const sg::Files files = {{"scenes/A.json", "{}\n"}, {"templates/P/R.json", "{\"name\":\"R\"}\n"}, {"animators/G.json", "{}\n"}};
    // A file the generator no longer makes, one outside its folders, one that is not JSON.
    Write(dir / "templates/Old/Gone.json", "{}");
    Write(dir / "animators/Other.json", "{}");
    Write(dir / "templates/notes.txt", "kept");
    Write(dir / "scenes/A.json", "stale");

    sg::InstallReport first = sg::Install(dir.path(), files);
    EXPECT_EQ(first.written.size(), 3u);
    EXPECT_EQ(first.removed, std::vector<std::string>{"templates/Old/Gone.json"});
    for (const auto& [path, bytes] : files) EXPECT_EQ(Read(dir / path), bytes) << path;
    EXPECT_TRUE(fs::exists(dir / "animators/Other.json"));
    EXPECT_TRUE(fs::exists(dir / "templates/notes.txt"));
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("scenegen-tmp"), std::string::npos) << e.path();
    EXPECT_TRUE(sg::Compare(dir.path(), files).empty());

    sg::InstallReport second = sg::Install(dir.path(), files);
    EXPECT_TRUE(second.written.empty());
    EXPECT_EQ(second.unchanged, files.size());

    Write(dir / "templates/P/R.json", "edited");
    Write(dir / "scenes/Extra.json", "{}");
    auto diffs = sg::Compare(dir.path(), files);
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_EQ(diffs[0].path, "templates/P/R.json");
    EXPECT_EQ(diffs[0].what, "differs");
    EXPECT_EQ(diffs[1].path, "scenes/Extra.json");
    EXPECT_EQ(diffs[1].what, "not generated");
}

TEST(ScenegenFormat, ShortValuesStayOnOneLineAndNumbersAreRounded) {
    sg::Node root("Root");
    root.At({1.00004, -0.00001, 2.5}).Add(sg::Node("Child").Hidden());
    root.With(sg::Component("Probe", {{"value", 0.1 + 0.2}}));
    const std::string text = sg::Format(sg::SceneFile("S", {root}));
    // Too long for one line, the scene breaks into its entries; each short entry stays whole.
    EXPECT_EQ(text, R"({
  "name": "S",
  "objects": [
    {
      "name": "Root",
      "position": [1.0,0.0,2.5],
      "components": [{"type":"Probe","value":0.3}],
      "children": [{"name":"Child","active":false}]
    }
  ]
}
)");
    EXPECT_THROW(sg::Component("Image", {{"type", "Filled"}}), std::logic_error);
}

}  // namespace
