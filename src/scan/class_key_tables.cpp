/*
 * Moves an item's base row to a variant row by its spawnflags, through one ordered rule table;
 * unmatched rows come back unchanged.
 */
#include "scan/class_key_tables.h"

#include <iterator>

namespace tallymap {

const ItemVariant kItemVariants[] = {
    {kHealth, 1, kRotHealth},  // tested first: spawnflags 3 is ROT HEALTH
    {kHealth, 2, kSupHealth},
    {kShells, 1, kBigShells},
    {kSpikes, 1, kBigSpikes},
    {kCells, 1, kBigCells},
    {kRockets, 1, kBigRocket},
};
const int kItemVariantCount = static_cast<int>(std::size(kItemVariants));

int apply_item_variants(int row, std::int32_t spawnflags) {
  for (int i = 0; i < kItemVariantCount; ++i) {
    const ItemVariant& rule = kItemVariants[i];
    // Later rules test the replaced row: with spawnflags 3, bit 1 turns kHealth into kRotHealth,
    // so the bit 2 rule no longer matches.
    if (row == rule.base_row && (spawnflags & rule.bit) != 0) row = rule.variant_row;
  }
  return row;
}

}  // namespace tallymap
