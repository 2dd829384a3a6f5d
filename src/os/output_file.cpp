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
    Expected<std::size_t> n = system::write_some(file->fd.get(), data, size);
    if (!n) return n.failure();
    if (*n == 0) return Failure(FailureCode::kOutputNotWritten, EIO);
    data += *n;
    size -= *n;
    file->written += *n;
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
  Done synced = file.mode == OutputMode::kReplaced ? system::sync_to_disk(file) : Done();
  Done closed = close_now(file.fd, FailureCode::kOutputNotWritten);
  return synced ? closed : synced;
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
