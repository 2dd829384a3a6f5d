// What only the tests need of the report: its bytes and its parts.
#pragma once

#include <cstddef>

#include "output/report.h"

namespace tallymap {

// CP437 box-drawing bytes of the count tables.
constexpr char kBoxTopLeft = '\xDA';
constexpr char kBoxHorizontal = '\xC4';
constexpr char kBoxTopJunction = '\xC2';
constexpr char kBoxTopRight = '\xBF';
constexpr char kBoxVertical = '\xB3';
constexpr char kBoxBottomLeft = '\xC0';
constexpr char kBoxBottomJunction = '\xC1';
constexpr char kBoxBottomRight = '\xD9';

constexpr char kFormFeed = '\f';  // the report's last byte, for the printer

// The two blocks of side-by-side count tables.
void write_count_tables(ReportStream& report, const TallyStore& store);

// One block: the longer table on the left, whichever is passed first.
void write_table_pair(ReportStream& report, ConstTallyTable first, ConstTallyTable second);

}  // namespace tallymap
