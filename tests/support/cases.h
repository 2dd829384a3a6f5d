// Tables of cases: their names in the test listing.
#pragma once

#include <string>

namespace tallymap::testing {

// A gtest parameter name made from a case's `title`.
template <typename Info>
std::string title_name(const Info& info) {
  std::string name;
  for (const char* p = info.param.title; *p != '\0'; ++p) {
    char c = *p;
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += alnum ? c : '_';
  }
  return name;
}

}  // namespace tallymap::testing
