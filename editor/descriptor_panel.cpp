// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/descriptor_panel.h"

#include <algorithm>
#include <optional>

#include "core/device_table.h"
#include "core/number_text.h"
#include "core/process_row.h"
#include "core/utf8.h"

namespace procsim {

namespace {

// The slot of an edit box in the panel's texts, or nothing for other controls.
std::optional<std::size_t> slotOf(Control edit) {
  switch (edit) {
    case Control::Edit1: return 0;
    case Control::Edit2: return 1;
    case Control::Edit3: return 2;
    case Control::Edit4: return 3;
    case Control::Edit5: return 4;
    case Control::Edit6: return 5;
    case Control::Edit8: return 6;
    default: return std::nullopt;
  }
}

bool isValidBox(int box) { return box >= 0 && box < static_cast<int>(kDeviceBoxes.size()); }

// A line break, CR or NUL in a field would end a line of the protocol file
// early and let the rest pose as a key of its own.
std::string withoutLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\n' && c != '\r' && c != '\0') out.push_back(c);
  return out;
}

// The first `limit` characters of `s`; a multi-byte character is never split,
// and a byte that begins no well-formed sequence counts as a character of its own.
std::string_view firstCharacters(std::string_view s, std::size_t limit) {
  std::size_t bytes = 0;
  for (std::size_t chars = 0; chars < limit && bytes < s.size(); ++chars)
    bytes += std::max<std::size_t>(1, utf8SequenceLength(s.substr(bytes)));
  return s.substr(0, bytes);
}

}  // namespace

DescriptorPanel::DescriptorPanel(const Edition& edition)
    : edition_(edition), texts_{"proces", "0", "512", "", "", "", edition.hasInOut ? "0" : ""} {
  index_.fill(DeviceTable::kBlank);
}

const std::string& DescriptorPanel::text(Control edit) const {
  static const std::string kNone;
  const auto slot = slotOf(edit);
  return slot ? texts_[*slot] : kNone;
}

std::string_view DescriptorPanel::itemText(int box) const {
  return DeviceTable::text(itemIndex(box));
}

bool DescriptorPanel::hasControl(Control control) const {
  switch (control) {
    case Control::Edit1:
    case Control::Edit2:
    case Control::Edit3:
    case Control::Edit4:
    case Control::Edit5:
    case Control::Edit6:
    case Control::ComboBox1:
    case Control::ComboBox2:
    case Control::ComboBox3: return true;
    case Control::Edit8: return edition_.hasInOut;
    default: return false;  // not a control of the panel
  }
}

std::size_t DescriptorPanel::maxLength(Control edit) {
  switch (edit) {
    case Control::Edit2:
    case Control::Edit8: return 3;
    case Control::Edit1:
    case Control::Edit3:
    case Control::Edit4:
    case Control::Edit5:
    case Control::Edit6: return 8;
    default: return 0;
  }
}

void DescriptorPanel::type(Control edit, std::string_view typed) {
  const std::string clean = withoutLineBreaks(typed);
  setText(edit, std::string(firstCharacters(clean, maxLength(edit))));
}

void DescriptorPanel::setText(Control edit, std::string newText) {
  const auto slot = slotOf(edit);
  if (!slot || !hasControl(edit)) return;
  newText = withoutLineBreaks(newText);
  if (texts_[*slot] == newText) return;
  texts_[*slot] = std::move(newText);
  notify(edit);
  changeHandler(edit);
}

void DescriptorPanel::pick(int box, int index) {
  if (!isValidBox(box) || index < 0 || index >= DeviceTable::kCount) return;
  // A pick raises the change event also when it picks the entry already shown,
  // as a drop-down list reports every choice the user makes.
  setItemIndex(box, index);
  deviceChange(box);
}

void DescriptorPanel::setItemIndex(int box, int index) {
  if (!isValidBox(box) || index < 0 || index >= DeviceTable::kCount) return;
  auto& current = index_[static_cast<std::size_t>(box)];
  if (current == index) return;
  current = index;
  notify(kDeviceBoxes[static_cast<std::size_t>(box)]);
}

bool DescriptorPanel::_notsel() const {
  const auto collide = [this](int a, int b) {
    return itemIndex(a) == itemIndex(b) && itemIndex(a) != DeviceTable::kBlank;
  };
  return !collide(0, 1) && !collide(0, 2) && !collide(1, 2);
}

void DescriptorPanel::Edit2Change() {
  numberChange(Control::Edit2, kPriorityMax, edition_.lowerBoundZero);
}

void DescriptorPanel::Edit3Change() {
  numberChange(Control::Edit3, kMemoryMax, edition_.lowerBoundZero);
}

void DescriptorPanel::Edit8Change() {
  if (!edition_.hasInOut) return;
  numberChange(Control::Edit8, kInOutMax, true);
}

// The box that falls back to blank is the one whose handler runs: a user's
// pick starts from boxes that did not collide, so the pick is what collides.
void DescriptorPanel::deviceChange(int box) {
  const auto b = static_cast<std::size_t>(box);
  if (!_notsel()) setItemIndex(box, DeviceTable::kBlank);
  const bool show = DeviceTable::isStorage(itemIndex(box));
  if (shown_[b] != show) {
    shown_[b] = show;
    notify(kFileBoxes[b]);
  }
  setText(kFileBoxes[b], "");
}

// Each write below changes the text and so runs this handler again, nested;
// the nested run meets a text already plain and in range and writes nothing.
// A text that does not convert at any step empties the box.
void DescriptorPanel::numberChange(Control edit, long long upper, bool lowerBoundZero) {
  const auto normalise = [&]() -> bool {
    const auto value = tryStrToInt64(text(edit));
    if (!value) return false;
    setText(edit, IntToStr(*value));

    auto narrow = tryStrToInt(text(edit));
    if (!narrow) return false;
    if (*narrow > upper) setText(edit, IntToStr(upper));

    if (lowerBoundZero) {
      narrow = tryStrToInt(text(edit));
      if (!narrow) return false;
      if (*narrow < 0) setText(edit, "0");
    }
    return true;
  };
  if (!normalise()) setText(edit, "");
}

void DescriptorPanel::changeHandler(Control edit) {
  switch (edit) {
    case Control::Edit2: Edit2Change(); break;
    case Control::Edit3: Edit3Change(); break;
    case Control::Edit8: Edit8Change(); break;
    default: break;  // the name and file-name boxes have no change handler
  }
}

void DescriptorPanel::notify(Control control) {
  observers_.notify([control](ControlObserver& o) { o.controlChanged(control); });
}

void DescriptorPanel::restore(const State& state) {
  texts_ = state.texts;
  index_ = state.index;
  shown_ = state.shown;
  for (Control c :
       {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5,
        Control::Edit6, Control::Edit8, Control::ComboBox1, Control::ComboBox2, Control::ComboBox3})
    notify(c);
}

}  // namespace procsim
