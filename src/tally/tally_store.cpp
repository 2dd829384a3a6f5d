#include "tally/tally_store.h"

#include <cstring>

namespace tallymap {
namespace {

const char* const kMonsterLabels[] = {
    "FISH",     "DOG",    "ZOMBIE", "OGRE",     "KNIGHT",
    "HELL KNIGHT", "ARMY", "ENFORCER", "VOR",   "FIEND",
    "SHALRATH", "WIZARD", "NIBBLET", "CRAWLOID", "SHAMBLER"};
const char* const kItemLabels[] = {
    "SHELLS",     "BIG SHELLS", "SPIKES",     "BIG SPIKES", "CELLS",
    "BIG CELLS",  "ROCKETS",    "BIG ROCKET", "HEALTH",     "ROT HEALTH",
    "SUP HEALTH", "ARMOR 1",    "ARMOR 2",    "ARMOR INV"};
const char* const kArtifactLabels[] = {
    "MIRROR WARD", "ENV SUIT", "INVISO", "INVULN", "QUAD DAMAGE", "GILLMASK",
    "BELL"};
const char* const kWeaponLabels[] = {
    "SUP SHOT",    "NAILGUN",   "SUP NAILGUN", "GRANADE",  "ROCK LAUNCH",
    "LIGHTNING",   "SCATTERGUN", "PULSEBOW",   "RIVETGUN"};

static_assert(sizeof kMonsterLabels / sizeof *kMonsterLabels == kMonsterRowCount);
static_assert(sizeof kItemLabels / sizeof *kItemLabels == kItemRowCount);
static_assert(sizeof kArtifactLabels / sizeof *kArtifactLabels == kArtifactRowCount);
static_assert(sizeof kWeaponLabels / sizeof *kWeaponLabels == kWeaponRowCount);

void set_padded_label(TallyRow& row, const char* label) {
  std::size_t length = std::strlen(label);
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
  TallyTable table = tally_table(const_cast<TallyStore&>(store), category);
  return {table.rows, table.row_count};
}

void init_tally_store(TallyStore& store) {
  for (int c = 0; c < kCategoryCount; ++c) {
    auto category = static_cast<Category>(c);
    TallyTable table = tally_table(store, category);
    LabelList labels = row_labels(category);
    for (int r = 0; r < table.row_count; ++r) {
      table.rows[r] = TallyRow{};
      set_padded_label(table.rows[r], labels.labels[r]);
    }
  }
  store.deathmatch.clear();
}

Origin deathmatch_origin(const TallyStore& store, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= store.deathmatch.size()) {
    return Origin{};
  }
  return store.deathmatch[static_cast<std::size_t>(index)];
}

}  // namespace tallymap
