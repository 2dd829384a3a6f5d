// A list kept in segments that are handed over whole: a scan in chunks
// appends each chunk's entries to the map's without moving one of them.
#pragma once

#include <cstddef>
#include <string>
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

// Text kept in pieces that are handed over whole, for path data that may
// run to megabytes: appending a chunk's moves its pieces, copying nothing.
class PathText {
 public:
  bool empty() const { return pieces_.empty(); }
  void append(const std::string& text) {
    if (text.empty()) return;
    // Small texts gather in the last piece, so that there are few.
    constexpr std::size_t kPieceBytes = 64 * 1024;
    if (pieces_.empty() || pieces_.back().size() + text.size() > kPieceBytes) pieces_.emplace_back();
    pieces_.back() += text;
  }
  void append(PathText&& other) {
    for (std::string& piece : other.pieces_) pieces_.push_back(std::move(piece));
    other.pieces_.clear();
  }
  const std::vector<std::string>& pieces() const { return pieces_; }
  std::string joined() const {
    std::string text;
    for (const std::string& piece : pieces_) text += piece;
    return text;
  }
  // The same text, however it stands in pieces.
  bool operator==(const PathText& other) const { return joined() == other.joined(); }

 private:
  std::vector<std::string> pieces_;
};

}  // namespace tallymap
