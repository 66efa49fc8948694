#pragma once
// The window's logic object (the window class of the programs): the three
// lists, the descriptor panel, the counters, the row references, the run state,
// the captions and the protocol, with every handler of the window under its
// own name. It knows nothing of any toolkit: the Qt window and procsim-script
// both turn their events into calls of these handlers and show the state.
//
// A handler whose protocol write is refused throws ProtocolError; the handler
// stops at that point, and the caller shows the error box.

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
  Form(const Edition& edition, DateTimeSource& clock);
  ~Form() override;

  DescriptorPanel panel;
  Protocol protocol;

  // The captions and the clock, as the window's controls show them.
  const std::string& Label8Caption() const { return deviceMap(); }
  const std::string& Label9Caption() const;  // "RunOs", or "StopOs" while the clock runs
  bool Timer1Enabled() const { return clockRunning(); }

  // "Ok" and its name test
  bool _name() const;
  void Label6Click();

  // The popup menu and the lists
  void PopupMenu1Popup();
  void ListView1Exit(RowList& list);
  void Ydalit1Click();
  void Ismenit1Click();
  void Up1Click();
  void Down1Click();

  // The protocol
  const std::string& Label10Caption() const { return protocol.Label10Caption(); }
  // "Protocol": true when the view is to show the save dialog.
  bool Label10Click() const { return protocol.Label10Click(); }
  void SaveDialog1CanClose(const std::string& path);
  void FormCloseQuery();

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

  ObserverList<ControlObserver> observers_;
};

}  // namespace procsim
