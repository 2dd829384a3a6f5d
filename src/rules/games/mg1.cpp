// MG1, the 2021 expansion (github.com/id-Software/quake-rerelease-qc at
// 7bcbd29, quakec_mg1/; lines below are of its files), read class by class.
//
// Placement: COOP_ONLY 32768 and NOT_IN_COOP 131072 (defs.qc:831-835,
// subs.qc:61-69), tested in InitMonster, StartItem and the triggers' own
// setup (monsters.qc:237-244, items.qc:89-93, triggers.qc:133), on the
// classes named monster_, item_, weapon_ and trigger_; the rows below
// name those that test less, or more. Kills: InitMonster counts each
// monster once (monsters.qc:257-263), after it removes itself in
// deathmatch. Secrets: trigger_secret counts where NOT_IN_COOP leaves it
// (triggers.qc:231-232), before InitTrigger tests COOP_ONLY.
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/mg1.inc"
};

constexpr const char* kPlacingPrefixes[] = {"monster_", "item_", "weapon_", "trigger_", nullptr};

constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;
constexpr ModeMask kOutsideCoop = kEveryMode & ~kCoopModes;

// InitTrigger tests COOP_ONLY alone (subs.qc:76-89).
constexpr PlacingBits kCoopOnlyBit = [] {
  PlacingBits bits;
  bits.coop_only = 32768;
  return bits;
}();
// INHIBIT_COOP alone (defs.qc:835).
constexpr PlacingBits kNotInCoopBit = [] {
  PlacingBits bits;
  bits.not_in_coop = 131072;
  return bits;
}();
// dynamiclight's own bit: 1 keeps it out of coop (lights.qc:28-35).
constexpr PlacingBits kDynamiclightBit = [] {
  PlacingBits bits;
  bits.not_in_coop = 1;
  return bits;
}();

constexpr ClassRule kRows[] = {
#include "rules/games/mg1_rows.inc"
};

}  // namespace

constexpr GameRules kMg1Rules =
    game_row("mg1", rules_of(kRows),
             list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec_mg1/progs.src"))
        .coop_bits(131072, 32768)
        .placing_only(kPlacingPrefixes);

}  // namespace tallymap
