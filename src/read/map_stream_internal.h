// What only the tests, the fuzz target and the benchmark need of the map
// stream: a source that reads from memory, with a read error on request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "read/map_stream.h"

namespace tallymap {

struct MemorySource {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::size_t fail_at = static_cast<std::size_t>(-1);  // report a read error here
};
Expected<std::size_t> read_memory_source(void* context, char* buffer, std::size_t size);
// The same bytes read anywhere (a compiled map's lump), `pos` untouched.
Expected<std::size_t> read_memory_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset);

}  // namespace tallymap
