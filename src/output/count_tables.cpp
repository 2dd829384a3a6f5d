/*
 * Prints the counts of a tally store as framed tables, in two pairs set side by side. A pair goes
 * out one text line at a time, the left table's part and then the right's, so neither table can be
 * printed alone. The frames and the rows are built separately and line up only while they agree on
 * the cell width.
 */
#include "output/report_internal.h"

#include <string>

namespace tallymap {
namespace {

// Equals what write_row puts between two lines: a space, three digits and a space.
constexpr int kCellRule = 5;  // horizontal lines per cell

// "┌─────┬─────┬─────┬─────┐" or its bottom twin: the frame of four cells.
std::string border(char left, char junction, char right) {
  std::string line(1, left);
  for (int cell = 0; cell < kReportColumnCount; ++cell) {
    if (cell > 0) line += junction;
    line.append(kCellRule, kBoxHorizontal);
  }
  return line + right;
}

// The label right-aligned, two spaces and the line, then the four cells:
// " %3d │" for a count above 0, five spaces and the line for any other.
void write_row(ReportStream& report, const char* indent, const char* label, const TallyRow& row) {
  report_printf(report, "%s%*s  %c", indent, kLabelChars, label, kBoxVertical);
  for (std::int32_t count : row.counts) {
    if (count > 0) {
      // The 3 is a least width, not a limit: 1000 pushes the rest of its row one character to the
      // right.
      report_printf(report, " %3d %c", count, kBoxVertical);
    } else {
      report_printf(report, "     %c", kBoxVertical);
    }
  }
}

}  // namespace

void write_table_pair(ReportStream& report, ConstTallyTable first, ConstTallyTable second) {
  // The loop below runs over the left rows, so the longer table must go left for no row to be
  // lost; on a tie, first stays left.
  const ConstTallyTable& left = first.row_count >= second.row_count ? first : second;
  const ConstTallyTable& right = first.row_count >= second.row_count ? second : first;
  const std::string top = border(kBoxTopLeft, kBoxTopJunction, kBoxTopRight);
  const std::string bottom = border(kBoxBottomLeft, kBoxBottomJunction, kBoxBottomRight);
  report_printf(report, "              EASY   MED  HARD   DM                   EASY   MED  HARD   DM\n");
  // The fixed spaces stand for the label column that write_row sizes by kLabelChars, so the two
  // must change together.
  report_printf(report, "             %s               %s\n", top.c_str(), top.c_str());
  for (int i = 0; i < left.row_count; ++i) {
    write_row(report, "", left.labels[i], left.rows[i]);
    if (i < right.row_count) {
      write_row(report, "  ", right.labels[i], right.rows[i]);
    } else if (i == right.row_count) {
      // With 10 rows left and 6 right, the right frame closes at i = 6, beside the seventh left
      // row.
      report_printf(report, "               %s", bottom.c_str());
    }
    report_printf(report, "\n");
    if (i == left.row_count - 1) report_printf(report, "             %s\n", bottom.c_str());
  }
  report_printf(report, "\n");
}

void write_count_tables(ReportStream& report, const TallyStore& store) {
  report_printf(report, "\n");
  write_table_pair(report, tally_table(store.report, kMonster), tally_table(store.report, kItem));
  write_table_pair(report, tally_table(store.report, kWeapon), tally_table(store.report, kArtifact));
}

}  // namespace tallymap
