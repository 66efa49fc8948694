// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error box: what the window shows, and procsim-script prints, when an
// exception leaves a handler. The handler stops where it threw, as a toolkit
// stops an event handler; the user reads the box and goes on.

#include <exception>
#include <optional>
#include <string>

namespace procsim {

// The box's text for an exception that left a handler: its message and a
// closing full stop.
std::string errorBoxText(const std::exception& error);

// Runs a handler; when an exception leaves it, returns the text of its error
// box. Every std::exception is shown so: a refused protocol write
// (ProtocolError), a text that is no number (ConvertError), and anything else,
// as a toolkit reports whatever leaves an event.
template <typename Handler>
std::optional<std::string> runHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) { return errorBoxText(error); }
  return std::nullopt;
}

}  // namespace procsim
