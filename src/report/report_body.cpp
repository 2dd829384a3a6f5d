#include "report/report_internal.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tallymap {
namespace {

constexpr int kSpawnsPerLine = 3;
constexpr std::size_t kLongestSpawnChars = 3 * 11 + 12 + 2;  // three of -2147483648, the frame, CR LF

// "%4d" into `out`: right-aligned in at least four characters, never cut.
char* put_number(char* out, std::int32_t value) {
  char digits[11];
  int n = 0;
  // Work in unsigned so that INT32_MIN needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  for (int pad = 4 - n; pad > 0; --pad) *out++ = ' ';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// "   ( %4d, %4d, %4d )", and CR LF after every third entry.
char* put_spawn(char* out, const Origin& origin, bool ends_line) {
  out = put_number(std::copy_n("   ( ", 5, out), origin.x);
  out = put_number(std::copy_n(", ", 2, out), origin.y);
  out = put_number(std::copy_n(", ", 2, out), origin.z);
  out = std::copy_n(" )", 2, out);
  if (ends_line) out = std::copy_n("\r\n", 2, out);
  return out;
}

// Spawn points [first, end) of the list, in its CR LF lines, at `out`,
// which has room for them.
char* put_spawns(char* out, const TallyStore& store, std::int64_t first, std::int64_t end) {
  for_each_spawn_point(store, first, end, [&](std::int64_t i, const Origin& origin) {
    out = put_spawn(out, origin, (i + 1) % kSpawnsPerLine == 0);
  });
  return out;
}

// A million spawn points make a 23 MB list, most of such a run's time: on
// several threads, it is formatted in pieces of whole lines, a few pieces
// ahead of the one going out, so that memory holds only those.
constexpr std::int64_t kPieceSpawns = 3 * 1024;

struct SpawnPieces {
  const TallyStore& store;
  std::int64_t count;
  std::int64_t pieces;
  std::size_t ahead;
  std::vector<std::vector<char>> text;  // piece k in text[k % ahead]
  std::vector<std::int64_t> ready;      // the piece each slot holds, or -1
  std::mutex mutex;
  std::condition_variable changed;
  std::int64_t next = 0;     // under the mutex
  std::int64_t written = 0;  // under the mutex

  void run() {
    for (;;) {
      std::int64_t k;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return next >= pieces || next < written + static_cast<std::int64_t>(ahead); });
        if (next >= pieces) return;
        k = next++;
      }
      std::vector<char>& piece = text[static_cast<std::size_t>(k) % ahead];
      std::int64_t first = k * kPieceSpawns, end = std::min(count, first + kPieceSpawns);
      piece.resize(piece.capacity());
      piece.resize(static_cast<std::size_t>(put_spawns(piece.data(), store, first, end) - piece.data()));
      std::lock_guard<std::mutex> lock(mutex);
      ready[static_cast<std::size_t>(k) % ahead] = k;
      changed.notify_all();
    }
  }
};

// Straight into the stream's buffer, in its CR LF lines; a long list on
// threads.
void write_spawn_list(ReportStream& report, const TallyStore& store, int jobs) {
  const std::int64_t count = std::int64_t{store.last_deathmatch_index} + 1;
  const std::int64_t pieces = (count + kPieceSpawns - 1) / kPieceSpawns;
  std::vector<std::thread> threads;
  SpawnPieces work{store, count, pieces, static_cast<std::size_t>(std::max(jobs, 1)) + 1, {}, {}, {}, {}};
  if (jobs > 1 && pieces > 1) {
    // Made here, not on the threads, so that they come from this thread's
    // memory and go back to it.
    work.text.assign(work.ahead, std::vector<char>(static_cast<std::size_t>(kPieceSpawns) * kLongestSpawnChars));
    work.ready.assign(work.ahead, -1);
    for (int t = 0; t < jobs && t < pieces; ++t) {
      try {
        threads.emplace_back([&work] { work.run(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  if (threads.empty()) {
    for (std::int64_t i = 0; i < count; ++i) {
      char* start = report_room(report, kLongestSpawnChars);
      report_advance(report, static_cast<std::size_t>(put_spawns(start, store, i, i + 1) - start));
    }
    return;
  }
  for (std::int64_t k = 0; k < pieces; ++k) {
    std::size_t slot = static_cast<std::size_t>(k) % work.ahead;
    {
      std::unique_lock<std::mutex> lock(work.mutex);
      work.changed.wait(lock, [&] { return work.ready[slot] == k; });
    }
    report_bytes(report, work.text[slot].data(), work.text[slot].size());
    std::lock_guard<std::mutex> lock(work.mutex);
    ++work.written;
    work.changed.notify_all();
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void write_report_body(ReportStream& report, const TallyStore& store, int jobs) {
  write_count_tables(report, store);

  // One spawn point of a kind is no list: the section needs two or more.
  if (store.last_deathmatch_index > 0) {
    report_printf(report, "Deathmatch spawns: %d\n\n", wrapping_increment(store.last_deathmatch_index));
    write_spawn_list(report, store, jobs);
    report_printf(report, "\n\n");
  }
  if (store.last_coop_index > 0) {
    report_printf(report, "      Coop spawns: %d\n\n", wrapping_increment(store.last_coop_index));
  }
  report_printf(report, "          Secrets: %d\n", store.secret_count);
  report_printf(report, "%c", kFormFeed);
}

}  // namespace tallymap
