// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's logic object (the window class of the programs): the three
// lists, the descriptor panel, the counters, the row references, the run state,
// the captions and the protocol, with every handler of the window under its
// own name. It knows nothing of any toolkit: the Qt window and procsim-script
// both turn their events into calls of these handlers and show the state.
//
// The handlers bear the window's names (a control and its event):
//   Label6Click      "Ok"                  _name           "name taken"
//   Ydalit1Click     "Ydalit": delete      Ismenit1Click   "Ismenit": change
//   Up1Click         "Up": priority + 1    Down1Click      "Down": priority - 1
//   PopupMenu1Popup  the popup opens       ListView1Exit   a list loses the focus
//   Label10Click     "Protocol"            FormCloseQuery  the window is to close
//   and in Simulation:
//   Label9Click      "RunOs"/"StopOs"      Label11Click    "EndProc"
//   Timer1Timer      a quantum tick        _reproc, _rerun the pass, the rotation
//
// Every command on a row writes its event line before it changes any list. A
// handler whose write is refused throws ProtocolError and stops there, so the
// command is left undone; the caller shows the error box (editor/error_box.h).

#include <string>

#include "core/observer_list.h"
#include "core/simulation.h"
#include "editor/control.h"
#include "editor/descriptor_panel.h"
#include "protocol/date_time.h"
#include "protocol/protocol.h"

namespace procsim {

class Form : public Simulation, private SimulationObserver {
 public:
  // `store`: where the protocol keeps its keys once a file is chosen (the
  // workbench keeps them in memory; protocol.memoryProfile() has the text).
  Form(const Edition& edition, DateTimeSource& clock, ProtocolStore store = ProtocolStore::File);
  ~Form() override;

  DescriptorPanel panel;
  Protocol protocol;

  // The captions and the clock, as the window's controls show them.
  const std::string& Label8Caption() const { return deviceMap(); }
  const std::string& Label9Caption() const;  // "RunOs", or "StopOs" while the clock runs
  bool Timer1Enabled() const { return clockRunning(); }

  // ---- "Ok"

  // Whether the name box's text is the name of a row in any list, the row
  // under change (editedRow) excepted: it keeps its own name. Changes nothing.
  bool _name() const;

  // Needs the name, priority and memory boxes (and the In\Out box in edition
  // 4) filled, a file name beside each storage device, and a free name; else
  // does nothing. With a change pending, rewrites editedRow from the panel
  // (editions 3 and 4 move it to the away list), ends the change and counts
  // process_edit; otherwise appends a new row to the away list and counts
  // process_count. Then a pass. A refused write changes nothing: a pending
  // change stays pending.
  void Label6Click();

  // ---- The popup menu and the lists

  // Before the menu opens: selectedRow becomes the selected row of the run
  // list, else of the available list, else of the away list, else none.
  void PopupMenu1Popup();
  // A list loses the focus: its selection is cleared; selectedRow stays.
  void ListView1Exit(RowList& list);

  // Needs selectedRow. Removes that row (ending its change if it is editedRow),
  // runs a pass and counts process_del. A refused write removes nothing.
  void Ydalit1Click();
  // Needs selectedRow. Makes it editedRow and loads it into the panel (the
  // boxes' change handlers run); no pass, no count. A refused write starts no
  // change and leaves the panel as it was.
  void Ismenit1Click();
  // Need selectedRow with a priority below 255 (Up) or above 0 (Down). Steps
  // the priority by one, gives the row its new key and runs a pass; editions 3
  // and 4 log it. A refused write leaves the row as it was, and runs no pass.
  void Up1Click();
  void Down1Click();

  // ---- The protocol

  // The edition's "Protocol", then "..." once a file name is confirmed.
  const std::string& Label10Caption() const { return protocol.Label10Caption(); }
  // "Protocol": true when the view is to show the save dialog (no file yet).
  bool Label10Click() const { return protocol.Label10Click(); }
  // The user confirmed `path`: the protocol starts there, and the caption
  // becomes "..." also when the header's write is refused (ProtocolError).
  void SaveDialog1CanClose(const std::string& path);
  // The window is asked to close: writes the closing summary while a file is
  // open. A refused write throws; the window still closes.
  void FormCloseQuery();
  // Puts back a protocol state captured from a form of the same edition and
  // store (a workbench going back to a step); observers hear of the caption.
  void restoreProtocol(const ProtocolState& state);

  // Observes the captions, the clock and the panel (the lists have their own).
  void addObserver(ControlObserver* observer);
  void removeObserver(ControlObserver* observer);
  using Simulation::addObserver;
  using Simulation::removeObserver;

 private:
  // What the simulation announces, told as the controls that show it.
  void deviceMapChanged() override;
  void runStateChanged() override;
  void notify(Control control);

  void stepPriority(int step);
  // The steps of "Ok", and the events they report.
  bool panelComplete() const;
  unsigned stageDescriptor(ProcessRow& staged);
  void completeChange(ProcessRow& edited, ProcessRow& staged, unsigned dropped);
  void admitNew(ProcessRow& staged, unsigned dropped);
  void reportChange(const ProcessRow& changed, const RowList& from, const std::string& was,
                    bool rekeyed, unsigned dropped);
  void reportNew(const ProcessRow& admitted, unsigned dropped) const;

  ObserverList<ControlObserver> observers_;
};

}  // namespace procsim
