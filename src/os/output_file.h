// Where an output of the run goes (a report, the data output), and how it
// gets there without ever losing a file.
//
// The output is written to a new temporary file beside the file it
// replaces, and renamed over it only once it is whole and on the disk.
// Where the system can, the file has no name until it is on the disk. So a
// full disk, a read error, Ctrl-C, a kill or a power cut leaves the old
// file as it was, and two runs that write one name leave one whole file. A
// name that is a symbolic link is followed where the kernel would follow
// it for this user, and the link stays a link. A name that is a device, a
// FIFO or a pipe (/dev/null, /dev/stdout) is written in place, since
// renaming over it would replace the node. The replacement keeps the old
// file's owner, group and permission bits, or is not made.
//
// output_file.cpp holds the commit, which every system shares over the
// primitives below; output_file_posix.cpp and output_file_windows.cpp hold
// the opening and the primitives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/failure.h"
#include "os/files.h"

namespace tallymap {

enum class OutputMode {
  kReplaced,  // written to a temporary file, renamed over the target
  kInPlace,   // a device, a FIFO or a pipe, written where it stands
};

// An open output. Unless it was put in place, it removes its temporary
// file when it goes, so that no error path can leave one behind or forget
// to. It neither moves nor copies: an interruption finds its temporary
// file by the name it holds.
struct OutputFile {
  Descriptor fd;
  OutputMode mode = OutputMode::kReplaced;
  std::string target;     // the file the output replaces, links followed
  // kReplaced: the temporary file's name, until it is placed; empty while
  // the file has none (made unnamed, it is named once it is synced).
  std::string temporary;
  std::size_t written = 0;          // bytes written so far
  std::size_t written_back_to = 0;  // where the last write-back started
  // The file that now holds the output: the temporary file, which the
  // commit renames into place, or the device written in place.
  FileIdentity identity;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
};

// A file that an output must never replace nor write, and why not: the
// maps of the run, the reports it wrote, its data output.
struct KeptOff {
  FileIdentity file;
  std::string reason;
};

// Opens `file` for writing to `name`. A name that leads to one of the
// `kept_off` files fails with kOutputKeptOff and that file's reason.
Done open_output_file(const std::string& name, const std::vector<KeptOff>& kept_off, OutputFile& file);

// The sink of a buffered writer: context points at the OutputFile.
Done write_output_file(void* context, const char* data, std::size_t size);

// Syncs and closes the written output and puts it in place of the target.
// On a failure the temporary file is removed and the target keeps what it
// held.
Done commit_output_file(OutputFile& file);

// The commit in its two steps, for a run whose maps are handled on several
// threads: the sync and the close on the map's thread, and the replacing,
// once the run has checked the target.
Done sync_output_file(OutputFile& file);
Done place_output_file(OutputFile& file);

// What each system gives the shared commit.
namespace output_file_system {

// How many temporary files may be in flight at once, each removed by an
// interruption: the reports of the maps that a run's threads handle, and
// the run's own outputs (cli/run.cpp checks it against the job
// limit).
constexpr int kTemporarySlots = 48;

// Writes some of the bytes: how many.
Expected<std::size_t> write_some(int fd, const char* data, std::size_t size);
// Asks the kernel to start writing bytes [offset, offset + size) to the
// disk now, without waiting, so that the sync at the commit finds most of a
// big file already there. Where the system has no such call it does
// nothing, and the sync does all of it.
void start_write_back(int fd, std::size_t offset, std::size_t size);
// Flushes the file to the disk; an unnamed file then gets its temporary
// name.
Done sync_to_disk(OutputFile& file);
// Renames the temporary file over the target, at once.
Done replace(const std::string& temporary, const std::string& target);
// The temporary file is done with: removed when `remove`, and no longer
// one that an interruption must remove.
void release_temporary(const std::string& temporary, bool remove);

}  // namespace output_file_system
}  // namespace tallymap
