#pragma once
// Carries out script commands on the window's logic object, each through its
// verb's row of the table in verbs.h, and prints what the window would show:
// the state for `show`, and the error box of a refused protocol write.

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

  // What the verbs act on.
  Form& form() { return form_; }
  const Form& form() const { return form_; }
  RowList& list(ListName name);
  const RowList& list(ListName name) const;
  // Prints one line of output.
  void print(const std::string& line);
  // The window closes: the script ends after the current command.
  void close() { closed_ = true; }

 private:
  Form& form_;
  std::ostream& out_;
  bool printed_ = false;
  bool closed_ = false;
};

}  // namespace procsim::script
