// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/script_writer.h"

#include "core/device_table.h"
#include "editor/form.h"
#include "protocol/date_time.h"
#include "script/script_driver.h"
#include "script/script_line.h"

namespace procsim::exercise {

ScriptWriter::ScriptWriter(const Edition& edition)
    : edition_(edition),
      clock_(std::make_unique<FixedDateTime>("", "")),
      form_(std::make_unique<Form>(edition, *clock_, ProtocolStore::Memory)),
      driver_(std::make_unique<script::Driver>(*form_, printed_)) {}

ScriptWriter::~ScriptWriter() = default;

bool ScriptWriter::line(const std::string& text) {
  const script::ParsedLine parsed = script::parseLine(text);
  if (parsed.kind != script::ParsedLine::Kind::Command) return false;
  lines_.push_back(text);
  return !driver_->apply(parsed.command, lines_.size()).refused;
}

bool ScriptWriter::admit(const Descriptor& d) {
  const DescriptorPanel& panel = form_->panel;
  bool ok = line("name " + d.name);
  const auto number = [&](Control box, const char* verb, int value) {
    if (panel.text(box) != std::to_string(value))
      ok = line(std::string(verb) + " " + std::to_string(value)) && ok;
  };
  number(Control::Edit2, "priority", d.priority);
  number(Control::Edit3, "memory", d.memory);
  if (edition_.hasInOut) number(Control::Edit8, "io", d.io);
  for (int box = 0; box < 3; ++box) {
    const int want = d.devices[static_cast<std::size_t>(box)];
    if (panel.itemIndex(box) == want) continue;
    // A pick that another box already shows falls back to blank: free it first.
    for (int other = 0; other < 3; ++other)
      if (other != box && want != DeviceTable::kBlank && panel.itemIndex(other) == want)
        ok = line("device " + std::to_string(other + 1) + " blank") && ok;
    const std::string entry =
        want == DeviceTable::kBlank ? "blank" : std::string(DeviceTable::text(want));
    ok = line("device " + std::to_string(box + 1) + " " + entry) && ok;
  }
  for (int box = 0; box < 3; ++box)
    if (panel.fileShown(box) && panel.text(kFileBoxes[box]).empty()) {
      std::string file;
      for (char c : d.name) file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ok =
          line("file " + std::to_string(box + 1) + " " + file + std::to_string(box + 1) + ".dat") &&
          ok;
    }
  const auto before = form_->counters.process_count;
  ok = line("ok") && ok;
  return ok && form_->counters.process_count == before + 1;
}

std::string ScriptWriter::script() const {
  std::string s;
  for (const std::string& l : lines_) s += l + '\n';
  return s;
}

}  // namespace procsim::exercise
