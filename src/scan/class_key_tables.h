// The class and key tables: the texts the scanner looks for in map lines
// (the classname patterns of each category and the key tests) and the item
// variant rules. These tables are the only place where any of these texts
// is written. The line matcher is built from them at its first use, its
// filter pairs checked against them; the fuzz target and the matcher's
// tests search for every text of them; the benchmark's grep takes its
// patterns from them.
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

// Each category's pattern list, in list order (the last match wins).
extern const PatternList kPatternLists[kCategoryCount];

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

// Where a key test looks. The six property keys are tested against the
// line's key, the text between its first two double quotes, so that a value
// holding "origin" or "wad" (a wad list such as "base.wad;origin.wad", a
// message about "the wad room") or another key holding the text
// (TrenchBroom's "_tb_textures") is no property line. The four classnames
// are found anywhere in the line, as the class patterns are.
enum class KeyPlace { kWholeKey, kAnywhere };

// The key tests in test order: the first test that a line passes decides
// its action; the classname, which only the exact class counts take, is
// tested apart from the others, as a line such as "classname"
// "info_player_deathmatch" passes an earlier test too. Each is written once; the actions and the test table are
// both made from this list.
#define TALLYMAP_KEY_TESTS(KEY)                                                                   \
  KEY(kReadOrigin, "origin", kWholeKey)                                                          \
  KEY(kReadSpawnflags, "spawnflags", kWholeKey)                                                  \
  KEY(kTakeWad, "wad", kWholeKey)                                                                \
  KEY(kTakeMessage, "message", kWholeKey)                                                        \
  KEY(kTakeWorldtype, "worldtype", kWholeKey)                                                    \
  KEY(kTakeSounds, "sounds", kWholeKey)                                                          \
  KEY(kDeathmatchSpawn, "info_player_deathmatch", kAnywhere)                                     \
  KEY(kCoopSpawn, "info_player_coop", kAnywhere)                                                 \
  KEY(kSecretArea, "trigger_secret", kAnywhere)                                                  \
  KEY(kWorldspawn, "worldspawn", kAnywhere)                                                      \
  KEY(kTakeClassname, "classname", kWholeKey)

#define TALLYMAP_KEY_ACTION(action, text, place) action,
enum KeyAction { TALLYMAP_KEY_TESTS(TALLYMAP_KEY_ACTION) kKeyActionCount };
#undef TALLYMAP_KEY_ACTION

struct KeyTest {
  const char* text;
  KeyPlace place;
};

#define TALLYMAP_KEY_TEST(action, text, place) {text, KeyPlace::place},
inline constexpr KeyTest kKeyTests[kKeyActionCount] = {TALLYMAP_KEY_TESTS(TALLYMAP_KEY_TEST)};
#undef TALLYMAP_KEY_TEST

}  // namespace tallymap
