#include "rules/game_rules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rules/games/games.h"

namespace tallymap {
namespace {

const GameRules* const kGames[kGameCount] = {&kQuakeRules,  &kRereleaseRules, &kProgsDumpRules,
                                             &kCopperRules, &kQuothRules,     &kAlkalineRules,
                                             &kArcaneDimensionsRules, &kMg1Rules, &kQuake2Rules};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

bool equals_ignoring_case(std::string_view text, std::string_view other) {
  return text.size() == other.size() && starts_with_ignoring_case(text, other);
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A mod folder of _tb_mod, and the game it names.
struct ModName {
  const char* text;
  bool prefix;  // a prefix of the folder's name, else the whole name
  GameId game;
};
constexpr ModName kModNames[] = {
    {"pd_", true, kProgsDumpGame},     {"progs_dump", true, kProgsDumpGame}, {"copper", true, kCopperGame},
    {"alk", true, kAlkalineGame},      {"ad", false, kArcaneDimensionsGame}, {"quoth", true, kQuothGame},
    {"mg1", false, kMg1Game},
};

// An entity definitions file of _tb_def, by its name's start, and the
// game it is made for; every one ends in .fgd.
struct DefinitionsName {
  const char* start;
  bool whole;  // the name is the start and ".fgd", nothing between
  GameId game;
};
constexpr DefinitionsName kDefinitionsNames[] = {
    {"pd_", false, kProgsDumpGame}, {"copper", false, kCopperGame}, {"alkaline", false, kAlkalineGame},
    {"quoth2", true, kQuothGame},   {"ad", false, kArcaneDimensionsGame}, {"quake2", true, kQuake2Game},
};

// The games that TrenchBroom's first line names ("// Game: Quake 2"), by
// the names of its own game configurations.
struct EditorGame {
  const char* name;
  GameId game;
};
constexpr EditorGame kEditorGames[] = {{"Quake", kQuakeGame}, {"Quake 2", kQuake2Game}};

// The classes that the map compilers fold into the world and drop from
// the entities they write: ericw-tools qbsp/map.cc, IsWorldBrushEntity
// (func_detail, func_group, func_detail_illusionary, func_detail_wall,
// func_detail_fence, func_illusionary_visblocker) and misc_external_map,
// which takes its brushes from another map; compared in any case, as
// qbsp's Q_strcasecmp does.
constexpr const char* kCompilerClasses[] = {"func_detail",      "func_detail_fence",           "func_detail_illusionary",
                                            "func_detail_wall", "func_group",                  "func_illusionary_visblocker",
                                            "misc_external_map"};

bool listed(const char* const* list, std::string_view classname) {
  for (const char* const* c = list; c != nullptr && *c != nullptr; ++c) {
    if (classname == *c) return true;
  }
  return false;
}

bool any_prefix(const char* const* prefixes, std::string_view classname) {
  for (const char* const* p = prefixes; p != nullptr && *p != nullptr; ++p) {
    if (starts_with(classname, *p)) return true;
  }
  return false;
}

// The bits that an entity of `kind` is placed by, and those tested before
// it counts.
struct ClassBits {
  const PlacingBits* placing;
  const PlacingBits* counting;
};
ClassBits class_bits(const GameRules& game, const EntityKind& kind, const ClassRule* row) {
  const PlacingBits* placing = &kNoPlacingBits;
  const bool by_game = (game.placing_prefixes == nullptr && game.placing_classes == nullptr) ||
                       any_prefix(game.placing_prefixes, kind.classname) || listed(game.placing_classes, kind.classname);
  if (by_game) placing = &game.placing;
  if (row != nullptr && row->placing != nullptr) placing = row->placing;
  const PlacingBits* counting = row != nullptr && row->counting != nullptr ? row->counting : placing;
  return {placing, counting};
}

// The modes the engine and `bits` leave an entity of these spawnflags and
// keys in.
ModeMask modes_by_bits(std::int32_t flags, const EntityNumbers& numbers, const PlacingBits& bits) {
  ModeMask placed = 0;
  for (int m = 0; m < kPlayModeCount; ++m) {
    const PlayModeInfo& mode = kPlayModes[m];
    if (flags & engine_bit(mode)) continue;
    if (mode.coop && (flags & bits.not_in_coop)) continue;
    if (!mode.coop && (flags & bits.coop_only)) continue;
    if (!mode.coop && !mode.deathmatch && (flags & bits.not_in_single_player)) continue;
    if (!mode.deathmatch && mode.skill == 2 && (flags & bits.not_on_hard_only)) continue;
    if (!mode.deathmatch && mode.skill == 3 && (flags & bits.not_on_nightmare_only)) continue;
    if (bits.nightmare_key && numbers.value(kNightmareKey) == 1 && mode.skill < 3) continue;
    if (bits.cooponly_key) {
      const std::int32_t cooponly = numbers.value(kCoopOnlyKey);
      if ((cooponly == 1 && !mode.coop) || (cooponly == -1 && mode.coop)) continue;
    }
    placed |= 1u << m;
  }
  return placed;
}

std::int32_t spawnflags_of(const GameRules& game, const EntityKind& kind) {
  return kind.spawnflags | (game.quothflags ? kind.numbers.value(kQuothFlagsKey) : 0);
}

bool holds(const ClassRule& row, const EntityKind& kind, std::int32_t flags) {
  if ((flags & row.when) != row.when) return false;
  switch (row.key_test) {
    case KeyCondition::kNone: return true;
    case KeyCondition::kGiven: return kind.numbers.has(row.key);
    case KeyCondition::kNotGiven: return !kind.numbers.has(row.key);
    case KeyCondition::kAtLeast: return kind.numbers.has(row.key) && kind.numbers.value(row.key) >= row.at_least;
  }
  return false;
}

bool is_monster_by_name(std::string_view classname) {
  return starts_with(classname, "monster_") && !starts_with(classname, "monster_dead_");
}

// What the game's code makes of a class that its rows do not name, where
// the code is not public: a monster_* class one kill that leaves
// deathmatch, as the base game's monsters do.
const ClassRule kMonsterByName = monster_row("monster_*", "");

// The row of an entity, or the stand-in of a game whose code is unknown.
const ClassRule* deciding_row(const GameRules& game, const EntityKind& kind) {
  const ClassRule* row = class_rule(game, kind);
  if (row == nullptr && game.monsters_by_prefix && is_monster_by_name(kind.classname)) return &kMonsterByName;
  return row;
}

// The edits (a letter put in, taken out or changed) that turn `a` into
// `b`, when they are at most `most`; else more than `most`. Only the band
// of the table within `most` of its diagonal can hold so few.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t most) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return most + 1;
  constexpr std::size_t kBand = 2 * 2 + 1;  // most is 2 at the most
  constexpr std::size_t kFar = 1000;
  std::size_t row[kBand], next[kBand];
  // row[d] is the cell (i, i + d - most) of the table, for row i of a.
  for (std::size_t d = 0; d < kBand; ++d) row[d] = d >= most && d - most <= b.size() ? d - most : kFar;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t least = kFar;
    for (std::size_t d = 0; d <= 2 * most; ++d) {
      const std::size_t j = i + d;  // column + most
      if (j < most || j - most > b.size()) {
        next[d] = kFar;
        continue;
      }
      const std::size_t column = j - most;
      std::size_t cell = kFar;
      if (column > 0) cell = row[d] + (a[i - 1] == b[column - 1] ? 0 : 1);  // (i - 1, column - 1)
      if (d + 1 <= 2 * most) cell = std::min(cell, row[d + 1] + 1);          // (i - 1, column): a letter out
      if (d > 0) cell = std::min(cell, next[d - 1] + 1);                      // (i, column - 1): a letter in
      if (column == 0) cell = i;
      next[d] = cell;
      least = std::min(least, cell);
    }
    if (least > most) return most + 1;
    std::copy(next, next + kBand, row);
  }
  const std::size_t d = b.size() + most - a.size();
  return row[d] <= most ? row[d] : most + 1;
}

}  // namespace

