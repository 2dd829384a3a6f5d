// A list kept in segments that are handed over whole: a scan in chunks
// appends each chunk's entries to the map's without moving one of them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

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

}  // namespace tallymap
