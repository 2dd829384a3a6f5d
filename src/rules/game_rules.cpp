#include "rules/game_rules.h"

#include <cstring>

#include "rules/entity_classes.h"

namespace tallymap {
namespace {

// The engine's own bits, which it tests itself before any spawn function
// runs: Quakespasm Quake/pr_edict.c:1019-1036 (ED_LoadFromFile), the bits
// of Quake/server.h:185-188. In deathmatch only 2048 counts; elsewhere the
// bit of the skill, 1024 for hard and nightmare alike.
constexpr std::int32_t kNotEasy = 256;
constexpr std::int32_t kNotMedium = 512;
constexpr std::int32_t kNotHard = 1024;
constexpr std::int32_t kNotDeathmatch = 2048;
// target to target4 and killtarget, as the mods that read four targets
// have them (each row cites its own code).
constexpr unsigned kFourTargetsAndKilltarget =
    1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key | 1u << kKillTargetKey;

// Alkaline's trigger_relay keeps its coop bits apart from the rest, for
// 4096 and 8192 are a relay's own (Alkaline subs.qc:6-28, SUB_InitEntity).
const CoopBitsOfClass kAlkalineCoopBits[] = {{"trigger_relay", 16384, 32768}, {nullptr, 0, 0}};

// MG1 tests its coop bits in InitMonster, StartItem and the triggers'
// setup, not on every entity: quakec_mg1/monsters.qc:235-263,
// items.qc:89-93, triggers.qc:229-231 (trigger_secret), subs.qc:76-78.
const char* const kMg1InhibitedPrefixes[] = {"monster_", "item_", "weapon_", "trigger_", nullptr};

// Copper counts three classes of secret, none in deathmatch, and a super
// secret (2) only once it is found (triggers.qc:12, 614-622, 670-749).
const char* const kCopperSecrets[] = {"trigger_secret", "target_secret", "trigger_secret_box", nullptr};

// Alkaline's turret never calls monster_start nor counts itself
// (monsters/monster_turret.qc:333-392).
const char* const kAlkalineNoKills[] = {"monster_turret", nullptr};

// Arcane Dimensions' boss wave targets are points, no monsters
// (mon_bosseidolon.qc:1115-1122, mon_bossicegolem.qc:1184-1191).
const char* const kArcaneDimensionsNoKills[] = {"monster_eidolon_wavetrig", "monster_icegolem_wavetrig", nullptr};

// The rows. Each starts from the base game's rules and sets what the game
// does otherwise.

// The base game. Bits: the engine's alone. Kills: each monster counts in
// walkmonster_start and its kin, but a fish counts twice, once more in
// swimmonster_start_go (Quake-Tools qcc/v101qc/monsters.qc:203-252); a
// crucified zombie never reaches walkmonster_start (zombie.qc:71,
// 526-532); monsters remove themselves in deathmatch (zombie.qc:490,
// fish.qc:176). Secrets: each trigger_secret counts at its spawn, in every
// mode (triggers.qc:214-216).
constexpr GameRules quake_rules() {
  GameRules game{"quake"};
  game.fish_kills = 2;
  return game;
}

// The 2021 rerelease: the base game's rules with the fish counted once, in
// swimmonster_start alone (quake-rerelease-qc quakec/monsters.qc:213-265);
// the crucified zombie as before (quakec/monsters/zombie.qc:72, 540-544).
constexpr GameRules rerelease_rules() { return GameRules{"rerelease"}; }

// progs_dump 3: SUB_Inhibit on every entity (qc/newflags.qc:61-64,
// 117-153), the skill bits ignored in deathmatch. The fish counts once
// (qc/monsters.qc:505-518).
constexpr GameRules progs_dump_rules() {
  GameRules game{"progs_dump"};
  game.not_in_coop = 4096;
  game.not_in_single_player = 8192;
  game.not_on_hard_only = 32768;
  game.not_on_nightmare_only = 65536;
  // A trigger-spawned monster (8) is removed, uncounted, unless something
  // targets it (qc/monsters.qc:78-106, subs.qc SUB_IsTargeted).
  game.counted_only_if_targeted = 8;
  // Four names, and targets by eight keys (qc/defs.qc:594-600, 880).
  game.name_keys = 1u << kTargetnameKey | 1u << kTargetname2Key | 1u << kTargetname3Key | 1u << kTargetname4Key;
  game.target_keys = 1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key |
                     1u << kPainTargetKey | 1u << kKillTargetKey | 1u << kKillTarget2Key;
  return game;
}

// Copper: SUB_ShouldSpawn on every entity (subs.qc:117-137, constants.qc:
// 119-124); both bits set keep an entity out of every mode, with a
// warning. A zombie's bit 1 is its crucified one (m_zombie.qc:630-645,
// 728-765); each monster adds one, a fish too (m_fish.qc:392-393).
constexpr GameRules copper_rules() {
  GameRules game{"copper"};
  game.not_in_coop = 8192;
  game.coop_only = 4096;
  // A trigger-spawned monster (16) without a targetname is removed, and one
  // with it adds its `count` at the start (monsters.qc:95-129, 144-160).
  game.removed_unless_named = 16;
  game.counts_by_count_key = true;
  game.secret_classes = kCopperSecrets;
  game.secrets_leave_deathmatch = true;
  game.secret_counted_when_found = 2;
  // Targets by four keys (defs.qc:185-186, 285-288).
  game.target_keys = kFourTargetsAndKilltarget;
  return game;
}

// Quoth 2: its progs are not public. Its entity definitions give the
// quothflags key, 4096 not in coop and 8192 only in coop, ORed into the
// spawnflags (TrenchBroom's Quoth2.fgd, the Appearflags base class). The
// kill total is taken as the base game's.
constexpr GameRules quoth_rules() {
  GameRules game{"quoth"};
  game.not_in_coop = 4096;
  game.coop_only = 8192;
  game.quothflags = true;
  game.fish_kills = 2;
  return game;
}

// Alkaline: SUB_InitEntity (subs.qc:6-28, defs_consts.qc:285-299). A
// crucified zombie never reaches walkmonster_start (monsters/zombie.qc:
// 505-510).
constexpr GameRules alkaline_rules() {
  GameRules game{"alkaline"};
  game.not_in_coop = 4096;
  game.coop_only = 8192;
  game.coop_bits_of_class = kAlkalineCoopBits;
  // monster_start (monsters.qc:155-175): a trigger-spawned monster (64)
  // counts at the start unless it counts on spawn (32768).
  game.spawn_triggered = 64;
  game.count_on_spawn = 32768;
  // A spawner (262144) never starts as a monster (monsters/dog.qc:402-408
  // and each monster's alike): it counts its totalspawncount at the start,
  // unless it counts on spawn (monsters.qc:505-509).
  game.spawner = 262144;
  // A pacifist counts only on count-on-spawn, never when trigger-spawned
  // (monsters.qc:177-197; misc_scientist.qc:339-405).
  game.pacifist = "misc_scientist";
  game.no_kill_classes = kAlkalineNoKills;
  // Two names, targets by four keys (defs_fields.qc:102-103, 231, 411).
  game.name_keys = 1u << kTargetnameKey | 1u << kTargetname2Key;
  game.target_keys = kFourTargetsAndKilltarget;
  return game;
}

// Arcane Dimensions: the keys nightmare 1 (nightmare only) and cooponly 1
// or -1 (subs_soc.qc:503-525 check_nightmare, 528-550 check_coop);
// nomonstercount and delaymonstercount above 0 keep a monster out of the
// total (monsters.qc:1168-1177), and a crucified zombie sets
// nomonstercount itself (mon_zombie.qc:600-609); monsters remove
// themselves in deathmatch (monsters.qc:1103-1106).
constexpr GameRules arcane_dimensions_rules() {
  GameRules game{"ad"};
  game.keys_of_arcane_dimensions = true;
  // A delayed spawn (64) without a targetname is removed uncounted
  // (monsters.qc:1158-1163, defscustom.qc:832).
  game.removed_unless_named = 64;
  game.no_kill_classes = kArcaneDimensionsNoKills;
  // Targets by four keys (defs.qc:184-185, 486; defscustom.qc:204-206).
  game.target_keys = kFourTargetsAndKilltarget;
  return game;
}

// MG1, the 2021 expansion: COOP_ONLY 32768 and NOT_IN_COOP 131072
// (quakec_mg1/defs.qc:831-835, subs.qc:61-68) on monsters, items and
// triggers; InitMonster counts each monster once (monsters.qc:235-263).
constexpr GameRules mg1_rules() {
  GameRules game{"mg1"};
  game.not_in_coop = 131072;
  game.coop_only = 32768;
  game.inhibited_prefixes = kMg1InhibitedPrefixes;
  return game;
}

}  // namespace

constexpr GameRules kGames[kGameCount] = {quake_rules(),  rerelease_rules(), progs_dump_rules(),       copper_rules(),
                                          quoth_rules(),  alkaline_rules(),  arcane_dimensions_rules(), mg1_rules()};

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool equals_ignoring_case(std::string_view text, std::string_view other) {
  return text.size() == other.size() && starts_with_ignoring_case(text, other);
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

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
    {"quoth2", true, kQuothGame},   {"ad", false, kArcaneDimensionsGame},
};

bool applies_to(const GameRules& game, const std::string& classname) {
  if (game.inhibited_prefixes == nullptr) return true;
  for (const char* const* prefix = game.inhibited_prefixes; *prefix != nullptr; ++prefix) {
    if (classname.compare(0, std::strlen(*prefix), *prefix) == 0) return true;
  }
  return false;
}

bool is_monster(std::string_view classname) { return is_monster_class(classname); }

}  // namespace

