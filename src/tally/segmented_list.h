// A list kept in segments that are handed over whole: a scan in chunks
// appends each chunk's entries to the map's without moving one of them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "base/outline_numbers.h"

namespace tallymap {

template <typename T>
class SegmentedList {
 public:
  using Segment = std::vector<T>;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& emplace_back() {
    if (segments_.empty()) segments_.emplace_back();
    ++size_;
    return segments_.back().emplace_back();
  }
  // Puts the segments of `other` at the list's end.
  void append(SegmentedList&& other) {
    for (Segment& segment : other.segments_) {
      if (segment.empty()) continue;
      size_ += segment.size();
      segments_.push_back(std::move(segment));
    }
    other = SegmentedList{};
  }
  const std::vector<Segment>& segments() const { return segments_; }
  std::vector<Segment>& segments() { return segments_; }

  // The same entries in the same order, however they stand in segments.
  bool operator==(const SegmentedList& other) const {
    if (size_ != other.size_) return false;
    std::size_t s = 0, i = 0;
    for (const Segment& segment : other.segments_) {
      for (const T& entry : segment) {
        while (i == segments_[s].size()) {
          ++s;
          i = 0;
        }
        if (!(segments_[s][i++] == entry)) return false;
      }
    }
    return true;
  }

  // Every entry in order, with its index.
  template <typename Visit>
  void for_each(Visit visit) const {
    std::size_t i = 0;
    for (const Segment& segment : segments_) {
      for (const T& entry : segment) visit(i++, entry);
    }
  }

 private:
  std::vector<Segment> segments_;
  std::size_t size_ = 0;
};

// Outlines (base/outline_numbers.h) kept in segments that are handed over
// whole, for a map's may run to megabytes: appending a chunk's moves its
// segments, copying nothing. No outline spans two segments.
class OutlineList {
 public:
  bool empty() const { return segments_.empty(); }
  void append(const OutlineNumbers& numbers) {
    if (numbers.empty()) return;
    if (segments_.empty()) segments_.emplace_back();
    segments_.back().insert(segments_.back().end(), numbers.begin(), numbers.end());
  }
  void append(OutlineList&& other) {
    for (OutlineNumbers& segment : other.segments_) segments_.push_back(std::move(segment));
    other.segments_.clear();
  }
  // Calls visit(xy, count) for each outline in order.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (const OutlineNumbers& segment : segments_) {
      for_each_outline(segment.data(), segment.data() + segment.size(), visit);
    }
  }
  const std::vector<OutlineNumbers>& segments() const { return segments_; }
  // The same outlines, however they stand in segments.
  bool operator==(const OutlineList& other) const { return joined() == other.joined(); }
  OutlineNumbers joined() const {
    OutlineNumbers numbers;
    for (const OutlineNumbers& segment : segments_) numbers.insert(numbers.end(), segment.begin(), segment.end());
    return numbers;
  }

 private:
  std::vector<OutlineNumbers> segments_;  // none empty
};

}  // namespace tallymap
