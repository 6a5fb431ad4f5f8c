// A value that more than one thread reads and replaces: always whole, under
// its own lock, so a reader sees the old value or the new one, never part
// of each. Window-free.
#pragma once

#include <mutex>
#include <utility>

namespace cb {

template <class Value>
class Locked {
 public:
  Value Get() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return value_;
  }
  void Set(Value value) {
    std::lock_guard<std::mutex> hold(mutex_);
    value_ = std::move(value);
  }
  // Changes the value in place under the lock, so a change of one part
  // keeps the others as they are at that moment.
  template <class Change>
  void Update(Change&& change) {
    std::lock_guard<std::mutex> hold(mutex_);
    change(value_);
  }

 private:
  mutable std::mutex mutex_;
  Value value_{};
};

}  // namespace cb
