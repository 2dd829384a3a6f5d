/*
 * Pairs each category's rows with their labels and readies a store for a scan. init_tally_store
 * takes the rows from tally_table and the labels from row_labels and joins them by index, so the
 * two must agree in order and count for every category.
 */
#include "tally/tally_store.h"

#include <cstring>

namespace tallymap {
namespace {

#define TALLYMAP_ROW_LABEL(name, label) label,
const char* const kMonsterLabels[] = {TALLYMAP_MONSTER_ROWS(TALLYMAP_ROW_LABEL)};
const char* const kItemLabels[] = {TALLYMAP_ITEM_ROWS(TALLYMAP_ROW_LABEL)};
const char* const kArtifactLabels[] = {TALLYMAP_ARTIFACT_ROWS(TALLYMAP_ROW_LABEL)};
const char* const kWeaponLabels[] = {TALLYMAP_WEAPON_ROWS(TALLYMAP_ROW_LABEL)};
#undef TALLYMAP_ROW_LABEL

// Right-aligns the label: "FISH" gets 7 spaces before its 4 letters, "HELL KNIGHT" none. A longer
// label would be copied whole, so row.label must hold it and its terminator.
void set_padded_label(TallyRow& row, const char* label) {
  std::size_t length = std::strlen(label);
  // Comparing first keeps the unsigned subtraction from wrapping.
  std::size_t pad = length < kLabelChars ? kLabelChars - length : 0;
  std::memset(row.label, ' ', pad);
  std::memcpy(row.label + pad, label, length);
  row.label[pad + length] = '\0';
}

}  // namespace

LabelList row_labels(Category category) {
  switch (category) {
    case kMonster: return {kMonsterLabels, kMonsterRowCount};
    case kItem: return {kItemLabels, kItemRowCount};
    case kArtifact: return {kArtifactLabels, kArtifactRowCount};
    case kWeapon: return {kWeaponLabels, kWeaponRowCount};
    case kCategoryCount: break;
  }
  return {nullptr, 0};
}

TallyTable tally_table(TallyStore& store, Category category) {
  switch (category) {
    case kMonster: return {store.monsters, kMonsterRowCount};
    case kItem: return {store.items, kItemRowCount};
    case kArtifact: return {store.artifacts, kArtifactRowCount};
    case kWeapon: return {store.weapons, kWeaponRowCount};
    case kCategoryCount: break;
  }
  return {nullptr, 0};
}

ConstTallyTable tally_table(const TallyStore& store, Category category) {
  // The cast only borrows the other overload's switch; nothing is written, and the rows return as
  // const.
  TallyTable table = tally_table(const_cast<TallyStore&>(store), category);
  return {table.rows, table.row_count};
}

void init_tally_store(TallyStore& store) {
  // This also resets options such as keeps_entities, so set them afterwards.
  store = TallyStore{};
  for (int c = 0; c < kCategoryCount; ++c) {
    auto category = static_cast<Category>(c);
    TallyTable table = tally_table(store, category);
    LabelList labels = row_labels(category);
    for (int r = 0; r < table.row_count; ++r) {
      set_padded_label(table.rows[r], labels.labels[r]);
    }
  }
}

// With three entries, index 2 gives the last; -1 and 3 give 0 0 0.
Origin deathmatch_origin(const TallyStore& store, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= store.deathmatch.size()) {
    return Origin{};
  }
  return store.deathmatch[static_cast<std::size_t>(index)];
}

}  // namespace tallymap
