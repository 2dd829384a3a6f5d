// What a map's scan keeps of each entity for the checks and the picture:
// where it stands in the text, its kind, its brushes and origin, the names
// it gives and takes, and what its key lines showed. Kept only when asked
// for (TallyStore::keeps_entities): a map of a hundred thousand entities
// holds a hundred thousand records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_position.h"
#include "rules/entity_keys.h"

namespace tallymap {

// The longest key and value that id's qbsp takes: it stops with "token too
// long" at 31 and 1023 characters (Quake-Tools qutils/QBSP/MAP.C:194-199,
// MAX_KEY 32 and MAX_VALUE 1024 in qutils/COMMON/BSPFILE.H:28-29). Engines
// take longer ones (Quakespasm's com_token holds 1023, Quake/common.c:54).
constexpr std::uint64_t kCompilersKeyChars = 30;
constexpr std::uint64_t kCompilersValueChars = 1022;

// What a key line showed that a check may tell of.
enum class KeyFactKind {
  kDuplicateKey,  // the entity gave the key before
  kEmptyKey,      // "" "value"
  kEmptyValue,    // "key" ""
  kLongKey,       // longer than the compilers take (kCompilersKeyChars)
  kLongValue,     // the same, kCompilersValueChars
  kLongLine,      // longer than a line read takes (kMaxLineChars), so cut in pieces
};

struct KeyFact {
  KeyFactKind kind;
  TextPosition at;   // the key's opening quote, or the line's start
  std::string key;   // its first bytes, for the message
  std::uint64_t length = 0;  // of the key, value or line, for the long ones
  TextPosition first_at;     // where a duplicate key was given first

  bool operator==(const KeyFact& o) const {
    return kind == o.kind && at == o.at && key == o.key && length == o.length && first_at == o.first_at;
  }
};

// A name or target key's last value, and where its key stands.
struct KeyText {
  EntityKey key;
  std::string value;
  TextPosition at;
  std::uint64_t hash;  // of the value (base/text_hash.h)

  bool operator==(const KeyText& o) const { return key == o.key && value == o.value && at == o.at && hash == o.hash; }
};

struct Origin {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;

  bool operator==(const Origin& o) const { return x == o.x && y == o.y && z == o.z; }
};

// An entity's own origin as the engines hold it: three floats, each read
// as atof reads a number (TrenchBroom writes "1069.25 448 -2360" off the
// grid).
struct Position {
  float x = 0;
  float y = 0;
  float z = 0;

  bool operator==(const Position& o) const { return x == o.x && y == o.y && z == o.z; }
};

// A box of whole map units.
struct Bounds {
  Origin mins;
  Origin maxs;

  bool operator==(const Bounds& o) const { return mins == o.mins && maxs == o.maxs; }
};

// The outlines that the picture draws, by the kind of entity whose brushes
// they are: the world's (and the compilers' groups), a func_* entity's,
// a trigger_* entity's.
enum OutlineKind { kWorldOutline, kFuncOutline, kTriggerOutline, kOutlineKindCount };

struct EntityRecord {
  TextPosition at;  // its opening brace
  EntityKind kind;  // an entity with no classname has an empty one
  bool has_classname = false;
  unsigned traits = 0;  // of its class (rules/entity_classes.h)
  bool has_origin = false;
  Position origin;
  std::uint32_t brushes = 0;
  bool brush_model = false;  // a compiled map's "model" "*1": its brushes compiled
  std::int32_t model = -1;   // that model's number
  bool has_angle = false;    // for the picture: the "angle" key, as %d reads it
  std::int32_t angle = 0;
  bool has_bounds = false;   // with the picture: its brushes' bounds
  Bounds bounds;
  std::vector<KeyText> names;  // the name, target and kill-target keys it gives
  std::vector<KeyFact> facts;  // in the order of its lines

  // Every field: a fold that misses one differs from one thread's scan.
  bool operator==(const EntityRecord& o) const {
    return at == o.at && kind == o.kind && has_classname == o.has_classname && traits == o.traits &&
           has_origin == o.has_origin && origin == o.origin && brushes == o.brushes && brush_model == o.brush_model &&
           model == o.model && has_angle == o.has_angle && angle == o.angle && has_bounds == o.has_bounds &&
           bounds == o.bounds && names == o.names && facts == o.facts;
  }
};

// Whether an entity stands somewhere that a picture can draw: at its
// origin, or by its brushes.
inline bool drawn(const EntityRecord& record) { return record.has_origin || record.has_bounds; }

}  // namespace tallymap
