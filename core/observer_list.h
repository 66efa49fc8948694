// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The observers of one subject, in the order they were added.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace procsim {

template <typename Observer>
class ObserverList {
 public:
  // A null observer, or one already present, is ignored.
  void add(Observer* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
      observers_.push_back(observer);
  }
  void remove(Observer* observer) { std::erase(observers_, observer); }
  bool empty() const { return observers_.empty(); }

  // Calls f(observer) for each. By index, so that an observer may add another
  // while it is being told; the new one is told too.
  template <typename F>
  void notify(F&& f) const {
    for (std::size_t i = 0; i < observers_.size(); ++i) f(*observers_[i]);
  }

 private:
  std::vector<Observer*> observers_;
};

}  // namespace procsim
