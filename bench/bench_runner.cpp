// Times tallymap against `wc -l` on maps that it makes itself, alternating
// the two in every round so that both meet the same machine, and prints one
// table of ratios with the tool's peak memory:
//   - a small map (the example keep.map, 3 KB): the whole process, start-up
//     and the report's temporary file, fsync and rename included;
//   - a map of about 256 MB with the corpus's mix of lines;
//   - a map of one million deathmatch spawn points (70 MB, a 23 MB report).
// `grep -c -F` with every table text is shown beside the big map, as the
// plain way to look for the same names.
// Any further map files each get a row of their own, against wc -l.
//   tallymap_bench_runner TALLYMAP EXAMPLES_DIR WORK_DIR [MEGABYTES] [ROUNDS] [MAP...]
#include <sys/resource.h>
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

namespace {

struct Sample {
  double seconds;
  long peak_rss_kib;
};

Sample run(const std::vector<std::string>& argv, const std::string& cwd) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // Not /dev/null: GNU grep stops at the first match when it sees that.
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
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

// `rounds` alternating runs of the tool on NAME.map and of `other`, after
// one untimed run of each so that both find the map in the page cache.
Result compare(const std::string& tool, const std::string& name, const std::vector<std::string>& other,
               const std::string& work, int rounds) {
  run({tool, name}, work);
  run(other, work);
  std::vector<double> t_tool, t_other;
  long rss = 0;
  for (int i = 0; i < rounds; ++i) {
    Sample s = run({tool, name}, work);
    t_tool.push_back(s.seconds);
    rss = std::max(rss, s.peak_rss_kib);
    t_other.push_back(run(other, work).seconds);
  }
  return {median(t_tool), median(t_other), rss};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TALLYMAP EXAMPLES_DIR WORK_DIR [MEGABYTES] [ROUNDS]\n", argv[0]);
    return 2;
  }
  std::string tool = argv[1], examples = argv[2], work = argv[3];
  std::size_t megabytes = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 256;
  int rounds = argc > 5 ? std::atoi(argv[5]) : 7;
  constexpr int kSmallRounds = 41;  // a run of a millisecond needs many to settle
  constexpr int kSpawns = 1000000;

  std::vector<std::string> maps;
  for (const char* name : {"tower.map", "keep.map"}) maps.push_back(slurp(examples + "/" + name));
  std::string big = tallymap::bench::make_big_map(maps, megabytes << 20, tallymap::bench::kRealisticBrushCopies);
  spit(work + "/big.map", big);
  spit(work + "/small.map", maps[1]);
  std::string spawns = tallymap::bench::make_spawn_map(kSpawns);
  spit(work + "/spawns.map", spawns);
  spit(work + "/patterns.txt", tallymap::bench::table_texts());
  tallymap::bench::LineMix mix = tallymap::bench::line_mix(big);
  double big_mb = static_cast<double>(big.size()) / 1e6, spawn_mb = static_cast<double>(spawns.size()) / 1e6;
  std::printf("maps in %s: big.map %.1f MB, %.0f bytes a line, %.0f%% brush faces "
              "(the corpus's real maps: 69 bytes, 52%%); spawns.map %.1f MB; small.map %zu bytes\n",
              work.c_str(), big_mb, mix.bytes_per_line, 100 * mix.brush_face_share, spawn_mb, maps[1].size());
  big.clear();
  big.shrink_to_fit();
  spawns.clear();
  spawns.shrink_to_fit();
  // Let the kernel write the new files back before anything is timed.
  sync();

  Result small = compare(tool, "small", {"wc", "-l", "small.map"}, work, kSmallRounds);
  Result large = compare(tool, "big", {"wc", "-l", "big.map"}, work, rounds);
  Result grep = compare(tool, "big", {"grep", "-c", "-F", "-f", "patterns.txt", "big.map"}, work, rounds);
  Result many = compare(tool, "spawns", {"wc", "-l", "spawns.map"}, work, rounds);
  std::vector<std::pair<std::string, Result>> extras;
  for (int i = 6; i < argc; ++i) {
    std::string name = "extra" + std::to_string(i - 6);
    std::string path = work + "/" + name + ".map";
    if (symlink(argv[i], path.c_str()) != 0) {
      std::fprintf(stderr, "cannot link %s\n", argv[i]);
      return 1;
    }
    extras.emplace_back(argv[i], compare(tool, name, {"wc", "-l", name + ".map"}, work, rounds));
  }

  std::printf("\nmedians of alternating rounds (%d for the small map, %d for the others); "
              "the targets are the README's, section Speed:\n",
              kSmallRounds, rounds);
  std::printf("%-26s %10s %10s %7s %-10s %10s %s\n", "map", "tallymap", "wc -l", "ratio", "target", "peak RSS",
              "throughput");
  std::printf("%-26s %8.2f ms %7.2f ms %7.2f %-10s %6.1f MiB\n", "small, 3 KB", small.tool_s * 1e3,
              small.other_s * 1e3, small.tool_s / small.other_s, "<= 1.3", mib(small.rss_kib));
  std::printf("%-26s %8.3f s  %7.3f s  %7.2f %-10s %6.1f MiB %5.0f MB/s\n", "big, made from examples", large.tool_s,
              large.other_s, large.tool_s / large.other_s, "<= 2.0", mib(large.rss_kib), big_mb / large.tool_s);
  std::printf("%-26s %8.3f s  %7.3f s  %7.2f %-10s %6.1f MiB %5.0f MB/s (target >= 500)\n", "1M spawns",
              many.tool_s, many.other_s, many.tool_s / many.other_s, "", mib(many.rss_kib),
              spawn_mb / many.tool_s);
  for (const auto& [path, r] : extras) {
    std::printf("%-26s %8.3f s  %7.3f s  %7.2f %-10s %6.1f MiB\n", path.substr(path.rfind('/') + 1).substr(0, 26).c_str(),
                r.tool_s, r.other_s, r.tool_s / r.other_s, "", mib(r.rss_kib));
  }
  std::printf("big map against grep -c -F of every table text: %.3f s against %.3f s, ratio %.2f\n", grep.tool_s,
              grep.other_s, grep.tool_s / grep.other_s);
  std::printf("peak RSS, big map less small map: %.1f MiB (target <= 2); 1M spawns: %.1f MiB (target <= 24)\n",
              mib(large.rss_kib - small.rss_kib), mib(many.rss_kib));
  return 0;
}
