// The chunked scan against one thread's: every map cut into chunks so
// small that each boundary case falls between two of them, scanned on
// several threads and folded, must give the very store that scan_map gives.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "read/map_input.h"
#include "read/map_stream_internal.h"
#include "scan/map_chunks_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

// The tallies of a map, every one kept, compared whole: a field that a
// fold misses differs from one thread's scan.
struct Tallies {
  TallyStore store;
  bool operator==(const Tallies& other) const {
    return store.report == other.store.report && store.kinds == other.store.kinds && store.log == other.store.log;
  }
};
// What a failure shows: the store as the tests' printer tells it.
void PrintTo(const Tallies& tallies, std::ostream* os) {
  *os << testing::describe(tallies.store) << testing::describe_rules_data(tallies.store);
}

TallyStore keeping_everything() {
  TallyStore store;
  store.kinds.keeps_kinds = true;
  store.log.keeps_entities = true;
  store.log.draws_outlines = true;
  return store;
}

Tallies one_thread(const std::string& map) {
  Tallies tallies{keeping_everything()};
  MemorySource source{map.data(), map.size()};
  EXPECT_TRUE(scan_map(read_memory_source, &source, tallies.store));
  return tallies;
}

Tallies in_chunks(const std::string& map, int jobs, const ChunkPlan& plan) {
  Tallies tallies{keeping_everything()};
  MemorySource source{map.data(), map.size()};
  MapFile file{read_memory_source, read_memory_source_at, &source, true, map.size()};
  EXPECT_TRUE(scan_map_in_chunks(file, map.size(), jobs, tallies.store, plan));
  return tallies;
}

// Every way of cutting a small map: chunks of a few bytes, cut after any
// LF or only where an entity opens, on one thread and on several.
void expect_every_cut_agrees(const std::string& map) {
  const Tallies expected = one_thread(map);
  for (std::uint64_t bytes : {1, 2, 3, 5, 8, 13, 40, 200}) {
    for (bool at_block_starts : {false, true}) {
      for (int jobs : {1, 2, 3, 7, 16}) {
        ASSERT_EQ(in_chunks(map, jobs, ChunkPlan{bytes, at_block_starts}), expected)
            << "chunks of " << bytes << (at_block_starts ? " at block starts" : " after any LF") << ", " << jobs
            << " jobs";
      }
    }
  }
}

struct FoldCase {
  const char* title;
  std::string map;
};

const std::string kLong(300, 'x');

