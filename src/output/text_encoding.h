// Map text as the UTF-8 that a document needs: a valid UTF-8 sequence is
// kept, and any other byte from 0x80 to 0xFF (a CP437 or Latin-1 message)
// stands as the character of the same number, so that no byte is lost.
#pragma once

#include <cstddef>
#include <string>

namespace tallymap {

// The length of the valid UTF-8 sequence at `text`, or 0.
std::size_t utf8_sequence(const unsigned char* text, std::size_t size);

// Appends the byte at text[i] (and the rest of its sequence) to `out` as
// UTF-8: how many bytes of `text` it took.
std::size_t append_as_utf8(const unsigned char* text, std::size_t size, std::size_t i, std::string& out);

}  // namespace tallymap
