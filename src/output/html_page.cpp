#include "output/html_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "output/run_summary.h"
#include "output/text_encoding.h"
#include "rules/entity_classes.h"
#include "rules/game_rules.h"

namespace tallymap {
namespace {

// Text for the page: UTF-8 as the data output makes it, with what HTML and
// XML give a meaning escaped, so that the page is well-formed XML too.
std::string escaped(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = bytes[i];
    switch (b) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Control bytes are no characters of an XML document: a space.
        if (b < 0x20 && b != '\t' && b != '\n') {
          out += ' ';
        } else {
          i += append_as_utf8(bytes, text.size(), i, out);
          continue;
        }
    }
    ++i;
  }
  return out;
}

std::string number(std::int64_t n) {
  char text[24];
  return std::string(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, n).ptr - text));
}

std::string float_number(float n) {
  char text[24];
  return std::string(text, static_cast<std::size_t>(put_float(text, n) - text));
}

// A whole float as an integer, within what the picture's sums keep.
std::int64_t whole(float n) {
  constexpr float kMost = 4.0e18f;
  return static_cast<std::int64_t>(std::clamp(n, -kMost, kMost));
}

// The picture's extent: every outline's bounds and every marker's origin.
struct Extent {
  bool any = false;
  std::int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void add(std::int64_t x, std::int64_t y) {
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
    if ((placed & (1u << m)) == 0) classes += " x" + number(m);
  }
  return classes;
}

// A length for the scale: a power of two near a fifth of the width.
std::int64_t scale_length(std::int64_t width) {
  std::int64_t length = 1;
  while (length * 2 <= std::max<std::int64_t>(width / 5, 1)) length *= 2;
  return length;
}

std::string origin_text(const Origin& o) { return "(" + number(o.x) + " " + number(o.y) + " " + number(o.z) + ")"; }
std::string origin_text(const Position& o) {
  return "(" + float_number(o.x) + " " + float_number(o.y) + " " + float_number(o.z) + ")";
}

constexpr PlayMode kDefaultMode = kNormal;

}  // namespace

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
                           const TallyStore& store) {
  // What each marker is, where, and in which modes; the legend's counts.
  struct Marker {
    MarkerKind kind;
    const EntityRecord* record;
    ModeMask placed;
  };
  std::vector<Marker> markers;
  std::int64_t counts[kMarkerKindCount][kPlayModeCount] = {};
  Extent extent;
  store.log.entities.for_each([&](std::size_t, const EntityRecord& record) {
    if (!drawn(record)) return;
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
    if (kind == kSecretMarker && !record.has_bounds && !record.has_origin) return;
    const ModeMask placed = kind_view(store.game, record.kind).placed;
    markers.push_back({kind, &record, placed});
    for (int m = 0; m < kPlayModeCount; ++m) {
      if (placed & (1u << m)) ++counts[kind][m];
    }
  });
  if (!extent.any) extent.add(0, 0);
  const std::int64_t width = std::max<std::int64_t>(extent.max_x - extent.min_x, 64);
  const std::int64_t height = std::max<std::int64_t>(extent.max_y - extent.min_y, 64);
  const std::int64_t margin = std::max(width, height) / 20 + 16;
  const std::int64_t radius = std::clamp<std::int64_t>(std::max(width, height) / 300, 8, 64);

  // Written as it is made: a big map's picture is most of the page.
  std::string out;
  auto flush = [&] {
    put_bytes(writer, out.data(), out.size());
    out.clear();
  };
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
  out += "</table>\n";
  // y up: the picture's y is the map's, negated.
  const std::int64_t left = extent.min_x - margin, top = -extent.max_y - margin;
  const std::int64_t view_width = width + 2 * margin, view_height = height + 2 * margin;
  out += "<svg class=\"picture\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + number(left) + " " + number(top) +
         " " + number(view_width) + " " + number(view_height) + "\">\n";
  const char* const outline_classes[kOutlineKindCount] = {"o-world", "o-func", "o-trigger"};
  for (int k = 0; k < kOutlineKindCount; ++k) {
    if (store.log.outlines[k].empty()) continue;
    out += "<path class=\"" + std::string(outline_classes[k]) + "\" d=\"";
    flush();
    for (const std::string& piece : store.log.outlines[k].pieces()) put_bytes(writer, piece.data(), piece.size());
    out += "\"/>\n";
  }
  for (const Marker& marker : markers) {
    if (out.size() > kWriterBufferBytes) flush();
    const EntityRecord& record = *marker.record;
    const std::string classes = std::string("k-") + kMarkerKinds[marker.kind].id + hidden_in(marker.placed);
    const std::string where = record.has_origin ? origin_text(record.origin)
                                                : origin_text(record.bounds.mins) + " to " + origin_text(record.bounds.maxs);
    const std::string title = "<title>" + escaped(record.kind.classname) + " " + where + " line " + number(static_cast<std::int64_t>(record.at.line)) + "</title>";
    if (marker.kind == kSecretMarker && record.has_bounds) {
      const Bounds& b = record.bounds;
      out += "<rect class=\"" + classes + "\" x=\"" + number(b.mins.x) + "\" y=\"" + number(-std::int64_t{b.maxs.y}) +
             "\" width=\"" + number(std::int64_t{b.maxs.x} - b.mins.x) + "\" height=\"" +
             number(std::int64_t{b.maxs.y} - b.mins.y) + "\">" + title + "</rect>\n";
    } else {
      const std::int64_t r = marker.kind == kOtherMarker ? radius / 2 : radius;
      out += "<circle class=\"" + classes + "\" cx=\"" + float_number(record.origin.x) + "\" cy=\"" +
             float_number(0.0f - record.origin.y) + "\" r=\"" + number(r) + "\">" + title + "</circle>\n";
    }
  }
  // The scale, at the picture's foot.
  const std::int64_t length = scale_length(width);
  const std::int64_t scale_y = top + view_height - margin / 3;
  out += "<g class=\"scale\"><path d=\"M" + number(left + margin) + " " + number(scale_y) + "h" + number(length) +
         "\"/><text x=\"" + number(left + margin) + "\" y=\"" + number(scale_y - margin / 6) + "\" font-size=\"" +
         number(std::max<std::int64_t>(margin / 3, 8)) + "\">" + number(length) + " units</text></g>\n</svg>\n</section>\n";
  flush();
}

