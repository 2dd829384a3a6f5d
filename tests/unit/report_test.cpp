// The report's layout, on tally stores filled in the test.
#include "output/report.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <ctime>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "output/report_internal.h"

namespace tallymap {
namespace {

// A date in the calendar's fields: day of the month, month 1 to 12, year,
// day of the week 0 to 6 from Sunday.
std::tm date_of(int day, int month, int year, int day_of_week) {
  // Value-initialised, so the fields not set here are zero. The fields keep std::tm's own offsets,
  // months from 0 and years from 1900, and nothing normalises them: month 13 becomes tm_mon 12 and
  // month 0 becomes -1, which is how the header cases get a date with no month name.
  std::tm date{};
  date.tm_mday = day;
  date.tm_mon = month - 1;
  date.tm_year = year - 1900;
  date.tm_wday = day_of_week;
  return date;
}

// Initialised at run time and copied into kHeaderCases, so it has to stay above that table:
// objects in one source file are initialised in the order of their definitions.
const std::tm kTuesday3Nov1998 = date_of(3, 11, 1998, 2);

// Hands back a reference into the store, so a test can write a count in place. The index into
// counts is the play mode: 0 EASY, 1 MED, 2 HARD, 3 DM.
TallyRow& row(TallyStore& store, Category category, int r) { return tally_table(store.report, category).rows[r]; }

// The stream writes into `out` through the pointer given at opening, and it buffers, so the flush
// has to come before `out` is returned or the end of the text could be missing.
std::string render_body(const TallyStore& store) {
  std::string out;
  ReportStream report;
  open_report_stream(report, write_string_sink, &out);
  write_report_body(report, store);
  EXPECT_TRUE(flush_report_stream(report));
  return out;
}

// The map name is fixed here and has to agree with the "Map File" line in kTop.
std::string render_header(const WorldInfo& world, const std::tm& date) {
  std::string out;
  ReportStream report;
  open_report_stream(report, write_string_sink, &out);
  write_report_header(report, "TOWER.MAP", world, date);
  EXPECT_TRUE(flush_report_stream(report));
  return out;
}

// Splits at CR LF; every line break of a report must be CR LF.
std::vector<std::string> lines_of(const std::string& text) {
  // Each LF ends a line, and the CR before it is left out of the piece: "a\r\nb" gives "a" and
  // "b".
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
      lines.push_back(text.substr(start, i - 1 - start));
      start = i + 1;
    }
  }
  // What follows the last LF is kept as a line too, even when empty. In a report body that is the
  // form feed after the secrets.
  lines.push_back(text.substr(start));
  return lines;
}

// 1-based character position of `what` in `line`.
std::size_t at(const std::string& line, std::size_t position, std::size_t length) {
  // Gives the index from 0, or npos when the whole span doesn't fit. The test for position >= 1
  // comes first, since position - 1 would wrap around at 0. Position 74 with length 3 in a
  // 78-character line gives 73.
  return position >= 1 && position - 1 + length <= line.size() ? position - 1 : std::string::npos;
}
// A line that ends too early gives "<short>", so the comparison fails with a readable message
// where substr could throw.
std::string cut(const std::string& line, std::size_t position, std::size_t length) {
  std::size_t i = at(line, position, length);
  return i == std::string::npos ? std::string("<short>") : line.substr(i, length);
}

TallyStore empty_store() { return TallyStore{}; }

