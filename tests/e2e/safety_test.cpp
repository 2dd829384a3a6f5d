// No file is ever lost, through the binary: the report replaces the old one
// whole or not at all, links are followed, the map is never written, and
// read errors, full disks, signals and concurrent runs leave whole files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/expected_report.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::list_dir;
using testing::reason_line;
using testing::read_file;
using testing::run_program;
using testing::ScratchDir;
using testing::kBannerLines;
using testing::kBinary;
using testing::kMiniMap;
using testing::kOldReport;
using testing::write_file;

const std::string kProcessing = kBannerLines + "processing \"FAULT.MAP\", please wait...\n";
const std::string kSuccess = kBannerLines + testing::done_lines("FAULT.MAP", "fault.lev");
const std::string kRefused = kBannerLines + "ERROR: Couldn't open \"fault.lev\" for writing.\n";
const std::string kWriteFailed = kProcessing + "ERROR: Couldn't write \"fault.lev\".\n";
const char kItself[] = "tallymap: fault.lev: is the map file itself\n";
const fs::perms kReadWriteRead = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;

bool is_link(const std::string& path) {
  std::error_code ignored;
  return fs::is_symlink(fs::symlink_status(path, ignored));
}

bool is_report(const std::string& text) {
  return text.rfind("            MARVOLAN'S STATISTICS\r\n", 0) == 0 && !text.empty() && text.back() == '\f';
}

