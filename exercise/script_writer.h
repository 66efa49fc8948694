// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a script a line at a time while the logic runs it, so that each
// descriptor is typed with just the lines that change the panel (the panel
// keeps its texts after "Ok") and every line is one the window accepts.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"

namespace procsim {
class Form;
class FixedDateTime;
namespace script {
class Driver;
struct Command;
}  // namespace script
}  // namespace procsim

namespace procsim::exercise {

struct Descriptor {
  std::string name;
  int priority = 0;
  int memory = 512;
  int io = 0;                           // edition 4
  std::array<int, 3> devices{6, 6, 6};  // DeviceTable indexes; 6 is the blank entry
};

class ScriptWriter {
 public:
  explicit ScriptWriter(const Edition& edition);
  ~ScriptWriter();
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  // Types the descriptor into the panel and clicks "Ok"; false when the
  // window refused a line or admitted no process.
  bool admit(const Descriptor& d);
  // One line as it stands; false when it is no command or the window refused it.
  bool line(const std::string& text);
  // One command, written as script::formatLine spells it; false when the
  // window refused it.
  bool act(const script::Command& command);

  std::size_t count() const { return lines_.size(); }
  std::string script() const;
  const Form& form() const { return *form_; }

 private:
  const Edition& edition_;
  std::unique_ptr<FixedDateTime> clock_;
  std::unique_ptr<Form> form_;
  std::unique_ptr<script::Driver> driver_;
  std::vector<std::string> lines_;
};

}  // namespace procsim::exercise
