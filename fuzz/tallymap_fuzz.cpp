// libFuzzer target: arbitrary bytes through the whole scan and the whole
// report writer, the code the binary runs, with both streams in memory.
// The scan runs twice, with the tool's block size and with a tiny one that
// sends every line down the byte-by-byte path; the two reports must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/map_stream.h"
#include "platform/report_stream.h"
#include "report/report.h"
#include "scan/map_scanner.h"
#include "tally/tally_store.h"

namespace {

std::string report_for(const std::uint8_t* data, std::size_t size, std::size_t block_bytes) {
  static tallymap::TallyStore store;
  store = tallymap::TallyStore{};
  tallymap::init_tally_store(store);
  tallymap::MemorySource source{reinterpret_cast<const char*>(data), size};
  static tallymap::MapStream streams[2];
  tallymap::MapStream& stream = streams[block_bytes == tallymap::kDefaultMapBlockBytes ? 0 : 1];
  tallymap::open_map_stream(stream, tallymap::read_memory_source, &source, block_bytes);
  tallymap::scan_map(stream, store);

  std::string out;
  static tallymap::ReportStream report;
  tallymap::open_report_stream(report, tallymap::write_string_sink, &out);
  tallymap::write_report_header(report, "FUZZ.MAP", store.world, tallymap::CalendarDate{3, 11, 1998, 2});
  tallymap::write_report_body(report, store);
  if (!tallymap::flush_report_stream(report)) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string whole = report_for(data, size, tallymap::kDefaultMapBlockBytes);
  std::string tiny = report_for(data, size, 3);
  if (whole != tiny) std::abort();  // the two line paths disagree
  if (whole.empty() || whole.back() != tallymap::kFormFeed) std::abort();
  return 0;
}
