#include "platform/file_lookup.h"

#include "platform/file_lookup_system.h"

namespace tallymap {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string find_name_ignoring_case(const std::string& directory, const std::string& name) {
  // Of several spellings (Tower.map beside TOWER.map) take the first in
  // byte order, so that the choice does not depend on the directory order.
  std::string found;
  file_lookup_system::for_each_entry(directory, [&](const std::string& entry) {
    if (equal_ignoring_ascii_case(name, entry) && (found.empty() || found > entry)) found = entry;
  });
  return found;
}

}  // namespace tallymap