const GameRules& game_rules(GameId game) { return *kGames[game]; }

std::optional<GameId> game_named(std::string_view name) {
  for (int g = 0; g < kGameCount; ++g) {
    if (name == kGames[g]->name) return static_cast<GameId>(g);
  }
  return std::nullopt;
}

GameChoice game_of_map(const GameHints& hints) {
  // TrenchBroom lists a map's mods as "first;second"; the first decides.
  std::string_view first_mod = std::string_view(hints.tb_mod).substr(0, hints.tb_mod.find(';'));
  for (const ModName& mod : kModNames) {
    if (mod.prefix ? starts_with_ignoring_case(first_mod, mod.text) : equals_ignoring_case(first_mod, mod.text)) {
      return {mod.game, GameSource::kTbMod, hints.tb_mod, ""};
    }
  }
  // "builtin:Quake.fgd", "external:C:/Quake/pd/pd_300.fgd": the file's name.
  std::string_view file = hints.tb_def;
  std::size_t separator = file.find_last_of("/\\:");
  if (separator != std::string_view::npos) file = file.substr(separator + 1);
  if (ends_with_ignoring_case(file, ".fgd")) {
    std::string_view stem = file.substr(0, file.size() - 4);
    for (const DefinitionsName& definitions : kDefinitionsNames) {
      if (definitions.whole ? equals_ignoring_case(stem, definitions.start)
                            : starts_with_ignoring_case(stem, definitions.start)) {
        return {definitions.game, GameSource::kTbDef, hints.tb_def, ""};
      }
    }
  }
  // A mod or an editor's game of no row is no game of ours: told, and
  // the game of the editor's line or of the header counts it, else the
  // base game.
  std::string unknown(first_mod);
  GameChoice choice{kQuakeGame, GameSource::kDefault, "", ""};
  bool editor_known = hints.tb_game.empty();
  for (const EditorGame& editor : kEditorGames) {
    if (hints.tb_game != editor.name) continue;
    editor_known = true;
    if (editor.game != kQuakeGame) choice = {editor.game, GameSource::kTbGame, hints.tb_game, ""};
  }
  if (!editor_known && unknown.empty()) unknown = hints.tb_game;
  if (choice.from == GameSource::kDefault && hints.quake2_header) choice = {kQuake2Game, GameSource::kHeader, "", ""};
  choice.unknown = unknown;
  return choice;
}

