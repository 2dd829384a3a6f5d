// Scanning map text held in a test.
#pragma once

#include <string>
#include <vector>

#include "read/byte_marks.h"
#include "read/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap::testing {

// Block sizes that put block ends everywhere, and the one the tool uses.
inline const std::vector<std::size_t> kBlockSizes = {1, 2, 3, 7, 64, 255, 256, 4096,
                                                     kDefaultMapBlockBytes};

// Both ways of reading a map's blocks.
inline constexpr MapReading kReadings[] = {MapReading::kInTurn, MapReading::kAhead};
inline const char* reading_name(MapReading reading) { return reading == MapReading::kAhead ? "read ahead" : "in turn"; }

// A store after a scan of `text`.
TallyStore scan_text(const std::string& text, std::size_t block_bytes = kDefaultMapBlockBytes,
                     MapReading reading = MapReading::kInTurn);

// The lines read_map_line delivers for `bytes`, with a read error after
// `fail_at` bytes when given.
std::vector<std::string> read_lines(const std::string& bytes, std::size_t block_bytes,
                                    std::size_t fail_at = static_cast<std::size_t>(-1),
                                    MapReading reading = MapReading::kInTurn);

// Filter buckets that pair line-end and event bytes too, besides letters,
// so that the marks of a pair and of a line end meet.
inline constexpr PairBucket kTestBuckets[] = {{"r", "_"}, {"a", "b"}, {"\r", "\n"},
                                              {"x", "x"}, {"}", "{"}, {"a", "\x1a"}};
inline constexpr PairFilter kTestFilter = make_pair_filter(kTestBuckets);
static_assert(describes_exactly(kTestFilter, kTestBuckets));

// `size` bytes of the kinds that map lines are made of, line ends, braces,
// CRs, Ctrl-Z and NULs among them, with three 300-byte lines.
std::string random_map_bytes(unsigned seed, std::size_t size);

// Everything a report shows of a store, as text, for comparing two stores.
std::string describe(const TallyStore& store);

// What the store keeps for the games' rules: the kinds, the target names,
// the named monsters, the rows whose game is yet to be known, and the
// worldspawn's game keys, as text.
std::string describe_rules_data(const TallyStore& store);

// A copy of `line` with room behind it for the matcher's wide loads.
struct PaddedLine {
  explicit PaddedLine(const std::string& line);
  const char* text() const { return bytes.data(); }
  std::size_t size() const { return length; }
  std::vector<char> bytes;
  std::size_t length;
};

}  // namespace tallymap::testing
