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
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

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
    class_row("air_bubbles", "misc.qc:324-331").removed_in(kDeathmatchMode),
    class_row("dynamiclight", "lights.qc:28-35").testing(kDynamiclightBit),
    class_row("hub_trigger_changelevel", "map_specific/hub.qc:21-30, by trigger_changelevel").testing(kCoopOnlyBit),
    class_row("info_player_coop", "client.qc:1135-1145").removed_in(kOutsideCoop),
    class_row("info_player_deathmatch", "client.qc:1069-1077").removed_in(kEveryMode & ~kDeathmatchMode),
    // Its spawnflags become its rune's bit before StartItem (items_runes.qc:103-148).
    class_row("item_sigil", "items_runes.qc:90-149").testing(kNoPlacingBits),
    class_row("mge2m2_cleanup_corpses", "map_specific/mge2m2.qc:112, by trigger_cleanup_corpses").removed_in(kOutsideCoop),
    monster_row("monster_army", "monsters/soldier.qc:272, 300"),
    // Chthon and Shub count themselves and never call InitMonster, where
    // the coop bits are tested.
    monster_row("monster_boss", "monsters/boss.qc:337-358").testing(kNoPlacingBits),
    monster_row("monster_demon1", "monsters/demon.qc:206, 230"),
    monster_row("monster_dog", "monsters/dog.qc:356, 379"),
    monster_row("monster_enforcer", "monsters/enforcer.qc:336, 364"),
    monster_row("monster_fish", "monsters/fish.qc:174, 197"),
    monster_row("monster_hell_knight", "monsters/hknight.qc:433, 464"),
    monster_row("monster_knight", "monsters/knight.qc:270, 293"),
    monster_row("monster_ogre", "monsters/ogre.qc:393, 422"),
    monster_row("monster_ogre_marksman", "monsters/ogre.qc:425-428, by monster_ogre"),
    monster_row("monster_oldone", "monsters/oldone.qc:271-301").testing(kNoPlacingBits),
    monster_row("monster_shalrath", "monsters/shalrath.qc:227, 251"),
    monster_row("monster_shambler", "monsters/shambler.qc:367, 399"),
    monster_row("monster_tarbaby", "monsters/tarbaby.qc:212, 232"),
    monster_row("monster_wizard", "monsters/wizard.qc:402, 426"),
    // A crucified zombie never calls InitMonster: no count, no deathmatch
    // removal, no coop bit.
    class_row("monster_zombie", "monsters/zombie.qc:72, 513-519").with_flags(1).testing(kNoPlacingBits),
    monster_row("monster_zombie", "monsters/zombie.qc:487, 522"),
    class_row("trigger_activate_coop_spawns", "client.qc:1121-1129").testing(kNoPlacingBits).removed_in(kOutsideCoop),
    class_row("trigger_changelevel", "client.qc:512-517").testing(kCoopOnlyBit),
    class_row("trigger_changetarget", "misc.qc:594-599").testing(kNoPlacingBits),
    class_row("trigger_cleanup_corpses", "misc.qc:620-624").testing(kNoPlacingBits).removed_in(kOutsideCoop),
    class_row("trigger_fog", "fog.qc:211-227").testing(kCoopOnlyBit).removed_in(kCoopModes | kDeathmatchMode),
    class_row("trigger_fog_transition", "fog.qc:279-294").testing(kCoopOnlyBit).removed_in(kCoopModes | kDeathmatchMode),
    class_row("trigger_hurt", "triggers.qc:740-743").testing(kCoopOnlyBit),
    class_row("trigger_lightning", "misc_fx.qc:244-265").testing(kNoPlacingBits),
    class_row("trigger_monsterjump", "triggers.qc:885-926").testing(kCoopOnlyBit),
    class_row("trigger_multitouch", "triggers.qc:1027-1057").testing(kCoopOnlyBit),
    class_row("trigger_onlyregistered", "triggers.qc:671-701").testing(kCoopOnlyBit),
    class_row("trigger_push", "triggers.qc:762-827").testing(kCoopOnlyBit),
    secret_row("trigger_secret", "triggers.qc:229-232, 250; subs.qc:78").counted_after(kNotInCoopBit),
    class_row("trigger_setskill", "triggers.qc:656-658").testing(kCoopOnlyBit),
    class_row("trigger_shelter_portal", "triggers.qc:840-862").testing(kCoopOnlyBit),
    class_row("trigger_sound", "misc_fx.qc:128-145").testing(kNoPlacingBits),
    class_row("trigger_teleport", "triggers.qc:616-621").testing(kCoopOnlyBit),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kMg1Rules = [] {
  GameRules game;
  game.name = "mg1";
  game.placing.not_in_coop = 131072;
  game.placing.coop_only = 32768;
  game.placing_prefixes = kPlacingPrefixes;
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec_mg1/progs.src");
  return game;
}();

}  // namespace tallymap
