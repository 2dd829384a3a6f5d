// The games' rows, a file each, and what every one of them is made with:
// the order that their tables of class rows must keep.
#pragma once

#include <cstddef>
#include <string_view>

#include "rules/game_rules.h"

namespace tallymap {

extern const GameRules kQuakeRules;
extern const GameRules kRereleaseRules;
extern const GameRules kProgsDumpRules;
extern const GameRules kCopperRules;
extern const GameRules kQuothRules;
extern const GameRules kAlkalineRules;
extern const GameRules kArcaneDimensionsRules;
extern const GameRules kMg1Rules;
extern const GameRules kQuake2Rules;

// The games' balance rows (rules/balance.h), where this project has read them.
struct BalanceRows;
extern const BalanceRows kQuakeBalance;
extern const BalanceRows kProgsDumpBalance;
extern const BalanceRows kRereleaseBalance;
extern const BalanceRows kCopperBalance;
extern const BalanceRows kMg1Balance;

// Byte order of two class names, as a constant expression.
constexpr int compare_class_names(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Whether a table's rows stand by class in byte order, a class's rows
// together, so that a class's rows are found by a binary search.
template <std::size_t N>
constexpr bool rows_in_order(const ClassRule (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (compare_class_names(rows[i - 1].classname, rows[i].classname) > 0) return false;
  }
  return true;
}
template <std::size_t N>
constexpr bool names_in_order(const std::string_view (&names)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(names[i - 1] < names[i])) return false;
  }
  return true;
}

// A game's rows and its classes, each in byte order, or no constant: a
// table out of order fails to compile where its game is made.
template <std::size_t N>
constexpr ClassRules rules_of(const ClassRule (&rows)[N]) {
  if (!rows_in_order(rows)) throw "a game's rows stand by class, in byte order";
  return {rows, N};
}
template <std::size_t N>
constexpr ClassList list_of(const std::string_view (&names)[N], const char* source) {
  if (!names_in_order(names)) throw "the script writes the classes in byte order";
  return {names, N, source};
}

}  // namespace tallymap
