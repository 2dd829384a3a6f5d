/*
 * Works out what a map holds under one game: the entities placed, the kills and the secrets in
 * each play mode, and the classes that the game lacks. view_game takes the tallied kinds, asks the
 * game's rules about each, and multiplies the answer by how many there are. Monsters counted by
 * what targets them follow one at a time, as their names differ. The finished view keeps its
 * answers by kind, and the second kind_view looks them up there before working one out afresh.
 */
#include "rules/game_view.h"

#include "base/text_hash.h"

namespace tallymap {
namespace {

void add_modes(ModeCounts& into, ModeMask modes, std::int64_t count) {
  for (int m = 0; m < kPlayModeCount; ++m) {
    if (modes & (1u << m)) into.counts[m] += count;
  }
}

void add_kills(ModeCounts& into, const Kills& kills, std::int64_t count) {
  for (int m = 0; m < kPlayModeCount; ++m) into.counts[m] += kills.each[m] * count;
}

}  // namespace

std::size_t KindHash::operator()(const EntityKind& kind) const {
  std::uint64_t h = text_hash(kind.classname);
  // The cast to 32 unsigned bits keeps a negative spawnflags from filling the high half with ones.
  h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind.spawnflags)) + kind.numbers.given) *
       0x9E3779B97F4A7C15ull;
  for (std::int32_t value : kind.numbers.values) h = (h ^ static_cast<std::uint32_t>(value)) * 0x100000001B3ull;
  return static_cast<std::size_t>(h);
}

GameChoice choose_game(const std::optional<GameId>& option, const GameHints& hints) {
  if (option) return {*option, GameSource::kOption, "", ""};
  return game_of_map(hints);
}

KindView kind_view(const GameRules& game, const EntityKind& kind) {
  KindView view;
  view.known = has_class(game, kind.classname) || is_compiler_class(kind.classname);
  view.placed = placed_modes(game, kind);
  view.in_play = in_play_modes(game, kind);
  // Those whose kill depends on what targets them are counted one by one.
  if (!needs_names(kind)) view.kills = kills_of(game, kind);
  return view;
}

KindView kind_view(const GameView& view, const EntityKind& kind) {
  auto found = view.kinds.find(kind);
  if (found != view.kinds.end()) return found->second;
  return kind_view(game_rules(view.choice.game), kind);
}

// One targeter in play is enough for a mode: modes 0b011 from one and 0b110 from another give
// 0b111.
ModeMask targeted_modes(const GameRules& game, const TargeterKinds& targeters, const std::vector<std::string>& names) {
  // A name is targeted in a mode where an entity whose target key gives it
  // is in play: the games look for one that is still there.
  ModeMask modes = 0;
  for (const std::string& name : names) {
    auto found = targeters.find(name);
    if (found == targeters.end()) continue;
    for (const EntityKind& kind : found->second) modes |= in_play_modes(game, kind);
  }
  return modes;
}

GameView view_game(const GameChoice& choice, const GameInput& input) {
  const GameRules& game = game_rules(choice.game);
  GameView view;
  view.choice = choice;
  view.kinds.reserve(input.kinds.size() + input.row_kinds.size());
  for (const auto& [kind, count] : input.kinds) {
    const KindView& kind_of = view.kinds.emplace(kind, kind_view(game, kind)).first->second;
    add_modes(view.classes[kind.classname], kind_of.placed, count);
    add_modes(view.secrets, secret_modes(game, kind), count);
    add_kills(view.kills, kind_of.kills, count);
  }
  for (const EntityKind* kind : input.row_kinds) {
    // These kinds come without a count, so they get a view but add nothing to the totals.
    if (view.kinds.count(*kind) == 0) view.kinds.emplace(*kind, kind_view(game, *kind));
  }
  view.named_kills.reserve(input.named.size());
  for (const NamedMonster& monster : input.named) {
    // kind_view left the kills of such a kind at zero, so adding them here counts no monster
    // twice. The results stand in the order of input.named.
    view.named_kills.push_back(kills_of(game, monster.kind, targeted_modes(game, input.targeters, monster.names)));
    add_kills(view.kills, view.named_kills.back(), 1);
  }
  for (const auto& [classname, count] : input.classes) {
    if (has_class(game, classname) || is_compiler_class(classname)) continue;
    view.unknown.push_back({classname, count, nearest_class(game, classname)});
  }
  view.unknown_others = input.other_classes;
  return view;
}

}  // namespace tallymap
