/*
 * Makes one pass over the store's entities, collecting markers, counts per mode and the extent,
 * and then writes the section from them. The pass comes first because the legend needs finished
 * counts and the viewBox a finished extent. Text gathers in a string that is flushed to the
 * writer, while outline path data goes to the writer directly, so a flush must come before it.
 * Mode numbers tie the parts together: links, table cells and hidden markers carry them in their
 * class names.
 */
#include "output/picture_section.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "output/page_text.h"
#include "rules/entity_classes.h"
#include "rules/game_rules.h"
#include "work/ordered_work.h"

namespace tallymap {
namespace {

// A whole float as an integer, within what the picture's sums keep.
std::int64_t whole(float n) {
  // Two such extremes lie 8e18 apart, and a margin of a twentieth on both sides makes 8.8e18,
  // still below the 9.22e18 an int64 holds.
  constexpr float kMost = 4.0e18f;
  return static_cast<std::int64_t>(std::clamp(n, -kMost, kMost));
}

// The picture's extent: every outline's bounds and every marker's origin.
struct Extent {
  bool any = false;
  std::int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void add(std::int64_t x, std::int64_t y) {
    // The first point sets both ends. Starting from the zeros instead would stretch a map that
    // lies far from 0 0 back to it.
    if (!any) {
      min_x = max_x = x;
      min_y = max_y = y;
      any = true;
    }
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
};

// The modes of the nine in which an entity does not spawn, as the classes
// that hide it there ("x0" for easy).
std::string hidden_in(ModeMask placed) {
  std::string classes;
  for (int m = 0; m < kPlayModeCount; ++m) {
    // Bit m set means the entity spawns in mode m. Each class brings its own leading space, since
    // the result is appended to the marker's class: bits 0 and 2 clear give " x0 x2".
    if ((placed & (1u << m)) == 0) classes += " x" + number(m);
  }
  return classes;
}

// A length for the scale: a power of two near a fifth of the width.
std::int64_t scale_length(std::int64_t width) {
  // A width of 4096 gives 819 for the fifth, and doubling stops at 512. The smallest width passed
  // in, 64, gives 12 and so 8.
  std::int64_t length = 1;
  while (length * 2 <= std::max<std::int64_t>(width / 5, 1)) length *= 2;
  return length;
}

std::string origin_text(const Origin& o) { return "(" + number(o.x) + " " + number(o.y) + " " + number(o.z) + ")"; }
std::string origin_text(const Position& o) {
  return "(" + float_number(o.x) + " " + float_number(o.y) + " " + float_number(o.z) + ")";
}

// Outlines as SVG path data: y up, so the map's y negated.
void put_path_data(std::string& out, const OutlineNumbers& numbers) {
  char text[24];
  auto put_number = [&](std::int64_t n) {
    out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, n).ptr - text));
  };
  for_each_outline(numbers.data(), numbers.data() + numbers.size(), [&](const std::int32_t* xy, std::size_t count) {
    for (std::size_t p = 0; p < count; ++p) {
      out += p == 0 ? 'M' : 'L';
      put_number(xy[2 * p]);
      out += ' ';
      // Widened before the minus, because -2147483648 has no positive counterpart in 32 bits.
      put_number(-std::int64_t{xy[2 * p + 1]});
    }
    out += 'Z';
  });
}

// The outlines' path data into `writer`, in order: a big map's are
// megabytes of text, each segment's made on up to `jobs` threads.
void put_outlines(const OutlineList& outlines, BufferedWriter& writer, int jobs) {
  const std::vector<OutlineNumbers>& segments = outlines.segments();
  // Each segment has its own string, so the threads share no text. The last number given to
  // run_ordered bounds how far they run ahead of the segment going out.
  std::vector<std::string> texts(segments.size());
  run_ordered(
      {segments.size(), jobs, 2 * static_cast<std::size_t>(std::max(jobs, 1))},
      [&](int, std::size_t s) { put_path_data(texts[s], segments[s]); },
      [&](std::size_t s) {
        put_bytes(writer, texts[s].data(), texts[s].size());
        // Assigning a new string lets go of the text's memory, which clear() would usually keep.
        texts[s] = std::string();
        return true;
      });
}

}  // namespace

// The first match wins, so the order of the tests is the precedence: a class with both the monster
// and the item trait is a monster. Traits that match none of them give kOtherMarker.
MarkerKind marker_kind(unsigned traits) {
  if (traits & kMonsterClass) return kMonsterMarker;
  if (traits & kWeaponClass) return kWeaponMarker;
  if (traits & kArtifactClass) return kArtifactMarker;
  if (traits & kKeyClass) return kKeyMarker;
  if (traits & kItemClass) return kItemMarker;
  if (traits & kSecretClass) return kSecretMarker;
  if (traits & kPlayerStartClass) return kStartMarker;
  if (traits & kCoopStartClass) return kCoopMarker;
  if (traits & kDeathmatchStartClass) return kDeathmatchMarker;
  return kOtherMarker;
}

