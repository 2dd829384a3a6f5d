// Where a report goes, and how it gets there without ever losing a file.
//
// The report is written to a new temporary file beside the file it
// replaces, and renamed over it only once it is whole and on the disk. So a
// full disk, a read error, Ctrl-C, a kill or a power cut leaves the old
// report as it was, and two runs that write one report name leave one whole
// report. A report name that is a symbolic link is followed where the
// kernel would follow it for this user, and the link stays a link. A report
// name that is a device, a FIFO or a pipe (/dev/null, /dev/stdout) is
// written in place, since renaming over it would replace the node. The
// replacement keeps the old report's owner, group and permission bits, or
// is not made.
//
// report_file.cpp holds the commit that every system shares;
// report_file_posix.cpp and report_file_windows.cpp hold the opening and
// the primitives below.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "os/files.h"

namespace tallymap {

// An open report. Unless it was committed, it closes and removes its
// temporary file when it goes, so that no error path can leave one behind
// or forget to.
struct ReportFile {
  int fd = -1;
  std::string target;     // the file the report replaces, links followed
  std::string temporary;  // the file being written; empty when in place
  int write_error = 0;    // the reason the first failed write gave
  std::size_t written = 0;          // bytes written so far
  std::size_t written_back_to = 0;  // where the last write-back started
  // Once opened, the file that now holds the report (the temporary file,
  // which the commit renames into place, or the device written in place);
  // after kKeptOff, the file that the name leads to.
  FileIdentity identity;

  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();
};

enum class ReportOpen {
  kOpened,
  kCannotCreate,  // the temporary file (or the device) cannot be opened
  kKeptOff,       // the report name leads to a file it must not replace
  kChanged,       // what the name leads to changed while it was opened
};

// Opens the report for writing. The files of `keep_off` (the maps) are
// never replaced nor written: a name that leads to one of them gives
// kKeptOff, with that file in `file.identity`. On other failures `error`
// holds the system's reason.
ReportOpen open_report_file(const std::string& name, const std::vector<FileIdentity>& keep_off, ReportFile& file,
                            int& error);

// Syncs and closes the written report and puts it in place of the target.
// False, with the reason in `error`, when any of that fails; the temporary
// file is then removed and the target keeps what it held.
bool commit_report_file(ReportFile& file, int& error);

// The commit in its two steps, for a run whose maps are handled on several
// threads: the sync and the close on the map's thread, and the replacing,
// in the order of the maps, once the run has checked the target.
bool sync_report_file(ReportFile& file, int& error);
bool place_report_file(ReportFile& file, int& error);

// The sink for the report stream: context points at the ReportFile.
bool write_report_file(void* context, const char* data, std::size_t size);

// What each system gives the shared commit.
namespace report_file_system {

// How many temporary files may be in flight at once, each removed by an
// interruption: the reports of the maps that a run's threads handle, and
// the data output.
constexpr int kTemporarySlots = 40;

// Writes some of the bytes: how many, or -1 with the reason in errno.
long write_some(int fd, const char* data, std::size_t size);
// Asks the kernel to start writing bytes [offset, offset + size) to the
// disk now, without waiting, so that the sync at the commit finds most of a
// big report already there. Where the system has no such call it does
// nothing, and the sync does all of it.
void start_write_back(int fd, std::size_t offset, std::size_t size);
// Flushes the file to the disk; false with the reason in errno.
bool sync_to_disk(int fd);
// Renames the temporary file over the target, at once.
bool replace(const std::string& temporary, const std::string& target, int& error);
// The temporary file is done with: removed when `remove`, and no longer
// one that an interruption must remove.
void release_temporary(const std::string& temporary, bool remove);

}  // namespace report_file_system
}  // namespace tallymap
