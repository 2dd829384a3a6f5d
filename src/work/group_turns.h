// Work in groups, served in their order: a member of a group waits until
// every member of the groups before it is done. Each group has one value,
// made by the first of its members to come (the others wait for it) and
// shared by them all, let go when its last member is done: the work holds
// one group's value at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace tallymap {

template <typename Value>
class GroupTurns {
 public:
  // A group of `members`, in the order of the work; its number.
  int add(int members) {
    std::lock_guard lock(mutex_);
    groups_.push_back({members, std::nullopt});
    return static_cast<int>(groups_.size()) - 1;
  }

  // The value of `group`, once the groups before it are done: made by
  // `make` for the first member to come.
  template <typename Make>
  Value take(int group, Make make) {
    const auto g = static_cast<std::size_t>(group);
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return serving_ >= g; });
    Group& taken = groups_[g];
    if (!taken.value) taken.value.emplace(make());
    return *taken.value;
  }

  // A member of `group` is done, however it ended; the last lets the
  // group's value go and the next group's members on.
  void done(int group) {
    std::lock_guard lock(mutex_);
    Group& finished = groups_[static_cast<std::size_t>(group)];
    if (--finished.members_left > 0) return;
    finished.value.reset();
    while (serving_ < groups_.size() && groups_[serving_].members_left == 0) ++serving_;
    turn_.notify_all();
  }

 private:
  struct Group {
    int members_left;
    std::optional<Value> value;
  };
  std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<Group> groups_;
  std::size_t serving_ = 0;  // the first group with members left
};

}  // namespace tallymap
