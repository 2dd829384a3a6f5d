// libFuzzer target: arbitrary bytes through the whole scan and the whole
// report writer, the code the binary runs, with both streams in memory.
// The scan runs twice, with the tool's block size and with a tiny one that
// sends every line down the byte-by-byte path; the two reports must agree.
// Then every line's match is checked against a plain substring search.
// The bytes are cut into chunks of a few bytes, after any line end and by
// the tool's cutter, and scanned on threads, whose fold must give the same
// report again.
// Last, the bytes go into a compiled map's entity lump under each header
// kind, whose count must be that of the text up to the lump's first NUL,
// and behind each bare header, where anything may stand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "read/map_input.h"
#include "read/map_stream_internal.h"
#include "scan/map_chunks_internal.h"
#include "output/report_internal.h"
#include "scan/class_key_tables.h"
#include "scan/line_matcher.h"
#include "scan/map_scanner.h"
#include "scan/map_scanner_internal.h"
#include "tally/tally_store.h"
#include "support/compiled_map.h"
#include "support/scan_text.h"

namespace {

// `every_line`: each line through scan_line, none passed over as quiet,
// against which scan_map's passing over must change nothing.
std::string report_of(const tallymap::TallyStore& store);

std::string report_for(const std::uint8_t* data, std::size_t size, std::size_t block_bytes, bool every_line = false,
                       bool draws = false, tallymap::MapReading reading = tallymap::MapReading::kInTurn) {
  tallymap::TallyStore store;
  store.kinds.keeps_kinds = true;  // what the rules count from, too
  store.log.keeps_entities = true;  // and the checks
  store.log.draws_outlines = draws;  // and the picture, which reads every line
  tallymap::MemorySource source{reinterpret_cast<const char*>(data), size};
  if (every_line) {
    // Kept from one input to the next, so that its blocks are allocated
    // and cleared once, not for every input.
    static tallymap::MapStream stream;
    tallymap::open_map_stream(stream, tallymap::read_memory_source, &source, tallymap::kLineFilter, block_bytes);
    tallymap::count_map_lines(stream);
    tallymap::ScanState state;
    state.stream = &stream;
    state.notes_entities = true;
    state.draws = draws;
    tallymap::MapLine line;
    while (tallymap::read_map_line(stream, line)) tallymap::scan_line(state, line, store);
    tallymap::finish_scan(state, store);
    store.log.line_feeds = tallymap::line_feeds_read(stream);
  } else {
    if (!tallymap::scan_map(tallymap::read_memory_source, &source, store, block_bytes, reading)) std::abort();
  }
  return report_of(store);
}

std::string report_of(const tallymap::TallyStore& store) {
  std::string out;
  tallymap::ReportStream report;
  tallymap::open_report_stream(report, tallymap::write_string_sink, &out);
  std::tm date{};  // Tuesday, 3 November 1998
  date.tm_mday = 3;
  date.tm_mon = 10;
  date.tm_year = 98;
  date.tm_wday = 2;
  tallymap::write_report_header(report, "FUZZ.MAP", store.report.world, date);
  tallymap::write_report_body(report, store);
  if (!tallymap::flush_report_stream(report)) std::abort();
  // And what only the data output shows: the rest of a long world value,
  // and what the games' rules count from.
  for (const tallymap::WorldField& field : tallymap::kWorldFields) out += "|" + store.report.world.*field.rest;
  out += tallymap::testing::describe_rules_data(store);
  return out;
}

// Every line's match, found through the stream's pair marks, against a
// plain substring search for every table text.
void check_matcher(const std::uint8_t* data, std::size_t size) {
  tallymap::MemorySource source{reinterpret_cast<const char*>(data), size};
  static tallymap::MapStream stream;  // kept for its block, as above
  tallymap::open_map_stream(stream, tallymap::read_memory_source, &source, tallymap::kLineFilter, 4096);
  tallymap::MapLine line;
  while (tallymap::read_map_line(stream, line)) {
    std::string_view text(line.text, line.size);
    tallymap::LineMatch fast;
    tallymap::match_line_pairs(line, fast);
    std::uint32_t keys = 0;
    for (int k = 0; k < tallymap::kKeyActionCount; ++k) {
      if (text.find(tallymap::kKeyTests[k].text) != std::string_view::npos) keys |= 1u << k;
    }
    bool any = keys != 0;
    for (int c = 0; c < tallymap::kCategoryCount; ++c) {
      const tallymap::PatternList& list = tallymap::kPatternLists[c];
      int row = -1;
      for (int i = 0; i < list.count; ++i) {
        if (text.find(list.patterns[i].text) != std::string_view::npos) row = list.patterns[i].row;
      }
      if (fast.rows[c] != row) std::abort();
      any = any || row >= 0;
    }
    if (fast.keys != keys) std::abort();
    if (any && !line.may_match) std::abort();  // the filter dropped a line it needed
  }
}

// The report of a compiled map held in `file`, or "" when it cannot be
// read as one.
std::string compiled_report(const std::string& file) {
  tallymap::MemorySource source{file.data(), file.size()};
  tallymap::MapFile map{tallymap::read_memory_source, tallymap::read_memory_source_at, &source, true, file.size()};
  tallymap::MapInput input;
  if (!tallymap::open_map_input(input, map)) return "";
  tallymap::TallyStore store;
  store.kinds.keeps_kinds = true;  // what the rules count from, too
  store.log.keeps_entities = true;  // and the checks
  if (!tallymap::scan_map(tallymap::read_map_input, &input, store, 4096)) return "";
  return report_of(store);
}

// The report of the bytes scanned in chunks on `jobs` threads.
std::string chunked_report(const std::uint8_t* data, std::size_t size, const tallymap::ChunkPlan& plan, int jobs,
                           bool draws = false) {
  tallymap::MemorySource source{reinterpret_cast<const char*>(data), size};
  tallymap::MapFile file{tallymap::read_memory_source, tallymap::read_memory_source_at, &source, true, size};
  tallymap::TallyStore store;
  store.kinds.keeps_kinds = true;  // what the rules count from, too
  store.log.keeps_entities = true;  // and the checks
  store.log.draws_outlines = draws;  // and the picture
  if (!tallymap::scan_map_in_chunks(file, size, jobs, store, plan)) std::abort();
  return report_of(store);
}

void check_compiled(const std::uint8_t* data, std::size_t size, const std::string& text_report) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const tallymap::testing::CompiledKind& kind : tallymap::testing::kCompiledKinds) {
    if (compiled_report(tallymap::testing::compiled_map(kind, bytes)) != text_report) std::abort();
    std::string header(kind.ident, 4);
    if (kind.versioned) {
      header.resize(8);
      tallymap::testing::put_int32(header, 4, static_cast<std::uint32_t>(kind.version));
    }
    std::string report = compiled_report(header + bytes);
    if (!report.empty() && report.find(tallymap::kFormFeed) == std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string whole = report_for(data, size, tallymap::kDefaultMapBlockBytes);
  std::string tiny = report_for(data, size, 3);
  if (whole != tiny) std::abort();  // the two line paths disagree
  if (whole != report_for(data, size, 4096, true)) std::abort();  // passing over quiet lines changed a count
  if (whole != report_for(data, size, 64, false, false, tallymap::MapReading::kAhead)) std::abort();  // blocks read ahead
  if (whole.find(tallymap::kFormFeed) == std::string::npos) std::abort();
  check_matcher(data, size);
  // The fold differs from one thread: with the chunks scanned in turn,
  // and on three threads; cut after any line end, and by the tool's own
  // cutter, where an entity or a brush opens.
  if (chunked_report(data, size, tallymap::ChunkPlan{17, false}, 1) != whole) std::abort();
  if (chunked_report(data, size, tallymap::ChunkPlan{61, false}, 3) != whole) std::abort();
  if (chunked_report(data, size, tallymap::ChunkPlan{23, true}, 1) != whole) std::abort();
  if (chunked_report(data, size, tallymap::ChunkPlan{97, true}, 3) != whole) std::abort();
  // The picture's outlines, on one thread and folded from chunks.
  const std::string drawn = report_for(data, size, tallymap::kDefaultMapBlockBytes, false, true);
  if (chunked_report(data, size, tallymap::ChunkPlan{41, true}, 3, true) != drawn) std::abort();
  const void* nul = std::memchr(data, 0, size);
  std::size_t text_size = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
  check_compiled(data, size, text_size == size ? whole : report_for(data, text_size, tallymap::kDefaultMapBlockBytes));
  return 0;
}
