/*
 * Derives from one argument, by text alone, the map's names and the name of the report beside it.
 */
#include "driver/names.h"

#include "platform/file_lookup.h"

namespace tallymap {
namespace {

constexpr char kMapExtension[] = ".map";  // found case-sensitively, as DOS users typed it
constexpr char kReportExtension[] = ".lev";

}  // namespace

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
  // Found anywhere in the component, the extension is not added again: tower.map.bak stays, but
  // tower.MAP becomes tower.MAP.map.
  if (component.find(kMapExtension) == std::string::npos) names.map_component += kMapExtension;
  names.map_as_typed = directory + names.map_component;
  names.map_file_name = upper_ascii(names.map_as_typed);

  // The first dot ends the stem: maps/a.b.map gives maps/a.lev. Without a dot, npos keeps the
  // whole component.
  std::size_t dot = component.find('.');
  names.report_file_name = directory + component.substr(0, dot) + kReportExtension;
  return names;
}

}  // namespace tallymap
