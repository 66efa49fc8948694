// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole state of a window's logic object as values: what a workbench keeps
// at a step so that it can go back there without running the steps before it.
// Captured from a Form and put back into a Form of the same edition, it gives
// one that behaves, and shows, exactly as the captured one did.
//
// A protocol kept in memory is part of it; a form whose protocol writes a file
// cannot be captured (captureForm() reports it), since a file cannot be put back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/event_counters.h"
#include "editor/descriptor_panel.h"
#include "editor/form.h"

namespace procsim {

struct RowState {
  std::string caption;
  std::vector<std::string> subItems;
  std::uint64_t id = 0;  // the process's arrival number
  bool operator==(const RowState&) const = default;
};

// Where a reference points: list 0 away, 1 available, 2 run, and the index.
struct PlaceState {
  int list = 0;
  std::size_t index = 0;
  bool operator==(const PlaceState&) const = default;
};

struct FormState {
  std::array<std::vector<RowState>, 3> lists;           // away, available, run, in list order
  std::array<std::optional<std::size_t>, 3> selection;  // each list's selected row
  std::optional<PlaceState> selectedRow, editedRow;
  EventCounters counters;
  std::string deviceMap;
  bool clockRunning = false;
  std::uint64_t ticks = 0;     // quantum ticks run so far
  std::uint64_t arrivals = 0;  // arrival numbers given so far
  Simulation::TraceMemory traceMemory;
  DescriptorPanel::State panel;
  ProtocolState protocol;
};

// The state of `form`; none when its protocol writes a file that is open.
std::optional<FormState> captureForm(const Form& form);

// Makes `form` (of the edition and protocol store the state was captured
// from) hold `state`: the lists hold fresh rows equal to the captured
// ones, so references to the old rows read as none. Observers hear of every
// row removed and inserted and of every control.
void restoreForm(Form& form, const FormState& state);

}  // namespace procsim
