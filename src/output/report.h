// The statistics report: header, count tables, spawn and secret summary.
// Every byte goes through the report stream (report/report_stream.h).
#pragma once

#include <ctime>
#include <string>

#include "output/report_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

// Heads the console messages and the report.
constexpr char kBanner[] = "MARVOLAN'S STATISTICS";

// The banner, the map file name, the date (its day of the month, month,
// year and day of the week) and the world values.
void write_report_header(ReportStream& report, const std::string& map_shown,
                         const WorldInfo& world, const std::tm& date);

// The count tables, then the deathmatch, coop and secret summary and the
// closing form feed.
// A long spawn list is formatted on up to `jobs` threads, in pieces that
// go out in order.
void write_report_body(ReportStream& report, const TallyStore& store, int jobs = 1);

}  // namespace tallymap
