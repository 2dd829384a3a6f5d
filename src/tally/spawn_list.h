// The deathmatch spawn list: every spawn point's origin, in the order the
// scan recorded them, packed, in segments that a chunk hands over whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>
#include "tally/entity_records.h"

namespace tallymap {

// One stretch of the spawn list. Its points stand in 6 bytes while every
// coordinate fits 16 bits, as a Quake map's do (its engines keep a map
// within +-4096 units, and BSP29's own bounds are 16-bit); the first one
// that does not widens the whole stretch to 12 bytes a point, once.
class SpawnSegment {
  struct NarrowOrigin {
    std::int16_t x = 0, y = 0, z = 0;
  };

 public:
  std::size_t size() const { return wide_ ? wide_points_.size() : narrow_points_.size(); }
  bool empty() const { return size() == 0; }
  // What its points take, without the blocks' own keeping.
  std::size_t bytes() const {
    return wide_ ? wide_points_.size() * sizeof(Origin) : narrow_points_.size() * sizeof(NarrowOrigin);
  }
  void push_back(const Origin& origin) {
    if (!wide_ && !fits(origin)) widen();
    if (wide_) {
      wide_points_.push_back(origin);
    } else {
      narrow_points_.push_back(narrow(origin));
    }
  }
  // New entries at 0 0 0.
  void resize(std::size_t size) {
    if (wide_) {
      wide_points_.resize(size);
    } else {
      narrow_points_.resize(size);
    }
  }
  Origin get(std::size_t i) const { return wide_ ? wide_points_[i] : wide(narrow_points_[i]); }
  void set(std::size_t i, const Origin& origin) {
    if (!wide_ && !fits(origin)) widen();
    if (wide_) {
      wide_points_[i] = origin;
    } else {
      narrow_points_[i] = narrow(origin);
    }
  }

 private:
  static_assert(sizeof(NarrowOrigin) == 6, "three 16-bit coordinates");
  static bool fits16(std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
  static bool fits(const Origin& o) { return fits16(o.x) && fits16(o.y) && fits16(o.z); }
  static NarrowOrigin narrow(const Origin& o) {
    return {static_cast<std::int16_t>(o.x), static_cast<std::int16_t>(o.y), static_cast<std::int16_t>(o.z)};
  }
  static Origin wide(const NarrowOrigin& o) { return {o.x, o.y, o.z}; }
  void widen() {
    for (const NarrowOrigin& point : narrow_points_) wide_points_.push_back(wide(point));
    narrow_points_ = {};
    wide_ = true;
  }

  bool wide_ = false;
  std::deque<NarrowOrigin> narrow_points_;
  std::deque<Origin> wide_points_;
};

// The deathmatch spawn list: entry i holds the origin of spawn point i.
// Only the origin is kept, 6 or 12 bytes a point (SpawnSegment), in blocks
// that are never moved. The entries stand in segments, so that a scan in
// chunks hands each chunk's points over whole, neither copied nor held
// twice.
class SpawnList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // What its points take (SpawnSegment::bytes).
  std::size_t bytes() const { return bytes_; }
  void push_back(const Origin& origin) {
    changing(last(), [&](SpawnSegment& segment) { segment.push_back(origin); });
    ++size_;
  }
  // Grows the list to `size` entries, the new ones at 0 0 0.
  void resize(std::size_t size) {
    if (size <= size_) return;
    changing(last(), [&](SpawnSegment& segment) { segment.resize(segment.size() + (size - size_)); });
    size_ = size;
  }
  Origin get(std::size_t i) const {
    std::size_t s = segment_of(i);
    return segments_[s].get(i - starts_[s]);
  }
  void set(std::size_t i, const Origin& origin) {
    const std::size_t s = segment_of(i);
    changing(segments_[s], [&](SpawnSegment& segment) { segment.set(i - starts_[s], origin); });
  }
  // Puts the entries of `other` at the list's end, moving its segments.
  void append(SpawnList&& other) {
    for (SpawnSegment& segment : other.segments_) {
      if (segment.empty()) continue;
      starts_.push_back(size_);
      size_ += segment.size();
      bytes_ += segment.bytes();
      segments_.push_back(std::move(segment));
    }
    other = SpawnList{};
  }
  // The same points in the same order, however they stand in segments.
  bool operator==(const SpawnList& other) const {
    if (size_ != other.size_) return false;
    for (std::size_t i = 0; i < size_; ++i) {
      if (!(get(i) == other.get(i))) return false;
    }
    return true;
  }
  // Calls visit with entries [first, end) in order (end at most size()).
  template <typename Visit>
  void for_each(std::size_t first, std::size_t end, Visit visit) const {
    if (first >= end) return;
    std::size_t s = segment_of(first);
    for (std::size_t i = first - starts_[s]; first < end; ++first, ++i) {
      if (i == segments_[s].size()) {
        ++s;
        i = 0;
      }
      visit(segments_[s].get(i));
    }
  }

 private:
  SpawnSegment& last() {
    if (segments_.empty()) {
      segments_.emplace_back();
      starts_.push_back(0);
    }
    return segments_.back();
  }
  // A change to one segment, its size in bytes kept in bytes_: the first
  // wide point widens the whole segment.
  template <typename Change>
  void changing(SpawnSegment& segment, Change change) {
    bytes_ -= segment.bytes();
    change(segment);
    bytes_ += segment.bytes();
  }
  std::size_t segment_of(std::size_t i) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  }

  std::vector<SpawnSegment> segments_;
  std::vector<std::size_t> starts_;  // the index of each segment's first entry
  std::size_t size_ = 0;
  std::size_t bytes_ = 0;
};

// What a list of spawn points asks before it grows.
struct SpawnGrowth {
  void (*grow)(void* context, std::size_t bytes) = nullptr;
  void* context = nullptr;
};
// Bytes of spawn points granted at a time: enough that asking costs
// nothing beside the list's growth.
constexpr std::size_t kSpawnGrant = std::size_t{48} << 10;

}  // namespace tallymap
