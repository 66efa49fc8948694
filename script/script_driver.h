#pragma once
// Carries out script commands on the window's logic object, one handler call
// each, and prints what the window would show: the state for `show`, and the
// error box of a refused protocol write.

#include <ostream>
#include <string>

#include "editor/form.h"
#include "script/script_line.h"

namespace procsim::script {

class Driver {
 public:
  Driver(Form& form, std::ostream& out) : form_(form), out_(out) {}

  struct Result {
    bool refused = false;  // the event is impossible in this window; nothing changed
    std::string reason;    // why, when refused
    bool closed = false;   // the window closed: the script ends here
  };

  // Carries out one command. Prints to `out`; whether it printed anything
  // since the last call of takePrinted() is kept, so the caller can flush.
  Result apply(const Command& command);

  // The state as `show` prints it: one line of JSON, without the line end.
  std::string stateJson() const;

  bool takePrinted() {
    const bool p = printed_;
    printed_ = false;
    return p;
  }

 private:
  Result refuse(std::string reason) { return {true, std::move(reason), false}; }
  RowList& list(ListName name);
  void print(const std::string& line);

  Form& form_;
  std::ostream& out_;
  bool printed_ = false;
};

}  // namespace procsim::script