bool has_extension(const std::string& name, const std::string& extension) {
  return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// A map of `spawns` deathmatch spawn points: its report grows with them.
std::string spawn_map(int spawns) {
  std::string map = kMiniMap;
  for (int i = 0; i < spawns; ++i) {
    map += "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"" + std::to_string(i) + " 0 0\"\n}\n";
  }
  return map;
}

// --- links and devices ------------------------------------------------------

// fault.lev -> hop1 -> ... -> end.lev: `links` links in a row.
void link_chain(const ScratchDir& d, int links) {
  for (int i = 1; i <= links; ++i) {
    std::string from = i == 1 ? "fault.lev" : "hop" + std::to_string(i - 1);
    fs::create_symlink(i == links ? "end.lev" : "hop" + std::to_string(i), d / from);
  }
}
std::vector<std::string> chain_files(int links) {
  std::vector<std::string> names = {"fault.lev", "fault.map"};
  if (links <= 40) names.push_back("end.lev");
  for (int i = 1; i < links; ++i) names.push_back("hop" + std::to_string(i));
  std::sort(names.begin(), names.end());
  return names;
}

struct LinkCase {
  const char* title;
  void (*setup)(const ScratchDir&);
  std::string console;
  int status;
  std::vector<std::string> files_after;
  void (*check)(const ScratchDir&);
  std::string errors = "";
  // Symbolic links, devices and permission bits are POSIX's; Windows keeps
  // the cases of hard links and plain files.
  bool posix_only = true;
};

const LinkCase kLinkCases[] = {
    {"symbolic link to the map",
     [](const ScratchDir& d) { fs::create_symlink("fault.map", d / "fault.lev"); }, kRefused, 255,
     {"fault.lev", "fault.map"}, [](const ScratchDir& d) { EXPECT_TRUE(is_link(d / "fault.lev")); }, kItself},
    {"hard link to the map", [](const ScratchDir& d) { fs::create_hard_link(d / "fault.map", d / "fault.lev"); },
     kRefused, 255, {"fault.lev", "fault.map"}, nullptr, kItself, false},
    {"chain of links to the map",
     [](const ScratchDir& d) {
       fs::create_symlink("hop", d / "fault.lev");
       fs::create_symlink("./fault.map", d / "hop");
     },
     kRefused, 255, {"fault.lev", "fault.map", "hop"}, nullptr, kItself},
    {"link to a report elsewhere",
     [](const ScratchDir& d) {
       testing::make_dir(d / "out");
       write_file(d / "out/kept.lev", kOldReport);
       fs::create_symlink("out/kept.lev", d / "fault.lev");
     },
     kSuccess, 0, {"fault.lev", "fault.map", "out"},
     [](const ScratchDir& d) {
       EXPECT_TRUE(is_link(d / "fault.lev"));
       EXPECT_TRUE(is_report(file_text(d / "out/kept.lev")));
       EXPECT_EQ(list_dir(d / "out"), std::vector<std::string>{"kept.lev"});
     }},
    {"dangling link makes its target",
     [](const ScratchDir& d) {
       testing::make_dir(d / "out");
       fs::create_symlink("out/new.lev", d / "fault.lev");
     },
     kSuccess, 0, {"fault.lev", "fault.map", "out"},
     [](const ScratchDir& d) { EXPECT_TRUE(is_report(file_text(d / "out/new.lev"))); }},
    {"link loop", [](const ScratchDir& d) { fs::create_symlink("fault.lev", d / "fault.lev"); }, kRefused, 255,
     {"fault.lev", "fault.map"}, nullptr, reason_line("fault.lev", ELOOP)},
    // The kernel follows forty links in a row; so does the report.
    {"chain of forty links is followed", [](const ScratchDir& d) { link_chain(d, 40); }, kSuccess, 0,
     chain_files(40), [](const ScratchDir& d) { EXPECT_TRUE(is_report(file_text(d / "end.lev"))); }},
    {"chain of forty-one links is refused", [](const ScratchDir& d) { link_chain(d, 41); }, kRefused, 255,
     chain_files(41), nullptr, reason_line("fault.lev", ELOOP)},
    {"link to /dev/null", [](const ScratchDir& d) { fs::create_symlink("/dev/null", d / "fault.lev"); }, kSuccess,
     0, {"fault.lev", "fault.map"}, [](const ScratchDir& d) { EXPECT_TRUE(is_link(d / "fault.lev")); }},
    {"link to /dev/full", [](const ScratchDir& d) { fs::create_symlink("/dev/full", d / "fault.lev"); },
     kWriteFailed, 255, {"fault.lev", "fault.map"}, nullptr, reason_line("fault.lev", ENOSPC)},
    {"permission bits of the old report kept",
     [](const ScratchDir& d) {
       write_file(d / "fault.lev", kOldReport);
       fs::permissions(d / "fault.lev", kReadWriteRead);
     },
     kSuccess, 0, {"fault.lev", "fault.map"},
     [](const ScratchDir& d) {
       EXPECT_EQ(fs::status(d / "fault.lev").permissions(), kReadWriteRead);
       EXPECT_TRUE(is_report(file_text(d / "fault.lev")));
     }},
    {"a new report as a plain create makes it",
     [](const ScratchDir&) {}, kSuccess, 0, {"fault.lev", "fault.map"},
     [](const ScratchDir& d) {
       auto made = static_cast<unsigned>(fs::status(d / "fault.lev").permissions() & fs::perms::mask);
       EXPECT_EQ(made, 0666u & ~testing::creation_mask());
     }},
    {"a plain report replaced", [](const ScratchDir& d) { write_file(d / "fault.lev", kOldReport); }, kSuccess, 0,
     {"fault.lev", "fault.map"}, [](const ScratchDir& d) { EXPECT_TRUE(is_report(file_text(d / "fault.lev"))); }, "",
     false},
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.title; }
class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, ReplacesTheTargetOrRefuses) {
  const LinkCase& c = GetParam();
  if (c.posix_only && testing::kOnWindows) GTEST_SKIP() << "symbolic links, devices and modes are POSIX's";
  testing::FaultFolder dir;
  c.setup(dir);

  auto result = run_program(kBinary, {"fault"}, dir.path());

  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(list_dir(dir.path()), c.files_after) << "no temporary file may be left";
  EXPECT_EQ(file_text(dir / "fault.map"), kMiniMap) << "the map must never be changed";
  if (c.check) c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::ValuesIn(kLinkCases),
                         testing::title_name<::testing::TestParamInfo<LinkCase>>);

// --- the maps of one run -----------------------------------------------------

// A report name that leads to another map of the same run, earlier or
// later in it, is refused before that map could be lost.
struct RunMapsCase {
  const char* title;
  std::string report;  // made as a link to `map`
  std::string map;
  bool hard_link;
  std::string console;  // after the banner
  std::string errors;
};

