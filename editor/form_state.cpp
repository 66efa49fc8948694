// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/form_state.h"

namespace procsim {

namespace {

// Copies a form's lists, selections, row references, counters and panel into plain values, and
// writes such values back into a form. Rows are named by list number and index instead of by
// address, so captureForm() and restoreForm() both walk the three lists in the one order given
// here, which PlaceState::list counts in as well. Restoring settles the lists first, because
// selections and row references are then looked up in them by index.
std::array<const RowList*, 3> listsOf(const Form& form) {
  return {&form.away, &form.available, &form.run};
}
std::array<RowList*, 3> listsOf(Form& form) { return {&form.away, &form.available, &form.run}; }

// Finds the list number by comparing addresses with listsOf(); a reference that the form places
// nowhere gives none.
std::optional<PlaceState> placeOf(const Form& form, const RowRef& ref) {
  const auto place = form.placeOf(ref.get());
  if (!place) return std::nullopt;
  const auto lists = listsOf(form);
  for (int l = 0; l < 3; ++l)
    if (lists[static_cast<std::size_t>(l)] == place->list) return PlaceState{l, place->index};
  return std::nullopt;
}

// Compares position by position, so the same rows in another order count as different and make
// restoreForm() rebuild the list.
bool holds(const RowList& list, const std::vector<RowState>& rows) {
  if (list.count() != rows.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProcessRow& row = *list.item(i);
    if (row.caption() != rows[i].caption || row.subItems() != rows[i].subItems ||
        row.id() != rows[i].id)
      return false;
  }
  return true;
}

}  // namespace

std::optional<FormState> captureForm(const Form& form) {
  // Asked first, so a form whose protocol gives no state is turned down before any row is copied.
  auto protocol = form.protocol.state();
  if (!protocol) return std::nullopt;
  FormState s;
  s.protocol = std::move(*protocol);
  const auto lists = listsOf(form);
  for (std::size_t l = 0; l < 3; ++l) {
    const RowList& list = *lists[l];
    s.lists[l].reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
      const ProcessRow& row = *list.item(i);
      s.lists[l].push_back(RowState{row.caption(), row.subItems(), row.id()});
    }
    // With no selected row the entry stays empty, which restoreForm() turns into select(nullptr).
    if (const ProcessRow* selected = list.selected()) s.selection[l] = list.indexOf(*selected);
  }
  s.selectedRow = placeOf(form, form.selectedRow);
  s.editedRow = placeOf(form, form.editedRow);
  s.counters = form.counters;
  s.deviceMap = form.Label8Caption();
  s.clockRunning = form.Timer1Enabled();
  s.ticks = form.tickCount();
  s.arrivals = form.arrivalCount();
  s.traceMemory = form.traceMemory();
  s.panel = form.panel.state();
  return s;
}

void restoreForm(Form& form, const FormState& s) {
  const auto lists = listsOf(form);
  for (std::size_t l = 0; l < 3; ++l) {
    RowList& list = *lists[l];
    // A list that already holds the captured rows keeps them (and so do the
    // references to them); any other is built anew.
    if (!holds(list, s.lists[l])) {
      while (!list.empty()) list.remove(*list.item(list.count() - 1));
      // The rows come in list order, so each new one sorts in at the end.
      for (const RowState& r : s.lists[l]) {
        ProcessRow& row = list.add();
        row.setId(r.id);
        row.setSubItems(r.subItems);
        row.setCaption(r.caption);
      }
    }
    // Runs for kept lists too: equal rows say nothing about which of them is selected.
    list.select(s.selection[l] ? list.item(*s.selection[l]) : nullptr);
  }
  // Reads the index against the lists as they now stand, so it must follow the loop; list 1 with
  // index 2 gives the third available row.
  const auto rowAt = [&](const std::optional<PlaceState>& p) -> const ProcessRow* {
    return p ? lists[static_cast<std::size_t>(p->list)]->item(p->index) : nullptr;
  };
  form.selectedRow = rowAt(s.selectedRow);
  form.editedRow = rowAt(s.editedRow);
  form.counters = s.counters;
  form.restoreDeviceMap(s.deviceMap);
  // The click is sent only when the clock's state differs from the captured one.
  if (form.Timer1Enabled() != s.clockRunning) form.Label9Click();
  form.panel.restore(s.panel);
  form.restoreProtocol(s.protocol);
  form.restoreTraceCounters(s.ticks, s.arrivals);
  form.restoreTraceMemory(s.traceMemory);
}

}  // namespace procsim