const FoldCase kFoldCases[] = {
    {"entities and a brush",
     "{\n\"classname\" \"worldspawn\"\n\"message\" \"hall\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n}\n}\n"
     "{\n\"classname\" \"monster_ogre\"\n\"spawnflags\" \"256\"\n}\n"},
    // Outside an entity a key line waits for the next entity's commit:
    // the chunk after it begins at depth 0 with an entity pending.
    {"spawnflags before the classname, inside an entity and outside",
     "{\n\"spawnflags\" \"768\"\n\"angle\" \"90\"\n\"classname\" \"monster_dog\"\n}\n\"spawnflags\" \"256\"\n"
     "{\n\"classname\" \"item_health\"\n}\n"},
    // The report's origin carries z from the entity before; the entity's
    // own, which the checks and the picture use, has 0 there, whichever
    // chunk its origin line stands in.
    // A key given before a brush and again, with an empty value, after it:
    // the fact of the second, found in the fold, stands where one thread
    // puts it, before the facts of its line and after those before.
    // The picture's outlines: a brush's planes on both sides of a cut
    // make one outline, and a brush entity its bounds.
    {"two cubes, one in the world and one a door",
     "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) b 0 0 0 1 1\n( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) b 0 0 0 1 1\n( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) b 0 0 0 1 1\n( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) b 0 0 0 1 1\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) b 0 0 0 1 1\n( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) b 0 0 0 1 1\n}\n}\n{\n\"classname\" \"func_door\"\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) b 0 0 0 1 1\n( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) b 0 0 0 1 1\n( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) b 0 0 0 1 1\n( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) b 0 0 0 1 1\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) b 0 0 0 1 1\n( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) b 0 0 0 1 1\n}\n}\n"},
    {"a key given on both sides of a brush",
     "{\n\"classname\" \"item_shells\"\n\"sounds\" \"1\"\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) b 0 0 0 1 1\n}\n"
     "\"sounds\" \"\"\n\"\" \"\"\n\"classname\" \"item_shells\"\n}\n"},
    {"an origin line of two numbers after one of three",
     "{\n\"classname\" \"monster_dog\"\n\"origin\" \"1 2 7\"\n}\n{\n\"classname\" \"info_player_deathmatch\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"-5 -6\"\n}\n"},
    {"CR LF line ends", "{\r\n\"classname\" \"monster_dog\"\r\n\"spawnflags\" \"512\"\r\n}\r\n{\r\n}\r\n"},
    {"a spawn whose origin comes before its classname",
     "{\n\"origin\" \"1 2 3\"\n\"classname\" \"info_player_deathmatch\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n}\n{\n\"origin\" \"4 5 6\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n}\n"},
    {"an origin of fewer than three numbers keeps the rest",
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"-2147483648 4294967297 +7\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"1 - 2\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"5\"\n}\n"},
    {"two deathmatch lines in one entity leave a gap",
     "{\n\"classname\" \"info_player_deathmatch\"\n\"target\" \"info_player_deathmatch\"\n\"origin\" \"7 8 9\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"1 1 1\"\n}\n"},
    {"world values from any entity, taken by the worldspawn",
     "{\n\"classname\" \"trigger_once\"\n\"message\" \"from a trigger\"\n\"sounds\" \"3\"\n}\n"
     "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad\"\n}\n{\n\"message\" \"later\"\n}\n"
     "{\n\"classname\" \"worldspawn\"\n}\n"},
    {"classname given twice, and classification closed once a row is pending",
     "{\n\"classname\" \"monster_army\"\n\"classname\" \"item_shells\"\n\"spawnflags\" \"1024\"\n}\n"},
    {"a Ctrl-Z at a line's start ends the map", "{\n\"classname\" \"monster_dog\"\n}\n\x1a\n{\n\"classname\" \"monster_ogre\"\n}\n"},
    {"a Ctrl-Z inside a line ends only the line",
     "{\n\"classname\" \"monster_dog\"\x1a\"x\"\n}\n{\n\"classname\" \"monster_ogre\"\n}\n"},
    {"a NUL cuts its line",
     "{\n\"classname\" \"monster_dog\"\n\"spawnflags" + std::string(1, '\0') + "\" \"256\"\n}\n"},
    {"lines of 254 bytes and more come in pieces",
     "{\n" + kLong + "\"classname\" \"monster_zombie\"\n" + std::string(254, 'y') + "\n{\n" + std::string(253, 'z') +
         "\n}\n}\n" + std::string(254, 'w') + "{\n}\n"},
    // A stretch with no place to cut leaves its bytes to the chunk before
    // it; a map with none is one thread's.
    {"braces with no line end, then entities", std::string(300, '{') + "\n}\n{\n\"classname\" \"monster_dog\"\n}\n"},
    {"braces and nothing else", std::string(300, '{')},
    {"more closing braces than opening ones", "}\n}\n\"classname\" \"monster_dog\"\n\n{\n\"classname\" \"weapon_nailgun\"\n}\n}\n"},
    {"keys and classes outside every entity", "\"classname\" \"monster_fish\"\n\"origin\" \"3 3 3\"\ninfo_player_deathmatch\n\n"},
    {"a brace line with text after the brace", "{ x\n\"classname\" \"monster_knight\"\n} y\n{\n{trigger\n}\n"},
    // An empty value reads no number: the value before the cut stays.
    {"spawnflags set before a brush and emptied after it",
     "{\n\"classname\" \"monster_ogre\"\n\"spawnflags\" \"2048\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n}\n"
     "\"spawnflags\" \"\"\n\"spawnflags\" \"x\"\n}\n"},
    // The line read cuts a long value at 254 characters; its rest comes
    // in the next pieces, and a brush line's text in them counts as ever.
    {"a world value longer than a line",
     "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + std::string(300, 'w') + "\"\n\"message\" \"" +
         std::string(600, 'm') + "monster_dog\" \"x\"\n\"sounds\" \"" + std::string(252, 's') + "\"\n}\n"
         "{\n\"classname\" \"worldspawn\"\n}\n"},
    // The keys that games' rules read carry across a cut as spawnflags do;
    // an empty number reads 0, a later value replaces.
    {"rule keys before a brush and after it",
     "{\n\"classname\" \"worldspawn\"\n\"_tb_mod\" \"copper\"\n}\n"
     "{\n\"classname\" \"monster_ogre\"\n\"nightmare\" \"1\"\n\"targetname\" \"a\"\n\"spawnflags\" \"8\"\n"
     "{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n}\n\"cooponly\" \"\"\n\"targetname2\" \"b\"\n}\n"
     "{\n\"classname\" \"trigger_once\"\n\"target\" \"a\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n}\n"
     "\"target\" \"b\"\n\"quothflags\" \"4096\"\n}\n"
     "{\n\"classname\" \"weapon_nailgun\"\n\"spawnflags\" \"4096\"\n}\n"},
    {"coop spawns and secrets", "{\n\"classname\" \"info_player_coop\"\n}\n{\n\"classname\" \"trigger_secret\"\n}\n"},
    {"no line end at the end", "{\n\"classname\" \"monster_dog\"\n}"},
    // TrenchBroom's game line counts only as the map's first line, not as
    // the first of a chunk that the fold scans again.
    {"an editor's game line past the first line", "{x\n// Game: Quake 2\n}\n// Game: Quake 2\n"},
    {"an editor's game line first", "// Game: Quake 2\n{\n\"classname\" \"monster_dog\"\n}\n// Game: Hexen 2\n"},
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.title; }
class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, GivesOneThreadsStore) { expect_every_cut_agrees(GetParam().map); }

