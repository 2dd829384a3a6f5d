/*
 * Builds benchmark input as whole strings in memory and measures the line mix of a map. The big
 * map and the compiled map both start from the same splitter, which cuts example text into
 * entities: one repeats them with multiplied brushes, the other drops the brushes and keeps the
 * entity text. The functions keep no state between calls, so equal arguments give equal bytes.
 */
#include "bench/map_maker.h"

#include <cstdint>
#include <cstring>

#include "scan/class_key_tables.h"

namespace tallymap::bench {
namespace {

// Splits a well-formed example map into its entities, each with the
// comment lines before it, writing each brush block `brush_copies` times.
std::vector<std::string> entities_of(const std::string& map, int brush_copies) {
  std::vector<std::string> entities;
  std::string current, brush;
  int depth = 0;
  std::size_t start = 0;
  while (start < map.size()) {
    std::size_t end = map.find('\n', start);
    end = end == std::string::npos ? map.size() : end + 1;
    std::string line = map.substr(start, end - start);
    start = end;
    std::size_t first = line.find_first_not_of(" \t");
    char lead = first == std::string::npos ? '\0' : line[first];
    // Only a line's first non-blank character moves the depth, so a brace inside a quoted value or
    // texture name does not count.
    if (lead == '{') ++depth;
    if (depth >= 2) {
      brush += line;
    } else {
      current += line;
    }
    // The depth drops after the line is stored, so a brush's closing brace still lands in the
    // brush and an entity's in the entity.
    if (lead == '}') {
      --depth;
      if (depth == 1) {
        // With zero copies the brush vanishes and only the entity's keys remain, which the
        // compiled map relies on.
        for (int i = 0; i < brush_copies; ++i) current += brush;
        brush.clear();
      } else if (depth == 0) {
        entities.push_back(current);
        current.clear();
      }
    }
  }
  return entities;
}

}  // namespace

std::string make_big_map(const std::vector<std::string>& example_maps, std::size_t target_bytes,
                         int brush_copies) {
  std::vector<std::string> entities;
  for (const std::string& map : example_maps) {
    for (std::string& entity : entities_of(map, brush_copies)) entities.push_back(std::move(entity));
  }
  std::string out;
  out.reserve(target_bytes + 65536);
  for (const std::string& entity : entities) out += entity;
  // Whole passes are added, so the result can overshoot the target by up to one pass.
  while (out.size() < target_bytes) {
    for (const std::string& entity : entities) {
      if (entity.find("info_player_deathmatch") == std::string::npos) out += entity;
    }
  }
  return out;
}

LineMix line_mix(const std::string& map) {
  std::size_t lines = 0, faces = 0;
  bool at_start = true, leading = true;
  for (char c : map) {
    // A line is counted at its first character, so a last line without a newline counts and a
    // final newline adds none.
    if (at_start) {
      ++lines;
      at_start = false;
      leading = true;
    }
    if (leading && c != ' ' && c != '\t') {
      faces += c == '(';
      leading = false;
    }
    if (c == '\n') at_start = true;
  }
  if (lines == 0) return {0, 0};
  return {static_cast<double>(map.size()) / static_cast<double>(lines),
          static_cast<double>(faces) / static_cast<double>(lines)};
}

std::string make_spawn_map(int spawns) {
  std::string out = "{\n\"classname\" \"worldspawn\"\n\"message\" \"A million spawn points\"\n}\n";
  for (int i = 0; i < spawns; ++i) {
    // Each point gets its own origin: x runs from -2048 to 2047, then y steps by 16. Point 5000
    // lies at "-1144 16 24".
    out += "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"" + std::to_string(i % 4096 - 2048) + " " +
           std::to_string(i / 4096 * 16) + " 24\"\n}\n";
  }
  return out;
}

std::string table_texts() {
  std::string out;
  for (int c = 0; c < kCategoryCount; ++c) {
    const PatternList& list = kPatternLists[c];
    for (int i = 0; i < list.count; ++i) out += std::string(list.patterns[i].text) + "\n";
  }
  for (const NamedText<KeyPlace>& key : kKeyTests) out += std::string(key.text) + "\n";
  return out;
}

std::string make_compiled_map(const std::string& map, std::size_t geometry_bytes, unsigned seed) {
  std::string lump;
  for (const std::string& entity : entities_of(map, 0)) lump += entity;
  lump += '\0';
  constexpr int kLumps = 15;
  constexpr std::size_t kHeader = 4 + 8 * kLumps;
  std::string file(kHeader, '\0');
  auto put = [&file](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  put(0, 29);
  // Rounded down to whole floats: 512000 bytes over 14 lumps give 36568 each.
  const std::size_t per_lump = geometry_bytes / (kLumps - 1) / 4 * 4;
  std::uint32_t state = seed * 2654435761u + 1;
  for (int l = 1; l < kLumps; ++l) {
    put(4 + 8 * static_cast<std::size_t>(l), static_cast<std::uint32_t>(file.size()));
    put(8 + 8 * static_cast<std::size_t>(l), static_cast<std::uint32_t>(per_lump));
    for (std::size_t i = 0; i < per_lump; i += 4) {
      state = state * 1664525u + 1013904223u;
      // The top ten bits give multiples of 8 from -4096 to 4088.
      const float value = static_cast<float>(static_cast<int>(state >> 22) * 8 - 4096);
      char bytes[4];
      std::memcpy(bytes, &value, 4);
      file.append(bytes, 4);
    }
  }
  // Entry 0 is filled last, because the entity text starts where the geometry ends; its length
  // includes the closing NUL.
  put(4, static_cast<std::uint32_t>(file.size()));
  put(8, static_cast<std::uint32_t>(lump.size()));
  return file + lump;
}

}  // namespace tallymap::bench
