#include "tally/tally_store.h"

namespace tallymap {

void add_entity(TallyStore& store, ScannedEntity& entity, const WorldInfo& world) {
  add_entity(store.report, entity, world);
  add_entity(store.kinds, entity);
  // Last: the log takes the facts and outlines.
  if (store.log.keeps_entities) add_entity(store.log, entity);
}

}  // namespace tallymap
