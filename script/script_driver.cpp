// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/script_driver.h"

#include <nlohmann/json.hpp>

#include "core/device_table.h"
#include "editor/control.h"
#include "editor/error_box.h"
#include "script/verbs.h"
#include "trace/trace_json.h"

namespace procsim::script {

namespace {

using Json = nlohmann::ordered_json;

// The caption comes first and the sub-items follow in their own order, so a column keeps its
// position in the array.
Json rowJson(const ProcessRow& row) {
  Json a = Json::array();
  a.push_back(row.caption());
  for (const std::string& s : row.subItems()) a.push_back(s);
  return a;
}

Json listJson(const RowList& list) {
  Json a = Json::array();
  for (std::size_t i = 0; i < list.count(); ++i) a.push_back(rowJson(*list.item(i)));
  return a;
}

Json placeJson(const Simulation& sim, const ProcessRow* row) {
  const auto place = sim.placeOf(row);
  // A row that is in no list becomes JSON null, so the key stays in the output.
  if (!place) return nullptr;
  Json o = Json::object();
  o["list"] = place->list->name();
  o["index"] = place->index;
  return o;
}

// Gives null both when nothing is selected and when the selected row is not found in the list.
Json selectionJson(const RowList& list) {
  const ProcessRow* row = list.selected();
  if (!row) return nullptr;
  const auto index = list.indexOf(*row);
  if (!index) return nullptr;
  return *index;
}

// A list of the form, const or not.
template <class F>
auto& listOf(F& form, ListName name) {
  // The return type is deduced from the form, so a const Form gives a const list and both
  // overloads of Driver::list share this switch.
  switch (name) {
    case ListName::Away: return form.away;
    case ListName::Available: return form.available;
    case ListName::Run: return form.run;
  }
  return form.away;
}

}  // namespace

// Prints each trace line as its event happens, naming the script line.
class Driver::TracePrinter final : public TraceObserver {
 public:
  explicit TracePrinter(Driver& driver) : driver_(driver) {}
  // The inner line_ is the text buffer, while driver_.line_ is the script line number that apply
  // stored before acting. Printing through the driver puts trace lines and other output into one
  // text in the order they arise.
  void traced(const TraceEvent& event) override {
    line_.clear();
    appendTraceLine(line_, event, driver_.line_, driver_.form_.edition());
    driver_.print(line_);
  }

 private:
  Driver& driver_;
  std::string line_;  // kept, so that its storage serves every line
};

// The fan-out is given plain pointers to members of this object, and the form a pointer to the
// fan-out, so the Driver must stay at one address while attached.
Driver::Driver(Form& form, bool trace) : form_(form) {
  observers_.add(&statistics_);
  if (trace) {
    printer_ = std::make_unique<TracePrinter>(*this);
    observers_.add(printer_.get());
  }
  form_.setTraceObserver(&observers_);
}

// Detaches before the members go, or the form would keep a pointer to a destroyed fan-out. The
// form must still be alive here.
Driver::~Driver() { form_.setTraceObserver(nullptr); }

RowList& Driver::list(ListName name) { return listOf(form_, name); }
const RowList& Driver::list(ListName name) const { return listOf(form_, name); }

void Driver::print(const std::string& line) {
  printed_ += line;
  printed_ += '\n';
}

Driver::Result Driver::apply(const Command& c, std::uint64_t line) {
  // Set before the verb acts, because the trace printer reads it while events happen.
  line_ = line;
  const VerbSpec& verb = verbSpec(c.verb);
  // Not every verb has a refusal check. A non-empty reason returns before act is called, so the
  // refused command has no effect on the form.
  if (verb.refusal) {
    std::string reason = verb.refusal(*this, c);
    if (!reason.empty()) return {true, std::move(reason), false};
  }
  // Cleared for each command, so that the result reports a close() made by this verb and not by an
  // earlier one.
  closed_ = false;
  // The window shows the error box and goes on.
  if (const auto box = runHandler([&] { verb.act(*this, c); })) print("error box: " + *box);
  // A command that raised an error box still counts as carried out; its message is in the printed
  // text.
  return {false, {}, closed_};
}

std::string Driver::statisticsJson() const { return statisticsLine(statistics_); }

std::string Driver::stateJson() const {
  const Edition& edition = form_.edition();
  const DescriptorPanel& panel = form_.panel;

  // Json is the ordered variant, so keys are printed in the order they are assigned here; moving a
  // statement changes the output line.
  Json state = Json::object();
  state["run"] = listJson(form_.run);
  state["available"] = listJson(form_.available);
  state["away"] = listJson(form_.away);
  // An edition without a device map or clock still has these keys, with null as the value, so the
  // set of keys is the same in every edition.
  state["devices"] = edition.hasDeviceMap ? Json(form_.Label8Caption()) : Json(nullptr);
  state["clock"] = edition.hasClock ? Json(form_.Label9Caption()) : Json(nullptr);
  state["protocol"] = form_.Label10Caption();

  const EventCounters& n = form_.counters;
  Json counters = Json::object();
  counters["process_run"] = n.process_run;
  counters["process_count"] = n.process_count;
  counters["process_edit"] = n.process_edit;
  counters["process_del"] = n.process_del;
  counters["process_end"] = n.process_end;
  counters["protocol_mess"] = n.protocol_mess;
  state["counters"] = std::move(counters);

  Json p = Json::object();
  p["name"] = panel.text(Control::Edit1);
  p["priority"] = panel.text(Control::Edit2);
  p["memory"] = panel.text(Control::Edit3);
  p["io"] = panel.hasControl(Control::Edit8) ? Json(panel.text(Control::Edit8)) : Json(nullptr);
  Json devices = Json::array();
  Json files = Json::array();
  Json shown = Json::array();
  // The three arrays run in parallel: position 0 in each is the box that a script calls 1.
  for (int box = 0; box < 3; ++box) {
    devices.push_back(std::string(panel.itemText(box)));
    files.push_back(panel.text(kFileBoxes[box]));
    shown.push_back(panel.fileShown(box));
  }
  p["devices"] = std::move(devices);
  p["files"] = std::move(files);
  p["file_shown"] = std::move(shown);
  state["panel"] = std::move(p);

  // These two name a row by list and index, since it may be in one of several lists; the selection
  // object below holds a bare index for each list.
  state["selected"] = placeJson(form_, form_.selectedRow.get());
  state["edited"] = placeJson(form_, form_.editedRow.get());
  Json selection = Json::object();
  selection["away"] = selectionJson(form_.away);
  selection["available"] = selectionJson(form_.available);
  selection["run"] = selectionJson(form_.run);
  state["selection"] = std::move(selection);

  // Every text came through a UTF-8 check; replacing bad bytes only guards
  // against a fault elsewhere turning into an exception here.
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace procsim::script
