// What the scan reads of a map file on each of its paths (map text in
// order, a compiled map's lump by offset or in order, chunks on threads)
// when the file is not the size it had when it was opened.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "read/map_input.h"
#include "read/map_stream_internal.h"
#include "scan/map_chunks_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

std::string spawns(int count) {
  std::string map = "{\n\"classname\" \"worldspawn\"\n}\n";
  for (int i = 0; i < count; ++i) map += "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"1 2 3\"\n}\n";
  return map;
}

// A FIFO or a pipe: bytes in order, and no offsets.
Expected<std::size_t> read_no_offsets(void*, char*, std::size_t, std::uint64_t) {
  return Failure(FailureCode::kMapNotRead, ESPIPE);
}

enum class Path { kText, kLumpByOffset, kLumpInOrder, kChunks };

struct Result {
  bool read;
  std::string fault;
  std::int32_t deathmatch_spawns;
};

// Scans `bytes` as a file that said it held `size_at_open` bytes.
Result scan_file(Path path, const std::string& bytes, std::uint64_t size_at_open, MapReading reading) {
  MemorySource source{bytes.data(), bytes.size()};
  MapFile file{read_memory_source, read_memory_source_at, &source, true, size_at_open};
  if (path == Path::kLumpInOrder) file = MapFile{read_memory_source, read_no_offsets, &source, false, 0};
  TallyStore store;
  if (path == Path::kChunks) {
    Done read = scan_map_in_chunks(file, size_at_open, 3, store, ChunkPlan{200, true});
    return {bool(read), read ? "" : failure_reason(read.failure()), store.report.last_deathmatch_index + 1};
  }
  MapInput input;
  const MapKind kind = path == Path::kText ? MapKind::kByHeader : MapKind::kCompiled;
  Done opened = open_map_input(input, file, kind);
  if (!opened) return {false, failure_reason(opened.failure()), 0};
  Done read = scan_map(read_map_input, &input, store, 64, reading);
  return {bool(read), read ? "" : failure_reason(read.failure()), store.report.last_deathmatch_index + 1};
}

const std::string kText = spawns(40);
const std::string kCompiled = testing::compiled_map(testing::kCompiledKinds[0], kText + '\0');

struct SizeCase {
  const char* title;
  Path path;
  const std::string* file;
  std::int64_t change;  // bytes the file lost (< 0) or gained (> 0, of more spawn points) after it was opened
  Result expected;
};

const std::string kShrank = "the file got shorter while it was read";
const std::size_t kCompiledEnd = kCompiled.size() - kText.size() - 1;  // where the lump begins

const SizeCase kSizeCases[] = {
    {"text as it was opened", Path::kText, &kText, 0, {true, "", 40}},
    {"text that shrank", Path::kText, &kText, -100, {false, kShrank, 0}},
    {"text that shrank inside its head", Path::kText, &kText, -static_cast<std::int64_t>(kText.size()) + 10,
     {false, kShrank, 0}},
    // What was added after the open is not read: one thread reads what
    // the threads read.
    {"text that grew", Path::kText, &kText, 200, {true, "", 40}},
    {"a lump that shrank", Path::kLumpByOffset, &kCompiled,
     -static_cast<std::int64_t>(kCompiled.size() - kCompiledEnd) + 40, {false, kShrank, 0}},
    {"chunks of text that shrank", Path::kChunks, &kText, -100, {false, kShrank, 0}},
    {"chunks of text that grew", Path::kChunks, &kText, 200, {true, "", 40}},
    // A FIFO has no size: its lump is read in order, to the lump's length.
    {"a lump read in order", Path::kLumpInOrder, &kCompiled, 0, {true, "", 40}},
    {"a lump read in order that ends early", Path::kLumpInOrder, &kCompiled,
     -static_cast<std::int64_t>(kCompiled.size() - kCompiledEnd) + 40,
     {false, "the file ends before its entity lump does", 0}},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.title; }
class SizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, ReadsTheFileAsItWasOpened) {
  const SizeCase& c = GetParam();
  const std::string& original = *c.file;
  std::string now = c.change < 0 ? original.substr(0, original.size() - static_cast<std::size_t>(-c.change))
                                 : original + spawns(5).substr(0, static_cast<std::size_t>(c.change));
  for (MapReading reading : testing::kReadings) {
    SCOPED_TRACE(testing::reading_name(reading));
    Result result = scan_file(c.path, now, original.size(), reading);
    EXPECT_EQ(result.read, c.expected.read);
    EXPECT_EQ(result.fault, c.expected.fault);
    if (c.expected.read) {
      EXPECT_EQ(result.deathmatch_spawns, c.expected.deathmatch_spawns);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest, ::testing::ValuesIn(kSizeCases),
                         testing::title_name<::testing::TestParamInfo<SizeCase>>);

}  // namespace
}  // namespace tallymap
