// An output's temporary file: when it has a name, who removes it when a
// signal comes, and opening an output while another run of the tool
// renames its own finished report over the same name, as two runs on "big"
// and "big.mapx" do.
#include "os/output_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "os/output_file_internal.h"
#include "support/files.h"

namespace tallymap {
namespace {

#if !defined(_WIN32)
// The two ways an output's file is made: unnamed until it is on the disk
// (Linux), or with its temporary name at once (every other system, and a
// file system without unnamed files).
struct Way {
  const char* name;
  bool unnamed;
};
const Way kWays[] = {{"Unnamed", true}, {"Named", false}};
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

// Whether the folder's file system makes unnamed files, asked of the
// kernel itself: the test must not take the tool's word for it.
bool folder_makes_unnamed_files(const std::string& folder) {
#if defined(O_TMPFILE)
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)folder;
  return false;
#endif
}

// Sets the way for the test, or says why it cannot be met here.
bool take_way(const Way& way, const std::string& folder) {
  const bool unnamed = output_file_system::makes_unnamed_files(way.unnamed);
  return unnamed == way.unnamed && (!unnamed || folder_makes_unnamed_files(folder));
}

class WayTest : public ::testing::TestWithParam<Way> {
 protected:
  void TearDown() override { output_file_system::makes_unnamed_files(true); }
};

bool is_temporary_of(const std::string& name, const std::string& report) {
  return name.size() == report.size() + 11 && name.rfind(report + ".tmp-", 0) == 0;
}

TEST_P(WayTest, TheTemporaryFileHasANameOnlyWhenItMustAndTheReportIsReplacedWhole) {
  testing::ScratchDir dir;
  if (!take_way(GetParam(), dir.path())) GTEST_SKIP() << "this system or its file system makes no unnamed files";
  testing::write_file(dir / "r.lev", "old\n");
  OutputFile file;
  ASSERT_TRUE(open_output_file(dir / "r.lev", {}, file));
  ASSERT_TRUE(write_output_file(&file, "new\n", 4));
  std::vector<std::string> written = testing::list_dir(dir.path());
  ASSERT_TRUE(sync_output_file(file));
  std::vector<std::string> synced = testing::list_dir(dir.path());
  ASSERT_TRUE(place_output_file(file));

  // While it is written, an unnamed file is nowhere in the folder; once it
  // is on the disk it has its temporary name, which the rename takes.
  ASSERT_EQ(written.size(), GetParam().unnamed ? 1u : 2u);
  ASSERT_EQ(synced.size(), 2u);
  EXPECT_TRUE(is_temporary_of(synced[1], "r.lev")) << synced[1];
  if (!GetParam().unnamed) {
    EXPECT_EQ(written, synced);
  }
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"r.lev"});
  EXPECT_EQ(testing::file_text(dir / "r.lev"), "new\n");
}

// A terminating signal at each moment of an output's life, in a child
// process: the child dies of it, the old report stays and no temporary
// file is left, named or not.
struct SignalMoment {
  const char* name;
  bool synced;  // after the sync, when even an unnamed file has a name
};
const SignalMoment kMoments[] = {{"WhileWritten", false}, {"OnceSynced", true}};
void PrintTo(const SignalMoment& moment, std::ostream* out) { *out << moment.name; }

class SignalMomentTest : public ::testing::TestWithParam<std::tuple<Way, SignalMoment>> {
 protected:
  void TearDown() override { output_file_system::makes_unnamed_files(true); }
};

TEST_P(SignalMomentTest, LeavesTheOldReportAndNoTemporaryFile) {
  const Way way = std::get<0>(GetParam());
  const SignalMoment moment = std::get<1>(GetParam());
  testing::ScratchDir dir;
  if (!take_way(way, dir.path())) GTEST_SKIP() << "this system or its file system makes no unnamed files";
  testing::write_file(dir / "r.lev", "old\n");
  const std::string report = dir / "r.lev";
  EXPECT_EXIT(
      {
        OutputFile file;
        if (!open_output_file(report, {}, file) || !write_output_file(&file, "new\n", 4)) std::_Exit(1);
        if (moment.synced && !sync_output_file(file)) std::_Exit(2);
        std::raise(SIGTERM);
        std::_Exit(3);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"r.lev"});
  EXPECT_EQ(testing::file_text(report), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, WayTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& way) { return std::string(way.param.name); });
INSTANTIATE_TEST_SUITE_P(Outputs, SignalMomentTest, ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kMoments)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, SignalMoment>>& c) {
                           return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });

TEST(Race, AReportRenamedInByAnotherRunIsOpenedAfterAll) {
  // The other run renames a whole file over the name every 100 µs or so;
  // each open here has a few microseconds between its open and its check
  // in which that rename lands, 12 to 46 times in 8,000 opens when the
  // check is not made again. Every open must succeed: such a name settles
  // at once, unlike one swapped on purpose again and again.
  testing::ScratchDir dir;
  const std::string name = dir / "big.lev";
  const std::string other = dir / "other.tmp";
  testing::write_file(name, "old report\n");
  std::atomic<bool> stop{false};
  std::thread other_run([&] {
    while (!stop) {
      testing::write_file(other, "the other run's report\n");
      std::rename(other.c_str(), name.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  int refused = 0;
  std::string reason;
  for (int attempt = 0; attempt < 8000; ++attempt) {
    OutputFile file;
    Done opened = open_output_file(name, {}, file);
    if (!opened) {
      ++refused;
      reason = failure_reason(opened.failure());
    }
  }
  stop = true;
  other_run.join();
  EXPECT_EQ(refused, 0) << reason;
}
#endif

}  // namespace
}  // namespace tallymap
