// The statistics report: header, count tables, spawn and secret summary.
// Every byte goes through the report stream (platform/report_stream.h).
#pragma once

#include <string>

#include "platform/calendar.h"
#include "platform/report_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

// Heads the console messages and the report.
constexpr char kBanner[] = "MARVOLAN'S STATISTICS";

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

// The banner, the map file name, the date and the world values.
void write_report_header(ReportStream& report, const std::string& map_file_name,
                         const WorldInfo& world, const CalendarDate& date);

// The count tables, then the deathmatch, coop and secret summary and the
// closing form feed.
void write_report_body(ReportStream& report, const TallyStore& store);

// The two blocks of side-by-side count tables.
void write_count_tables(ReportStream& report, const TallyStore& store);

// One block: the longer table on the left, whichever is passed first.
void write_table_pair(ReportStream& report, ConstTallyTable first, ConstTallyTable second);

}  // namespace tallymap