const char* game_source_name(GameSource from) {
  switch (from) {
    case GameSource::kOption: return "option";
    case GameSource::kTbMod: return "_tb_mod";
    case GameSource::kTbDef: return "_tb_def";
    case GameSource::kTbGame: return "_tb_game";
    case GameSource::kHeader: return "header";
    case GameSource::kDefault: break;
  }
  return "default";
}

bool has_class(const GameRules& game, std::string_view classname) {
  if (game.classes.names == nullptr) return true;
  const std::string_view* end = game.classes.names + game.classes.count;
  const std::string_view* found = std::lower_bound(game.classes.names, end, classname);
  return found != end && *found == classname;
}

bool is_compiler_class(std::string_view classname) {
  for (const char* c : kCompilerClasses) {
    if (equals_ignoring_case(classname, c)) return true;
  }
  return false;
}

namespace {

// The letters a name holds, a bit each of 32 (digits and the rest share
// theirs): an edit puts in at most one letter that the other name lacks.
std::uint32_t letters_of(std::string_view name) {
  std::uint32_t letters = 0;
  for (char c : name) letters |= 1u << (static_cast<unsigned char>(c) & 31u);
  return letters;
}

// Each game's classes' letters, in their lists' order.
const std::vector<std::uint32_t>& class_letters(const GameRules& game) {
  static const std::vector<std::vector<std::uint32_t>> letters = [] {
    std::vector<std::vector<std::uint32_t>> all;
    for (const GameRules* g : kGames) {
      std::vector<std::uint32_t> of_game;
      for (std::size_t i = 0; i < g->classes.count; ++i) of_game.push_back(letters_of(g->classes.names[i]));
      all.push_back(std::move(of_game));
    }
    return all;
  }();
  const auto g = static_cast<std::size_t>(std::find(std::begin(kGames), std::end(kGames), &game) - std::begin(kGames));
  static const std::vector<std::uint32_t> none;
  return g < letters.size() ? letters[g] : none;
}

}  // namespace