INSTANTIATE_TEST_SUITE_P(Folds, FoldTest, ::testing::ValuesIn(kFoldCases),
                         testing::title_name<::testing::TestParamInfo<FoldCase>>);

TEST(Fold, EveryExampleAndFixture) {
  for (const char* path : {"examples/tower.map", "examples/keep.map", "tests/fixtures/hostile.map",
                           "tests/fixtures/indented.map"}) {
    SCOPED_TRACE(path);
    std::string map;
    ASSERT_TRUE(testing::read_file(std::string(TALLYMAP_SOURCE_DIR) + "/" + path, map));
    expect_every_cut_agrees(map);
  }
}

TEST(Fold, RandomBytes) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::string map = testing::random_map_bytes(seed, 3000);
    const Tallies expected = one_thread(map);
    for (std::uint64_t bytes : {7, 100}) {
      for (bool at_block_starts : {false, true}) {
        ASSERT_EQ(in_chunks(map, 4, ChunkPlan{bytes, at_block_starts}), expected) << bytes;
      }
    }
  }
}

TEST(Fold, AReadErrorFailsTheScan) {
  std::string map;
  for (int i = 0; i < 200; ++i) map += "{\n\"classname\" \"monster_dog\"\n}\n";
  MemorySource source{map.data(), map.size()};
  source.fail_at = 3000;
  MapFile file{read_memory_source, read_memory_source_at, &source, true, map.size()};
  TallyStore store;
  EXPECT_FALSE(scan_map_in_chunks(file, map.size(), 4, store, ChunkPlan{500, true}));
}

}  // namespace
}  // namespace tallymap
