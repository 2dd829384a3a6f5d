// One map's section of the picture's page (--html): its heading, its mode
// links and legend, and a top-down SVG picture of its brushes' outlines
// and a marker for each thing, coloured by kind.
#pragma once

#include <string>

#include "output/buffered_writer.h"
#include "rules/play_modes.h"
#include "tally/tally_store.h"

namespace tallymap {

// The mode that a map's picture shows first, and that its links open in.
constexpr PlayMode kDefaultMode = kNormal;

// The kinds of marker, each with its name (the class of its markers), the
// legend's words and its colour. The class names of each are in
// marker_kind.
#define TALLYMAP_MARKER_KINDS(KIND)                             \
  KIND(kMonsterMarker, "monster", "monsters", "#d62728")         \
  KIND(kWeaponMarker, "weapon", "weapons", "#ff7f0e")            \
  KIND(kArtifactMarker, "artifact", "artifacts", "#9467bd")      \
  KIND(kKeyMarker, "key", "keys", "#ffcc00")                     \
  KIND(kItemMarker, "item", "items", "#2ca02c")                  \
  KIND(kSecretMarker, "secret", "secrets", "#17becf")            \
  KIND(kStartMarker, "start", "starts", "#1f4fd8")               \
  KIND(kCoopMarker, "coop", "coop starts", "#7fb2ff")            \
  KIND(kDeathmatchMarker, "deathmatch", "deathmatch spawns", "#e377c2") \
  KIND(kOtherMarker, "other", "other entities", "#6b8e23")

#define TALLYMAP_MARKER_KIND_NAME(name, id, words, colour) name,
enum MarkerKind { TALLYMAP_MARKER_KINDS(TALLYMAP_MARKER_KIND_NAME) kMarkerKindCount };
#undef TALLYMAP_MARKER_KIND_NAME

struct MarkerKindInfo {
  const char* id;
  const char* words;
  const char* colour;
};
#define TALLYMAP_MARKER_KIND_INFO(name, id, words, colour) {id, words, colour},
inline constexpr MarkerKindInfo kMarkerKinds[kMarkerKindCount] = {TALLYMAP_MARKER_KINDS(TALLYMAP_MARKER_KIND_INFO)};
#undef TALLYMAP_MARKER_KIND_INFO

// The marker of an entity of a class of these traits (rules/entity_classes.h).
MarkerKind marker_kind(unsigned traits);

// One map's section of the page, into `writer`: its heading, mode links
// and legend, and its picture. `id` names it in the page's address; its
// outlines' text is made on up to `jobs` threads.
void write_picture_section(BufferedWriter& writer, const std::string& id, const std::string& shown,
                           const TallyStore& store, int jobs = 1);

}  // namespace tallymap
