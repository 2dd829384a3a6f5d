// Google Benchmark of the line handling, in MB/s: the scanner as the tool
// runs it, the line reader alone, and a straightforward per-pattern
// substring search over the same lines for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/map_maker.h"
#include "read/byte_marks.h"
#include "read/map_stream_internal.h"
#include "scan/class_key_tables.h"
#include "scan/line_matcher.h"
#include "scan/map_scanner.h"
#include "tally/tally_store.h"

namespace {

// The example maps repeated to 16 MB: with their brushes written once (the
// examples' own mix, mostly entity lines) or as often as real maps have them.
const std::string& sample_map(int brush_copies) {
  static std::string maps_by_copies[16];
  std::string& map = maps_by_copies[brush_copies];
  if (map.empty()) map = [&] {
    std::vector<std::string> maps;
    for (const char* name : {"tower.map", "keep.map"}) {
      std::ifstream in(std::string(TALLYMAP_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      maps.push_back(text.str());
    }
    return tallymap::bench::make_big_map(maps, 16 << 20, brush_copies);
  }();
  return map;
}

template <typename PerLine>
void over_lines(benchmark::State& state, PerLine per_line) {
  const std::string& map = sample_map(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tallymap::MemorySource source{map.data(), map.size()};
    static tallymap::MapStream stream;
    tallymap::open_map_stream(stream, tallymap::read_memory_source, &source, tallymap::kLineFilter);
    tallymap::MapLine line;
    while (tallymap::read_map_line(stream, line)) per_line(line);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(map.size()));
}

void BM_ScanMap(benchmark::State& state) {
  const std::string& map = sample_map(static_cast<int>(state.range(0)));
  static tallymap::TallyStore store;
  for (auto _ : state) {
    store = tallymap::TallyStore{};
    tallymap::MemorySource source{map.data(), map.size()};
    if (!tallymap::scan_map(tallymap::read_memory_source, &source, store)) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(store.report.rows[0].counts[0]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(map.size()));
}

void BM_ReadLinesOnly(benchmark::State& state) {
  std::size_t total = 0;
  over_lines(state, [&](const tallymap::MapLine& line) { total += line.size; });
  benchmark::DoNotOptimize(total);
}

// The straightforward way: a substring search for every pattern and key
// on every line, plus the brace tests.
void BM_PerPatternSearch(benchmark::State& state) {
  std::vector<std::string_view> texts;
  for (int c = 0; c < tallymap::kCategoryCount; ++c) {
    const tallymap::PatternList& list = tallymap::kPatternLists[c];
    for (int i = 0; i < list.count; ++i) texts.emplace_back(list.patterns[i].text);
  }
  for (const auto& key : tallymap::kKeyTests) texts.emplace_back(key.text);
  std::size_t found = 0;
  over_lines(state, [&](const tallymap::MapLine& line) {
    std::string_view view(line.text, line.size);
    found += view.find('{') != std::string_view::npos;
    found += view.find('}') != std::string_view::npos;
    for (std::string_view text : texts) found += view.find(text) != std::string_view::npos;
  });
  benchmark::DoNotOptimize(found);
}

// The marking pass alone, block by block as the map stream marks, with
// each variant the processor has (0 scalar, 1 SSSE3, 2 AVX2, 3 NEON, 4 AVX-512BW).
void BM_MarkBlocks(benchmark::State& state) {
  const std::string& map = sample_map(tallymap::bench::kRealisticBrushCopies);
  auto variant = static_cast<tallymap::MarkVariant>(state.range(0));
  if (!tallymap::mark_variant_available(variant)) {
    state.SkipWithError("this processor has no such marker");
    return;
  }
  const tallymap::PairFilter& filter = tallymap::kLineFilter;
  constexpr std::size_t kBlock = tallymap::kDefaultMapBlockBytes;
  std::vector<std::uint64_t> specials(kBlock / 64 + 2), pairs(kBlock / 64 + 2), events(kBlock / 64 + 2);
  for (auto _ : state) {
    for (std::size_t at = 0; at + kBlock + 128 <= map.size(); at += kBlock) {
      tallymap::mark_bytes(map.data() + at, kBlock, filter, specials.data(), pairs.data(), events.data(), variant);
    }
    benchmark::DoNotOptimize(events.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(map.size() / kBlock * kBlock));
}

// Argument: brush copies; 1 is the examples' own mix, 6 that of real maps.
BENCHMARK(BM_ScanMap)->Arg(tallymap::bench::kRealisticBrushCopies)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesOnly)->Arg(tallymap::bench::kRealisticBrushCopies)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkBlocks)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerPatternSearch)->Arg(tallymap::bench::kRealisticBrushCopies)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
