/*
 * Writes a run as one HTML page that holds a picture section for each map that loaded, a summary
 * table and a script that picks one map and mode from the page's address. The head goes out at the
 * start and each section as its map is taken, while the summary lines are gathered in memory. The
 * table and the script come last, because they need every map's line. The ids made for the
 * sections tie the table's links, the script and the style rules together.
 */
#include "output/html_page.h"

#include <set>
#include <vector>

#include "output/page_text.h"
#include "output/picture_section.h"
#include "output/run_summary.h"

namespace tallymap {
namespace {

// The summary stands last in the page, and its order of -1 in the flex column shows it first. The
// data-one attribute, which the script sets on the body, hides the summary and the sections that
// are not chosen.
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
  css += std::string(".k-secret{fill-opacity:.35;stroke:") + kMarkerKinds[kSecretMarker].colour +
         ";stroke-width:3px;vector-effect:non-scaling-stroke}";
  // Class xN hides an element in mode N, and class cN hides it in every mode but N. In mode 1, x1
  // and c0 are hidden while c1 and x0 show. An element with two different c classes would never
  // show, since each mode fails at least one of them.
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
  // The rows below walk kSummaryModes too, which keeps the counts under their headings.
  for (PlayMode m : kSummaryModes) out += std::string("<th>") + kPlayModes[m].name + "</th>";
  out += "<th>secrets</th><th>coop starts</th><th>deathmatch spawns</th></tr>\n";
  for (const auto& [id, line] : maps) {
    // A map that failed has no section, so its name stands without a link. The id needs no
    // escaping, as page_id leaves only lower-case letters, digits, _ and -.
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
  // The CDATA marks let an XML parser accept the < and && of the script; an HTML parser sees them
  // as script comments.
  out += "</table>\n</section>\n</main>\n<script>\n//<![CDATA[\n";
  std::string modes;
  // A name's place in MODES is the number that data-mode and the style rules use, so the order
  // must be that of kPlayModes. The script splits the address at its last hyphen: e1m1-2-NAME
  // gives the section e1m1-2 and the mode NAME. A mode name with a hyphen of its own would not be
  // found, and the whole page would show.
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
  // With no separator, npos + 1 wraps to 0 and the whole path is kept.
  std::string stem = path.substr(path.find_last_of("/\\") + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  std::string id;
  // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores. "My Map.v2.wad"
  // ends as my_map_v2.
  for (char c : stem) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    id += ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_') ? lower : '_';
  }
  // The table's own section has the id summary, so a map of that name becomes map_summary.
  if (id.empty() || id == "summary") id = "map_" + id;
  std::string unique = id;
  // A second e1m1 becomes e1m1-2 and a third e1m1-3. These cannot clash with another file's stem,
  // because a hyphen in a stem has already become an underscore.
  for (int n = 2; taken.count(unique) > 0; ++n) unique = id + "-" + number(n);
  taken.insert(unique);
  return unique;
}

// The writer keeps its first failure, which flush_writer gives at the end.
void write_text(BufferedWriter& writer, const std::string& text) { put_bytes(writer, text.data(), text.size()); }

// Start must run first, since it opens the writer that take and finish use. When the page goes to
// a file, the writer holds a pointer to file_, so the object must stay in place until finish is
// done.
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
    // Without a file name the bytes go to the caller's own function, and finish has nothing to
    // commit.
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
      // Listed only once opened and checked, so a sink that starts later and reads run.outputs, as
      // this one does, finds the page there.
      run.outputs.push_back(run_output(file_, "is the picture of this run"));
      open_writer(writer_, write_output_file, &file_);
    }
    write_text(writer_, page_head());
    return {};
  }

  Done take(MapInFlight& map, RunFiles&) override {
    if (!map.ok()) {
      // Only the name is set: page_tail prints "failed" for a line whose ok is false, so
      // SummaryLine has to begin that way.
      SummaryLine failed;
      failed.map = map.names.map_shown;
      maps_.emplace_back("", failed);
      return {};
    }
    // Each call claims a new id, so it is made once per map and shared by the table's link and the
    // section.
    const std::string id = page_id(map.names.map_path, ids_);
    maps_.emplace_back(id, summary_line(map.names.map_shown, map.store));
    write_picture_section(writer_, id, map.names.map_shown, map.store, map.jobs);
    return {};
  }

  Done finish(const RunTally&) override {
    write_text(writer_, page_tail(maps_));
    // The end of the page may still be in the buffer, so the flush must precede the commit. If any
    // write failed, the return below skips the commit.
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

// The sink keeps its own copy of the target, but what context points at must last until finish.
std::unique_ptr<Sink> make_html_sink(const OutputTarget& target) { return std::make_unique<HtmlSink>(target); }

}  // namespace tallymap
