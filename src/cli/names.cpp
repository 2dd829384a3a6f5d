#include "cli/names.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace tallymap {
namespace {

// Found in any ASCII case: the tool shows a map as E1M1.MAP, and editors
// on case-sensitive systems save Tower.Map, so each spelling is a map name
// that is typed as it is seen.
constexpr char kMapExtension[] = ".map";
constexpr char kReportExtension[] = ".lev";
// A compiled map is named as it stands: e1m1.bsp is no map source to
// complete. What it holds is told by its header, not by this name.
constexpr char kCompiledExtension[] = ".bsp";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The name of an entry of `directory` that equals `name` ignoring ASCII
// case, or "". Of several spellings (Tower.map beside TOWER.map) the first
// in byte order, so that the choice does not depend on the directory order.
std::string find_name_ignoring_case(const std::string& directory, const std::string& name) {
  std::string found;
  for_each_entry(directory, [&](const std::string& entry) {
    if (equal_ignoring_ascii_case(name, entry) && (found.empty() || found > entry)) found = entry;
  });
  return found;
}

// The bytes of the UTF-8 character that begins at text[i]: a wildcard's
// "?" stands for one character, not one byte.
std::size_t character_bytes(const std::string& text, std::size_t i) {
  std::size_t n = 1;
  while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Whether `name` matches `pattern` from the given places on.
bool wildcard_match(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      for (std::size_t from = n; from <= name.size(); from += from < name.size() ? character_bytes(name, from) : 1) {
        if (wildcard_match(pattern, p, name, from)) return true;
      }
      return false;
    }
    if (n == name.size()) return false;
    if (pattern[p] == '?') {
      p += character_bytes(pattern, p);
      n += character_bytes(name, n);
    } else {
      if (ascii_lower(pattern[p]) != ascii_lower(name[n])) return false;
      ++p;
      ++n;
    }
  }
  return n == name.size();
}