std::string nearest_class(const GameRules& game, std::string_view classname) {
  // A small edit: two letters in a long name, one in a short one, which
  // two edits turn into another word (func_hook, func_door).
  const std::size_t most = classname.size() < 12 ? 1 : 2;
  const std::uint32_t letters = letters_of(classname);
  const std::vector<std::uint32_t>& candidates = class_letters(game);
  std::string nearest;
  std::size_t best = most + 1;
  for (std::size_t i = 0; i < game.classes.count; ++i) {
    // A length or more letters on either side than edits are no match.
    const std::size_t size = game.classes.names[i].size();
    if ((size > classname.size() ? size - classname.size() : classname.size() - size) > most) continue;
    if (i < candidates.size() && (static_cast<std::size_t>(__builtin_popcount(letters & ~candidates[i])) > most ||
                                  static_cast<std::size_t>(__builtin_popcount(candidates[i] & ~letters)) > most)) {
      continue;
    }
    const std::size_t distance = edit_distance(classname, game.classes.names[i], std::min(best - 1, most));
    if (distance < best) {
      best = distance;
      nearest = std::string(game.classes.names[i]);
    }
  }
  return best <= most ? nearest : "";
}

const ClassRule* class_rule(const GameRules& game, const EntityKind& kind) {
  const ClassRule* begin = game.rules.rows;
  const ClassRule* end = begin + game.rules.count;
  const ClassRule* row = std::lower_bound(begin, end, std::string_view(kind.classname),
                                          [](const ClassRule& r, std::string_view c) { return std::string_view(r.classname) < c; });
  const std::int32_t flags = spawnflags_of(game, kind);
  for (; row != end && row->classname == kind.classname; ++row) {
    if (holds(*row, kind, flags)) return row;
  }
  return nullptr;
}

ModeMask placed_modes(const GameRules& game, const EntityKind& kind) {
  // Most entities give no bit and no key of any game: placed everywhere.
  if (kind.spawnflags == 0 && (kind.numbers.given & kNumberKeyBits) == 0) return kEveryMode;
  const ClassRule* row = class_rule(game, kind);
  return modes_by_bits(spawnflags_of(game, kind), kind.numbers, *class_bits(game, kind, row).placing);
}

ModeMask in_play_modes(const GameRules& game, const EntityKind& kind) {
  if (!has_class(game, kind.classname)) return 0;
  const ClassRule* row = deciding_row(game, kind);
  if (row != nullptr && row->freed) return 0;
  return placed_modes(game, kind) & ~(row != nullptr ? row->gone : 0);
}

ModeMask self_removed_modes(const GameRules& game, const EntityKind& kind) {
  if (!has_class(game, kind.classname)) return kEveryMode;
  const ClassRule* row = deciding_row(game, kind);
  if (row == nullptr) return 0;
  return row->freed ? kEveryMode : row->gone;
}

bool marks_coop_both_ways(const GameRules& game, const EntityKind& kind) {
  // Both bits of one meaning and the other, in a game where one keeps an
  // entity to coop and the other out of it; progs_dump's not-in-coop with
  // not-in-single-player is deathmatch only, no mistake.
  const PlacingBits& bits = *class_bits(game, kind, class_rule(game, kind)).placing;
  const std::int32_t flags = spawnflags_of(game, kind);
  return (flags & bits.not_in_coop) != 0 && (flags & bits.coop_only) != 0;
}

