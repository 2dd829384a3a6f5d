// Where a report goes, and how it gets there without ever losing a file.
//
// The report is written to a new temporary file beside the file it
// replaces, and renamed over it only once it is whole and on the disk. So a
// full disk, a read error, Ctrl-C, a kill or a power cut leaves the old
// report as it was, and two runs that write one report name leave one whole
// report. A report name that is a symbolic link is followed, and the link
// stays a link. A report name that is a device or a FIFO (/dev/null) is
// written in place, since renaming over it would replace the node.
#pragma once

#include <cstddef>
#include <string>

namespace tallymap {

struct ReportFile {
  int fd = -1;
  std::string target;     // the file the report replaces, links followed
  std::string temporary;  // the file being written; empty when in place
  int write_error = 0;    // the reason the first failed write gave
};

enum class ReportOpen {
  kOpened,
  kCannotCreate,  // the temporary file (or the device) cannot be opened
  kIsTheMap,      // the report name leads to the map file itself
};

// Opens the report for writing. `map_fd` is the open map, which the report
// must never replace. On failure `error` holds the system's reason.
ReportOpen open_report_file(const std::string& name, int map_fd, ReportFile& file, int& error);

// Syncs and closes the written report and puts it in place of the target.
// False, with the reason in `error`, when any of that fails; the temporary
// file is then removed and the target keeps what it held.
bool commit_report_file(ReportFile& file, int& error);

// Closes and removes the temporary file; the target keeps what it held.
void discard_report_file(ReportFile& file);

// The sink for the report stream: context points at the ReportFile.
bool write_report_file(void* context, const char* data, std::size_t size);

}  // namespace tallymap