void write_picture_section(BufferedWriter& writer, const std::string& id, const std::string& shown,
                           const TallyStore& store, int jobs) {
  // What each marker is, where, and in which modes; the legend's counts.
  struct Marker {
    MarkerKind kind;
    // Points into the store's log, which must stay unchanged until the markers are written.
    const EntityRecord* record;
    ModeMask placed;
  };
  std::vector<Marker> markers;
  std::int64_t counts[kMarkerKindCount][kPlayModeCount] = {};
  Extent extent;
  store.log.entities.for_each([&](std::size_t, const EntityRecord& record) {
    if (!drawn(record)) return;
    // The extent grows before the returns below, so a brush entity that gets no marker still
    // widens the picture for its outline.
    if (record.has_bounds) {
      extent.add(record.bounds.mins.x, record.bounds.mins.y);
      extent.add(record.bounds.maxs.x, record.bounds.maxs.y);
    }
    if (record.has_origin) {
      // Whole units around an origin off the grid.
      extent.add(whole(std::floor(record.origin.x)), whole(std::floor(record.origin.y)));
      extent.add(whole(std::ceil(record.origin.x)), whole(std::ceil(record.origin.y)));
    }
    const MarkerKind kind = marker_kind(record.traits);
    // A brush entity is its outline, but a secret, which the legend counts;
    // a point entity is a marker at its origin.
    if (!record.has_origin && kind != kSecretMarker) return;
    // A secret with neither bounds nor origin has no position to draw, and it is left out of the
    // counts as well.
    if (kind == kSecretMarker && !record.has_bounds && !record.has_origin) return;
    const ModeMask placed = kind_view(store.game, record.kind).placed;
    markers.push_back({kind, &record, placed});
    for (int m = 0; m < kPlayModeCount; ++m) {
      // An entity counts once in each mode it spawns in, so a row's figures don't add up to a
      // number of entities.
      if (placed & (1u << m)) ++counts[kind][m];
    }
  });
  // With nothing drawn, the picture is the minimum size around 0 0.
  if (!extent.any) extent.add(0, 0);
  // A lone marker has an extent of zero, and an SVG viewBox without width or height shows nothing.
  const std::int64_t width = std::max<std::int64_t>(extent.max_x - extent.min_x, 64);
  const std::int64_t height = std::max<std::int64_t>(extent.max_y - extent.min_y, 64);
  // For a longer side of 4096 the margin is 204 + 16 = 220 and the radius 13. The radius stays 8
  // for sides below 2700 and reaches its limit of 64 at 19200.
  const std::int64_t margin = std::max(width, height) / 20 + 16;
  const std::int64_t radius = std::clamp<std::int64_t>(std::max(width, height) / 300, 8, 64);

  // Written as it is made: a big map's picture is most of the page.
  std::string out;
  auto flush = [&] {
    put_bytes(writer, out.data(), out.size());
    out.clear();
  };
  // The id goes into attributes and links as it stands, so it must need no escaping; the shown
  // name is escaped here.
  out = "<section class=\"map\" id=\"" + id + "\" data-mode=\"" + number(kDefaultMode) + "\">\n<h2><a href=\"#" +
                    id + "-" + kPlayModes[kDefaultMode].name + "\">" + escaped(shown) + "</a> <small>" +
                    escaped(game_rules(store.game.choice.game).name) + "</small></h2>\n<p class=\"modes\">";
  for (int m = 0; m < kPlayModeCount; ++m) {
    out += std::string(m > 0 ? " " : "") + "<a class=\"m" + number(m) + "\" href=\"#" + id + "-" + kPlayModes[m].name +
           "\">" + kPlayModes[m].name + "</a>";
  }
  out += "</p>\n<table class=\"legend\"><tr><th></th>";
  for (int m = 0; m < kPlayModeCount; ++m) out += "<th class=\"c c" + number(m) + "\">" + kPlayModes[m].name + "</th>";
  out += "</tr>\n";
  for (int k = 0; k < kMarkerKindCount; ++k) {
    out += "<tr><td><svg class=\"swatch\" viewBox=\"0 0 2 2\"><circle class=\"k-" + std::string(kMarkerKinds[k].id) +
           "\" cx=\"1\" cy=\"1\" r=\"1\"/></svg> " + kMarkerKinds[k].words + "</td>";
    for (int m = 0; m < kPlayModeCount; ++m) out += "<td class=\"c c" + number(m) + "\">" + number(counts[k][m]) + "</td>";
    out += "</tr>\n";
  }
  // The mode's balance (rules/balance.h), or why the game has none.
  const Balance& balance = store.balance;
  // A non-null none is the reason text, and the modes' figures are then not read. The cell spans
  // the column of words and one column for each mode.
  if (balance.none != nullptr) {
    out += "<tr><td colspan=\"" + number(kPlayModeCount + 1) + "\">balance: " + escaped(balance.none) + "</td></tr>\n";
  } else {
    // figure turns one mode's balance into the cell's text, which is inserted without escaping.
    auto balance_row = [&](const char* words, auto figure) {
      out += std::string("<tr><td>") + words + "</td>";
      for (int m = 0; m < kPlayModeCount; ++m) {
        out += "<td class=\"c c" + number(m) + "\">" + figure(balance.modes[m]) + "</td>";
      }
      out += "</tr>\n";
    };
    balance_row("monster health", [](const ModeBalance& mode) { return number(mode.monster_health); });
    balance_row("damage of the ammunition", [](const ModeBalance& mode) {
      double damage = 0;
      for (double d : mode.damage) damage += d;
      // Rounded once, after the sum: 10.4 and 10.4 give 21, not 20.
      return number(static_cast<std::int64_t>(std::llround(damage)));
    });
    balance_row("health and armour", [](const ModeBalance& mode) {
      return number(mode.health) + " + " + number(mode.armor);
    });
    balance_row("ratio", [](const ModeBalance& mode) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", mode.ratio);
      // A mode without monster health shows a dash in place of a ratio.
      return std::string(mode.monster_health > 0 ? text : "-");
    });
  }
  out += "</table>\n";
  // y up: the picture's y is the map's, negated.
  const std::int64_t left = extent.min_x - margin, top = -extent.max_y - margin;
  const std::int64_t view_width = width + 2 * margin, view_height = height + 2 * margin;
  out += "<svg class=\"picture\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + number(left) + " " + number(top) +
         " " + number(view_width) + " " + number(view_height) + "\">\n";
  // Indexed by outline kind, so the order must match that of the log's outlines.
  const char* const outline_classes[kOutlineKindCount] = {"o-world", "o-func", "o-trigger"};
  for (int k = 0; k < kOutlineKindCount; ++k) {
    if (store.log.outlines[k].empty()) continue;
    out += "<path class=\"" + std::string(outline_classes[k]) + "\" d=\"";
    // The opening tag must reach the writer before the path data, which bypasses out.
    flush();
    put_outlines(store.log.outlines[k], writer, jobs);
    out += "\"/>\n";
  }
  for (const Marker& marker : markers) {
    if (out.size() > kWriterBufferBytes) flush();
    const EntityRecord& record = *marker.record;
    const std::string classes = std::string("k-") + kMarkerKinds[marker.kind].id + hidden_in(marker.placed);
    // Only a secret with bounds can lack an origin here, as the pass above dropped the others, so
    // the bounds are valid when used.
    const std::string where = record.has_origin ? origin_text(record.origin)
                                                : origin_text(record.bounds.mins) + " to " + origin_text(record.bounds.maxs);
    const std::string title = "<title>" + escaped(record.kind.classname) + " " + where + " line " + number(static_cast<std::int64_t>(record.at.line)) + "</title>";
    if (marker.kind == kSecretMarker && record.has_bounds) {
      const Bounds& b = record.bounds;
      // A rect starts at its upper edge, the negated maximum: y from 64 to 192 gives y -192 and
      // height 128. The differences are taken in 64 bits because two 32-bit corners can lie
      // further apart than 32 bits hold.
      out += "<rect class=\"" + classes + "\" x=\"" + number(b.mins.x) + "\" y=\"" + number(-std::int64_t{b.maxs.y}) +
             "\" width=\"" + number(std::int64_t{b.maxs.x} - b.mins.x) + "\" height=\"" +
             number(std::int64_t{b.maxs.y} - b.mins.y) + "\">" + title + "</rect>\n";
    } else {
      const std::int64_t r = marker.kind == kOtherMarker ? radius / 2 : radius;
      // An origin is certain in this branch. Subtracting from 0.0f keeps a y of zero from becoming
      // negative zero, as a plain minus would.
      out += "<circle class=\"" + classes + "\" cx=\"" + float_number(record.origin.x) + "\" cy=\"" +
             float_number(0.0f - record.origin.y) + "\" r=\"" + number(r) + "\">" + title + "</circle>\n";
    }
  }
  // The scale, at the picture's foot.
  const std::int64_t length = scale_length(width);
  // left + margin is the extent's smallest x, so the scale starts where the map does, a third of
  // the margin above the lower edge.
  const std::int64_t scale_y = top + view_height - margin / 3;
  out += "<g class=\"scale\"><path d=\"M" + number(left + margin) + " " + number(scale_y) + "h" + number(length) +
         "\"/><text x=\"" + number(left + margin) + "\" y=\"" + number(scale_y - margin / 6) + "\" font-size=\"" +
         number(std::max<std::int64_t>(margin / 3, 8)) + "\">" + number(length) + " units</text></g>\n</svg>\n</section>\n";
  flush();
}

}  // namespace tallymap
