// Times tallymap against `wc -l` and against floors on maps that it makes
// itself, alternating the two in every round so that both meet the same
// machine, and prints tables of ratios with the tool's peak memory, first
// on every core the bench may use, then on two (an affinity mask that every
// command of those rows inherits):
//   - a small map (the example keep.map, 3 KB): the whole process, start-up
//     and the report's temporary file, fsync and rename included, against
//     wc -l and against the floor of one durable write (small_floor.c);
//   - a map of about 256 MB with the corpus's mix of lines, on the default
//     threads and on one;
//   - a map of one million deathmatch spawn points (65 MB, a 23 MB report),
//     and the default threads against fewer;
//   - 16 MB of "{" with no line end, on 16 threads against one;
//   - 16 million spawn points against 4 million, default threads and one;
//   - 16 maps of a million spawn points each in one run on 16 threads, for
//     its peak memory;
//   - each folder given: all its maps in one run, against the floor of
//     writing their reports with four writers, each file made with its
//     name (write_floor.c), and against the floor of making them unnamed
//     with as many writers as the tool syncs at once, as the tool makes
//     them on Linux.
// `grep -c -F` with every table text is shown beside the big map, as the
// plain way to look for the same names.
// Releases as players download them, made from the maps of the first
// folder given (else the examples): 200 jam zips, each a compiled map
// and its source, deflated, counted in one run against `unzip -p` of
// their maps, on the default threads and on one; and a mod's zip whose
// maps are in a pak of about 100 MB inside it, deflated whole, for the
// peak memory (at most the pak and 64 MiB) against `unzip -p` of the pak.
// Any further map file gets five rows: default threads and one, against
// wc -l, the same with --check against the runs without it, and with
// --html against the run without it.
//   tallymap_bench_runner TALLYMAP EXAMPLES_DIR WORK_DIR [MEGABYTES] [ROUNDS] [MAP|FOLDER...]
#include <dirent.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/map_maker.h"
#include "output/report_sink.h"
#if defined(TALLYMAP_BENCH_ARCHIVES)
#include "support/archive_maker.h"
#endif