std::optional<GameId> game_named(std::string_view name) {
  for (int g = 0; g < kGameCount; ++g) {
    if (name == kGames[g].name) return static_cast<GameId>(g);
  }
  return std::nullopt;
}

GameChoice game_of_map(const std::string& tb_mod, const std::string& tb_def) {
  // TrenchBroom lists a map's mods as "first;second"; the first decides.
  std::string_view first_mod = std::string_view(tb_mod).substr(0, tb_mod.find(';'));
  for (const ModName& mod : kModNames) {
    if (mod.prefix ? starts_with_ignoring_case(first_mod, mod.text) : equals_ignoring_case(first_mod, mod.text)) {
      return {mod.game, GameSource::kTbMod, tb_mod};
    }
  }
  // "builtin:Quake.fgd", "external:C:/Quake/pd/pd_300.fgd": the file's name.
  std::string_view file = tb_def;
  std::size_t separator = file.find_last_of("/\\:");
  if (separator != std::string_view::npos) file = file.substr(separator + 1);
  if (ends_with_ignoring_case(file, ".fgd")) {
    std::string_view stem = file.substr(0, file.size() - 4);
    for (const DefinitionsName& definitions : kDefinitionsNames) {
      if (definitions.whole ? equals_ignoring_case(stem, definitions.start)
                            : starts_with_ignoring_case(stem, definitions.start)) {
        return {definitions.game, GameSource::kTbDef, tb_def};
      }
    }
  }
  return {kQuakeGame, GameSource::kDefault, ""};
}