// Each block sets two tables side by side, the right one 40 characters after the left. A table is
// an 11-character label, two spaces, a bar at position 14 and four cells of five characters, each
// with a bar after it, so the bars stand at 14, 20, 26, 32 and 38. The counts set here differ, so
// a swapped row or column shows up.
TEST(CountTables, BlocksHaveTheirLinesAndEveryCharacterItsPlace) {
  TallyStore store = empty_store();
  row(store, kMonster, kFish).counts[0] = 1;
  row(store, kMonster, kFish).counts[3] = 999;
  row(store, kItem, kShells).counts[1] = 42;
  row(store, kItem, kArmorInv).counts[3] = 7;
  row(store, kWeapon, kRivetgun).counts[2] = 5;
  std::vector<std::string> lines = lines_of(render_body(store));
  // An empty line, the 19-line block, the 13-line block, then the summary.
  ASSERT_GE(lines.size(), 1u + 19 + 13);
  EXPECT_EQ(lines[0], "");
  const std::size_t first = 1, second = 1 + 19;
  for (std::size_t block : {first, second}) {
    const std::string& heading = lines[block];
    // The right-hand DM stands at positions 74 and 75, and no spaces follow it.
    EXPECT_EQ(heading.size(), 75u);
    for (std::size_t offset : {0u, 40u}) {
      EXPECT_EQ(cut(heading, 15 + offset, 4), "EASY");
      EXPECT_EQ(cut(heading, 22 + offset, 3), "MED");
      EXPECT_EQ(cut(heading, 27 + offset, 4), "HARD");
      EXPECT_EQ(cut(heading, 34 + offset, 2), "DM");
    }
    const std::string& top = lines[block + 1];
    // The right table's last bar is at 38 + 40 = 78.
    EXPECT_EQ(top.size(), 78u);
    for (std::size_t offset : {0u, 40u}) {
      // These are indexes from 0, so 13 is position 14, right above the first bar of the rows.
      EXPECT_EQ(top[13 + offset], kBoxTopLeft);
      EXPECT_EQ(top[19 + offset], kBoxTopJunction);
      EXPECT_EQ(top[37 + offset], kBoxTopRight);
      EXPECT_EQ(cut(top, 15 + offset, 5), std::string(5, kBoxHorizontal));
    }
  }
  // Monster row 0 beside item row 0.
  const std::string& fish = lines[first + 2];
  EXPECT_EQ(fish.size(), 78u);
  EXPECT_EQ(cut(fish, 1, 11), "       FISH");
  EXPECT_EQ(cut(fish, 41, 11), "     SHELLS");
  for (std::size_t bar : {14u, 20u, 26u, 32u, 38u, 54u, 60u, 66u, 72u, 78u}) {
    EXPECT_EQ(fish[bar - 1], kBoxVertical) << bar;
  }
  // A count takes at least three places, with a space on either side.
  EXPECT_EQ(cut(fish, 15, 5), "   1 ");  // a 1 in the last digit place
  EXPECT_EQ(cut(fish, 21, 5), "     ");  // zero: blank
  EXPECT_EQ(cut(fish, 34, 3), "999");
  EXPECT_EQ(cut(fish, 61, 5), "  42 ");
  // Item row 13 is the last beside a monster; row 14 carries its border.
  EXPECT_EQ(cut(lines[first + 15], 74, 3), "  7");
  // There are 14 item rows, 0 to 13, and 15 monster rows. Row r stands at first + 2 + r, so the
  // last monster, row 14, shares its line with the right table's bottom border.
  const std::string& shambler = lines[first + 16];
  EXPECT_EQ(cut(shambler, 1, 11), "   SHAMBLER");
  EXPECT_EQ(shambler.size(), 78u);
  EXPECT_EQ(shambler[53], kBoxBottomLeft);
  EXPECT_EQ(shambler[59], kBoxBottomJunction);
  EXPECT_EQ(shambler[77], kBoxBottomRight);
  // Only the left table is left here, and the line stops at its last bar, position 38, without
  // padding. Heading, top border, 15 rows, bottom border and the empty line make the 19.
  const std::string& left_bottom = lines[first + 17];
  EXPECT_EQ(left_bottom.size(), 38u);
  EXPECT_EQ(left_bottom[13], kBoxBottomLeft);
  EXPECT_EQ(left_bottom[37], kBoxBottomRight);
  EXPECT_EQ(lines[first + 18], "");
  // Weapons left, artifacts right; weapon row 8 ends after its own table.
  EXPECT_EQ(cut(lines[second + 2], 1, 11), "   SUP SHOT");
  EXPECT_EQ(cut(lines[second + 2], 41, 11), "MIRROR WARD");
  EXPECT_EQ(lines[second + 9][53], kBoxBottomLeft);  // weapon row 7
  // Nine weapon rows face seven artifact rows. The right border is beside weapon row 7, so row 8
  // has nothing to its right and ends at position 38.
  const std::string& rivetgun = lines[second + 10];
  EXPECT_EQ(rivetgun.size(), 38u);
  EXPECT_EQ(cut(rivetgun, 1, 11), "   RIVETGUN");
  // The HARD cell covers positions 27 to 31, and its three digit places are 28 to 30.
  EXPECT_EQ(cut(rivetgun, 28, 3), "  5");
  EXPECT_EQ(lines[second + 11].size(), 38u);
  EXPECT_EQ(lines[second + 12], "");
}