const RunMapsCase kRunMapsCases[] = {
    {"report linked to a later map", "a.lev", "b.map", false,
     "ERROR: Couldn't open \"a.lev\" for writing.\n" + testing::done_lines("B.MAP", "b.lev"),
     "tallymap: a.lev: is a map of this run\n"},
    {"report linked to an earlier map", "b.lev", "a.map", false,
     testing::done_lines("A.MAP", "a.lev") + "ERROR: Couldn't open \"b.lev\" for writing.\n",
     "tallymap: b.lev: is a map of this run\n"},
    {"report hard-linked to a later map", "a.lev", "b.map", true,
     "ERROR: Couldn't open \"a.lev\" for writing.\n" + testing::done_lines("B.MAP", "b.lev"),
     "tallymap: a.lev: is a map of this run\n"},
};

void PrintTo(const RunMapsCase& c, std::ostream* os) { *os << c.title; }
class RunMapsTest : public ::testing::TestWithParam<RunMapsCase> {};

TEST_P(RunMapsTest, NoReportReplacesAMapOfTheRun) {
  const RunMapsCase& c = GetParam();
  if (!c.hard_link && testing::kOnWindows) GTEST_SKIP() << "symbolic links need rights that tests lack on Windows";
  ScratchDir dir;
  write_file(dir / "a.map", testing::map_from("a.map"));
  write_file(dir / "b.map", testing::map_from("b.map"));
  if (c.hard_link) {
    fs::create_hard_link(dir / c.map, dir / c.report);
  } else {
    fs::create_symlink(c.map, dir / c.report);
  }

  auto result = run_program(kBinary, {"a", "b"}, dir.path());

  EXPECT_EQ(result.console, kBannerLines + c.console);
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(file_text(dir / "a.map"), testing::map_from("a.map")) << "a map of the run must never be changed";
  EXPECT_EQ(file_text(dir / "b.map"), testing::map_from("b.map")) << "a map of the run must never be changed";
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.lev", "a.map", "b.lev", "b.map"}));
}

INSTANTIATE_TEST_SUITE_P(RunMaps, RunMapsTest, ::testing::ValuesIn(kRunMapsCases),
                         testing::title_name<::testing::TestParamInfo<RunMapsCase>>);

#if defined(__linux__)
// The report name is swapped, again and again, between a FIFO and a link to
// the map (renameat2's exchange, as an attacker would), while the tool runs
// on it: what was checked must be what is written, so the map never loses
// a byte. A FIFO is a node that is written in place, as a device is.
TEST(Race, ANameSwappedWhileTheReportOpensNeverReachesTheMap) {
  testing::FaultFolder dir;
  std::string fifo = dir / "fault.lev", link = dir / "swap";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("fault.map", link);
  // A reader drains the FIFO, and a writer held open keeps its reads
  // waiting between runs rather than at an end.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  int keeper = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_TRUE(reader >= 0 && keeper >= 0);
  ::fcntl(reader, F_SETFL, 0);
  std::atomic<bool> stop{false};
  std::thread drain([&] {
    char buffer[4096];
    while (!stop && ::read(reader, buffer, sizeof buffer) > 0) {
    }
  });
  std::thread swapper([&] {
    while (!stop) ::renameat2(AT_FDCWD, fifo.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0;
  while (std::chrono::steady_clock::now() < until) {
    auto result = run_program(kBinary, {"fault"}, dir.path());
    ++runs;
    if (file_text(dir / "fault.map") != kMiniMap) {
      ADD_FAILURE() << "run " << runs << " changed the map: " << result.console << result.errors;
      break;
    }
    EXPECT_TRUE(result.status == 0 || result.errors == kItself ||
                result.errors == "tallymap: fault.lev: changed while it was opened\n")
        << result.errors;
  }
  stop = true;
  swapper.join();
  (void)!::write(keeper, "", 1);
  drain.join();
  ::close(reader);
  ::close(keeper);
  EXPECT_GT(runs, 0);
}
#endif

// --- failures part way: the old report stays ------------------------------

TEST(Failures, AReadErrorIsNoEndOfMap) {
  // /proc/self/mem opens for reading, and reading its first page fails.
  bool fails = false;
#if !defined(_WIN32)
  int probe = ::open("/proc/self/mem", O_RDONLY);
  char byte = 0;
  fails = probe >= 0 && ::read(probe, &byte, 1) < 0;
  if (probe >= 0) ::close(probe);
#endif
  if (!fails) GTEST_SKIP() << "no file here opens and then fails to read";
  ScratchDir dir;
  fs::create_symlink("/proc/self/mem", dir / "fault.map");
  write_file(dir / "fault.lev", kOldReport);

  auto result = run_program(kBinary, {"fault"}, dir.path());

  EXPECT_EQ(result.console, kProcessing + "ERROR: Couldn't read \"FAULT.MAP\".\n");
  EXPECT_EQ(result.errors, reason_line("fault.map", EIO));
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(file_text(dir / "fault.lev"), kOldReport);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"fault.lev", "fault.map"}));
}

