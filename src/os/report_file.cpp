#include "os/report_file.h"

#include <algorithm>
#include <cerrno>

#include "os/files.h"

namespace tallymap {

namespace system = report_file_system;

namespace {
// How much a report gets written before its write-back is started: big
// enough that the calls cost nothing beside the writes.
constexpr std::size_t kWriteBackBytes = std::size_t{1} << 20;
}  // namespace

ReportFile::~ReportFile() {
  close_file(fd);
  if (!temporary.empty()) system::release_temporary(temporary, true);
}

bool write_report_file(void* context, const char* data, std::size_t size) {
  auto* file = static_cast<ReportFile*>(context);
  while (size > 0) {
    long n = system::write_some(file->fd, data, size);
    if (n <= 0) {
      if (file->write_error == 0) file->write_error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    file->written += static_cast<std::size_t>(n);
  }
  // Only a file that the commit syncs: a device written in place has
  // nothing to write back.
  if (!file->temporary.empty() && file->written - file->written_back_to >= kWriteBackBytes) {
    system::start_write_back(file->fd, file->written_back_to, file->written - file->written_back_to);
    file->written_back_to = file->written;
  }
  return true;
}

bool sync_report_file(ReportFile& file, int& error) {
  bool ok = file.temporary.empty() || system::sync_to_disk(file.fd);
  if (!ok) error = errno;
  // In place: a device has nothing to sync, and its close tells the rest.
  if (!close_file(file.fd) && ok) {
    ok = false;
    error = errno;
  }
  file.fd = -1;
  return ok;
}

bool place_report_file(ReportFile& file, int& error) {
  if (file.temporary.empty()) return true;
  bool ok = system::replace(file.temporary, file.target, error);
  system::release_temporary(file.temporary, !ok);
  file.temporary.clear();
  return ok;
}

bool commit_report_file(ReportFile& file, int& error) {
  return sync_report_file(file, error) && place_report_file(file, error);
}

}  // namespace tallymap
