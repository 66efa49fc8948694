#include "script/script_driver.h"

#include <nlohmann/json.hpp>

#include "core/control.h"
#include "core/device_table.h"
#include "protocol/ini_file.h"

namespace procsim::script {

namespace {

using Json = nlohmann::ordered_json;

constexpr Control kFileBoxes[3] = {Control::Edit4, Control::Edit5, Control::Edit6};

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
  if (!place) return nullptr;
  Json o = Json::object();
  o["list"] = place->list->name();
  o["index"] = place->index;
  return o;
}

Json selectionJson(const RowList& list) {
  const ProcessRow* row = list.selected();
  if (!row) return nullptr;
  const auto index = list.indexOf(*row);
  if (!index) return nullptr;
  return *index;
}

}  // namespace

RowList& Driver::list(ListName name) {
  switch (name) {
    case ListName::Away: return form_.away;
    case ListName::Available: return form_.available;
    case ListName::Run: return form_.run;
  }
  return form_.away;
}

void Driver::print(const std::string& line) {
  out_ << line << '\n';
  printed_ = true;
}

Driver::Result Driver::apply(const Command& c) {
  const Edition& edition = form_.edition();

  // Events that this window cannot receive change nothing.
  switch (c.verb) {
    case Verb::Io:
      if (!form_.panel.hasControl(Control::Edit8))
        return refuse("this edition has no In\\Out box (edition 4 only)");
      break;
    case Verb::RunOs:
    case Verb::Tick:
      if (!edition.hasClock) return refuse("this edition has no clock (editions 2 to 4 only)");
      break;
    case Verb::File:
      if (!form_.panel.fileShown(c.box))
        return refuse("file-name box " + std::to_string(c.box + 1) +
                      " is hidden (its device box holds no storage device)");
      break;
    case Verb::Select: {
      const RowList& l = list(c.list);
      if (c.index >= l.count())
        return refuse("row " + std::to_string(c.index) + " is beyond the end of the " +
                      std::string(listWord(c.list)) + " list, which has " +
                      std::to_string(l.count()) + (l.count() == 1 ? " row" : " rows"));
      break;
    }
    default:
      break;
  }

  Result result;
  try {
    switch (c.verb) {
      case Verb::Name: form_.panel.type(Control::Edit1, c.text); break;
      case Verb::Priority: form_.panel.type(Control::Edit2, c.text); break;
      case Verb::Memory: form_.panel.type(Control::Edit3, c.text); break;
      case Verb::Io: form_.panel.type(Control::Edit8, c.text); break;
      case Verb::Device: form_.panel.pick(c.box, c.entry); break;
      case Verb::File: form_.panel.type(kFileBoxes[c.box], c.text); break;
      case Verb::Ok: form_.Label6Click(); break;
      case Verb::Select: {
        RowList& l = list(c.list);
        l.select(l.item(static_cast<std::size_t>(c.index)));
        break;
      }
      case Verb::Deselect: form_.ListView1Exit(list(c.list)); break;
      case Verb::Popup: form_.PopupMenu1Popup(); break;
      case Verb::Delete: form_.Ydalit1Click(); break;
      case Verb::Change: form_.Ismenit1Click(); break;
      case Verb::Up: form_.Up1Click(); break;
      case Verb::Down: form_.Down1Click(); break;
      case Verb::EndProc: form_.Label11Click(); break;
      case Verb::RunOs: form_.Label9Click(); break;
      case Verb::Tick:
        // A stopped clock does not tick.
        if (form_.Timer1Enabled()) form_.Timer1Timer();
        break;
      case Verb::Protocol:
        if (form_.Label10Click()) form_.SaveDialog1CanClose(c.text);
        break;
      case Verb::ProtocolCancel: form_.Label10Click(); break;
      case Verb::Close:
        form_.FormCloseQuery();
        result.closed = true;
        break;
      case Verb::Show: print(stateJson()); break;
    }
  } catch (const ProtocolError& e) {
    // The window shows the error box and goes on. A close whose summary could
    // not be written still closes: the window does not trap its user.
    print(std::string("error box: ") + e.what() + ".");
    if (c.verb == Verb::Close) result.closed = true;
  }
  return result;
}

std::string Driver::stateJson() const {
  const Edition& edition = form_.edition();
  const DescriptorPanel& panel = form_.panel;

  Json state = Json::object();
  state["run"] = listJson(form_.run);
  state["available"] = listJson(form_.available);
  state["away"] = listJson(form_.away);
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
  for (int box = 0; box < 3; ++box) {
    devices.push_back(std::string(panel.itemText(box)));
    files.push_back(panel.text(kFileBoxes[box]));
    shown.push_back(panel.fileShown(box));
  }
  p["devices"] = std::move(devices);
  p["files"] = std::move(files);
  p["file_shown"] = std::move(shown);
  state["panel"] = std::move(p);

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
