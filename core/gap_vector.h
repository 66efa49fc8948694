// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sequence of plain values with spare room at its front as well as at its
// back: removing or inserting an entry moves the entries on whichever side of
// it are fewer, as one block, so that work at either end costs next to
// nothing. The process lists lose their first entry at every rotation.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace procsim {

template <typename T>
class GapVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return items_.size() - head_; }
  bool empty() const { return size() == 0; }
  T* begin() { return items_.data() + head_; }
  T* end() { return items_.data() + items_.size(); }
  const T* begin() const { return items_.data() + head_; }
  const T* end() const { return items_.data() + items_.size(); }
  T& operator[](std::size_t i) { return items_[head_ + i]; }
  const T& operator[](std::size_t i) const { return items_[head_ + i]; }
  T& back() { return items_.back(); }
  const T& back() const { return items_.back(); }

  void push_back(const T& value) { items_.push_back(value); }

  void erase(std::size_t i) {
    if (i < size() / 2) {
      std::memmove(begin() + 1, begin(), i * sizeof(T));
      ++head_;
      // Room at the front never exceeds the entries: amortised, each entry is
      // moved once per entry removed from the front.
      if (head_ > 16 && head_ > size()) compact(0);
    } else {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(head_ + i));
    }
  }

  // The entry at `from` moves to `to` (its index after the move): the entries
  // between shift by one, or, where fewer move so, the entry leaves and comes
  // back in through the ends.
  void move(std::size_t from, std::size_t to) {
    const std::size_t n = size();
    const auto side = [n](std::size_t i) { return i < n - i ? i : n - i; };
    const T moving = (*this)[from];
    if (side(from) + side(to) < (from < to ? to - from : from - to)) {
      erase(from);
      insert(to, moving);
      return;
    }
    if (to < from)
      std::memmove(begin() + to + 1, begin() + to, (from - to) * sizeof(T));
    else
      std::memmove(begin() + from, begin() + from + 1, (to - from) * sizeof(T));
    (*this)[to] = moving;
  }

  void insert(std::size_t i, const T& value) {
    if (i < size() / 2) {
      if (head_ == 0) compact(size() / 2 + 8);
      --head_;
      std::memmove(begin(), begin() + 1, i * sizeof(T));
      (*this)[i] = value;
    } else {
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(head_ + i), value);
    }
  }

 private:
  // Lays the entries out again behind `room` spare places.
  void compact(std::size_t room) {
    std::vector<T> laid(room + size());
    if (!empty()) std::memcpy(laid.data() + room, begin(), size() * sizeof(T));
    items_ = std::move(laid);
    head_ = room;
  }

  std::vector<T> items_;
  std::size_t head_ = 0;
};

}  // namespace procsim
