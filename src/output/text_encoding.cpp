/*
 * Recodes text of mixed encoding one character at a time: append_as_utf8 keeps a sequence that
 * utf8_sequence accepts and widens any other high byte to two, returning how far the caller's
 * index moves.
 */
#include "output/text_encoding.h"

namespace tallymap {

std::size_t utf8_sequence(const unsigned char* text, std::size_t size) {
  unsigned char lead = text[0];
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // 0xC0 and 0xC1 could only start overlong forms. Testing length here keeps the reads below
  // inside size.
  if (lead < 0xC2 || lead > 0xF4 || length > size) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if (lead == 0xE0 && text[1] < 0xA0) return 0;
  if (lead == 0xED && text[1] >= 0xA0) return 0;
  if (lead == 0xF0 && text[1] < 0x90) return 0;
  if (lead == 0xF4 && text[1] >= 0x90) return 0;
  return length;
}

std::size_t append_as_utf8(const unsigned char* text, std::size_t size, std::size_t i, std::string& out) {
  const unsigned char b = text[i];
  if (b < 0x80) {
    out += static_cast<char>(b);
    return 1;
  }
  if (std::size_t length = utf8_sequence(text + i, size - i)) {
    out.append(reinterpret_cast<const char*>(text) + i, length);
    return length;
  }
  // 0xE9 becomes 0xC3 0xA9.
  out += static_cast<char>(0xC0 | (b >> 6));
  out += static_cast<char>(0x80 | (b & 0x3F));
  return 1;
}

}  // namespace tallymap