// --- signals part way ---------------------------------------------------------

#if !defined(_WIN32)  // POSIX signals; a FIFO as the map

// Feeds a FIFO map the start of a map many times a pipe's buffer (64 KiB
// on Linux): the write returns once the tool has read all but that much,
// so it is then part way through the map, its outputs open.
bool feed_part_way(int feed) {
  const std::string part = spawn_map(10000);
  return ::write(feed, part.data(), part.size()) == static_cast<ssize_t>(part.size());
}

class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, LeavesTheOldReportAloneAndDiesOfTheSignal) {
  const int signal_number = GetParam();
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fault.map").c_str(), 0600), 0);
  write_file(dir / "fault.lev", kOldReport);

  // The map is a FIFO fed by the test: the tool is part way through it for
  // as long as the test wants. The part is many times a pipe's buffer, so
  // the write returns only once the tool has read most of it, with its
  // report open.
  auto running = testing::start_program(kBinary, {"fault"}, dir.path());
  int feed = ::open((dir / "fault.map").c_str(), O_WRONLY);
  ASSERT_GE(feed, 0);
  ASSERT_TRUE(feed_part_way(feed));
  ::kill(static_cast<pid_t>(running.pid), signal_number);
  auto result = testing::finish_program(running);
  ::close(feed);

  EXPECT_EQ(result.signal, signal_number);
  EXPECT_EQ(file_text(dir / "fault.lev"), kOldReport);
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"fault.lev", "fault.map"}));
}

// Maps handled on threads at once, and the data output: no file of any of
// them is left.
TEST(Signals, LeaveNoFileOfTheOutputsInFlight) {
  ScratchDir dir;
  const std::vector<std::string> maps = {"a", "b", "c"};
  for (const std::string& map : maps) ASSERT_EQ(::mkfifo((dir / (map + ".map")).c_str(), 0600), 0);
  write_file(dir / "out.json", "{}\n");
  auto running = testing::start_program(kBinary, {"-j", "4", "--json", "out.json", "a", "b", "c"}, dir.path());
  std::vector<int> feeds;
  for (const std::string& map : maps) {
    feeds.push_back(::open((dir / (map + ".map")).c_str(), O_WRONLY));
    ASSERT_GE(feeds.back(), 0);
    ASSERT_TRUE(feed_part_way(feeds.back())) << map;
  }
  ::kill(static_cast<pid_t>(running.pid), SIGTERM);
  auto result = testing::finish_program(running);
  for (int feed : feeds) ::close(feed);

  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(file_text(dir / "out.json"), "{}\n");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.map", "b.map", "c.map", "out.json"}));
}

