#include "os/output_file.h"

#include <cerrno>

namespace tallymap {

namespace system = output_file_system;

namespace {
// How much an output gets written before its write-back is started: big
// enough that the calls cost nothing beside the writes.
constexpr std::size_t kWriteBackBytes = std::size_t{1} << 20;
}  // namespace

OutputFile::~OutputFile() {
  fd = Descriptor{};
  if (!temporary.empty()) system::release_temporary(temporary, true);
}

Done write_output_file(void* context, const char* data, std::size_t size) {
  auto* file = static_cast<OutputFile*>(context);
  while (size > 0) {
    long n = system::write_some(file->fd.get(), data, size);
    if (n <= 0) return Failure(FailureCode::kOutputNotWritten, n < 0 ? errno : EIO);
    data += n;
    size -= static_cast<std::size_t>(n);
    file->written += static_cast<std::size_t>(n);
  }
  // Only a file that the commit syncs: a device written in place has
  // nothing to write back.
  if (file->mode == OutputMode::kReplaced && file->written - file->written_back_to >= kWriteBackBytes) {
    system::start_write_back(file->fd.get(), file->written_back_to, file->written - file->written_back_to);
    file->written_back_to = file->written;
  }
  return {};
}

Done sync_output_file(OutputFile& file) {
  // In place: a device has nothing to sync, and its close tells the rest.
  Done synced;
  if (file.mode == OutputMode::kReplaced && !system::sync_to_disk(file.fd.get())) {
    synced = Failure(FailureCode::kOutputNotWritten, errno);
  }
  if (!file.fd.close_now() && synced) synced = Failure(FailureCode::kOutputNotWritten, errno);
  return synced;
}

Done place_output_file(OutputFile& file) {
  if (file.mode == OutputMode::kInPlace) return {};
  Done replaced = system::replace(file.temporary, file.target);
  system::release_temporary(file.temporary, !replaced);
  file.temporary.clear();
  return replaced;
}

Done commit_output_file(OutputFile& file) {
  Done synced = sync_output_file(file);
  if (!synced) return synced;
  return place_output_file(file);
}

}  // namespace tallymap
