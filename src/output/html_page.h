// The picture of a run (--html): one self-contained HTML page, with no
// network and no script library, that holds the run's table and a top-down
// SVG picture of each map: its brushes' outlines and a marker for each
// thing, coloured by kind, in the mode that the page's address or a click
// chooses (page.html#e1m1-hard).
#pragma once

#include <memory>
#include <string>

#include "output/sink.h"
#include "tally/tally_store.h"

namespace tallymap {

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
// and legend, and its picture. `id` names it in the page's address.
void write_picture_section(BufferedWriter& writer, const std::string& id, const std::string& shown,
                           const TallyStore& store);

// The page as a sink of the run: each map's section in the order of the
// maps, then the run's table, which the page shows first.
std::unique_ptr<Sink> make_html_sink(const OutputTarget& target);

}  // namespace tallymap