TEST(CountTables, ZeroStoreHasBlankCellsAndAllLabels) {
  std::vector<std::string> lines = lines_of(render_body(empty_store()));
  // The bar is spelled as its byte here, not as kBoxVertical, so a change of that constant's value
  // fails this test.
  const char* blank_row_tail = "  \xB3     \xB3     \xB3     \xB3     \xB3";
  EXPECT_EQ(lines[3], std::string("       FISH") + blank_row_tail + "       SHELLS" + blank_row_tail);
  EXPECT_EQ(lines[1 + 19 + 8], std::string(" SCATTERGUN") + blank_row_tail + "         BELL" + blank_row_tail);
}

// The cell has three digit places between two spaces, so 1000 makes it six characters wide and
// 12345 seven. Nothing is cut to keep the columns straight: the bars after DOG's MED cell and the
// whole item table move right by one.
TEST(CountTables, ThousandWidensItsCellAndShiftsTheRest) {
  TallyStore store = empty_store();
  row(store, kMonster, kDog).counts[1] = 1000;
  row(store, kMonster, kDog).counts[2] = -5;  // not above zero: blank
  row(store, kItem, kBigShells).counts[0] = 12345;
  std::string dog = lines_of(render_body(store))[4];
  EXPECT_EQ(dog,
            std::string("        DOG  \xB3     \xB3 1000 \xB3     \xB3     \xB3") +
                "   BIG SHELLS  \xB3 12345 \xB3     \xB3     \xB3     \xB3");
}

// One summary to write: the numbers to put into the store and the exact text expected for them.
struct SummaryCase {
  const char* title;
  int deathmatch;  // points recorded, each at (i, -i, 10 * i)
  int coop;
  std::int32_t secrets;
  std::string summary;  // everything after the count tables
};

// Builds the expected text by hand, without the report's own formatting. For 4 it gives "   (
// 4,   -4,   40 )".
std::string spawn(int i) {
  // Pads on the left to four characters. The size test keeps the unsigned subtraction from
  // wrapping when a number is longer than that.
  auto four = [](int v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
  };
  return "   ( " + four(i) + ", " + four(-i) + ", " + four(10 * i) + " )";
}

// Three points go on a line, so CR LF follows each third one. Four points give one break after the
// third, and the fourth is left without one.
std::string spawn_lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += spawn(i) + ((i + 1) % 3 == 0 ? "\r\n" : "");
  return out;
}

// The cases stand around the limits: a spawn heading appears from two points on, so 0 and 1 leave
// only the secrets. With three deathmatch points the row's own CR LF comes before the list's
// closing CR LF pair, hence three breaks in a row.
const SummaryCase kSummaryCases[] = {
    {"nothing", 0, 0, 0, "          Secrets: 0\r\n\f"},
    {"one of each is no list", 1, 1, 1, "          Secrets: 1\r\n\f"},
    {"two deathmatch", 2, 0, 3,
     "Deathmatch spawns: 2\r\n\r\n" + spawn(0) + spawn(1) + "\r\n\r\n          Secrets: 3\r\n\f"},
    {"three deathmatch", 3, 2, 0,
     "Deathmatch spawns: 3\r\n\r\n" + spawn(0) + spawn(1) + spawn(2) +
         "\r\n\r\n\r\n      Coop spawns: 2\r\n\r\n          Secrets: 0\r\n\f"},
    {"four deathmatch", 4, 0, 0,
     "Deathmatch spawns: 4\r\n\r\n" + spawn_lines(4) + "\r\n\r\n          Secrets: 0\r\n\f"},
    {"a hundred and one", 101, 7, 12,
     "Deathmatch spawns: 101\r\n\r\n" + spawn_lines(101) +
         "\r\n\r\n      Coop spawns: 7\r\n\r\n          Secrets: 12\r\n\f"},
};

