// The one buffered writer under every output that is written as a stream
// (the report, the data output): bytes gathered in a buffer and handed to
// a sink in large writes. The first write that fails is kept, the bytes
// after it are dropped, and flush_writer gives the failure back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/failure.h"

namespace tallymap {

constexpr std::size_t kWriterBufferBytes = 64 * 1024;

// Where the bytes go: all `size` of them, or the failure.
using WriteFn = Done (*)(void* context, const char* data, std::size_t size);

struct BufferedWriter {
  WriteFn write = nullptr;
  void* context = nullptr;
  std::size_t used = 0;
  Failure failure;  // the first write that failed
  char buffer[kWriterBufferBytes];
};

void open_writer(BufferedWriter& writer, WriteFn write, void* context);

// Bytes as they stand; any number of them.
void put_bytes(BufferedWriter& writer, const char* data, std::size_t size);

// Room for `size` more bytes (at most kWriterBufferBytes) at the end of the
// buffer, for text formatted in place; writer_advance then takes the bytes
// written there.
char* writer_room(BufferedWriter& writer, std::size_t size);
inline void writer_advance(BufferedWriter& writer, std::size_t size) { writer.used += size; }

// Hands the buffered bytes to the sink; the first failure of any write.
Done flush_writer(BufferedWriter& writer);

// `value` in decimal at `out`, right-aligned in at least `width` characters
// as printf's "%4d" does, never cut: where the number ends. `out` has room
// for 20 characters or `width`, whichever is more.
char* put_number(char* out, std::int64_t value, int width = 0);

// A finite `value` at `out` as the shortest decimal that reads back as it:
// a whole number in digits alone ("448", never "4.48e+02"). `out` has room
// for 24 characters. Where the number ends.
char* put_float(char* out, float value);

// A sink that appends to a std::string (context), for the tests.
Done write_string_sink(void* context, const char* data, std::size_t size);

}  // namespace tallymap