// A signal at any moment of a threaded run of many maps: once it arrives no
// thread makes, registers or renames a file, every temporary file goes,
// and the tool dies of it. The reports that went in place are whole.
class ManyMapsSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ManyMapsSignalTest, LeavesNoTemporaryFileAtAnyMoment) {
#if defined(TALLYMAP_THREAD_SANITIZER)
  // Seen here: a signal that cuts into ThreadSanitizer's own bookkeeping
  // leaves its runtime deadlocked or dead of SIGSEGV; the plain and the
  // AddressSanitizer builds run this test.
  GTEST_SKIP() << "ThreadSanitizer's runtime does not survive signals at any moment";
#endif
  const int signal_number = GetParam();
  ScratchDir dir;
  std::vector<std::string> args = {"-j", "16", "--json", "out.json"};
  for (int i = 0; i < 60; ++i) {
    std::string name = "s" + std::to_string(i);
    write_file(dir / (name + ".map"), spawn_map(i % 7));
    args.push_back(name);
  }
  // The moments are spread over a run's length, measured here.
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_program(kBinary, args, dir.path()).status, 0);
  auto run_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::mt19937 random(static_cast<unsigned>(signal_number));
  std::uniform_int_distribution<long> moment(0, run_us.count() * 3 / 2);
  // Under an emulator each run is many times longer: fewer of them.
  const int runs = std::string(TALLYMAP_RUNNER).empty() ? 200 : 20;
  int killed = 0;
  for (int run = 0; run < runs; ++run) {
    auto running = testing::start_program(kBinary, args, dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(static_cast<pid_t>(running.pid), signal_number);
    auto result = testing::finish_program(running);
    ASSERT_TRUE(result.signal == signal_number || result.status == 0)
        << "run " << run << ": status " << result.status << ", signal " << result.signal << ": " << result.errors;
    killed += result.signal == signal_number;
    for (const std::string& name : list_dir(dir.path())) {
      ASSERT_EQ(name.find(".tmp-"), std::string::npos) << "run " << run << " left " << name;
      if (has_extension(name, ".lev")) {
        ASSERT_TRUE(is_report(file_text(dir / name))) << "run " << run << ": " << name << " is cut";
      }
    }
  }
  EXPECT_GT(killed, 0) << "the signals came too late to test anything";
}

INSTANTIATE_TEST_SUITE_P(Signals, ManyMapsSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& signal_case) {
                           std::string name = sigabbrev_np(signal_case.param);
                           return "SIG" + name;
                         });

// Every signal that ends the process leaves the old report; these end it
// without a core dump, which would land beside the map.
INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM),
                         [](const ::testing::TestParamInfo<int>& signal_case) {
                           std::string name = sigabbrev_np(signal_case.param);
                           return "SIG" + name;
                         });

// --- what the shell hands the tool --------------------------------------------

struct ShellCase {
  const char* title;
  std::string command;  // run by sh in the scratch directory; $T is the tool
  void (*setup)(const ScratchDir&);
  int status;
  std::string errors;
  void (*check)(const ScratchDir&, const testing::RunResult&);
};

