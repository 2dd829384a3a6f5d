/*
 * Prints the count tables in pairs, two side by side. The report is a forward-only stream, so both
 * tables advance together: each output line takes a row or border of the left table, then whatever
 * the right one has at that height. Columns line up only because the indents, labels and cells
 * have matching widths.
 */
#include "report/report.h"

namespace tallymap {
namespace {

// A cell is a space, three digits and a space, so this must change together with write_cell.
constexpr int kCellRule = 5;  // horizontal lines per cell

// "             ┌─────┬─────┬─────┬─────┐" and its bottom twin: `indent`
// spaces, then the frame of four cells.
void write_border(ReportStream& report, const char* indent, char left, char junction, char right) {
  report_literal(report, indent);
  report_byte(report, left);
  for (int cell = 0; cell < kPlayModeCount; ++cell) {
    // Junctions stand only between cells: four cells of 5 with 3 junctions and 2 corners make 25
    // characters.
    if (cell > 0) report_byte(report, junction);
    for (int i = 0; i < kCellRule; ++i) report_byte(report, kBoxHorizontal);
  }
  report_byte(report, right);
}

void write_top_border(ReportStream& report, const char* indent) {
  write_border(report, indent, kBoxTopLeft, kBoxTopJunction, kBoxTopRight);
}
void write_bottom_border(ReportStream& report, const char* indent) {
  write_border(report, indent, kBoxBottomLeft, kBoxBottomJunction, kBoxBottomRight);
}

// " %3d │", or five spaces and the line for a count that is not above 0.
void write_cell(ReportStream& report, std::int32_t count) {
  if (count > 0) {
    report_literal(report, " ");
    report_number(report, count, 3);
    report_literal(report, " ");
  } else {
    report_literal(report, "     ");
  }
  // Each cell closes with its own right line, so write_row draws only the leftmost one.
  report_byte(report, kBoxVertical);
}

// The label, two spaces and the line, then the four cells.
void write_row(ReportStream& report, const char* indent, const TallyRow& row) {
  report_literal(report, indent);
  report_text(report, row.label);
  report_literal(report, "  ");
  report_byte(report, kBoxVertical);
  for (int mode = 0; mode < kPlayModeCount; ++mode) write_cell(report, row.counts[mode]);
}

}  // namespace

void write_table_pair(ReportStream& report, ConstTallyTable first, ConstTallyTable second) {
  // On equal row counts the first table stays on the left. The loop below runs over the left
  // table's rows, so it must be the longer one.
  const ConstTallyTable& left = first.row_count >= second.row_count ? first : second;
  const ConstTallyTable& right = first.row_count >= second.row_count ? second : first;
  report_literal(report, "              EASY   MED  HARD   DM   ");
  report_literal(report, "                EASY   MED  HARD   DM\n");
  write_top_border(report, "             ");
  // 15 spaces are the 2 that separate the tables plus the 13 that label and gap take up in a row.
  write_top_border(report, "               ");
  report_literal(report, "\n");
  for (int i = 0; i < left.row_count; ++i) {
    write_row(report, "", left.rows[i]);
    // With 5 rows on the left and 3 on the right, i = 3 puts the right table's bottom border
    // beside the left's fourth row, and i = 4 writes a left row alone.
    if (i < right.row_count) {
      write_row(report, "  ", right.rows[i]);
    } else if (i == right.row_count) {
      write_bottom_border(report, "               ");
    }
    report_literal(report, "\n");
    // The left bottom border needs a line of its own, after the last row's line break.
    if (i == left.row_count - 1) {
      write_bottom_border(report, "             ");
      report_literal(report, "\n");
    }
  }
  report_literal(report, "\n");
}

void write_count_tables(ReportStream& report, const TallyStore& store) {
  report_literal(report, "\n");
  write_table_pair(report, tally_table(store, kMonster), tally_table(store, kItem));
  write_table_pair(report, tally_table(store, kWeapon), tally_table(store, kArtifact));
}

}  // namespace tallymap
