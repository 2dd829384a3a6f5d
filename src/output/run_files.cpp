/*
 * Decides whether a report may take its target, comparing identities for files that exist and
 * places for names yet to be made. RunFiles gains reports as maps are placed, so those checks
 * depend on the order of the maps. ReportPlaces has its own mutex because the maps' threads tell
 * and ask concurrently.
 */
#include "output/run_files.h"

namespace tallymap {
namespace {

std::string already_written(const RunFiles::Written& written) {
  return "already written for " + written.map_shown + " in this run";
}

}  // namespace

// The report list starts empty, so a thread's opening check can't see reports of earlier maps;
// check_written_meanwhile makes up for that with the run's own list.
RunFiles files_for_threads(const RunFiles& run) { return RunFiles{run.maps, {}, run.outputs}; }

std::vector<KeptOff> kept_off_for_report(const RunFiles& run, const FileIdentity& map, const std::string& member) {
  std::vector<KeptOff> files;
  files.push_back({map, "is the map file itself"});
  for (const FileIdentity& other : run.maps) files.push_back({other, "is a map of this run"});
  for (const RunFiles::Output& output : run.outputs) {
    // An output without a file has no identity to compare; check_output_places catches it by
    // place.
    if (output.exists) files.push_back({output.file, output.reason});
  }
  for (const RunFiles::Written& written : run.reports) {
    // Maps in one archive share the archive's identity, so the member must match too before a
    // report counts as the map's own.
    if (!(written.map == map) || written.member != member) files.push_back({written.report, already_written(written)});
  }
  return files;
}

RunFiles::Output run_output(const OutputFile& file, const std::string& reason) {
  RunFiles::Output output;
  output.reason = reason;
  if (file.mode == OutputMode::kInPlace) {
    output.exists = true;  // a device, written in place
    output.file = file.identity;
    return output;
  }
  if (Expected<FileIdentity> existing = identify_path(file.target)) {
    output.exists = true;
    output.file = *existing;
  }
  if (std::optional<FilePlace> place = find_place(file.target)) {
    output.place_known = true;
    output.place = *place;
  }
  return output;
}

Done check_output_places(const RunFiles& run, const OutputFile& report) {
  // A report written in place (a device) was kept off by its identity.
  if (report.mode == OutputMode::kInPlace || run.outputs.empty()) return {};
  std::optional<FilePlace> place = find_place(report.target);
  if (!place) return {};
  for (const RunFiles::Output& output : run.outputs) {
    if (output.place_known && same_place(output.place, *place)) {
      return Failure(FailureCode::kOutputKeptOff, 0, output.reason);
    }
  }
  return {};
}

Done check_written_meanwhile(const RunFiles& run, const OutputFile& report, const FileIdentity& map,
                             const std::string& member) {
  if (report.mode == OutputMode::kInPlace) return {};
  Expected<FileIdentity> found = identify_path(report.target);
  if (!found) return {};
  for (const RunFiles::Written& written : run.reports) {
    if (*found == written.report && (!(written.map == map) || written.member != member)) {
      return Failure(FailureCode::kOutputKeptOff, 0, already_written(written));
    }
  }
  return {};
}

void tell_report_place(ReportPlaces& places, std::size_t map, const OutputFile* report) {
  ReportPlaces::Told found;
  found.told = true;
  if (report != nullptr && report->mode == OutputMode::kReplaced) {
    found.writes = true;
    // Looked up before the lock is taken, so other threads don't wait for the file system.
    found.place = find_place(report->target);
  }
  std::lock_guard<std::mutex> lock(places.mutex);
  // Maps tell in no fixed order; a gap stays untold.
  if (places.maps.size() <= map) places.maps.resize(map + 1);
  ReportPlaces::Told& told = places.maps[map];
  // The first telling stands: the sink's place step tells nullptr again for a map that told its
  // place at opening, and that must not erase it.
  if (told.told) return;
  // If maps 0 and 2 have told, told_below is 1; when map 1 tells, it moves to 3.
  told = std::move(found);
  while (places.told_below < places.maps.size() && places.maps[places.told_below].told) ++places.told_below;
}

bool report_place_is_first(ReportPlaces& places, std::size_t map) {
  std::lock_guard<std::mutex> lock(places.mutex);
  if (places.told_below <= map) return false;
  const ReportPlaces::Told& own = places.maps[map];
  if (!own.writes || !own.place) return false;
  for (std::size_t earlier = 0; earlier < map; ++earlier) {
    const ReportPlaces::Told& other = places.maps[earlier];
    if (!other.writes) continue;
    // An earlier report with an unknown place might go to the same one, so it counts as a clash.
    if (!other.place || same_place(*other.place, *own.place)) return false;
  }
  return true;
}

void add_written_report(RunFiles& run, const FileIdentity& report, const FileIdentity& map, const std::string& member,
                        const std::string& map_shown) {
  run.reports.push_back({report, map, member, map_shown});
}

}  // namespace tallymap