// GoogleTest finds this by the argument's type and names a failing case by its title instead of
// dumping its bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.title; }
class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, ListsEveryPoint) {
  const SummaryCase& c = GetParam();
  TallyStore store = empty_store();
  // The tables of an empty store serve as the expected beginning. They can be reused because the
  // test changes no count, and cutting at the last "Secrets" line leaves just the tables.
  std::string tables = render_body(store);
  tables.resize(tables.rfind("          Secrets"));
  for (int i = 0; i < c.deathmatch; ++i) store.report.deathmatch.push_back(Origin{i, -i, 10 * i});
  // This is an index, not a count: no points give -1, one gives 0.
  store.report.last_deathmatch_index = c.deathmatch - 1;
  store.report.coop_count = c.coop;
  store.report.secret_count = c.secrets;
  EXPECT_EQ(render_body(store), tables + c.summary);
}
INSTANTIATE_TEST_SUITE_P(Summary, SummaryTest, ::testing::ValuesIn(kSummaryCases),
                         testing::title_name<::testing::TestParamInfo<SummaryCase>>);

TEST(Summary, WideCoordinatesAreWrittenInFull) {
  TallyStore store = empty_store();
  store.report.deathmatch.resize(2);
  // Four characters are a minimum width, not a limit, so longer numbers push the rest of the line
  // to the right.
  store.report.deathmatch.set(0, Origin{-1024, 10000, 5});
  // Written as a subtraction because 2147483648 doesn't fit an int, so the negative literal would
  // not be one either.
  store.report.deathmatch.set(1, Origin{-2147483647 - 1, 0, 0});
  store.report.last_deathmatch_index = 1;
  std::string body = render_body(store);
  EXPECT_NE(body.find("\r\n   ( -1024, 10000,    5 )   ( -2147483648,    0,    0 )\r\n\r\n"),
            std::string::npos);
}

TEST(Summary, ColonsStandAtPosition18) {
  TallyStore store = empty_store();
  store.report.last_deathmatch_index = 1;
  // Two is the smallest coop count that brings out the heading.
  store.report.coop_count = 2;
  for (const std::string& line : lines_of(render_body(store))) {
    // "spawns:" finds both spawn headings; index 17 is position 18.
    if (line.find("spawns:") != std::string::npos || line.find("Secrets:") != std::string::npos) {
      EXPECT_EQ(line.find(':'), 17u) << line;
    }
  }
}

struct HeaderCase {
  const char* title;
  WorldInfo world;
  std::tm date;
  std::string expected;
};

// Each copy is bounded by sizeof the member and ends in a NUL, so a longer value would be cut.
// Going through "%s" keeps a percent sign in a value as it is.
WorldInfo world(const char* message, const char* wad, const char* worldtype, const char* sounds) {
  WorldInfo w;
  std::snprintf(w.message, sizeof w.message, "%s", message);
  std::snprintf(w.wad, sizeof w.wad, "%s", wad);
  std::snprintf(w.worldtype, sizeof w.worldtype, "%s", worldtype);
  std::snprintf(w.sounds, sizeof w.sounds, "%s", sounds);
  return w;
}

// Used while kHeaderCases is being initialised, so it must be defined before that table.
const std::string kTop = "            MARVOLAN'S STATISTICS\r\n\r\n  Map File: TOWER.MAP\r\n";