namespace {

// The cores every command runs on, when the rows are for fewer cores than
// the machine has; else the whole machine.
const cpu_set_t* g_cores = nullptr;

struct Sample {
  double seconds;
  long peak_rss_kib;
};

Sample run(const std::vector<std::string>& argv, const std::string& cwd) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (g_cores != nullptr && sched_setaffinity(0, sizeof *g_cores, g_cores) != 0) _exit(127);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // Not /dev/null: GNU grep stops at the first match when it sees that.
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Result {
  double tool_s, other_s;
  long rss_kib;
};

// `rounds` alternating runs of the tool and of the others, whose times add
// up, after one untimed run of each so that all find their files in the
// page cache.
Result compare(const std::vector<std::string>& tool, const std::vector<std::vector<std::string>>& others,
               const std::string& work, int rounds) {
  run(tool, work);
  for (const auto& other : others) run(other, work);
  std::vector<double> t_tool, t_other;
  long rss = 0;
  for (int i = 0; i < rounds; ++i) {
    Sample s = run(tool, work);
    t_tool.push_back(s.seconds);
    rss = std::max(rss, s.peak_rss_kib);
    double other = 0;
    for (const auto& command : others) other += run(command, work).seconds;
    t_other.push_back(other);
  }
  return {median(t_tool), median(t_other), rss};
}

// The .map files of a folder, sorted.
std::vector<std::string> maps_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void row(const char* map, const Result& r, const char* target, double megabytes = 0) {
  std::printf("%-34s %8.3f s  %7.3f s  %6.2f  %-8s %6.1f MiB", map, r.tool_s, r.other_s, r.tool_s / r.other_s,
              target, mib(r.rss_kib));
  if (megabytes > 0) std::printf(" %5.0f MB/s", megabytes / r.tool_s);
  std::printf("\n");
}

// A row of runs of milliseconds, shown in them.
void row_ms(const char* map, const Result& r, const char* target) {
  std::printf("%-34s %8.2f ms %7.2f ms %6.2f  %-8s %6.1f MiB\n", map, r.tool_s * 1e3, r.other_s * 1e3,
              r.tool_s / r.other_s, target, mib(r.rss_kib));
}

#if defined(TALLYMAP_BENCH_ARCHIVES)
struct Releases {
  std::string jams, mod;  // their folders
  std::vector<std::string> zips;
  double zip_mb = 0, pak_mb = 0;
};

tallymap::testing::ArchiveEntry deflated(const std::string& name, std::string data) {
  tallymap::testing::ArchiveEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  entry.deflated = true;
  return entry;
}

Releases make_releases(const std::vector<std::string>& texts, const std::vector<std::string>& names,
                       const std::string& work) {
  constexpr int kJams = 200, kModMaps = 60;
  Releases releases;
  releases.jams = work + "/releases";
  releases.mod = work + "/mod";
  mkdir(releases.jams.c_str(), 0755);
  mkdir(releases.mod.c_str(), 0755);
  std::vector<tallymap::testing::ArchiveEntry> pak;
  for (int i = 0; i < kJams; ++i) {
    const std::size_t m = static_cast<std::size_t>(i) % texts.size();
    const std::string stem = names[m].substr(0, names[m].size() - 4) + "_" + std::to_string(i);
    // 0.5 to 3 MB of geometry, as single-player maps have.
    const std::size_t geometry = (std::size_t{500} << 10) + (static_cast<std::size_t>(i) * 7919 % 2500) * 1024;
    std::string bsp = tallymap::bench::make_compiled_map(texts[m], geometry, static_cast<unsigned>(i));
    if (i < kModMaps) pak.push_back({"maps/" + stem + ".bsp", bsp});
    std::string zip = tallymap::testing::zip_archive({deflated("readme.txt", "A map of the bench's jam.\n"),
                                                      deflated("maps/" + stem + ".bsp", std::move(bsp)),
                                                      deflated("maps/src/" + stem + ".map", texts[m])});
    char name[32];
    std::snprintf(name, sizeof name, "jam%03d.zip", i);
    spit(releases.jams + "/" + name, zip);
    releases.zips.push_back(name);
    releases.zip_mb += static_cast<double>(zip.size()) / 1e6;
  }
  std::string pak_bytes = tallymap::testing::pak_archive(pak);
  releases.pak_mb = static_cast<double>(pak_bytes.size()) / 1e6;
  spit(releases.mod + "/mod_v1.zip", tallymap::testing::zip_archive({deflated("mod/readme.txt", "Unpack into Quake.\n"),
                                                                      deflated("mod/pak0.pak", std::move(pak_bytes))}));
  return releases;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TALLYMAP EXAMPLES_DIR WORK_DIR [MEGABYTES] [ROUNDS] [MAP|FOLDER...]\n", argv[0]);
    return 2;
  }
  std::string tool = argv[1], examples = argv[2], work = argv[3];
  // The floors, beside this program, by whole paths: the folder rows run
  // in the folder. One durable write of a small map's report, and the
  // reports of a folder written by four writers (where files made with
  // their names stopped gaining, README, Speed), or made unnamed by as
  // many writers as the tool syncs at once.
  char* runner = realpath(argv[0], nullptr);
  const std::string beside = runner == nullptr ? "" : std::string(runner).substr(0, std::string(runner).rfind('/') + 1);
  std::free(runner);
  const std::string floor = beside + "tallymap_write_floor";
  const std::string small_floor = beside + "tallymap_small_floor";
  std::size_t megabytes = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 256;
  int rounds = argc > 5 ? std::atoi(argv[5]) : 7;
  constexpr int kSmallRounds = 41;  // a run of a millisecond needs many to settle
  constexpr int kSpawns = 1000000;
  constexpr int kHugeSpawns = 16000000;
  constexpr int kHugeRounds = 3;  // a run of seconds settles sooner
  constexpr int kManyMaps = 16;

  std::vector<std::string> maps;
  for (const char* name : {"tower.map", "keep.map"}) maps.push_back(slurp(examples + "/" + name));
  std::string big = tallymap::bench::make_big_map(maps, megabytes << 20, tallymap::bench::kRealisticBrushCopies);
  spit(work + "/big.map", big);
  spit(work + "/small.map", maps[1]);
  std::string spawns = tallymap::bench::make_spawn_map(kSpawns);
  spit(work + "/spawns.map", spawns);
  spit(work + "/patterns.txt", tallymap::bench::table_texts());
  spit(work + "/quarter.map", tallymap::bench::make_spawn_map(kHugeSpawns / 4));
  // A hostile file of braces and no line end: no place to cut it.
  spit(work + "/braces.map", std::string(std::size_t{16} << 20, '{'));
  double huge_mb = 0;
  {
    std::string huge = tallymap::bench::make_spawn_map(kHugeSpawns);
    spit(work + "/huge.map", huge);
    huge_mb = static_cast<double>(huge.size()) / 1e6;
  }
  tallymap::bench::LineMix mix = tallymap::bench::line_mix(big);
  double big_mb = static_cast<double>(big.size()) / 1e6, spawn_mb = static_cast<double>(spawns.size()) / 1e6;
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  std::printf("%d cores; maps in %s: big.map %.1f MB, %.0f bytes a line, %.0f%% brush faces "
              "(the corpus's real maps: 69 bytes, 52%%); spawns.map %.1f MB; small.map %zu bytes\n",
              cores, work.c_str(), big_mb, mix.bytes_per_line, 100 * mix.brush_face_share, spawn_mb, maps[1].size());
  big.clear();
  big.shrink_to_fit();
  spawns.clear();
  spawns.shrink_to_fit();
  // Let the kernel write the new files back before anything is timed.
  sync();

