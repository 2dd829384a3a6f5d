// Times tallymap against `wc -l` and `grep -c -F` on a page-cached map of
// about 256 MB that it makes itself, alternating the three in every round,
// and compares peak memory on a 1 MB and a 256 MB map.
//   tallymap_bench_runner TALLYMAP EXAMPLES_DIR WORK_DIR [MEGABYTES] [ROUNDS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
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

void spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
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

  std::vector<std::string> maps;
  for (const char* name : {"tower.map", "keep.map"}) maps.push_back(slurp(examples + "/" + name));
  const int copies = tallymap::bench::kRealisticBrushCopies;
  std::string big = tallymap::bench::make_big_map(maps, megabytes << 20, copies);
  spit(work + "/big.map", big);
  spit(work + "/small.map", tallymap::bench::make_big_map(maps, 1 << 20, copies));
  spit(work + "/patterns.txt", tallymap::bench::table_texts());
  tallymap::bench::LineMix mix = tallymap::bench::line_mix(big);
  std::printf("map: %s/big.map, %.1f MB, %.0f bytes a line, %.0f%% brush faces "
              "(the corpus's real maps: 69 bytes, 52%%)\n",
              work.c_str(), static_cast<double>(big.size()) / 1e6, mix.bytes_per_line,
              100 * mix.brush_face_share);
  big.clear();
  big.shrink_to_fit();

  const std::vector<std::string> tally = {tool, "big"};
  const std::vector<std::string> wc = {"wc", "-l", "big.map"};
  const std::vector<std::string> grep = {"grep", "-c", "-F", "-f", "patterns.txt", "big.map"};
  // Let the kernel finish writing the new file back, then run each command
  // once untimed, so that every timed run finds the map in the page cache.
  sync();
  run(wc, work);
  run(tally, work);
  run(grep, work);
  std::vector<double> t_tally, t_wc, t_grep;
  long rss_big = 0;
  for (int i = 0; i < rounds; ++i) {
    Sample s = run(tally, work);
    t_tally.push_back(s.seconds);
    rss_big = std::max(rss_big, s.peak_rss_kib);
    t_wc.push_back(run(wc, work).seconds);
    t_grep.push_back(run(grep, work).seconds);
  }
  long rss_small = 0;
  for (int i = 0; i < 3; ++i) rss_small = std::max(rss_small, run({tool, "small"}, work).peak_rss_kib);

  double mb = static_cast<double>(megabytes << 20) / 1e6;
  double tallymap_s = median(t_tally), wc_s = median(t_wc), grep_s = median(t_grep);
  std::printf("medians of %d alternating rounds:\n", rounds);
  std::printf("  tallymap      %7.3f s  %7.0f MB/s\n", tallymap_s, mb / tallymap_s);
  std::printf("  wc -l         %7.3f s  %7.0f MB/s\n", wc_s, mb / wc_s);
  std::printf("  grep -c -F    %7.3f s  %7.0f MB/s\n", grep_s, mb / grep_s);
  std::printf("ratios: tallymap / wc -l = %.2f (target <= 4, stretch <= 2); tallymap / grep = %.2f\n",
              tallymap_s / wc_s, tallymap_s / grep_s);
  std::printf("peak RSS: 1 MB map %ld KiB, %zu MB map %ld KiB, difference %ld KiB (target <= 2048)\n",
              rss_small, megabytes, rss_big, rss_big - rss_small);
  return 0;
}
