#include "output/buffered_writer.h"

#include <charconv>
#include <cstring>
#include <string>

namespace tallymap {
namespace {

void hand_over(BufferedWriter& w, const char* data, std::size_t size) {
  if (w.failure) return;  // the output has failed: the rest is dropped
  Done written = w.write(w.context, data, size);
  if (!written) w.failure = written.failure();
}

// The buffered bytes to the sink; a failure stays in the writer.
void drain(BufferedWriter& w) {
  if (w.used > 0) hand_over(w, w.buffer, w.used);
  w.used = 0;
}

}  // namespace

void open_writer(BufferedWriter& writer, WriteFn write, void* context) {
  writer.write = write;
  writer.context = context;
  writer.used = 0;
  writer.failure = Failure{};
}

void put_bytes(BufferedWriter& w, const char* data, std::size_t size) {
  if (size > kWriterBufferBytes - w.used) {
    drain(w);
    // The drain above keeps the order: earlier bytes reach the sink before the long piece.
    if (size >= kWriterBufferBytes) {  // a long piece goes as it stands
      hand_over(w, data, size);
      return;
    }
  }
  std::memcpy(w.buffer + w.used, data, size);
  w.used += size;
}

char* writer_room(BufferedWriter& w, std::size_t size) {
  if (kWriterBufferBytes - w.used < size) drain(w);
  return w.buffer + w.used;
}

Done flush_writer(BufferedWriter& w) {
  drain(w);
  return w.failure ? Done(w.failure) : Done();
}

char* put_number(char* out, std::int64_t value, int width) {
  // The longest value, the lowest 64-bit one, takes a minus sign and 19 digits: 20 characters,
  // with no null after them.
  char digits[20];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto pad = width - static_cast<int>(end - digits); pad > 0; --pad) *out++ = ' ';
  std::memcpy(out, digits, static_cast<std::size_t>(end - digits));
  return out + (end - digits);
}

char* put_float(char* out, float value) {
  // A float of 2^24 and more is whole; digits alone stay exact below 2^63.
  if (value > -9.2e18f && value < 9.2e18f && value == static_cast<float>(static_cast<std::int64_t>(value))) {
    return put_number(out, static_cast<std::int64_t>(value));
  }
  return std::to_chars(out, out + 24, value).ptr;
}

Done write_string_sink(void* context, const char* data, std::size_t size) {
  static_cast<std::string*>(context)->append(data, size);
  return {};
}

}  // namespace tallymap
