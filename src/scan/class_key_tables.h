// The class and key tables: the texts the scanner looks for in map lines
// (the classname patterns of each category and the key tests) and the item
// variant rules. These tables are the only place where any of these texts
// is written. The line matcher is built from them when the tool is
// compiled, its filter pairs checked against them; the fuzz target and the matcher's
// tests search for every text of them; the benchmark's grep takes its
// patterns from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/named_text.h"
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

// The monster list. Note "monster_shalrath" counts under VOR, and the
// SHALRATH and NIBBLET rows have no pattern: they stay at zero.
inline constexpr ClassPattern kMonsterPatterns[] = {
    {"monster_fish", kFish},
    {"monster_dog", kDog},
    {"monster_zombie", kZombie},
    {"monster_ogre", kOgre},
    {"monster_knight", kKnight},
    {"monster_hell_knight", kHellKnight},
    {"monster_army", kArmy},
    {"monster_enforcer", kEnforcer},
    {"monster_shalrath", kVor},
    {"monster_demon1", kFiend},
    {"monster_wizard", kWizard},
    {"monster_crawloid", kCrawloid},
    {"monster_shambler", kShambler},
};

// The item list is not in row order; the big and rotten variants have no
// pattern of their own and come from the variant rules.
inline constexpr ClassPattern kItemPatterns[] = {
    {"item_shells", kShells},     {"item_health", kHealth},
    {"item_spikes", kSpikes},     {"item_cells", kCells},
    {"item_rockets", kRockets},   {"item_armor1", kArmor1},
    {"item_armor2", kArmor2},     {"item_armorinv", kArmorInv},
    // The game's own spelling, with a capital I; the tests are
    // case-sensitive, so the lower-case pattern alone never finds it.
    {"item_armorInv", kArmorInv},
};

inline constexpr ClassPattern kArtifactPatterns[] = {
    {"item_artifact_mirror_ward", kMirrorWard},
    {"item_artifact_envirosuit", kEnvSuit},
    {"item_artifact_invisibility", kInviso},
    {"item_artifact_invulnerability", kInvuln},
    {"item_artifact_super_damage", kQuadDamage},
    {"item_artifact_gillmask", kGillmask},
    {"item_bellofsummoning", kBell},
};

inline constexpr ClassPattern kWeaponPatterns[] = {
    {"weapon_shotgun", kSupShot},
    // The game's super shotgun; it does not hold "weapon_shotgun".
    {"weapon_supershotgun", kSupShot},
    {"weapon_nailgun", kNailgun},
    {"weapon_supernailgun", kSupNailgun},
    {"weapon_granadelauncher", kGranade},
    // The game spells it with an e; the row keeps its label "GRANADE".
    {"weapon_grenadelauncher", kGranade},
    {"weapon_rocketlauncher", kRockLaunch},
    {"weapon_lightning", kLightning},
    {"weapon_scattergun", kScattergun},
    {"weapon_pulsebow", kPulsebow},
    {"weapon_rivetgun", kRivetgun},
};

// Each category's pattern list, in list order (the last match wins).
inline constexpr PatternList kPatternLists[kCategoryCount] = {
    {kMonsterPatterns, static_cast<int>(std::size(kMonsterPatterns))},
    {kItemPatterns, static_cast<int>(std::size(kItemPatterns))},
    {kArtifactPatterns, static_cast<int>(std::size(kArtifactPatterns))},
    {kWeaponPatterns, static_cast<int>(std::size(kWeaponPatterns))},
};

struct ItemVariant {
  int base_row;
  std::int32_t bit;
  int variant_row;
};

extern const ItemVariant kItemVariants[];
extern const int kItemVariantCount;

// The item row an entity is counted under, after the variant rules in order.
int apply_item_variants(int row, std::int32_t spawnflags);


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
// "info_player_deathmatch" passes an earlier test too. Each is written
// once, in scan/key_tests.inc; the actions and the test table are both
// made from that list.
enum KeyAction {
#define KEY(action, text, place) action,
#include "scan/key_tests.inc"
#undef KEY
  kKeyActionCount
};

inline constexpr NamedText<KeyPlace> kKeyTests[kKeyActionCount] = {
#define KEY(action, text, place) {text, sizeof text - 1, KeyPlace::place},
#include "scan/key_tests.inc"
#undef KEY
};

}  // namespace tallymap
