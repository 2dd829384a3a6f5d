// The picture in a real browser: headless Chromium renders the example's
// page in two modes, and the screenshots hold a picture that is not blank,
// each kind's colour inside it where the mode has such markers (and none
// where it has none), and more of the monsters' where the mode has more.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "output/picture_section.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::run_program;
using testing::ScratchDir;

// The first of the programs on PATH, or "".
std::string on_path(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto found = run_program("/bin/sh", {"-c", std::string("command -v ") + name}, ".");
    if (found.status == 0 && !found.console.empty()) return found.console.substr(0, found.console.find('\n'));
  }
  return "";
}

// Each kind's pixels in the picture of `shot`, with "picture" and "inked".
std::map<std::string, long> colours(const std::string& python, const std::string& shot, const std::string& cwd) {
  std::vector<std::string> args = {std::string(TALLYMAP_SOURCE_DIR) + "/tests/support/picture_colours.py", shot};
  for (const MarkerKindInfo& kind : kMarkerKinds) args.push_back(std::string(kind.id) + "=" + kind.colour);
  auto result = run_program(python, args, cwd);
  EXPECT_EQ(result.status, 0) << result.errors;
  std::map<std::string, long> counts;
  std::istringstream lines(result.console);
  std::string name;
  long count = 0;
  while (lines >> name >> count) {
    counts[name] = count;
    if (name == "picture") lines >> count;  // and its height
  }
  return counts;
}

TEST(Browser, DrawsEachModeOfTheExample) {
  if (testing::kOnWindows) GTEST_SKIP() << "the browser test runs on Linux";
  // Under an emulator (qemu-user for aarch64 and s390x) the host's
  // browser is not this target's to run.
  if (std::string(TALLYMAP_RUNNER).size() > 0) GTEST_SKIP() << "the browser test runs where the tool runs natively";
  const std::string chromium = on_path({"chromium", "chromium-browser", "google-chrome"});
  if (chromium.empty()) GTEST_SKIP() << "no Chromium to render the page with (Debian's package: chromium)";
  const std::string python = on_path({"python3"});
  if (python.empty()) GTEST_SKIP() << "no python3 to read the screenshots with";
  ScratchDir dir;
  std::string tower;
  ASSERT_TRUE(testing::read_file(std::string(TALLYMAP_SOURCE_DIR) + "/examples/tower.map", tower));
  testing::write_file(dir / "tower.map", tower);
  ASSERT_EQ(run_program(testing::kBinary, {"--no-lev", "--html", "page.html", "tower"}, dir.path()).status, 0);

  std::map<std::string, std::map<std::string, long>> seen;
  for (const char* mode : {"easy", "hard"}) {
    const std::string shot = dir / (std::string(mode) + ".png");
    auto rendered = run_program(chromium,
                                {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--window-size=900,1300",
                                 "--screenshot=" + shot, "file://" + dir.path() + "/page.html#tower-" + mode},
                                dir.path());
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    seen[mode] = colours(python, shot, dir.path());
  }
  // The example's report: in easy 3 monsters, in hard 4 (its army is not
  // on easy); items, a weapon, an artifact, two secrets and the starts in
  // both; no key and no other entity.
  for (const char* mode : {"easy", "hard"}) {
    SCOPED_TRACE(mode);
    std::map<std::string, long>& counts = seen[mode];
    EXPECT_GT(counts["picture"], 300);
    EXPECT_GT(counts["inked"], 2000);
    for (const char* kind : {"monster", "item", "weapon", "artifact", "secret", "start", "coop", "deathmatch"}) {
      EXPECT_GT(counts[kind], 0) << kind;
    }
    EXPECT_EQ(counts["key"], 0);
    EXPECT_EQ(counts["other"], 0);
  }
  EXPECT_LT(seen["easy"]["monster"], seen["hard"]["monster"]);
}

}  // namespace
}  // namespace tallymap