Kills kills_of(const GameRules& game, const EntityKind& kind, ModeMask targeted) {
  if (!has_class(game, kind.classname)) return {};
  const ClassRule* row = deciding_row(game, kind);
  if (row == nullptr || row->kills == 0) return {};
  const std::int32_t flags = spawnflags_of(game, kind);
  const ClassBits bits = class_bits(game, kind, row);
  ModeMask modes = modes_by_bits(flags, kind.numbers, *bits.counting) & ~row->gone;
  const bool named = kind.numbers.has(kTargetnameKey);
  std::int64_t each = row->kills;
  std::int64_t in_coop = each;
  switch (row->count) {
    case CountRule::kAlways: break;
    case CountRule::kIfNamed:
      if (!named) return {};
      break;
    case CountRule::kIfNamedAndCounted:
      if (!named || kind.numbers.value(kNoMonsterCountKey) > 0 || kind.numbers.value(kDelayMonsterCountKey) > 0) {
        return {};
      }
      break;
    case CountRule::kIfTargeted: modes &= targeted; break;
    case CountRule::kByGame: {
      const bool triggered = (flags & game.spawn_triggered) != 0;
      const bool counts_on_spawn = (flags & game.count_on_spawn) != 0;
      if (flags & game.spawner) {
        each = in_coop = kind.numbers.value(kTotalSpawnCountKey);
        if (counts_on_spawn || each <= 0) return {};
      } else if (triggered && counts_on_spawn) {
        return {};
      }
      if (flags & game.counted_only_if_targeted) modes &= targeted;
      if (flags & game.removed_unless_named) {
        if (!named) return {};
        if (game.counts_by_count_key) {
          // Copper's monster_spawnsetup and monster_spawnsetup_go, as
          // written: any other count, negative ones too, is added as it
          // stands.
          const std::int64_t count = kind.numbers.value(kCountKey);
          each = in_coop = count == 0 ? 1 : count == -1 ? 0 : count;
          if (count == -4) {
            each = 1;
            in_coop = 0;
          }
        }
      }
      if (game.monster_count_keys) {
        const std::int32_t no_count = kind.numbers.value(kNoMonsterCountKey);
        const std::int32_t delay = kind.numbers.value(kDelayMonsterCountKey);
        each = (no_count > 0 || delay > 0 ? 0 : 1) + ((flags & game.removed_unless_named) == 0 && delay != 0 ? 1 : 0);
        in_coop = each;
      }
      break;
    }
  }
  Kills kills;
  for (int m = 0; m < kPlayModeCount; ++m) {
    if (modes & (1u << m)) kills.each[m] = kPlayModes[m].coop ? in_coop : each;
  }
  return kills;
}

bool needs_names(std::string_view classname, std::int32_t spawnflags) {
  // The bits of the games' rules, and the rows, that count by targets.
  struct Targeted {
    std::int32_t bits = 0;
    std::vector<const ClassRule*> rows;
  };
  static const Targeted targeted = [] {
    Targeted t;
    for (const GameRules* game : kGames) {
      t.bits |= game->counted_only_if_targeted;
      for (std::size_t r = 0; r < game->rules.count; ++r) {
        if (game->rules.rows[r].count == CountRule::kIfTargeted) t.rows.push_back(&game->rules.rows[r]);
      }
    }
    return t;
  }();
  if (spawnflags & targeted.bits) return true;
  for (const ClassRule* row : targeted.rows) {
    if (classname == row->classname && (spawnflags & row->when) == row->when) return true;
  }
  return false;
}

bool placement_depends_on_game(std::int32_t spawnflags, const EntityNumbers& numbers) {
  static const std::int32_t bits = [] {
    std::int32_t any = 0;
    auto add = [&](const PlacingBits& b) {
      any |= b.not_in_coop | b.coop_only | b.not_in_single_player | b.not_on_hard_only | b.not_on_nightmare_only;
    };
    for (const GameRules* game : kGames) {
      add(game->placing);
      for (std::size_t r = 0; r < game->rules.count; ++r) {
        if (game->rules.rows[r].placing != nullptr) add(*game->rules.rows[r].placing);
      }
    }
    return any;
  }();
  constexpr unsigned kPlacingKeys = 1u << kNightmareKey | 1u << kCoopOnlyKey | 1u << kQuothFlagsKey;
  return (spawnflags & bits) != 0 || (numbers.given & kPlacingKeys) != 0;
}

ModeMask secret_modes(const GameRules& game, const EntityKind& kind) {
  if (!has_class(game, kind.classname)) return 0;
  const ClassRule* row = class_rule(game, kind);
  if (row == nullptr || row->secrets == 0) return 0;
  const ClassBits bits = class_bits(game, kind, row);
  return modes_by_bits(spawnflags_of(game, kind), kind.numbers, *bits.counting) & ~row->gone;
}

}  // namespace tallymap