// An empty world value drops its whole line, and the closing empty line comes with Sounds, so a
// header without sounds ends right after its last value. A weekday or month out of range drops its
// name but keeps the rest. The year is padded to four places: 99 gives "31,   99."
const HeaderCase kHeaderCases[] = {
    {"no world value", world("", "", "", ""), kTuesday3Nov1998,
     kTop + "   Printed: Tuesday, November 3, 1998.\r\n\r\n"},
    {"all world values", world("The Tower", "gfx/base.wad", "1", "4"), kTuesday3Nov1998,
     kTop + "   Printed: Tuesday, November 3, 1998.\r\n\r\n   Message: The Tower\r\n"
            "       Wad: gfx/base.wad\r\nWorld Type: 1\r\n    Sounds: 4\r\n\r\n"},
    {"some world values", world("", "q.wad", "2", ""), date_of(23, 12, 2026, 3),
     kTop + "   Printed: Wednesday, December 23, 2026.\r\n\r\n       Wad: q.wad\r\nWorld Type: 2\r\n"},
    {"sounds alone", world("", "", "", "6"), date_of(1, 1, 2000, 6),
     kTop + "   Printed: Saturday, January 1, 2000.\r\n\r\n    Sounds: 6\r\n\r\n"},
    {"day of week out of range", world("", "", "", ""), date_of(3, 11, 1998, 7),
     kTop + "   Printed: November 3, 1998.\r\n\r\n"},
    {"month out of range", world("", "", "", ""), date_of(3, 13, 1998, 2),
     kTop + "   Printed: Tuesday, 3, 1998.\r\n\r\n"},
    {"both out of range, short year", world("", "", "", ""), date_of(31, 0, 99, -1),
     kTop + "   Printed: 31,   99.\r\n\r\n"},
    {"map bytes go out as they are", world("Caf\x82 \xB3 \r", "", "", ""), kTuesday3Nov1998,
     kTop + "   Printed: Tuesday, November 3, 1998.\r\n\r\n   Message: Caf\x82 \xB3 \r\r\n"},
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.title; }
class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, WritesTheHeader) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(render_header(c.world, c.date), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Header, HeaderTest, ::testing::ValuesIn(kHeaderCases),
                         testing::title_name<::testing::TestParamInfo<HeaderCase>>);

TEST(ReportStream, TextFromTheMapGoesOutByteForByte) {
  // A name longer than any format buffer, and bytes that a format would
  // take for its own: "%", a lone LF, CP437 bytes.
  std::string name = std::string(600, 'N') + "%d%s\n\xB3.MAP";
  std::string out;
  ReportStream report;
  open_report_stream(report, write_string_sink, &out);
  write_report_header(report, name, WorldInfo{}, date_of(3, 11, 1998, 2));
  ASSERT_TRUE(flush_report_stream(report));
  // The name's lone LF goes out without a CR, which lines_of would report as an error, so the text
  // is compared whole.
  EXPECT_EQ(out, "            MARVOLAN'S STATISTICS\r\n\r\n  Map File: " + name +
                     "\r\n   Printed: Tuesday, November 3, 1998.\r\n\r\n");
}

TEST(ReportStream, AFormatTooLongStopsTheProgram) {
  // Cutting it would give a report that looks whole.
  ReportStream report;
  std::string out;
  open_report_stream(report, write_string_sink, &out);
  // The limit is on the format alone; this value is four times as long and must pass.
  report_printf(report, "%s", std::string(4 * kReportFormatBytes, 'x').c_str());  // a long value is fine
  std::string format = std::string(kReportFormatBytes, 'x') + "%d";
  // The death test runs the call in a child process and matches the pattern against what it writes
  // to stderr, so this process goes on.
  EXPECT_DEATH(report_printf(report, format.c_str(), 1), "report format longer than");
}

TEST(ReportStream, AFailedWriteIsRemembered) {
  struct Refusing {
    // A static member of a local struct can be passed as a plain function pointer. It ignores the
    // sink pointer, which is why nullptr will do at opening.
    static Done write(void*, const char*, std::size_t) { return Failure(FailureCode::kOutputNotWritten, ENOSPC); }
  };
  ReportStream report;
  open_report_stream(report, Refusing::write, nullptr);
  // Ten characters more than the buffer holds, so the sink is called and refuses while text is
  // still being written. No result is looked at here, so the stream has to keep the failure until
  // the flush.
  for (std::size_t i = 0; i < kWriterBufferBytes + 10; ++i) report_printf(report, "x");
  report_printf(report, "\n");
  Done flushed = flush_report_stream(report);
  ASSERT_FALSE(flushed);
  EXPECT_EQ(flushed.failure().error, ENOSPC) << "the first failure is the one given back";
}

}  // namespace
}  // namespace tallymap
