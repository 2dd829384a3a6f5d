/*
 * Turns strings and numbers into text that can go straight into the page's markup. The number
 * functions format into a stack buffer and keep the part written.
 */
#include "output/page_text.h"

#include <charconv>

#include "output/buffered_writer.h"
#include "output/text_encoding.h"

namespace tallymap {

std::string escaped(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = bytes[i];
    switch (b) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Control bytes are no characters of an XML document: a space.
        if (b < 0x20 && b != '\t' && b != '\n') {
          out += ' ';
        } else {
          i += append_as_utf8(bytes, text.size(), i, out);
          // append_as_utf8 reports how many bytes it took, so this path skips the single-byte step
          // below.
          continue;
        }
    }
    ++i;
  }
  return out;
}

std::string number(std::int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room.
  char text[24];
  return std::string(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, n).ptr - text));
}

std::string float_number(float n) {
  char text[24];
  return std::string(text, static_cast<std::size_t>(put_float(text, n) - text));
}

}  // namespace tallymap
