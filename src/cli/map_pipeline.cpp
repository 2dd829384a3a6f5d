#include "cli/map_pipeline.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "check/map_checks.h"
#include "cli/names.h"
#include "read/compiled_geometry.h"
#include "read/map_input.h"
#include "scan/map_chunks.h"
#include "scan/map_scanner.h"

namespace tallymap {
namespace {

// A failure's console lines, once, and what the data output keeps of them.
void tell_failure(MapInFlight& map) {
  say_failure(map.failure.why, map.failure.shown, map.failure.path);
  map.failure.error_line = failure_line(map.failure.why, map.failure.shown);
}

// The bytes that the scan reads: the map's, or its entity lump's; none
// known ahead of a pipe's.
std::optional<std::uint64_t> bytes_to_scan(const MapInput& input) {
  if (input.compiled) return input.lump_end - input.lump_next;
  if (input.file.size_known) return input.file.size;
  return std::nullopt;
}

// The stream's block for a map read by one thread: no bigger than the map
// (or its entity lump) and a byte to see its end, in whole pages, for a
// small map's run spends much of its time making and clearing the block.
std::size_t block_bytes_for(const MapInput& input) {
  const std::uint64_t size = bytes_to_scan(input).value_or(kDefaultMapBlockBytes);
  const std::uint64_t pages = (size + 1 + kPageBytes - 1) / kPageBytes;
  return static_cast<std::size_t>(std::min<std::uint64_t>(pages * kPageBytes, kDefaultMapBlockBytes));
}

// A warning on standard error, which the data output keeps too.
void warn(MapInFlight& map, const std::string& path, const std::string& text) {
  explain(path, text.c_str());
  map.warnings.push_back(text);
}

// What the map's game has none of: a mod or an editor's game with no rules
// here, and each class with no spawn function, once a map.
void tell_game(MapInFlight& map, const std::string& path) {
  const GameView& game = map.store.game;
  const char* name = game_rules(game.choice.game).name;
  if (!game.choice.unknown.empty()) {
    warn(map, path,
         "the map names " + game.choice.unknown + ", which tallymap has no rules for: counted by " + name +
             "'s; --game chooses another game");
  }
  for (const UnknownClass& unknown : game.unknown) {
    warn(map, path,
         std::to_string(unknown.count) + (unknown.count == 1 ? " entity" : " entities") + " of class " +
             unknown.classname + ", which " + name + " does not spawn, counted as placed and no more" +
             (unknown.nearest.empty() ? std::string() : " (did you mean " + unknown.nearest + "?)") +
             "; --game chooses another game");
  }
  if (game.unknown_others > 0) {
    warn(map, path,
         std::to_string(game.unknown_others) + " entities of classes past the first " +
             std::to_string(kMaxClassNames) + " are not told apart");
  }
}

// A map's spawn points asking the run's budget for room.
struct SpawnCharge {
  OrderedBudget* budget;
  MapInFlight* map;
  SlotHeld* scanning;
};

void charge_spawns(void* context, std::size_t bytes) {
  auto* charge = static_cast<SpawnCharge*>(context);
  charge->budget->grow(charge->map->index, bytes, charge->scanning);
}

// A map in an archive, open for reading: the archive's file, the inner
// archive it stands in (shared by its maps, held whole when it is
// deflated), and the member (held whole when it is deflated and read
// all over, for its picture).
struct OpenMember {
  FileSource source;
  MapFile archive;
  MemberFile inner;
  MapFile inner_file;
  std::shared_ptr<const HeldArchive> held_inner;
  MemberFile member;
  HeldArchive held_member;
  HeldReader held_reader;
};

// Opens the member of `item`, or says why it cannot be read; `opened`
// then reads its bytes.
Done open_item_member(const RunItem& item, const MapOptions& options, const InnerUse& inner_use, OpenMember& opened,
                      MapFile& file) {
  Done archive = open_archive_file(item.argument, opened.source, opened.archive);
  if (!archive) return archive;
  const MapFile* holder = &opened.archive;
  if (item.place.inner) {
    const ArchiveMember& inner = item.place.inner_member;
    if (inner.method == 8) {
      if (!inner_use.held()) return inner_use.held().failure();
      opened.held_inner = *inner_use.held();
      opened.inner_file = held_map_file(*opened.held_inner);
    } else {
      Done inner_opened = open_member(opened.inner, opened.archive, inner);
      if (!inner_opened) return inner_opened;
      opened.inner_file = member_map_file(opened.inner);
    }
    holder = &opened.inner_file;
  }
  // A picture reads a compiled map's lumps wherever they stand, which a
  // deflated member gives only by inflating again from its start.
  if (options.needs.outlines && item.names.compiled && item.place.member.method == 8) {
    Expected<HeldArchive> held = hold_member(*holder, item.place.member);
    if (!held) return held.failure();
    opened.held_member = std::move(*held);
    opened.held_reader.held = &opened.held_member;
    file = held_map_file(opened.held_reader);
    return {};
  }
  Done member = open_member(opened.member, *holder, item.place.member);
  if (!member) return member;
  file = member_map_file(opened.member);
  return {};
}

// The steps of handle_map up to the first failure, which is recorded in
// the job.
Done handle_steps(MapInFlight& map, const RunItem& item, const MapOptions& options, const RunFiles& run,
                  const std::vector<Sink*>& sinks, const InnerUse& inner_use, SlotHeld& scanning) {
  const FileNames& names = item.names;
  const std::string& shown = names.map_shown;
  for (const std::string& warning : item.warnings) warn(map, printable(item.argument), warning);
  if (item.no_map) {
    if (!item.failure) return {};
    return map.fail(item.failure, shown, shown);
  }
  // A wildcard that reaches a map's turn on Windows matched nothing
  // (expand_map_arguments), and no Windows name can hold one.
  if (!shell_expands_wildcards() && has_wildcards(map.names.argument)) {
    const std::string pattern = printable(map.names.argument);
    return map.fail(Failure(FailureCode::kNoFileMatches, 0, pattern), shown, pattern);
  }
  OpenMember member;
  MapFile file;
  FileSource source;
  if (item.in_archive) {
    Done opened = open_item_member(item, options, inner_use, member, file);
    if (!opened) return map.fail(opened.failure(), shown, shown);
    map.names.map_path = names.map_path;
    map.names.map_path_typed = shown;
    Expected<FileIdentity> identity = identify_file(member.source.fd);
    if (!identity) return map.fail(identity.failure(), shown, shown);
    map.names.map_identity = *identity;
  }
  Done opened = item.in_archive ? Done() : open_map_file(names, source);
  if (!opened) {
    // "sub" names the map sub.map; a user who typed a folder wants its maps.
    if (is_folder(map.names.argument)) {
      std::string folder = printable(map.names.argument);
      bool ends_in_separator = path_component_start(folder) == folder.size();
      return map.fail(Failure(FailureCode::kMapIsFolder, 0, folder + (ends_in_separator ? "" : "/") + "*.map"),
                      shown, folder);
    }
    return map.fail(opened.failure(), shown, printable(names.map_path));
  }
  if (!item.in_archive) {
    map.names.map_path = source.path;
    // Reason lines name the file as it can be typed again: the path it
    // was opened by, not the upper-cased name the console and the report
    // show.
    map.names.map_path_typed = printable(source.path);
    Expected<FileIdentity> identity = identify_file(source.fd);
    if (!identity) return map.fail(identity.failure(), shown, map.names.map_path_typed);
    map.names.map_identity = *identity;
    // A regular file is read up to its size at open. One of size 0 may be
    // a file of /proc or of another pseudo file system, whose files say 0
    // and hold bytes: it is read to its end, as a pipe is.
    file = MapFile{read_file_source, read_file_source_at, &source};
    if (std::optional<std::uint64_t> size = regular_file_size(source.fd); size && *size > 0) {
      file.size_known = true;
      file.size = *size;
    }
  }
  const std::string path = map.names.map_path_typed;
  // A compiled map that cannot be read is told before anything is written.
  MapInput input;
  Done input_opened = open_map_input(input, file, names.compiled ? MapKind::kCompiled : MapKind::kByHeader);
  if (!input_opened) return map.fail(input_opened.failure(), shown, path);
  for (Sink* sink : sinks) {
    Done sink_opened = sink->open(map, run);
    if (!sink_opened) return sink_opened;
  }

  if (!options.needs.quiet) say(kProcessingMessage, shown);
  TallyStore& store = map.store;
  SpawnCharge charge{options.spawn_budget, &map, &scanning};
  SpawnGrowth growth;
  if (options.spawn_budget != nullptr) growth = {charge_spawns, &charge};
  // Every entity kept is looked up in the game's view, made from the kinds.
  store.kinds.keeps_kinds = options.needs.kinds || options.needs.entities;
  store.log.keeps_entities = options.needs.entities;
  store.log.draws_outlines = options.needs.outlines;
  // Map text of a size worth it is read in chunks on several threads,
  // each where it stands; anything else in order, by one, and read ahead
  // of it on a thread of its own when it is of that size too and the run
  // has no other map on threads.
  const bool worth_threads = bytes_to_scan(input).value_or(0) >= kThreadedScanBytes;
  // A map in an archive is read in order, so that its CRC-32 is checked.
  const bool in_chunks =
      options.jobs > 1 && !input.compiled && !input.head_failure && worth_threads && !item.in_archive;
  const MapReading reading = options.reads_ahead && worth_threads ? MapReading::kAhead : MapReading::kInTurn;
  // A count of part of a map would look whole: none is better.
  Done scanned = in_chunks ? scan_map_in_chunks(file, file.size, options.jobs, store, reading)
                           : scan_map(read_map_input, &input, store, block_bytes_for(input), reading, growth);
  if (!scanned) return map.fail(scanned.failure(), shown, path);
  store.kinds.quake2_header = compiled_for_quake2(input);
  count_for_game(store, choose_game(store, options.game));
  tell_game(map, path);
  // A compiled map's brushes are in its geometry lumps, read where they
  // stand; a picture without them is still a picture, with a warning.
  if (store.log.draws_outlines && input.compiled) {
    Expected<std::vector<ModelShape>> models = read_compiled_models(input);
    if (models) {
      add_compiled_outlines(store, *models);
    } else {
      warn(map, path, "its faces are not drawn: " + failure_reason(models.failure()));
    }
  }

  if (store.report.entity_count == 0) warn(map, path, "no entity found; is this a map file?");
  for (const WorldField& field : kWorldFields) {
    const std::string& rest = store.report.world.*field.rest;
    if (rest.empty()) continue;
    const std::size_t kept = std::strlen(store.report.world.*field.text);
    warn(map, path,
         "the " + std::string(field.key) + " value has " + std::to_string(kept + rest.size()) +
             " characters, of which the report shows " + std::to_string(kept));
  }
  if (options.needs.findings) map.findings = check_map(store, options.checks, map.jobs);
  for (Sink* sink : sinks) {
    Done made = sink->make(map);
    if (!made) return made;
  }
  scanning.give_back();
  for (Sink* sink : sinks) {
    Done settled = sink->settle(map);
    if (!settled) return settled;
  }
  // Maps handled ahead of their turn wait with their counts, and with no
  // more of their spawn points and entities, which a map may hold millions
  // of, than the sinks read at the turn.
  keep_for_turn(store, options.needs.spawn_points_at_turn, options.needs.entities_at_turn);
  if (!options.needs.spawn_points_at_turn && options.spawn_budget != nullptr) options.spawn_budget->release(map.index);
  return {};
}

}  // namespace

RunFiles find_run_maps(const std::vector<RunItem>& items) {
  RunFiles run;
  for (const RunItem& item : items) {
    // A map that cannot be found now gets its error when its turn comes;
    // an archive keeps off the reports as a map does.
    if (item.in_archive || item.no_map) {
      if (Expected<FileIdentity> archive = identify_path(item.argument)) run.maps.push_back(*archive);
    } else if (std::optional<FileIdentity> map = find_map_file(item.names)) {
      run.maps.push_back(*map);
    }
  }
  return run;
}

std::unique_ptr<MapInFlight> map_in_flight_for(const RunItem& item, int jobs) {
  auto map = std::make_unique<MapInFlight>();
  const FileNames& names = item.names;
  map->names.argument = item.argument;
  map->names.member = names.member;
  map->is_map = !item.no_map || static_cast<bool>(item.failure);
  map->names.map_shown = names.map_shown;
  map->names.report_path = names.report_path;
  map->names.report_shown = names.report_shown;
  map->jobs = jobs;
  return map;
}

void handle_map(MapInFlight& map, const RunItem& item, const MapOptions& options, const RunFiles& run,
                const std::vector<Sink*>& sinks, Slots* scanning) {
  // A map of an inner archive waits for its turn before it takes a
  // scanning slot, which the maps of the archive before may still need.
  const InnerUse inner_use(options.inner_archives, item);
  SlotHeld slot(scanning);
  if (!handle_steps(map, item, options, run, sinks, inner_use, slot)) tell_failure(map);
}

bool finish_map(MapInFlight& map, RunFiles& run, const std::vector<Sink*>& sinks, RunTally& tally,
                const ConsoleLines* kept) {
  if (kept != nullptr) {
    // One thread would have stopped at the opening that a sink refuses
    // now: nothing that came after it shows.
    bool refused = false;
    for (Sink* sink : sinks) {
      if (map.is_map && map.ok() && !sink->confirm(map, run)) refused = true;
    }
    if (refused) {
      tell_failure(map);
    } else {
      say_lines(*kept);
    }
  }
  // An archive that holds no map has its warnings alone.
  if (!map.is_map) return true;
  for (Sink* sink : sinks) {
    const bool was_ok = map.ok();
    if (!sink->place(map, run) && was_ok) tell_failure(map);
  }
  if (map.report.placed) say(kOutputMessage, map.names.report_shown);
  for (Sink* sink : sinks) {
    const bool was_ok = map.ok();
    if (!sink->take(map, run) && was_ok) tell_failure(map);
  }
  if (map.ok()) {
    add_to_run(tally, map.store);
  } else {
    add_failed_to_run(tally);
  }
  return map.ok();
}

}  // namespace tallymap