const ShellCase kShellCases[] = {
    {"closed standard streams get the null device", "exec \"$T\" fault <&- >&-", nullptr, 0, "",
     [](const ScratchDir& d, const testing::RunResult&) {
       EXPECT_TRUE(is_report(file_text(d / "fault.lev"))) << "no console line in the report";
     }},
    {"the document asked on a closed standard output", "exec \"$T\" --json - fault >&-", nullptr, 255,
     "tallymap: standard output: closed\n",
     [](const ScratchDir& d, const testing::RunResult&) {
       EXPECT_EQ(list_dir(d.path()), (std::vector<std::string>{"fault.map"})) << "no report before the failure";
     }},
    // The one home of the size limit: the shell's own, with SIGXFSZ at its
    // default, so that the tool must ignore it to fail the write and keep
    // the old report.
    {"a size limit is a write error that keeps the old report", "ulimit -f 1; exec \"$T\" fault",
     [](const ScratchDir& d) {
       write_file(d / "fault.map", spawn_map(2000));  // a report of about 46 KB
       write_file(d / "fault.lev", kOldReport);
     },
     255, reason_line("fault.lev", EFBIG),
     [](const ScratchDir& d, const testing::RunResult& r) {
       EXPECT_EQ(r.console, kWriteFailed);
       EXPECT_EQ(file_text(d / "fault.lev"), kOldReport);
       EXPECT_EQ(list_dir(d.path()), (std::vector<std::string>{"fault.lev", "fault.map"}));
     }},
    {"a link to /dev/stdout writes to the pipe", "ln -s /dev/stdout fault.lev && \"$T\" fault | cat", nullptr, 0, "",
     [](const ScratchDir&, const testing::RunResult& r) {
       EXPECT_NE(r.console.find("            MARVOLAN'S STATISTICS\r\n"), std::string::npos);
     }},
    // A pipe cannot take back what it was given: the document of a map
    // whose report fails is whole and valid, on threads too.
    {"the document into a pipe while the report fails",
     "ulimit -f 20; \"$T\" -j 4 --json /dev/fd/3 fault 3>&1 >/dev/null 2>&1 | cat",
     [](const ScratchDir& d) { write_file(d / "fault.map", spawn_map(3000)); }, 0, "",
     [](const ScratchDir& d, const testing::RunResult& r) {
       EXPECT_EQ(r.console.rfind("{\n", 0), 0u) << r.console.substr(0, 200);
       EXPECT_NE(r.console.find("\"ok\": false"), std::string::npos);
       EXPECT_EQ(r.console.size() >= 2 ? r.console.substr(r.console.size() - 2) : "", "}\n");
       // 3,000 spawn points would be some 40 KB; the totals alone, their
       // balance of nine modes with them, stand under 8 KB.
       EXPECT_LT(r.console.size(), 8000u) << "no record of the map's spawn points";
       EXPECT_EQ(list_dir(d.path()), (std::vector<std::string>{"fault.map"}));
     }},
    {"a full console is a failure", "exec \"$T\" fault >/dev/full", nullptr, 255,
     "tallymap: standard output: " + std::string(std::strerror(ENOSPC)) + "\n",
     [](const ScratchDir& d, const testing::RunResult&) { EXPECT_TRUE(is_report(file_text(d / "fault.lev"))); }},
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.title; }
class ShellTest : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellTest, EndsAsItShould) {
  const ShellCase& c = GetParam();
  testing::FaultFolder dir;
  if (c.setup != nullptr) c.setup(dir);
  if (std::string(TALLYMAP_RUNNER) != "") GTEST_SKIP() << "the shell is the host's: these run in the native build";
  ::setenv("T", kBinary.c_str(), 1);
  auto result = run_program("/bin/sh", {"-c", c.command}, dir.path());
  EXPECT_EQ(result.status, c.status) << result.console << result.errors;
  EXPECT_EQ(result.errors, c.errors);
  c.check(dir, result);
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellTest, ::testing::ValuesIn(kShellCases),
                         testing::title_name<::testing::TestParamInfo<ShellCase>>);