const char* game_source_name(GameSource from) {
  switch (from) {
    case GameSource::kOption: return "option";
    case GameSource::kTbMod: return "_tb_mod";
    case GameSource::kTbDef: return "_tb_def";
    case GameSource::kDefault: break;
  }
  return "default";
}

namespace {

// The game's bits of an entity of `kind`, and its coop bits: the class's
// own where it has them.
struct GameBits {
  std::int32_t flags;
  std::int32_t not_in_coop;
  std::int32_t coop_only;
};
GameBits game_bits(const GameRules& game, const EntityKind& kind) {
  GameBits bits{kind.spawnflags | (game.quothflags ? kind.numbers.value(kQuothFlagsKey) : 0), game.not_in_coop,
                game.coop_only};
  for (const CoopBitsOfClass* c = game.coop_bits_of_class; c != nullptr && c->classname != nullptr; ++c) {
    if (kind.classname == c->classname) {
      bits.not_in_coop = c->not_in_coop;
      bits.coop_only = c->coop_only;
    }
  }
  return bits;
}

}  // namespace

bool marks_coop_both_ways(const GameRules& game, const EntityKind& kind) {
  if (!applies_to(game, kind.classname)) return false;
  const GameBits bits = game_bits(game, kind);
  return (bits.flags & bits.not_in_coop) != 0 && (bits.flags & (bits.coop_only | game.not_in_single_player)) != 0;
}

ModeMask placed_modes(const GameRules& game, const EntityKind& kind) {
  // Most entities give no bit and no key of any game: placed everywhere.
  if (kind.spawnflags == 0 && kind.numbers.given == 0) return kEveryMode;
  const GameBits bits = game_bits(game, kind);
  const std::int32_t flags = bits.flags, not_in_coop = bits.not_in_coop, coop_only = bits.coop_only;
  const bool inhibited = applies_to(game, kind.classname);
  ModeMask placed = 0;
  for (int m = 0; m < kGameModeCount; ++m) {
    const PlayModeInfo& mode = kGameModes[m];
    const std::int32_t skill_bit = mode.skill == 0 ? kNotEasy : mode.skill == 1 ? kNotMedium : kNotHard;
    if (flags & (mode.deathmatch ? kNotDeathmatch : skill_bit)) continue;
    if (inhibited) {
      if (mode.coop && (flags & not_in_coop)) continue;
      if (!mode.coop && (flags & coop_only)) continue;
      if (!mode.coop && !mode.deathmatch && (flags & game.not_in_single_player)) continue;
      if (!mode.deathmatch && mode.skill == 2 && (flags & game.not_on_hard_only)) continue;
      if (!mode.deathmatch && mode.skill == 3 && (flags & game.not_on_nightmare_only)) continue;
    }
    if (game.keys_of_arcane_dimensions) {
      if (kind.numbers.value(kNightmareKey) == 1 && mode.skill < 3) continue;
      const std::int32_t cooponly = kind.numbers.value(kCoopOnlyKey);
      if ((cooponly == 1 && !mode.coop) || (cooponly == -1 && mode.coop)) continue;
    }
    placed |= 1u << m;
  }
  return placed;
}