namespace {

std::string page_head() {
  std::string css =
      "body{font-family:sans-serif;margin:1em;color:#222;background:#fff}"
      "main{display:flex;flex-direction:column}#summary{order:-1}"
      "section.map{margin:1em 0;border-top:1px solid #ccc}"
      "svg.picture{display:block;width:100%;max-height:90vh;background:#fafafa}"
      "svg.swatch{width:.8em;height:.8em}"
      "table{border-collapse:collapse}td,th{padding:0 .5em;text-align:right}td:first-child,th:first-child{text-align:left}"
      ".o-world,.o-func,.o-trigger,.scale path{fill:none;vector-effect:non-scaling-stroke;stroke-width:1px}"
      ".o-world{stroke:#666}.o-func{stroke:#8c564b}.o-trigger{stroke:#c9b458;stroke-dasharray:4 2}"
      ".scale path{stroke:#000;stroke-width:2px}"
      "body[data-one] section.map:not(.chosen),body[data-one] #summary{display:none}";
  for (int k = 0; k < kMarkerKindCount; ++k) {
    css += std::string(".k-") + kMarkerKinds[k].id + "{fill:" + kMarkerKinds[k].colour + "}";
  }
  // A secret is an area: drawn through, with a solid edge of its colour.
  css += ".k-secret{fill-opacity:.35;stroke:#17becf;stroke-width:3px;vector-effect:non-scaling-stroke}";
  for (int m = 0; m < kPlayModeCount; ++m) {
    const std::string mode = number(m);
    css += "section.map[data-mode=\"" + mode + "\"] .x" + mode + "{display:none}";
    css += "section.map:not([data-mode=\"" + mode + "\"]) .c" + mode + "{display:none}";
    css += "section.map[data-mode=\"" + mode + "\"] a.m" + mode + "{font-weight:bold}";
  }
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>tallymap</title>\n<style>" + css +
         "</style>\n</head>\n<body>\n<main>\n";
}

std::string page_tail(const std::vector<std::pair<std::string, SummaryLine>>& maps) {
  // The run's table, shown first; each map's name leads to its picture.
  std::string out = "<section id=\"summary\">\n<h1>tallymap</h1>\n<table>\n<tr><th>map</th><th>game</th>";
  for (PlayMode m : kSummaryModes) out += std::string("<th>") + kPlayModes[m].name + "</th>";
  out += "<th>secrets</th><th>coop starts</th><th>deathmatch spawns</th></tr>\n";
  for (const auto& [id, line] : maps) {
    out += "<tr><td>" + (line.ok ? "<a href=\"#" + id + "-" + kPlayModes[kDefaultMode].name + "\">" + escaped(line.map) + "</a>"
                                  : escaped(line.map)) + "</td>";
    if (!line.ok) {
      out += "<td>failed</td></tr>\n";
      continue;
    }
    out += "<td>" + escaped(line.game) + "</td>";
    for (PlayMode m : kSummaryModes) out += "<td>" + number(line.kills.counts[m]) + "</td>";
    out += "<td>" + number(line.secrets) + "</td><td>" + number(line.coop_spawns) + "</td><td>" +
           number(line.deathmatch_spawns) + "</td></tr>\n";
  }
  out += "</table>\n</section>\n</main>\n<script>\n//<![CDATA[\n";
  std::string modes;
  for (int m = 0; m < kPlayModeCount; ++m) modes += std::string(m > 0 ? "," : "") + "\"" + kPlayModes[m].name + "\"";
  // The address #map-mode: that map alone, at the top, in that mode.
  out += "var MODES=[" + modes + "];\n"
         "function show(){var h=decodeURIComponent(location.hash.slice(1)),i=h.lastIndexOf('-'),"
         "s=i>0?document.getElementById(h.slice(0,i)):null,m=MODES.indexOf(h.slice(i+1)),"
         "all=document.querySelectorAll('section.map');"
         "for(var k=0;k<all.length;k++)all[k].classList.remove('chosen');"
         "if(s&&m>=0&&s.classList.contains('map')){document.body.setAttribute('data-one','');"
         "s.classList.add('chosen');s.setAttribute('data-mode',String(m));window.scrollTo(0,0);}"
         "else{document.body.removeAttribute('data-one');}}\n"
         "window.addEventListener('hashchange',show);show();\n//]]>\n</script>\n</body>\n</html>\n";
  return out;
}

// The name of a map in the page's address: its file's stem in lower case,
// a letter, digit or _ each, made unique within the run.
std::string page_id(const std::string& path, std::set<std::string>& taken) {
  std::string stem = path.substr(path.find_last_of("/\\") + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  std::string id;
  for (char c : stem) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    id += ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_') ? lower : '_';
  }
  if (id.empty() || id == "summary") id = "map_" + id;
  std::string unique = id;
  for (int n = 2; taken.count(unique) > 0; ++n) unique = id + "-" + number(n);
  taken.insert(unique);
  return unique;
}

// The writer keeps its first failure, which flush_writer gives at the end.
void write_text(BufferedWriter& writer, const std::string& text) { put_bytes(writer, text.data(), text.size()); }

class HtmlSink : public Sink {
 public:
  explicit HtmlSink(const OutputTarget& target) : target_(target) {}

