// A build without zlib: no archive is read, and a map in one is refused
// with the reason.
#include "read/inflate.h"

namespace tallymap {

struct Inflater::State {};

bool archives_built() { return false; }

Inflater::Inflater() : state_(std::make_unique<State>()) {}
Inflater::~Inflater() = default;

Done Inflater::restart() { return Failure(FailureCode::kArchivesNotBuilt); }

Expected<Inflater::Step> Inflater::inflate(const char*, std::size_t, char*, std::size_t) {
  return Failure(FailureCode::kArchivesNotBuilt);
}

std::uint32_t crc32_of(std::uint32_t crc, const char*, std::size_t) { return crc; }

}  // namespace tallymap
