// Text for the page of the picture (--html): escaped for HTML and XML, and
// numbers as the page writes them.
#pragma once

#include <cstdint>
#include <string>

namespace tallymap {

// UTF-8 as the data output makes it, with what HTML and XML give a meaning
// escaped, so that the page is well-formed XML too.
std::string escaped(const std::string& text);

std::string number(std::int64_t n);
std::string float_number(float n);

}  // namespace tallymap
