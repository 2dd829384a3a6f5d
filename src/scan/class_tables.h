// The texts the scanner looks for in map lines: the classname patterns of
// each category, the item variant rules and the key tests. These tables are
// the only place where any of these texts is written. The line matcher is
// built from them at its first use, its filter pairs checked against them;
// the fuzz target and the matcher's tests search for every text of them;
// the benchmark's grep takes its patterns from them.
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

// Where a key test looks. The six property keys are tested against the
// line's key, the text between its first two double quotes, so that a value
// holding "origin" or "wad" (a wad list such as "base.wad;origin.wad", a
// message about "the wad room") or another key holding the text
// (TrenchBroom's "_tb_textures") is no property line. The four classnames
// are found anywhere in the line, as the class patterns are.
enum class KeyPlace { kWholeKey, kAnywhere };

struct KeyTest {
  const char* text;
  KeyPlace place;
};

// In test order, one entry per KeyAction, at its index: the first test
// that a line passes decides its action.
extern const KeyTest kKeyTests[kKeyActionCount];

}  // namespace tallymap
