// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/script_writer.h"

#include "core/device_table.h"
#include "editor/form.h"
#include "protocol/date_time.h"
#include "script/script_driver.h"
#include "script/script_line.h"

namespace procsim::exercise {

// Writes a script while running it: each line is applied to a live form as it is added, so admit
// can look at what the form shows and add only the lines still needed. Both line and admit go
// through act, the one place that extends lines_ and drives the form, which keeps the text and the
// state in step.
ScriptWriter::ScriptWriter(const Edition& edition)
    : edition_(edition),
      clock_(std::make_unique<FixedDateTime>("", "")),
      form_(std::make_unique<Form>(edition, *clock_, ProtocolStore::Memory)),
      driver_(std::make_unique<script::Driver>(*form_)) {}

// Defined where Form and script::Driver are complete types, which unique_ptr needs to delete them.
ScriptWriter::~ScriptWriter() = default;

bool ScriptWriter::line(const std::string& text) {
  const script::ParsedLine parsed = script::parseLine(text);
  if (parsed.kind != script::ParsedLine::Kind::Command) return false;
  return act(parsed.command);
}

bool ScriptWriter::act(const script::Command& command) {
  // Added before it is applied, so that size() is its line number, counted from 1. A refused line
  // stays in the script.
  lines_.push_back(script::formatLine(command));
  const bool refused = driver_->apply(command, lines_.size()).refused;
  driver_->takePrinted();  // error boxes; a drawn script writes no protocol
  return !refused;
}

namespace {

script::Command typed(script::Verb verb, std::string text, int box = 0) {
  script::Command c;
  c.verb = verb;
  c.text = std::move(text);
  c.box = box;
  return c;
}

script::Command picked(int box, int entry) {
  script::Command c;
  c.verb = script::Verb::Device;
  c.box = box;
  c.entry = entry;
  return c;
}

}  // namespace

bool ScriptWriter::admit(const Descriptor& d) {
  using script::Verb;
  const DescriptorPanel& panel = form_->panel;
  bool ok = act(typed(Verb::Name, d.name));
  const auto number = [&](Control box, Verb verb, int value) {
    if (panel.text(box) != std::to_string(value))
      ok = act(typed(verb, std::to_string(value))) && ok;
  };
  number(Control::Edit2, Verb::Priority, d.priority);
  number(Control::Edit3, Verb::Memory, d.memory);
  if (edition_.hasInOut) number(Control::Edit8, Verb::Io, d.io);
  for (int box = 0; box < 3; ++box) {
    const int want = d.devices[static_cast<std::size_t>(box)];
    // Say the boxes show entries 2, 5, blank and 5, 2, blank is wanted. Box 0 wants 5, so box 1 is
    // blanked first and box 0 then picks 5; box 1 can pick 2 at once, as no box shows it now.
    if (panel.itemIndex(box) == want) continue;
    // A pick that another box already shows falls back to blank: free it first.
    for (int other = 0; other < 3; ++other)
      if (other != box && want != DeviceTable::kBlank && panel.itemIndex(other) == want)
        ok = act(picked(other, DeviceTable::kBlank)) && ok;
    ok = act(picked(box, want)) && ok;
  }
  for (int box = 0; box < 3; ++box)
    if (panel.fileShown(box) && panel.text(kFileBoxes[box]).empty()) {
      std::string file;
      for (char c : d.name) file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ok = act(typed(Verb::File, file + std::to_string(box + 1) + ".dat", box)) && ok;
    }
  // Admission is judged by the count: it must rise by exactly one, and no line on the way may have
  // been refused.
  const auto before = form_->counters.process_count;
  ok = act(typed(Verb::Ok, {})) && ok;
  return ok && form_->counters.process_count == before + 1;
}

std::string ScriptWriter::script() const {
  std::string s;
  for (const std::string& l : lines_) s += l + '\n';
  return s;
}

}  // namespace procsim::exercise