bool before_in_name_order(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    char x = ascii_lower(a[i]), y = ascii_lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

bool has_wildcards(const std::string& argument) {
  return argument.find_first_of("*?", path_component_start(argument)) != std::string::npos;
}

std::vector<std::string> match_wildcards(const std::string& argument) {
  std::size_t start = path_component_start(argument);
  const std::string directory = argument.substr(0, start), pattern = argument.substr(start);
  std::vector<std::string> names;
  for_each_entry(directory, [&](const std::string& entry) {
    if (entry == "." || entry == "..") return;
    if (entry[0] == '.' && pattern[0] != '.') return;  // hidden, as a shell keeps it
    if (wildcard_match(pattern, 0, entry, 0)) names.push_back(entry);
  });
  std::sort(names.begin(), names.end(), before_in_name_order);
  for (std::string& name : names) name = directory + name;
  return names;
}

std::vector<std::string> expand_map_arguments(const std::vector<std::string>& arguments) {
  if (shell_expands_wildcards()) return arguments;
  std::vector<std::string> maps;
  for (const std::string& argument : arguments) {
    std::vector<std::string> matches = has_wildcards(argument) ? match_wildcards(argument) : std::vector<std::string>{};
    if (matches.empty()) {
      maps.push_back(argument);
    } else {
      maps.insert(maps.end(), matches.begin(), matches.end());
    }
  }
  return maps;
}

std::string printable(std::string name) {
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return name;
}

std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

FileNames derive_file_names(const std::string& argument) {
  std::size_t component_start = path_component_start(argument);
  std::string directory = argument.substr(0, component_start);
  std::string component = argument.substr(component_start);

  FileNames names;
  names.map_directory = directory;
  names.map_component = component;
  const std::string upper = upper_ascii(component);
  const std::string compiled = upper_ascii(kCompiledExtension);
  names.compiled = upper.size() >= compiled.size() && upper.compare(upper.size() - compiled.size(), compiled.size(), compiled) == 0;
  if (!names.compiled && upper.find(upper_ascii(kMapExtension)) == std::string::npos) {
    names.map_component += kMapExtension;
  }
  names.map_path = directory + names.map_component;
  names.map_shown = printable(upper_ascii(names.map_path));

  // The report replaces the completed name's extension, its last "." and
  // what follows: vrstart.bak.map and vrstart.map, a backup beside its map,
  // get reports of their own.
  const std::string& completed = names.map_component;
  names.report_path = directory + completed.substr(0, completed.rfind('.')) + kReportExtension;
  names.report_shown = printable(names.report_path);
  return names;
}

namespace {

// The stem of a name's last component, past either separator: "e1m1" of
// "maps/e1m1.bsp", "x" of "../../x.bsp".
std::string last_stem(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string component = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = component.rfind('.');
  if (dot != std::string::npos && dot > 0) component.erase(dot);
  return component;
}

// A stem that names no other place: each byte that a path or Windows gives
// a meaning as "_".
std::string plain_stem(std::string stem) {
  for (char& c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  if (stem.empty() || stem == "." || stem == "..") stem = "_" + stem;
  return stem;
}

}  // namespace

FileNames member_file_names(const std::string& archive, const std::string& inner, const std::string& member) {
  FileNames names;
  names.member = inner.empty() ? member : inner + "/" + member;
  names.map_path = archive + "/" + names.member;
  names.map_shown = printable(names.map_path);
  const std::size_t component_start = path_component_start(archive);
  names.map_directory = archive.substr(0, component_start);
  names.map_component = archive.substr(component_start);
  std::string archive_stem = names.map_component;
  const std::size_t dot = archive_stem.rfind('.');
  if (dot != std::string::npos && dot > 0) archive_stem.erase(dot);
  names.report_path = names.map_directory + archive_stem + "." + plain_stem(last_stem(member)) + kReportExtension;
  names.report_shown = printable(names.report_path);
  const std::string upper = upper_ascii(member);
  const std::string compiled = upper_ascii(kCompiledExtension);
  names.compiled = upper.size() >= compiled.size() && upper.compare(upper.size() - compiled.size(), compiled.size(), compiled) == 0;
  return names;
}

// The lookup goes from the most to the least exact spelling. MS-DOS names
// were case-insensitive, so a map saved as Tower.Map opened as TOWER.MAP;
// on a case-sensitive file system the map is looked for in a few
// spellings. The directory is never changed in case: only the last
// component is.
//   1. the completed name as typed;
//   2. in that directory, the last component upper-cased, as DOS users'
//      TOWER.MAP files are named;
//   3. in that directory, any entry equal to the last component ignoring
//      ASCII case (Tower.Map), the first in byte order.
// The lookup moves on only past a name that does not exist: a spelling that
// exists and cannot be read is that map's error, not a reason to read
// another file. The reason given for a map not found is that of the name
// as typed.
namespace {

// The lookup itself, over `attempt(path)`, which takes a spelling: the
// first that succeeds, or the failure of the name as typed.
template <typename Attempt>
Done look_up_map(const FileNames& names, Attempt attempt) {
  auto missing = [](const Done& tried) {
    return tried.failure().error == ENOENT || tried.failure().error == ENOTDIR;
  };
  Done as_typed = attempt(names.map_path);
  if (as_typed || !missing(as_typed)) return as_typed;
  Done upper = attempt(names.map_directory + upper_ascii(names.map_component));
  if (upper || !missing(upper)) return upper;
  std::string found = find_name_ignoring_case(names.map_directory, names.map_component);
  if (found.empty()) return as_typed;
  Done other = attempt(names.map_directory + found);
  if (other || !missing(other)) return other;
  return as_typed;
}

}  // namespace

Done open_map_file(const FileNames& names, FileSource& map) {
  return look_up_map(names, [&](const std::string& path) { return open_for_reading(path, map); });
}

std::optional<FileIdentity> find_map_file(const FileNames& names) {
  std::optional<FileIdentity> identity;
  Done found = look_up_map(names, [&](const std::string& path) -> Done {
    Expected<FileIdentity> at = identify_path(path);
    if (!at) return at.failure();
    identity = *at;
    return {};
  });
  if (!found) return std::nullopt;
  return identity;
}

}  // namespace tallymap
