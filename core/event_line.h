// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a handler hands its event line on: a tag and the row it describes.
// The protocol implements it; a refused write throws, which leaves the handler
// at that point (nothing after the write happens).

#include <string_view>

namespace procsim {

class ProcessRow;

class EventLineWriter {
 public:
  virtual ~EventLineWriter() = default;
  // Writes one event line, or nothing while no protocol file is open.
  virtual void writeEvent(std::string_view tag, const ProcessRow& row) = 0;
};

}  // namespace procsim
