// Opening an output while another run of the tool renames its own finished
// report over the same name, as two runs on "big" and "big.mapx" do.
#include "os/output_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/files.h"

namespace tallymap {
namespace {

#if !defined(_WIN32)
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
