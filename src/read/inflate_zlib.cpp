/*
 * Inflates raw deflate data piece by piece, the place in the stream kept in the state between
 * calls. The first inflate opens the stream itself; restart begins another. Each step tells how
 * much it took and gave, so a caller goes on from there until ended. The checksum runs apart, its
 * value carried by the caller.
 */
#include <zlib.h>

#include <climits>

#include "read/inflate.h"

namespace tallymap {

struct Inflater::State {
  z_stream stream{};
  bool open = false;
  bool ended = false;
};

bool archives_built() { return true; }

Inflater::Inflater() : state_(std::make_unique<State>()) {}

Inflater::~Inflater() {
  if (state_->open) inflateEnd(&state_->stream);
}

Done Inflater::restart() {
  // Frees zlib's memory first: clearing the stream below would lose the pointer to it.
  if (state_->open) inflateEnd(&state_->stream);
  state_->stream = z_stream{};
  state_->ended = false;
  // Negative window bits: raw deflate data, as zip holds it, with no zlib
  // header.
  state_->open = inflateInit2(&state_->stream, -MAX_WBITS) == Z_OK;
  if (!state_->open) return Failure(FailureCode::kMemberNotInflated, 0, "no memory to inflate");
  return {};
}

Expected<Inflater::Step> Inflater::inflate(const char* in, std::size_t in_size, char* out, std::size_t out_size) {
  Step step;
  if (!state_->open) {
    Done started = restart();
    if (!started) return started.failure();
  }
  // Bytes after the stream's end are left untaken until restart.
  if (state_->ended) {
    step.ended = true;
    return step;
  }
  z_stream& z = state_->stream;
  // zlib counts in unsigned int: a piece at a time.
  const auto in_piece = static_cast<uInt>(in_size < UINT_MAX ? in_size : UINT_MAX);
  const auto out_piece = static_cast<uInt>(out_size < UINT_MAX ? out_size : UINT_MAX);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
  z.avail_in = in_piece;
  z.next_out = reinterpret_cast<Bytef*>(out);
  z.avail_out = out_piece;
  const int result = ::inflate(&z, Z_NO_FLUSH);
  // Of 100 bytes offered with 30 left over, 70 were taken.
  step.taken = in_piece - z.avail_in;
  step.given = out_piece - z.avail_out;
  if (result == Z_STREAM_END) {
    state_->ended = true;
    step.ended = true;
  } else if (result != Z_OK && !(result == Z_BUF_ERROR && step.taken == 0 && step.given == 0)) {
    // Z_BUF_ERROR without progress only means more input or room is needed, so it passes as an
    // empty step.
    return Failure(FailureCode::kMemberNotInflated, 0, z.msg != nullptr ? z.msg : "bad deflated data");
  }
  return step;
}

std::uint32_t crc32_of(std::uint32_t crc, const char* data, std::size_t size) {
  uLong value = crc;
  while (size > 0) {
    const auto piece = static_cast<uInt>(size < UINT_MAX ? size : UINT_MAX);
    value = crc32(value, reinterpret_cast<const Bytef*>(data), piece);
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace tallymap
