#include "scan/class_key_tables.h"

#include <iterator>

namespace tallymap {
namespace {

// The monster list. Note "monster_shalrath" counts under VOR, and the
// SHALRATH and NIBBLET rows have no pattern: they stay at zero.
const ClassPattern kMonsterPatterns[] = {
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
const ClassPattern kItemPatterns[] = {
    {"item_shells", kShells},     {"item_health", kHealth},
    {"item_spikes", kSpikes},     {"item_cells", kCells},
    {"item_rockets", kRockets},   {"item_armor1", kArmor1},
    {"item_armor2", kArmor2},     {"item_armorinv", kArmorInv},
    // The game's own spelling, with a capital I; the tests are
    // case-sensitive, so the lower-case pattern alone never finds it.
    {"item_armorInv", kArmorInv},
};

const ClassPattern kArtifactPatterns[] = {
    {"item_artifact_mirror_ward", kMirrorWard},
    {"item_artifact_envirosuit", kEnvSuit},
    {"item_artifact_invisibility", kInviso},
    {"item_artifact_invulnerability", kInvuln},
    {"item_artifact_super_damage", kQuadDamage},
    {"item_artifact_gillmask", kGillmask},
    {"item_bellofsummoning", kBell},
};

const ClassPattern kWeaponPatterns[] = {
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

}  // namespace

const ItemVariant kItemVariants[] = {
    {kHealth, 1, kRotHealth},  // tested first: spawnflags 3 is ROT HEALTH
    {kHealth, 2, kSupHealth},
    {kShells, 1, kBigShells},
    {kSpikes, 1, kBigSpikes},
    {kCells, 1, kBigCells},
    {kRockets, 1, kBigRocket},
};
const int kItemVariantCount = static_cast<int>(std::size(kItemVariants));

const PatternList kPatternLists[kCategoryCount] = {
    {kMonsterPatterns, static_cast<int>(std::size(kMonsterPatterns))},
    {kItemPatterns, static_cast<int>(std::size(kItemPatterns))},
    {kArtifactPatterns, static_cast<int>(std::size(kArtifactPatterns))},
    {kWeaponPatterns, static_cast<int>(std::size(kWeaponPatterns))},
};

int apply_item_variants(int row, std::int32_t spawnflags) {
  for (int i = 0; i < kItemVariantCount; ++i) {
    const ItemVariant& rule = kItemVariants[i];
    if (row == rule.base_row && (spawnflags & rule.bit) != 0) row = rule.variant_row;
  }
  return row;
}

}  // namespace tallymap
