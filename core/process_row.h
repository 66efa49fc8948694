// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One process as a list row: a caption (its RowKey) and sub-item texts.
// A row has an identity; references to it are RowRefs, which read as none once
// the row has been deleted from its list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace procsim {

class RowList;

// Sub-item indexes of a row.
namespace sub {
inline constexpr std::size_t Name = 0;
inline constexpr std::size_t Priority = 1;
inline constexpr std::size_t Memory = 2;
inline constexpr std::size_t Device1 = 3;
inline constexpr std::size_t File1 = 4;
inline constexpr std::size_t Device2 = 5;
inline constexpr std::size_t File2 = 6;
inline constexpr std::size_t Device3 = 7;
inline constexpr std::size_t File3 = 8;
inline constexpr std::size_t InOut = 9;
// Device slot k (0 to 2) and its file name.
constexpr std::size_t device(int k) { return Device1 + 2 * static_cast<std::size_t>(k); }
constexpr std::size_t file(int k) { return File1 + 2 * static_cast<std::size_t>(k); }
}  // namespace sub

// The largest priority, memory and In\Out count that the panel lets a
// descriptor hold; a key counts priorities down from the largest.
inline constexpr std::int32_t kPriorityMax = 255;
inline constexpr std::int32_t kMemoryMax = 32767;
inline constexpr std::int32_t kInOutMax = 1024;

// What a dispatcher pass reads of every row, kept beside the row in its list so
// that a pass over many rows streams through memory: the real devices the row
// names (bit d for DeviceTable index d), and its priority and memory as numbers
// where both texts are integers.
struct RowSummary {
  std::int32_t priority = 0;
  std::int32_t memory = 0;
  std::uint8_t devices = 0;
  bool numbers = false;
};

class ProcessRow : public std::enable_shared_from_this<ProcessRow> {
 public:
  ProcessRow() = default;
  ProcessRow(const ProcessRow&) = delete;
  ProcessRow& operator=(const ProcessRow&) = delete;

  const std::string& caption() const { return caption_; }
  std::size_t subItemCount() const { return subItems_.size(); }
  // The sub-item's text; an index beyond the count reads as the empty text.
  const std::string& subItem(std::size_t i) const;
  const std::vector<std::string>& subItems() const { return subItems_; }
  // What a dispatcher pass reads of every row, kept up to date by every write
  // so that a pass over many rows need not read their texts: the real devices
  // that the three device texts name (bit d for DeviceTable index d), and the
  // priority and memory texts as 32-bit integers. A text that is not one
  // raises ConvertError, as parsing it with StrToInt does.
  unsigned deviceBits() const { return deviceBits_; }
  std::int32_t priorityNumber() const {
    return hasPriority_ ? priority_ : StrToInt(subItem(sub::Priority));
  }
  std::int32_t memoryNumber() const {
    return hasMemory_ ? memory_ : StrToInt(subItem(sub::Memory));
  }
  RowSummary summary() const {
    return {priority_, memory_, deviceBits_, hasPriority_ && hasMemory_};
  }
  // The list that holds the row, or nullptr once it has been deleted.
  RowList* list() const { return list_; }
  // The process's arrival number (0: none yet). It is no text of the row:
  // CopyItem carries it with the row's texts, so that it follows the process
  // through every move, change and rename.
  std::uint64_t id() const { return id_; }
  void setId(std::uint64_t id) { id_ = id; }

  // Writing a caption that differs from the current one re-sorts the row's list.
  void setCaption(std::string text);
  // Writes one sub-item; missing sub-items before it are created empty.
  void setSubItem(std::size_t i, std::string text);
  void appendSubItem(std::string text = {});
  // Replaces all sub-items, keeping their number, order and empty texts.
  void setSubItems(const std::vector<std::string>& items);

 private:
  friend class RowList;
  void changed(bool derived);
  void updateDerived();

  std::string caption_;
  std::vector<std::string> subItems_;
  RowList* list_ = nullptr;
  std::shared_ptr<ProcessRow> self_;   // while a list holds the row: it keeps it alive
  mutable std::size_t indexHint_ = 0;  // where its list last found it; checked before use
  std::uint64_t id_ = 0;
  std::int32_t priority_ = 0;
  std::int32_t memory_ = 0;
  bool hasPriority_ = false;
  bool hasMemory_ = false;
  unsigned char deviceBits_ = 0;
};

// A reference to a row, or none. It can never dangle: once the row has been
// deleted from its list, the reference reads as none.
class RowRef {
 public:
  RowRef() = default;
  RowRef(const ProcessRow* row);  // NOLINT(google-explicit-constructor): a row is a reference

  ProcessRow* get() const {
    auto row = row_.lock();
    return row && row->list() ? row.get() : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool refersTo(const ProcessRow* row) const { return row != nullptr && get() == row; }
  void reset() { row_.reset(); }

 private:
  std::weak_ptr<ProcessRow> row_;
};

}  // namespace procsim
