// A row of a table of texts that the scan looks for: the text, its length
// and what kind of text it is.
#pragma once

#include <cstddef>

namespace tallymap {

template <typename Kind>
struct NamedText {
  const char* text;
  std::size_t length;
  Kind kind;
};

}  // namespace tallymap