TEST(Owner, TheReplacementKeepsOwnerAndGroup) {
  if (!testing::running_as_root()) GTEST_SKIP() << "only root can give a report to another user";
  testing::FaultFolder dir(true);
  ASSERT_EQ(::chown((dir / "fault.lev").c_str(), 65534, 65534), 0);
  ::chmod((dir / "fault.lev").c_str(), 0600);
  auto result = run_program(kBinary, {"fault"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.errors;
  struct stat info {};
  ASSERT_EQ(::stat((dir / "fault.lev").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_TRUE(is_report(file_text(dir / "fault.lev")));
}

// New reports made on the run's threads at once, and the data output, get
// what a plain create gives under the user's umask, each of them. Threads
// that read the umask at once by setting it (the only way POSIX gives)
// left it at 0 for the rest of the run; a run of 300 new reports met that
// in about half the runs, so the test makes four.
TEST(Modes, NewReportsOnThreadsTakeTheUmasksBits) {
  ScratchDir dir;
  std::vector<std::string> args = {"-j", "16", "--json", "out.json"};
  for (int i = 0; i < 300; ++i) {
    write_file(dir / ("m" + std::to_string(i) + ".map"), kMiniMap);
    args.push_back("m" + std::to_string(i));
  }
  struct UmaskForTheTest {
    mode_t before = ::umask(027);
    ~UmaskForTheTest() { ::umask(before); }
  } umask_for_the_test;
  for (int run = 0; run < 4; ++run) {
    auto result = run_program(kBinary, args, dir.path());
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const std::string& name : list_dir(dir.path())) {
      if (has_extension(name, ".map")) continue;
      struct stat info {};
      ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
      ASSERT_EQ(info.st_mode & 07777, 0640u) << "run " << run << ": " << name;
      ASSERT_EQ(::unlink((dir / name).c_str()), 0);
    }
  }
}

TEST(Links, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
  // The kernel's rule for /tmp: a link there is followed only when it is
  // the follower's or the folder owner's. Root makes the three owners.
  if (!testing::running_as_root()) GTEST_SKIP() << "needs root to make a link of another user's";
  testing::FaultFolder dir;
  write_file(dir / "victim.txt", "mine\n");
  testing::make_dir(dir / "sticky");
  ASSERT_EQ(::chmod((dir / "sticky").c_str(), 01777), 0);
  ASSERT_EQ(::chown((dir / "sticky").c_str(), 65534, 65534), 0);
  fs::create_symlink(dir / "victim.txt", dir / "sticky/x.lev");
  ASSERT_EQ(::lchown((dir / "sticky/x.lev").c_str(), 12345, 12345), 0);
  write_file(dir / "sticky/x.map", kMiniMap);
  auto result = run_program(kBinary, {"sticky/x.map"}, dir.path());
  EXPECT_EQ(result.console, kBannerLines + "ERROR: Couldn't open \"sticky/x.lev\" for writing.\n");
  EXPECT_EQ(result.errors, reason_line("sticky/x.lev", EACCES));
  EXPECT_EQ(file_text(dir / "victim.txt"), "mine\n");
}

TEST(Names, AReportNameAtTheSystemsLimitWorks) {
  ScratchDir dir;
  for (std::size_t length : {240u, 245u, 251u}) {
    std::string stem(length, 'n');
    write_file(dir / (stem + ".map"), kMiniMap);
    auto result = run_program(kBinary, {stem}, dir.path());
    EXPECT_EQ(result.status, 0) << length << ": " << result.errors;
    EXPECT_TRUE(is_report(file_text(dir / (stem + ".lev")))) << length;
  }
}

TEST(Names, ControlBytesAreShownAsQuestionMarks) {
  ScratchDir dir;
  write_file(dir / "a\nb\x1b.map", kMiniMap);
  auto result = run_program(kBinary, {"a\nb\x1b"}, dir.path());
  EXPECT_EQ(result.console, kBannerLines + testing::done_lines("A?B?.MAP", "a?b?.lev"));
  EXPECT_NE(file_text(dir / "a\nb\x1b.lev").find("\r\n  Map File: A?B?.MAP\r\n"), std::string::npos);
}

TEST(Lookup, AnUnreadableSpellingIsThatMapsError) {
  if (testing::running_as_root()) GTEST_SKIP() << "root reads every file";
  testing::FaultFolder dir;
  write_file(dir / "FAULT.MAP", testing::map_from("FAULT.MAP"));
  fs::permissions(dir / "fault.map", fs::perms::none);
  auto result = run_program(kBinary, {"fault"}, dir.path());
  EXPECT_EQ(result.console, kBannerLines + "ERROR: Couldn't open \"FAULT.MAP\" for reading.\n");
  EXPECT_EQ(result.errors, reason_line("fault.map", EACCES));
  EXPECT_EQ(result.status, 255);
}

#endif

// --- two runs at once -----------------------------------------------------------

TEST(Concurrency, TwoRunsOnOneReportNameLeaveOneWholeReport) {
  // "big" and "big.mapx" both write big.lev, one report 200 times the size
  // of the other. The second run starts a little later each round, so that
  // some round has it write while the first is writing: the moment at which
  // reports written in place came out as one's head and the other's tail.
  ScratchDir dir;
  write_file(dir / "big.map", spawn_map(20000));
  write_file(dir / "big.mapx", kMiniMap);
  std::string whole[2];
  const char* args[2] = {"big", "big.mapx"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(run_program(kBinary, {args[i]}, dir.path()).status, 0);
    whole[i] = file_text(dir / "big.lev");
  }
  for (int round = 0; round < 40; ++round) {
    auto first = testing::start_program(kBinary, {args[0]}, dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
    auto second = testing::start_program(kBinary, {args[1]}, dir.path());
    auto first_result = testing::finish_program(first);
    auto second_result = testing::finish_program(second);
    EXPECT_EQ(first_result.status, 0) << first_result.console << first_result.errors;
    EXPECT_EQ(second_result.status, 0) << second_result.console << second_result.errors;
    std::string report = file_text(dir / "big.lev");
    ASSERT_TRUE(report == whole[0] || report == whole[1]) << "round " << round << ": " << report.size() << " bytes";
  }
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"big.lev", "big.map", "big.mapx"}));
}

}  // namespace
}  // namespace tallymap
