#include "output/report_sink.h"

#include "os/calendar.h"
#include "output/report.h"
#include "work/slots.h"

namespace tallymap {
namespace {

class ReportSink : public Sink {
 public:
  Done open(MapInFlight& map, const RunFiles& run) override {
    Done opened = open_output_file(map.names.report_path, kept_off_for_report(run, map.names.map_identity, map.names.member), map.report.file);
    if (opened) opened = check_output_places(run, map.report.file);
    if (map.ahead) tell_report_place(places_, map.index, opened ? &map.report.file : nullptr);
    if (!opened) return map.fail(opened.failure(), map.names.report_shown, map.names.report_shown);
    return {};
  }

  Done make(MapInFlight& map) override {
    ReportStream report;
    open_report_stream(report, write_output_file, &map.report.file);
    write_report_header(report, map.names.map_shown, map.store.report.world, read_calendar_date());
    write_report_body(report, map.store, map.jobs);
    // Every write counts, not only the last: a report that lost bytes on a
    // full disk must not replace the old one.
    Done written = flush_report_stream(report);
    if (!written) return map.fail(written.failure(), map.names.report_shown, map.names.report_shown);
    return {};
  }

  Done settle(MapInFlight& map) override {
    Done synced = sync_in_turn(map.report.file);
    if (synced && map.ahead && report_place_is_first(places_, map.index)) {
      synced = place_output_file(map.report.file);
      map.report.renamed = static_cast<bool>(synced);
    }
    if (!synced) return map.fail(synced.failure(), map.names.report_shown, map.names.report_shown);
    return {};
  }

  Done confirm(MapInFlight& map, const RunFiles& run) override {
    if (!map.ok() || map.report.renamed) return {};
    Done fresh = check_written_meanwhile(run, map.report.file, map.names.map_identity, map.names.member);
    if (!fresh) return map.fail(fresh.failure(), map.names.report_shown, map.names.report_shown);
    return {};
  }

  Done place(MapInFlight& map, RunFiles& run) override {
    // A map that failed before its report was opened writes none, which
    // the later maps' threads wait to know.
    if (map.ahead) tell_report_place(places_, map.index, nullptr);
    if (!map.ok()) return {};
    // A device written in place (/dev/null) loses nothing when it is
    // written again; only a report that replaces a file counts as written.
    const bool replaces_a_file = map.report.file.mode == OutputMode::kReplaced;
    const FileIdentity report = map.report.file.identity;
    Done placed = map.report.renamed ? Done() : place_output_file(map.report.file);
    if (!placed) return map.fail(placed.failure(), map.names.report_shown, map.names.report_shown);
    map.report.placed = true;
    if (replaces_a_file) add_written_report(run, report, map.names.map_identity, map.names.member, map.names.map_shown);
    return {};
  }

 private:
  Done sync_in_turn(OutputFile& report) {
    SlotHeld slot(&syncs_);
    return sync_output_file(report);
  }

  ReportPlaces places_;
  Slots syncs_{kSyncsAtOnce};
};

}  // namespace

std::unique_ptr<Sink> make_report_sink() { return std::make_unique<ReportSink>(); }

}  // namespace tallymap
