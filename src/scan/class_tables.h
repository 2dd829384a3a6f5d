// The texts the scanner looks for in map lines: the classname patterns of
// each category, the item variant rules and the key tests. These tables are
// the only place where any of these texts is written; the line matcher and
// the tests derive everything from them.
#pragma once

#include <cstdint>

#include "tally/tally_store.h"

namespace tallymap {

struct ClassPattern {
  const char* text;
  int row;
};

struct PatternList {
  const ClassPattern* patterns;
  int count;
};

// The pattern list of a category, in list order (the last match wins).
PatternList pattern_list(Category category);

struct ItemVariant {
  int base_row;
  std::int32_t bit;
  int variant_row;
};

extern const ItemVariant kItemVariants[];
extern const int kItemVariantCount;

// The item row an entity is counted under, after the variant rules in order.
int apply_item_variants(int row, std::int32_t spawnflags);

// The play mode bits of spawnflags, in play-mode order: a set bit keeps the
// entity out of that play mode's count.
constexpr std::int32_t kPlayModeBits[kPlayModeCount] = {256, 512, 1024, 2048};

enum KeyAction {
  kReadOrigin,
  kReadSpawnflags,
  kTakeWad,
  kTakeMessage,
  kTakeWorldtype,
  kTakeSounds,
  kDeathmatchSpawn,
  kCoopSpawn,
  kSecretArea,
  kWorldspawn,
  kKeyActionCount
};

struct KeyTest {
  const char* text;
  KeyAction action;
};

// In test order: the first text a line holds decides its action.
extern const KeyTest kKeyTests[kKeyActionCount];

// Where the numbers of an "origin" or "spawnflags" line begin: right after
// `"key"` and the one-character separator and the value's opening quote.
constexpr std::size_t kOriginValuePosition = 11;
constexpr std::size_t kSpawnflagsValuePosition = 15;

}  // namespace tallymap