  auto tool_on = [&](std::vector<std::string> args) {
    args.insert(args.begin(), tool);
    return args;
  };
  const std::string named_writers = "4";
  const std::string unnamed_writers = std::to_string(tallymap::kSyncsAtOnce);
  run(tool_on({"small"}), work);  // the report whose size the floor writes
  // Each map of the run its own name, one file behind them all.
  std::vector<std::string> many_maps;
  for (int i = 0; i < kManyMaps; ++i) {
    std::string name = "spawns" + std::to_string(i) + ".map";
    unlink((work + "/" + name).c_str());
    if (link((work + "/spawns.map").c_str(), (work + "/" + name).c_str()) == 0) many_maps.push_back(name);
  }
  std::vector<std::string> many_run = {"-j", "16"};
  many_run.insert(many_run.end(), many_maps.begin(), many_maps.end());

  // The rows, on the cores given: all of them, then two.
  auto rows = [&](const char* cores_shown) {
    std::printf("\n%s: medians of alternating rounds (%d for the small map, %d for the others, %d for 16M "
                "spawns); the targets are the README's, section Speed:\n",
                cores_shown, kSmallRounds, rounds, kHugeRounds);
    std::printf("%-34s %10s %10s %7s  %-8s %10s\n", "map", "tallymap", "against", "ratio", "target", "peak RSS");
    row_ms("small, 3 KB, against wc -l",
           compare(tool_on({"small"}), {{"wc", "-l", "small.map"}}, work, kSmallRounds), "<= 1.3");
    row_ms("small, against one durable write",
           compare(tool_on({"small"}), {{small_floor, "small.map", "small.lev"}}, work, kSmallRounds), "<= 1.1");
    row("big, made from examples", compare(tool_on({"big"}), {{"wc", "-l", "big.map"}}, work, rounds), "<= 1.2",
        big_mb);
    row("the same, -j 1", compare(tool_on({"-j", "1", "big"}), {{"wc", "-l", "big.map"}}, work, rounds), "", big_mb);
    Result million = compare(tool_on({"spawns"}), {{"wc", "-l", "spawns.map"}}, work, rounds);
    row("1M spawns (>= 900 MB/s, <= 24 MiB)", million, "", spawn_mb);
    // Default threads never slower than fewer.
    for (const char* jobs : {"1", "4", "8"}) {
      row((std::string("1M spawns, vs -j ") + jobs).c_str(),
          compare(tool_on({"spawns"}), {tool_on({"-j", jobs, "spawns"})}, work, rounds), "<= 1.0", spawn_mb);
    }
    row("16 MB of braces, vs -j 1", compare(tool_on({"-j", "16", "braces"}), {tool_on({"-j", "1", "braces"})}, work, rounds),
        "<= 1.0", 16.8);
    // Time grows with the spawn points: 16M against 4M.
    row("16M spawns, vs 4M", compare(tool_on({"huge"}), {tool_on({"quarter"})}, work, kHugeRounds), "<= 4.4",
        huge_mb);
    row("16M spawns -j 1, vs 4M -j 1",
        compare(tool_on({"-j", "1", "huge"}), {tool_on({"-j", "1", "quarter"})}, work, kHugeRounds), "<= 4.4",
        huge_mb);
    row("16 maps of 1M spawns, -j 16 (64 MiB)",
        compare(tool_on(many_run), {{"wc", "-l", "spawns.map"}}, work, kHugeRounds), "", 16 * spawn_mb);
    for (int i = 6; i < argc; ++i) {
      std::vector<std::string> folder_maps = maps_in(argv[i]);
      if (folder_maps.empty()) continue;
      // A folder: all its maps in one run, against the floors of writing
      // their reports.
      std::vector<std::string> args = folder_maps;
      args.insert(args.begin(), tool);
      run(args, argv[i]);  // the reports whose sizes the floor writes
      const std::string shown = std::to_string(folder_maps.size()) + " maps";
      row((shown + ", vs " + named_writers + "-writer floor").c_str(),
          compare(args, {{floor, ".", named_writers}}, argv[i], rounds), "<= 1.1");
      row((shown + ", vs " + unnamed_writers + " unnamed").c_str(),
          compare(args, {{floor, ".", unnamed_writers, "unnamed"}}, argv[i], rounds), "");
    }
  };
  rows((std::to_string(cores) + " cores").c_str());
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &cpus)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  g_cores = &two;
  rows("2 cores (an affinity mask)");
  g_cores = nullptr;
  Result grep = compare(tool_on({"big"}), {{"grep", "-c", "-F", "-f", "patterns.txt", "big.map"}}, work, rounds);

  std::printf("\nfurther maps, on %d cores:\n", cores);
  for (int i = 6; i < argc; ++i) {
    std::string path = argv[i];
    std::string shown = path.substr(path.find_last_of('/', path.size() - 2) + 1).substr(0, 20);
    if (!maps_in(path).empty()) continue;  // a folder: its rows are above
    std::string name = "extra" + std::to_string(i - 6);
    std::string link = work + "/" + name + ".map";
    if (symlink(argv[i], link.c_str()) != 0) {
      std::fprintf(stderr, "cannot link %s\n", argv[i]);
      return 1;
    }
    double mb = 0;
    struct stat info {};
    if (stat(argv[i], &info) == 0) mb = static_cast<double>(info.st_size) / 1e6;
    row((shown + " (RSS <= 16 MiB)").c_str(), compare(tool_on({name}), {{"wc", "-l", name + ".map"}}, work, rounds),
        "<= 0.8", mb);
    row((shown + ", -j 1").c_str(), compare(tool_on({"-j", "1", name}), {{"wc", "-l", name + ".map"}}, work, rounds),
        "<= 1.6", mb);
    // The checks against the same run without them (status 1 when a
    // finding fails is a run that worked).
    row((shown + " --check, vs without").c_str(), compare(tool_on({"--check", name}), {tool_on({name})}, work, rounds),
        "<= 2.0", mb);
    row((shown + " --check -j 1, vs without").c_str(),
        compare(tool_on({"--check", "-j", "1", name}), {tool_on({"-j", "1", name})}, work, rounds), "<= 2.0", mb);
    // The picture against the same run without it.
    row((shown + " --html, vs without").c_str(),
        compare(tool_on({"--html", "page.html", name}), {tool_on({name})}, work, rounds), "<= 2.5", mb);
  }
