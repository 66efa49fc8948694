// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of each edition as data: every control with its kind, parent,
// bounds, caption, colours and font, the list columns, the window's caption,
// size, background and font, and the about text. One table per edition; the
// window builder (window.cpp) reads it, so an edition differs from another
// only here.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/edition.h"

namespace procsim::app {

// A colour as red, green and blue; `none` means "not set" (no fill, inherit).
struct Colour {
  bool set = false;
  std::uint8_t red = 0, green = 0, blue = 0;

  static constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {true, r, g, b};
  }
  // The toolkit's stored colour number: lowest byte red, then green, then blue.
  static constexpr Colour stored(std::uint32_t value) {
    return rgb(static_cast<std::uint8_t>(value & 0xFFu),
               static_cast<std::uint8_t>((value >> 8) & 0xFFu),
               static_cast<std::uint8_t>((value >> 16) & 0xFFu));
  }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

namespace colour {
inline constexpr Colour none{};
inline constexpr Colour darkGreen = Colour::stored(665610);  // 10, 40, 10
inline constexpr Colour green = Colour::stored(1323540);     // 20, 50, 20
inline constexpr Colour lime = Colour::rgb(0, 255, 0);
inline constexpr Colour white = Colour::rgb(255, 255, 255);
inline constexpr Colour black = Colour::rgb(0, 0, 0);
inline constexpr Colour red = Colour::rgb(255, 0, 0);
inline constexpr Colour yellow = Colour::rgb(255, 255, 0);
inline constexpr Colour grey = Colour::rgb(128, 128, 128);
inline constexpr Colour silver = Colour::rgb(192, 192, 192);
inline constexpr Colour blue = Colour::rgb(0, 0, 255);
inline constexpr Colour lightGrey = Colour::stored(14474460);  // 220, 220, 220
inline constexpr Colour midGrey = Colour::stored(13158600);    // 200, 200, 200
inline constexpr Colour darkGrey = Colour::stored(11842740);   // 180, 180, 180
}  // namespace colour

// A font by its design family; the builder substitutes a present family.
struct FontSpec {
  std::string_view family;  // "Tahoma" or "MS Sans Serif"; empty: inherit
  int pixelSize = 0;        // character height in px
  bool bold = false;
};

namespace font {
inline constexpr FontSpec inherit{};
inline constexpr FontSpec tahoma11{"Tahoma", 11, false};
inline constexpr FontSpec tahoma11Bold{"Tahoma", 11, true};
inline constexpr FontSpec tahoma12{"Tahoma", 12, false};
inline constexpr FontSpec tahoma9{"Tahoma", 9, false};
inline constexpr FontSpec tahoma20Bold{"Tahoma", 20, true};
inline constexpr FontSpec msSansSerif11{"MS Sans Serif", 11, false};
}  // namespace font

// Every control of the window, each edition's being a part of them. A
// control's identity is what the window wires and mirrors it by; its name (the
// Qt object name) is only for people, tests and screen readers.
enum class Id : std::uint8_t {
  Form1,  // the window itself: the parent of the controls on it
  Name,
  Label1,
  Label2,
  Label3,
  Label4,
  Label5,
  Label6,
  Label7,
  Label8,
  Label9,
  Label10,
  Label11,
  Label17,
  Shape1,
  Shape2,
  Shape3,
  Shape4,
  Shape5,
  Shape6,
  Image1,
  Memo1,
  GroupBox1,
  ListView1,
  ListView2,
  ListView3,
  Edit1,
  Edit2,
  Edit3,
  Edit4,
  Edit5,
  Edit6,
  Edit8,
  ComboBox1,
  ComboBox2,
  ComboBox3,
};
inline constexpr std::size_t kIdCount = static_cast<std::size_t>(Id::ComboBox3) + 1;

// The control's name: "Label6", "ListView1", "Form1".
std::string_view nameOf(Id id);

enum class Kind {
  Label,        // a plain text
  LabelButton,  // the transparent label of a label-button (its shape is a Shape before it)
  Shape,        // a rectangle: fill and border
  Picture,      // Image1
  List,         // one of the three process lists
  GroupBox,     // the descriptor panel's frame
  Edit,         // an edit box of the panel
  DeviceBox,    // a pick-only device list of the panel
  Memo,         // the about text
};

struct ControlSpec {
  Id id;
  Kind kind;
  Id parent = Id::Form1;
  int left = 0, top = 0, width = 0, height = 0;
  std::string_view caption = {};  // label text, group box title
  Colour fill = colour::none;     // shape fill, box or list background
  Colour text = colour::none;     // text colour (a group box passes it to its labels and boxes)
  FontSpec font = font::inherit;
  Colour border = colour::none;  // shape border
  int borderWidth = 0;
  bool handPointer = false;          // a label-button's shape
  bool hoverSelect = false;          // a list that selects the row under a resting pointer
  std::string_view accessible = {};  // what a screen reader calls a list

  std::string_view name() const { return nameOf(id); }
};

struct ColumnSpec {
  std::string_view caption;
  int width;
  bool fixed = true;  // minimum and maximum width equal: the user cannot resize it
};

struct Layout {
  const Edition& edition;
  std::string_view caption;
  int clientWidth, clientHeight;
  Colour background;
  FontSpec windowFont;
  std::span<const ControlSpec> controls;  // in creation order
  std::span<const ColumnSpec> columns;    // of all three lists
  std::span<const std::string> about;     // lines of Memo1 (empty without one)
};

const Layout& layoutFor(const Edition& edition);

// The keyboard focus order of the window; controls an edition lacks are skipped.
std::span<const Id> focusOrder();

// The control in the layout, or nullptr where the edition lacks it.
const ControlSpec* findControl(const Layout& layout, Id id);
const ControlSpec* findControl(const Layout& layout, std::string_view name);

}  // namespace procsim::app
