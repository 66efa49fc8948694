// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/row_list.h"

#include <algorithm>

#include "core/device_table.h"

namespace procsim {

namespace {
// Keeps rows, and the indexes their list holds about them, in step through every write. A write to
// a sub-item stores the text, refreshes the row's numbers and device bits where they may depend on
// it, and then reports to the list, which updates its summary, claimers and fresh count and tells
// the observers. Name counts are adjusted before the text is replaced, while the old name can
// still be read. A caption goes through the list instead, since it may move the row.
const std::string kEmpty;

// Captions compare byte by byte (std::string_view compares as unsigned char).
struct CaptionOrder {
  // Both argument orders are needed: lower_bound asks entry before caption, upper_bound caption
  // before entry, and equal_range uses both.
  template <typename Entry>
  bool operator()(const Entry& e, std::string_view caption) const {
    return std::string_view(e.row->caption()) < caption;
  }
  template <typename Entry>
  bool operator()(std::string_view caption, const Entry& e) const {
    return caption < std::string_view(e.row->caption());
  }
};
}  // namespace

// ---- ProcessRow -----------------------------------------------------------

const std::string& ProcessRow::subItem(std::size_t i) const {
  return i < subItems_.size() ? subItems_[i] : kEmpty;
}

void ProcessRow::setCaption(std::string text) {
  if (text == caption_) return;
  if (list_)
    list_->setCaption(*this, std::move(text));
  else
    caption_ = std::move(text);
}

void ProcessRow::setSubItem(std::size_t i, std::string text) {
  if (i >= subItems_.size()) subItems_.resize(i + 1);
  if (subItems_[i] == text) return;
  if (i == sub::Name && list_) list_->renaming(subItems_[i], text);
  subItems_[i] = std::move(text);
  const bool derived = i == sub::Priority || i == sub::Memory || i == sub::Device1 ||
                       i == sub::Device2 || i == sub::Device3;
  if (derived) updateDerived();
  changed(derived);
}

void ProcessRow::appendSubItem(std::string text) {
  // True only for the first sub-item, which is the name. Until then the row is counted under the
  // empty name, as add() entered it.
  if (subItems_.size() == sub::Name && list_) list_->renaming(subItem(sub::Name), text);
  subItems_.push_back(std::move(text));
  updateDerived();
  changed(true);
}

void ProcessRow::setSubItems(const std::vector<std::string>& items) {
  if (subItems_ == items) return;
  if (list_) {
    const std::string& name = items.size() > sub::Name ? items[sub::Name] : kEmpty;
    if (name != subItem(sub::Name)) list_->renaming(subItem(sub::Name), name);
  }
  subItems_ = items;
  updateDerived();
  changed(true);
}

// Reads through subItem(), so a missing sub-item counts as an empty text. A text that does not
// parse leaves its flag false and its number 0, and priorityNumber() or memoryNumber() then parses
// it again to raise the error. Devices 0 and 3 give the bits 1001, that is 9; a device named in
// two slots sets its bit once.
void ProcessRow::updateDerived() {
  unsigned bits = 0;
  for (int k = 0; k < 3; ++k) {
    const int d = DeviceTable::realDeviceOf(subItem(sub::device(k)));
    if (d >= 0) bits |= 1u << d;
  }
  deviceBits_ = static_cast<unsigned char>(bits);
  const auto priority = tryStrToInt(subItem(sub::Priority));
  hasPriority_ = priority.has_value();
  priority_ = priority.value_or(0);
  const auto memory = tryStrToInt(subItem(sub::Memory));
  hasMemory_ = memory.has_value();
  memory_ = memory.value_or(0);
}

void ProcessRow::changed(bool derived) {
  if (list_) list_->rowChanged(*this, derived);
}

RowRef::RowRef(const ProcessRow* row) {
  // weak_from_this() is empty for a row that no shared_ptr owns, so such a reference reads as
  // none.
  if (row) row_ = const_cast<ProcessRow*>(row)->weak_from_this();
}

// ---- RowList --------------------------------------------------------------

RowList::~RowList() {
  for (auto& e : rows_) {
    // Cleared before the row lets go of itself: the pointer may be dead after the reset, and a
    // RowRef to a row still held elsewhere must read as none.
    e.row->list_ = nullptr;
    e.row->self_.reset();  // destroys the row unless a caller still holds it
  }
}

std::size_t RowList::countNamed(const std::string& name) const {
  const auto it = names_.find(name);
  // Looked up with find, since operator[] would enter a name that no row bears.
  return it == names_.end() ? 0 : it->second;
}

void RowList::countName(const std::string& name) { ++names_[name]; }

void RowList::uncountName(const std::string& name) {
  const auto it = names_.find(name);
  if (it != names_.end() && --it->second == 0) names_.erase(it);
}

// Bit d selects claimers_[d], so only the six lowest bits may be set. The caller passes only
// devices the row does not claim yet, or it would be listed twice.
void RowList::claim(ProcessRow* row, unsigned devices) {
  for (std::size_t d = 0; devices != 0; ++d, devices >>= 1)
    if (devices & 1u) claimers_[d].push_back(row);
}

void RowList::unclaim(const ProcessRow* row, unsigned devices) {
  for (std::size_t d = 0; devices != 0; ++d, devices >>= 1)
    if (devices & 1u) std::erase(claimers_[d], row);
}

void RowList::renaming(const std::string& from, const std::string& to) {
  uncountName(from);
  countName(to);
}

std::optional<std::size_t> RowList::indexOf(const ProcessRow& row) const {
  if (row.list_ != this) return std::nullopt;
  // A row that was just added (empty caption) stands at the end, out of order.
  if (!rows_.empty() && rows_.back().row == &row) return rows_.size() - 1;
  // Where it was last found, if no row before it has moved since (the first
  // row, which every rotation takes, among them).
  if (row.indexHint_ < rows_.size() && rows_[row.indexHint_].row == &row) return row.indexHint_;
  // The search relies on the row's caption still being the one it was sorted by, which is why
  // setCaption() looks the row up before storing the new text. Rows of equal caption are told
  // apart by address.
  const auto [lo, hi] =
      std::equal_range(rows_.begin(), rows_.end(), std::string_view(row.caption()), CaptionOrder{});
  for (auto it = lo; it != hi; ++it)
    if (it->row == &row) {
      row.indexHint_ = static_cast<std::size_t>(it - rows_.begin());
      return row.indexHint_;
    }
  // Not reached while the list is sorted; a linear search keeps it safe anyway.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].row == &row) return i;
  return std::nullopt;
}

ProcessRow& RowList::add() {
  const std::size_t index = rows_.size();
  observers_.notify([&](RowListObserver& o) { o.rowAboutToBeInserted(*this, index); });
  auto owned = std::make_shared<ProcessRow>();
  ProcessRow& row = *owned;
  // The row now owns itself and lives until remove() or the list's destructor takes self_ away.
  row.self_ = std::move(owned);
  rows_.push_back(Entry{&row, RowSummary{}, true});
  ++freshCount_;
  row.list_ = this;
  countName(row.subItem(sub::Name));
  observers_.notify([&](RowListObserver& o) { o.rowInserted(*this, index); });
  return row;
}

void RowList::remove(ProcessRow& row) {
  const auto index = indexOf(row);
  if (!index) return;
  // Asked now, because a RowRef reads as none as soon as list_ is cleared below.
  const bool wasSelected = selected_.refersTo(&row);
  observers_.notify([&](RowListObserver& o) { o.rowAboutToBeRemoved(*this, *index); });
  // Keep the row alive until the observers have been told.
  std::shared_ptr<ProcessRow> keep = std::move(row.self_);
  // The entry's summary tells which claimer lists hold the row, so it is read before the entry is
  // erased.
  unclaim(&row, rows_[*index].summary.devices);
  if (rows_[*index].fresh) --freshCount_;
  rows_.erase(*index);
  uncountName(row.subItem(sub::Name));
  keep->list_ = nullptr;
  if (wasSelected) selected_.reset();
  observers_.notify([&](RowListObserver& o) { o.rowRemoved(*this, *index); });
  if (wasSelected) observers_.notify([&](RowListObserver& o) { o.selectionChanged(*this); });
}

void RowList::select(ProcessRow* row) {
  if (row && row->list_ != this) return;
  if (selected_.get() == row) return;
  selected_ = RowRef(row);
  observers_.notify([&](RowListObserver& o) { o.selectionChanged(*this); });
}

// Where a stable sort of the whole list puts the row at `from` with the new
// caption: behind the rows of a smaller caption, and among the rows of an equal
// caption in its old order relative to them.
std::size_t RowList::sortedPlace(std::size_t from, std::string_view caption) const {
  // Both bounds count places in the list without the row, which are its possible final indexes. In
  // A, C, C, E, giving the first row the caption C yields the bounds 0 and 2, so it stays at 0,
  // ahead of its equals; giving it to the last yields 1 and 3, so it stays at 3.
  const auto begin = rows_.begin();
  const auto at = begin + static_cast<std::ptrdiff_t>(from);
  const auto end = rows_.end();
  // The other rows are sorted: those before `from`, then those after it.
  const auto lo = (std::lower_bound(begin, at, caption, CaptionOrder{}) - begin) +
                  (std::lower_bound(at + 1, end, caption, CaptionOrder{}) - (at + 1));
  const auto hi = (std::upper_bound(begin, at, caption, CaptionOrder{}) - begin) +
                  (std::upper_bound(at + 1, end, caption, CaptionOrder{}) - (at + 1));
  return std::clamp(from, static_cast<std::size_t>(lo), static_cast<std::size_t>(hi));
}

void RowList::setCaption(ProcessRow& row, std::string text) {
  const auto found = indexOf(row);
  if (!found) {
    row.caption_ = std::move(text);
    return;
  }
  const std::size_t from = *found;
  const std::size_t to = sortedPlace(from, text);
  // Stored before the move is announced, so observers already read the new caption at the old
  // index.
  row.caption_ = std::move(text);
  if (to != from) {
    observers_.notify([&](RowListObserver& o) { o.rowAboutToBeMoved(*this, from, to); });
    rows_.move(from, to);
    observers_.notify([&](RowListObserver& o) { o.rowMoved(*this, from, to); });
  }
  observers_.notify([&](RowListObserver& o) { o.rowChanged(*this, to); });
}

void RowList::rowChanged(const ProcessRow& row, bool derived) {
  // Without a derived change only observers would care, so the lookup is spared when there are
  // none.
  if (!derived && observers_.empty()) return;
  const auto index = indexOf(row);
  if (!index) return;
  if (derived) {
    Entry& entry = rows_[*index];
    const RowSummary now = row.summary();
    if (now.devices != entry.summary.devices) {
      // Only the difference is touched: from devices 0011 to 0110, device 0 is unclaimed, device 2
      // claimed, and device 1 keeps its place among the claimers.
      unclaim(&row, entry.summary.devices & ~now.devices);
      claim(const_cast<ProcessRow*>(&row), now.devices & ~entry.summary.devices);
    }
    entry.summary = now;
    // Guarded so that a row written several times between passes counts once. A derived write
    // marks the row fresh even if its summary came out the same.
    if (!entry.fresh) {
      entry.fresh = true;
      ++freshCount_;
    }
  }
  observers_.notify([&](RowListObserver& o) { o.rowChanged(*this, *index); });
}

}  // namespace procsim