  // The entities and their outlines, drawn at the map's turn.
  Needs needs() const override {
    Needs needs;
    needs.kinds = needs.entities = needs.outlines = needs.entities_at_turn = true;
    return needs;
  }

  Done start(RunFiles& run) override {
    if (target_.file.empty()) {
      open_writer(writer_, target_.write, target_.context);
    } else {
      // Replaced whole or not at all, as a report is: never a map of the
      // run, nor the run's other outputs, and no report may replace it.
      std::vector<KeptOff> kept;
      for (const FileIdentity& map : run.maps) kept.push_back({map, "is a map of this run"});
      for (const RunFiles::Output& output : run.outputs) {
        if (output.exists) kept.push_back({output.file, output.reason});
      }
      Done opened = open_output_file(target_.file, kept, file_);
      if (!opened) return opened;
      Done apart = check_output_places(run, file_);
      if (!apart) return apart;
      run.outputs.push_back(run_output(file_, "is the picture of this run"));
      open_writer(writer_, write_output_file, &file_);
    }
    write_text(writer_, page_head());
    return {};
  }

  Done take(MapInFlight& map, RunFiles&) override {
    if (!map.ok()) {
      SummaryLine failed;
      failed.map = map.map_shown;
      maps_.emplace_back("", failed);
      return {};
    }
    const std::string id = page_id(map.map_path, ids_);
    maps_.emplace_back(id, summary_line(map.map_shown, map.store));
    write_picture_section(writer_, id, map.map_shown, map.store);
    return {};
  }

  Done finish(const RunTally&) override {
    write_text(writer_, page_tail(maps_));
    Done written = flush_writer(writer_);
    if (!written || target_.file.empty()) return written;
    return commit_output_file(file_);
  }

  std::string shown() const override { return target_.shown; }

 private:
  OutputTarget target_;
  OutputFile file_;
  BufferedWriter writer_;
  std::set<std::string> ids_;
  std::vector<std::pair<std::string, SummaryLine>> maps_;
};

}  // namespace

std::unique_ptr<Sink> make_html_sink(const OutputTarget& target) { return std::make_unique<HtmlSink>(target); }

}  // namespace tallymap
