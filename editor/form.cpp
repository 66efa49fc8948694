// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/form.h"

#include "core/device_table.h"
#include "core/event_tags.h"
#include "core/number_text.h"

namespace procsim {

Form::Form(const Edition& edition, DateTimeSource& clock, ProtocolStore store)
    : Simulation(edition),
      panel(edition),
      protocol(edition, counters, ListsView{away, available, run}, clock, store) {
  setEventLineWriter(&protocol);
  Simulation::addObserver(this);
}

Form::~Form() {
  Simulation::removeObserver(this);
  setEventLineWriter(nullptr);
}

const std::string& Form::Label9Caption() const {
  static const std::string kRunOs = "RunOs", kStopOs = "StopOs";
  return clockRunning() ? kStopOs : kRunOs;
}

// ---- "Ok" -----------------------------------------------------------------

bool Form::_name() const {
  const std::string& name = panel.text(Control::Edit1);
  bool taken = away.countNamed(name) + available.countNamed(name) > 0;
  if (const ProcessRow* running = run.item(0); running && running->subItem(sub::Name) == name)
    taken = true;
  // The process under change keeps its own name.
  if (const ProcessRow* edited = editedRow.get(); edited && edited->subItem(sub::Name) == name)
    taken = false;
  return taken;
}

void Form::Label6Click() {
  if (!panelComplete() || _name()) return;
  // The descriptor is staged in a row of its own first: its event line is
  // written before any list changes, so a refused write leaves the command
  // undone (no unlogged new row; no changed row left where a pass must place it).
  ProcessRow staged;
  const unsigned dropped = stageDescriptor(staged);
  if (ProcessRow* const edited = editedRow.get())
    completeChange(*edited, staged, dropped);
  else
    admitNew(staged, dropped);
  _reproc();
}

// The boxes that "Ok" needs: name, priority, memory (and In\Out where shown)
// filled, and a file name beside every storage device.
bool Form::panelComplete() const {
  if (panel.text(Control::Edit1).empty() || panel.text(Control::Edit2).empty() ||
      panel.text(Control::Edit3).empty())
    return false;
  if (edition().hasInOut && panel.text(Control::Edit8).empty()) return false;
  for (int box = 0; box < 3; ++box)
    if (DeviceTable::isStorage(panel.itemIndex(box)) && panel.text(kFileBoxes[box]).empty())
      return false;
  return true;
}

// Gives the empty row `staged`, which no list holds, the key and values that
// the panel's texts describe. Returns the devices that an In\Out count of 0
// dropped.
unsigned Form::stageDescriptor(ProcessRow& staged) {
  const Edition& ed = edition();
  staged.setCaption(
      RowKey(StrToInt(panel.text(Control::Edit2)), StrToInt(panel.text(Control::Edit3))));
  for (int i = 0; i < ed.subItemCount; ++i) staged.appendSubItem();
  staged.setSubItem(sub::Name, panel.text(Control::Edit1));
  staged.setSubItem(sub::Priority, panel.text(Control::Edit2));
  staged.setSubItem(sub::Memory, panel.text(Control::Edit3));
  for (int box = 0; box < 3; ++box) {
    staged.setSubItem(sub::device(box), std::string(panel.itemText(box)));
    staged.setSubItem(sub::file(box), panel.text(kFileBoxes[box]));
  }
  unsigned dropped = 0;
  if (ed.hasInOut) {
    staged.setSubItem(sub::InOut, panel.text(Control::Edit8));
    dropped = staged.deviceBits();
    // A row has either I/O operations left and a device, or "0" and none.
    DelDevInOut(staged);
    dropped &= ~staged.deviceBits();
    bool anyDevice = false;
    for (int k = 0; k < 3; ++k)
      anyDevice =
          anyDevice || staged.subItem(sub::device(k)) != DeviceTable::text(DeviceTable::kBlank);
    if (!anyDevice) staged.setSubItem(sub::InOut, "0");
  }
  return dropped;
}

// "Ok" with a change pending: `edited` takes the staged values (editions 3
// and 4 move it to the away list) and the change ends.
void Form::completeChange(ProcessRow& edited, ProcessRow& staged, unsigned dropped) {
  staged.setId(edited.id());
  _write_proc(tags::EndEditProc, staged);
  const std::string was = tracing() ? edited.subItem(sub::Name) : std::string();
  const bool rekeyed = edited.caption() != staged.caption();
  RowList& from = *edited.list();
  ProcessRow* changed = &edited;
  if (edition().changeMovesToAway) {
    changed = &away.add();
    CopyItem(*changed, staged);
    from.remove(edited);
  } else {
    CopyItem(edited, staged);
  }
  editedRow.reset();
  EventCounters::bump(counters.process_edit);
  if (tracing()) reportChange(*changed, from, was, rekeyed, dropped);
}

// "Ok" without a change: the staged descriptor joins the away list.
void Form::admitNew(ProcessRow& staged, unsigned dropped) {
  _write_proc(tags::NewProc, staged);
  // Numbered once its line is written: a refused write admits nobody.
  staged.setId(takeArrivalNumber());
  ProcessRow& admitted = away.add();
  CopyItem(admitted, staged);
  EventCounters::bump(counters.process_count);
  if (tracing()) reportNew(admitted, dropped);
}

// `rekeyed`: its caption changed (a change in place re-sorts its list);
// `dropped`: the devices an In\Out count of 0 dropped.
void Form::reportChange(const ProcessRow& changed, const RowList& from, const std::string& was,
                        bool rekeyed, unsigned dropped) {
  TraceEvent change = traceEvent(TraceKind::Change, changed);
  change.from = listIdOf(from);
  change.to = listIdOf(*changed.list());
  change.key = changed.caption();
  change.was = was;
  change.devices = changed.deviceBits();
  change.dropped = dropped;
  traceForgetCleared(changed.id());
  if (edition().changeMovesToAway)
    traceEntered(changed.id());
  else if (rekeyed)
    traceResorted(changed.id());
  if (change.to != ListId::Away && tracingReasons())
    // A change in place is not checked against the devices others hold.
    for (const RowList* list : {&run, &available})
      for (std::size_t i = 0; i < list->count(); ++i) {
        const ProcessRow* other = list->item(i);
        const unsigned both = other->deviceBits() & change.devices;
        if (other == &changed || both == 0) continue;
        for (int d = 0; d < DeviceTable::kRealDevices; ++d)
          if ((both >> d) & 1u) change.shared.push_back(BusyDevice{d, traced(*other)});
      }
  if (!change.shared.empty()) traceShared();
  report(change);
}

void Form::reportNew(const ProcessRow& admitted, unsigned dropped) const {
  TraceEvent arrival = traceEvent(TraceKind::New, admitted);
  arrival.to = ListId::Away;
  arrival.key = admitted.caption();
  arrival.devices = admitted.deviceBits();
  arrival.dropped = dropped;
  report(arrival);
}

// ---- The popup menu -------------------------------------------------------

void Form::PopupMenu1Popup() {
  selectedRow.reset();
  // Later lists win: the run list over the available list over the away list.
  for (const RowList* list : {&away, &available, &run})
    if (ProcessRow* row = list->selected()) selectedRow = row;
}

void Form::ListView1Exit(RowList& list) { list.clearSelection(); }

void Form::Ydalit1Click() {
  ProcessRow* row = selectedRow.get();
  if (!row) return;
  _write_proc(tags::DelProc, *row);
  if (editedRow.refersTo(row)) cancelChange(CancelCause::Deleted);
  TracedProcess deleted;
  if (tracing()) deleted = traced(*row);
  RowList& from = *row->list();
  from.remove(*row);
  if (tracing()) {
    TraceEvent gone = traceEvent(TraceKind::Delete);
    gone.process = std::move(deleted);
    gone.from = listIdOf(from);
    traceEntered(gone.process.id);
    traceForgetCleared(gone.process.id);
    report(gone);
  }
  _reproc();
  EventCounters::bump(counters.process_del);
}

void Form::Ismenit1Click() {
  ProcessRow* row = selectedRow.get();
  if (!row) return;
  // Logged first, so that a refused write starts no change.
  _write_proc(tags::StartEditProc, *row);
  if (editedRow && !editedRow.refersTo(row)) traceCancel(CancelCause::OtherChange);
  editedRow = row;
  if (tracing()) {
    TraceEvent edit = traceEvent(TraceKind::Edit, *row);
    edit.list = listIdOf(*row->list());
    report(edit);
  }

  panel.setText(Control::Edit1, row->subItem(sub::Name));
  panel.setText(Control::Edit2, row->subItem(sub::Priority));
  panel.setText(Control::Edit3, row->subItem(sub::Memory));
  // A text that is no entry leaves the box's entry as it was.
  for (int box = 0; box < 3; ++box)
    if (const int entry = DeviceTable::indexOf(row->subItem(sub::device(box))); entry >= 0)
      panel.setItemIndex(box, entry);
  // Setting an index from the program raises no change event, so run them here.
  panel.ComboBox1Change();
  panel.ComboBox2Change();
  panel.ComboBox3Change();
  for (int box = 0; box < 3; ++box) panel.setText(kFileBoxes[box], row->subItem(sub::file(box)));
  if (edition().ismenitLoadsInOut) panel.setText(Control::Edit8, row->subItem(sub::InOut));
}

void Form::Up1Click() { stepPriority(+1); }
void Form::Down1Click() { stepPriority(-1); }

void Form::stepPriority(int step) {
  ProcessRow* row = selectedRow.get();
  if (!row) return;
  const std::int32_t p = StrToInt(row->subItem(sub::Priority));
  if (step > 0 && p >= kPriorityMax) return;
  if (step < 0 && p <= 0) return;
  // The line shows the new priority and key; it is written before the row
  // changes, so that a refused write leaves the row as it was.
  ProcessRow stepped;
  CopyItem(stepped, *row);
  stepped.setSubItem(sub::Priority, IntToStr(p + step));
  stepped.setCaption(
      RowKey(StrToInt(stepped.subItem(sub::Priority)), StrToInt(stepped.subItem(sub::Memory))));
  if (edition().priorityStepLogged)
    _write_proc(step > 0 ? tags::UpPriotitet : tags::DownPriotitet, stepped);
  row->setSubItem(sub::Priority, stepped.subItem(sub::Priority));
  row->setCaption(stepped.caption());
  if (tracing()) {
    TraceEvent priority = traceEvent(TraceKind::Priority, *row);
    priority.list = listIdOf(*row->list());
    traceResorted(row->id());
    priority.key = row->caption();
    priority.priorityFrom = p;
    priority.priorityTo = p + step;
    report(priority);
  }
  _reproc();
}

// ---- The protocol ---------------------------------------------------------

void Form::SaveDialog1CanClose(const std::string& path) {
  // The caption changes before the header is written, also when a write fails.
  struct NotifyCaption {
    Form& form;
    ~NotifyCaption() { form.notify(Control::Label10); }
  } notifyCaption{*this};
  protocol.SaveDialog1CanClose(path);
}

void Form::FormCloseQuery() { protocol.FormCloseQuery(); }

void Form::restoreProtocol(const ProtocolState& state) {
  protocol.restore(state);
  notify(Control::Label10);
}

// ---- Observers ------------------------------------------------------------

void Form::addObserver(ControlObserver* observer) {
  observers_.add(observer);
  panel.addObserver(observer);
}

void Form::removeObserver(ControlObserver* observer) {
  observers_.remove(observer);
  panel.removeObserver(observer);
}

void Form::deviceMapChanged() { notify(Control::Label8); }

void Form::runStateChanged() {
  notify(Control::Timer1);
  notify(Control::Label9);
}

void Form::notify(Control control) {
  observers_.notify([control](ControlObserver& o) { o.controlChanged(control); });
}

}  // namespace procsim
