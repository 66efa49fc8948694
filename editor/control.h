// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls whose state the logic holds, named as the window names
// them. A view registers a ControlObserver with the Form and hears which
// control changed.

#include <array>

namespace procsim {

enum class Control {
  Label8,   // the device map
  Label9,   // "RunOs"/"StopOs"
  Label10,  // "Protocol", then "..."
  Timer1,   // the clock's enabled flag
  Edit1,
  Edit2,
  Edit3,
  Edit4,
  Edit5,
  Edit6,
  Edit8,  // texts (Edit4 to Edit6: also shown or hidden)
  ComboBox1,
  ComboBox2,
  ComboBox3,
};

// The boxes of device slot 0, 1 and 2: the device box, and the file-name box
// beside it.
inline constexpr std::array<Control, 3> kDeviceBoxes{Control::ComboBox1, Control::ComboBox2,
                                                     Control::ComboBox3};
inline constexpr std::array<Control, 3> kFileBoxes{Control::Edit4, Control::Edit5, Control::Edit6};

class ControlObserver {
 public:
  virtual ~ControlObserver() = default;
  virtual void controlChanged(Control control) = 0;
};

}  // namespace procsim