Kills kills_of(const GameRules& game, const EntityKind& kind, ModeMask placed, const Names& names) {
  const bool pacifist = game.pacifist != nullptr && kind.classname == game.pacifist;
  if (!pacifist && !is_monster(kind.classname)) return {};
  const std::int32_t flags = kind.spawnflags;
  if (kind.classname == "monster_zombie" && (flags & game.crucified_zombie)) return {};
  if (game.keys_of_arcane_dimensions &&
      (kind.numbers.value(kNoMonsterCountKey) > 0 || kind.numbers.value(kDelayMonsterCountKey) > 0)) {
    return {};
  }
  for (const char* const* c = game.no_kill_classes; c != nullptr && *c != nullptr; ++c) {
    if (kind.classname == *c) return {};
  }
  std::int64_t each = kind.classname == "monster_fish" ? game.fish_kills : 1;
  const bool triggered = (flags & game.spawn_triggered) != 0;
  const bool counts_on_spawn = (flags & game.count_on_spawn) != 0;
  if (pacifist) {
    if (triggered || !counts_on_spawn) return {};
  } else if (flags & game.spawner) {
    each = kind.numbers.value(kTotalSpawnCountKey);
    if (counts_on_spawn || each <= 0) return {};
  } else if (triggered && counts_on_spawn) {
    return {};
  }
  ModeMask modes = placed & ~(1u << kDeathmatch);
  if (flags & game.counted_only_if_targeted) modes &= names.targeted;
  std::int64_t in_coop = each;
  if (flags & game.removed_unless_named) {
    if (!names.named) return {};
    if (game.counts_by_count_key) {
      // Copper's monster_spawnsetup and monster_spawnsetup_go, as written:
      // any other count, negative ones too, is added as it stands.
      const std::int64_t count = kind.numbers.value(kCountKey);
      each = in_coop = count == 0 ? 1 : count == -1 ? 0 : count;
      if (count == -4) {
        each = 1;
        in_coop = 0;
      }
    }
  }
  Kills kills;
  for (int m = 0; m < kGameModeCount; ++m) {
    if (modes & (1u << m)) kills.each[m] = kGameModes[m].coop ? in_coop : each;
  }
  return kills;
}

bool needs_names(std::string_view classname, std::int32_t spawnflags) {
  static const std::int32_t bits = [] {
    std::int32_t any = 0;
    for (const GameRules& game : kGames) any |= game.counted_only_if_targeted | game.removed_unless_named;
    return any;
  }();
  return (spawnflags & bits) != 0 && is_monster(classname);
}

bool placement_depends_on_game(std::int32_t spawnflags, const EntityNumbers& numbers) {
  static const std::int32_t bits = [] {
    std::int32_t any = 0;
    for (const GameRules& game : kGames) {
      any |= game.not_in_coop | game.coop_only | game.not_in_single_player | game.not_on_hard_only |
             game.not_on_nightmare_only;
      for (const CoopBitsOfClass* c = game.coop_bits_of_class; c != nullptr && c->classname != nullptr; ++c) {
        any |= c->not_in_coop | c->coop_only;
      }
    }
    return any;
  }();
  constexpr unsigned kPlacingKeys = 1u << kNightmareKey | 1u << kCoopOnlyKey | 1u << kQuothFlagsKey;
  return (spawnflags & bits) != 0 || (numbers.given & kPlacingKeys) != 0;
}

ModeMask secret_modes(const GameRules& game, const EntityKind& kind, ModeMask placed) {
  bool secret = game.secret_classes == nullptr && kind.classname == "trigger_secret";
  for (const char* const* c = game.secret_classes; c != nullptr && *c != nullptr; ++c) {
    secret = secret || kind.classname == *c;
  }
  if (!secret || (kind.spawnflags & game.secret_counted_when_found)) return 0;
  return game.secrets_leave_deathmatch ? placed & ~(1u << kDeathmatch) : placed;
}

}  // namespace tallymap