#if defined(TALLYMAP_BENCH_ARCHIVES)
  // The releases, from the first folder's maps, else the examples.
  std::vector<std::string> texts = maps, names = {"tower.map", "keep.map"};
  for (int i = 6; i < argc; ++i) {
    std::vector<std::string> folder_maps = maps_in(argv[i]);
    if (folder_maps.empty()) continue;
    texts.clear();
    for (const std::string& name : folder_maps) texts.push_back(slurp(std::string(argv[i]) + "/" + name));
    names = folder_maps;
    break;
  }
  if (std::system("command -v unzip > /dev/null 2>&1") != 0) {
    std::printf("unzip not found (Debian: apt-get install unzip): the rows of releases are left out\n");
  } else {
    Releases releases = make_releases(texts, names, work);
    // A child's peak memory counts what it was forked with: the texts go
    // before the runs, and the heap is given back.
    std::vector<std::string>().swap(texts);
    malloc_trim(0);
    sync();
    std::vector<std::string> counted = tool_on({"--no-lev", "--summary"});
    counted.insert(counted.end(), releases.zips.begin(), releases.zips.end());
    std::vector<std::string> one = counted;
    one.insert(one.begin() + 1, {"-j", "1"});
    const std::vector<std::string> unzipped = {
        "sh", "-c", "for z in *.zip; do unzip -qq -p \"$z\" '*.bsp' '*.map'; done > /dev/null"};
    const std::string shown = std::to_string(releases.zips.size()) + " zips";
    row((shown + ", vs unzip -p").c_str(), compare(counted, {unzipped}, releases.jams, rounds), "<= 0.3",
        releases.zip_mb);
    row((shown + " -j 1, vs unzip -p").c_str(), compare(one, {unzipped}, releases.jams, rounds), "<= 1.0",
        releases.zip_mb);
    char pak_row[64];
    std::snprintf(pak_row, sizeof pak_row, "mod zip, %.0f MB pak (RSS <= +64 MiB)", releases.pak_mb);
    row(pak_row,
        compare(tool_on({"--no-lev", "--summary", "mod_v1.zip"}),
                {{"sh", "-c", "unzip -qq -p mod_v1.zip '*.pak' > /dev/null"}}, releases.mod, rounds),
        "", releases.pak_mb);
  }
#endif
  std::printf("big map against grep -c -F of every table text: %.3f s against %.3f s, ratio %.2f\n", grep.tool_s,
              grep.other_s, grep.tool_s / grep.other_s);
  return 0;
}
