// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The descriptor panel as data: the texts of the edit boxes, the index of each
// device box and whether each file-name box is shown, with the change rules
// that run as the user types or picks.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/observer_list.h"
#include "editor/control.h"

namespace procsim {

class DescriptorPanel {
 public:
  explicit DescriptorPanel(const Edition& edition);

  // The text of an edit box: Edit1 to Edit6, and Edit8 in edition 4.
  const std::string& text(Control edit) const;
  // The entry index (0 to 6) of device box 0, 1 or 2 (ComboBox1 to ComboBox3).
  int itemIndex(int box) const { return index_[static_cast<std::size_t>(box)]; }
  // The text of the selected entry of a device box (" " for the blank entry).
  std::string_view itemText(int box) const;
  // Whether the file-name box of device box 0, 1 or 2 (Edit4 to Edit6) is shown.
  bool fileShown(int box) const { return shown_[static_cast<std::size_t>(box)]; }
  // Whether the edition has the box at all (Edit8 only in edition 4).
  bool hasControl(Control control) const;
  // The box's character limit, in characters.
  static std::size_t maxLength(Control edit);

  // The user replaces the text of a box: line breaks, CR and NUL are dropped,
  // then the text is cut to the box's limit; the change handler runs when the
  // text differs from the current one.
  void type(Control edit, std::string_view text);
  // The program writes a text (no limit, as the toolkit's Text property); the
  // change handler runs when the text differs.
  void setText(Control edit, std::string text);
  // The user picks an entry: the index is set and the box's change handler runs,
  // also when the entry was already selected.
  void pick(int box, int index);
  // The program sets an entry: no change event.
  void setItemIndex(int box, int index);

  // The change handlers.
  bool _notsel() const;
  void ComboBox1Change() { deviceChange(0); }
  void ComboBox2Change() { deviceChange(1); }
  void ComboBox3Change() { deviceChange(2); }
  void Edit2Change();
  void Edit3Change();
  void Edit8Change();

  void addObserver(ControlObserver* observer) { observers_.add(observer); }
  void removeObserver(ControlObserver* observer) { observers_.remove(observer); }

  // Everything the panel holds, as values. restore() puts it back as it was
  // captured, running no change handler; observers hear of every control.
  struct State {
    std::array<std::string, 7> texts;  // Edit1..Edit6, Edit8
    std::array<int, 3> index{};
    std::array<bool, 3> shown{};
    bool operator==(const State&) const = default;
  };
  State state() const { return {texts_, index_, shown_}; }
  void restore(const State& state);

 private:
  void deviceChange(int box);
  void numberChange(Control edit, long long upper, bool lowerBoundZero);
  void changeHandler(Control edit);
  void notify(Control control);

  const Edition& edition_;
  std::array<std::string, 7> texts_;  // Edit1..Edit6, Edit8
  std::array<int, 3> index_{};
  std::array<bool, 3> shown_{};
  ObserverList<ControlObserver> observers_;
};

}  // namespace procsim
