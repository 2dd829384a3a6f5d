// The one buffered writer under the report and the data output: large
// writes to the sink, the first failure kept and given back, nothing
// handed on after it; and the numbers both outputs write.
#include "output/buffered_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "output/json_document.h"
#include "support/cases.h"

namespace tallymap {
namespace {

// A sink that takes `room` bytes, then fails every write with ENOSPC, and
// counts the writes it was asked for.
struct FillingSink {
  std::size_t room;
  std::string taken;
  int writes = 0;
  static Done write(void* context, const char* data, std::size_t size) {
    auto& sink = *static_cast<FillingSink*>(context);
    ++sink.writes;
    if (sink.taken.size() + size > sink.room) return Failure(FailureCode::kOutputNotWritten, ENOSPC);
    sink.taken.append(data, size);
    return {};
  }
};

TEST(BufferedWriter, KeepsTheFirstFailureAndHandsNothingOnAfterIt) {
  FillingSink sink{100000, "", 0};
  BufferedWriter writer;
  open_writer(writer, FillingSink::write, &sink);
  const std::string piece(1000, 'x');
  for (int i = 0; i < 300; ++i) put_bytes(writer, piece.data(), piece.size());
  Done flushed = flush_writer(writer);
  ASSERT_FALSE(flushed);
  EXPECT_EQ(flushed.failure().error, ENOSPC);
  EXPECT_LE(sink.taken.size(), sink.room);
  EXPECT_EQ(sink.taken.size() % piece.size(), 0u) << "the buffer goes out in the writes' own pieces";
  const int writes = sink.writes;
  for (int i = 0; i < 300; ++i) put_bytes(writer, piece.data(), piece.size());
  EXPECT_FALSE(flush_writer(writer)) << "the failure stays";
  EXPECT_EQ(sink.writes, writes) << "no write is asked for after the one that failed";
}

TEST(BufferedWriter, APieceLongerThanTheBufferGoesInOrder) {
  std::string out;
  BufferedWriter writer;
  open_writer(writer, write_string_sink, &out);
  put_bytes(writer, "head ", 5);
  const std::string long_piece(3 * kWriterBufferBytes, 'y');
  put_bytes(writer, long_piece.data(), long_piece.size());
  put_bytes(writer, " tail", 5);
  ASSERT_TRUE(flush_writer(writer));
  EXPECT_EQ(out, "head " + long_piece + " tail");
}

// The data output on a disk that fills part way: its close gives the
// failure, and what reached the disk is a part of the document's start.
TEST(BufferedWriter, TheDataOutputOnAFullDiskFailsAtItsClose) {
  FillingSink sink{70000, "", 0};
  JsonDocument document;
  open_json_document(document, FillingSink::write, &sink, "1.1");
  TallyStore store;
  for (int i = 0; i < 20000; ++i) store.report.deathmatch.push_back(Origin{i, -i, 24});
  store.report.last_deathmatch_index = 19999;
  write_json_map(document, {"a", "a.map", "a.lev", {}}, store);
  RunTally run;
  Done closed = close_json_document(document, run);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.failure().code, FailureCode::kOutputNotWritten);
  EXPECT_EQ(sink.taken.rfind("{\n  \"tallymap\": \"1.1\",", 0), 0u);
}

struct NumberCase {
  const char* title;
  std::int64_t value;
  int width;
  const char* text;
};

const NumberCase kNumberCases[] = {
    {"padded to four, as %4d", 7, 4, "   7"},
    {"a negative number padded", -16, 4, " -16"},
    {"wider than its field, never cut", -1024, 4, "-1024"},
    {"INT32_MIN", INT32_MIN, 4, "-2147483648"},
    {"no field", 1234567890123, 0, "1234567890123"},
    {"zero", 0, 0, "0"},
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.title; }
class PutNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PutNumberTest, WritesAsPrintfWould) {
  const NumberCase& c = GetParam();
  char out[32];
  char* end = put_number(out, c.value, c.width);
  EXPECT_EQ(std::string(out, end), c.text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, PutNumberTest, ::testing::ValuesIn(kNumberCases),
                         testing::title_name<::testing::TestParamInfo<NumberCase>>);

}  // namespace
}  // namespace tallymap
