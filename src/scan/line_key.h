// Where a line's key and value stand, found once a line when first asked
// for: the key is the text between the line's first two double quotes,
// and the value begins after the quote that follows it, wherever that
// stands. QuArK indents key lines with a TAB, and Qoole pads the key into
// a column ("spawnflags"     "256").
#pragma once

#include <cstddef>

#include "read/map_stream.h"
#include "scan/line_text.h"

namespace tallymap {

struct LineKey {
  std::size_t open = 0;         // the key's opening quote, or the line's size
  std::size_t key_end = 0;      // the quote that closes the key, or the size
  std::size_t value_quote = 0;  // the quote that opens the value, or the size
  std::size_t value_from = 0;   // the value's first byte, or the size
  bool closed = false;          // the key's quote is closed
};

class LineKeys {
 public:
  explicit LineKeys(const MapLine& line) : text_(line.text), size_(line.size) {}

  // The key of a key line, whose first byte past its indent of spaces and
  // TABs is the key's quote, as editors write one; null for another line.
  const LineKey* key_line() {
    if (!looked_at_start_) {
      looked_at_start_ = true;
      std::size_t open = 0;
      while (open < size_ && (text_[open] == ' ' || text_[open] == '\t')) ++open;
      if (open < size_ && text_[open] == '"') {
        key_ = from_quote(open);
        found_ = true;
        at_start_ = true;
      }
    }
    return at_start_ ? &key_ : nullptr;
  }

  // The key as the classic tool's text searches found it: between the
  // line's first two quotes, whatever stands before them.
  const LineKey& first_quotes() {
    if (!found_ && key_line() == nullptr) {
      key_ = from_quote(next_quote(text_, 0, size_));
      found_ = true;
    }
    return key_;
  }

 private:
  LineKey from_quote(std::size_t open) const {
    LineKey key;
    key.open = open;
    key.key_end = open < size_ ? next_quote(text_, open + 1, size_) : size_;
    key.closed = key.key_end < size_;
    key.value_quote = key.closed ? next_quote(text_, key.key_end + 1, size_) : size_;
    key.value_from = key.value_quote < size_ ? key.value_quote + 1 : size_;
    return key;
  }

  const char* text_;
  std::size_t size_;
  bool looked_at_start_ = false;
  bool at_start_ = false;
  bool found_ = false;
  LineKey key_;
};

}  // namespace tallymap
