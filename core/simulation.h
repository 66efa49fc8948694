#pragma once
// The simulation core of one window: the three lists, the row references, the
// event counters, the device map and the run state, with the dispatcher pass,
// the rotation, the quantum tick, "RunOs"/"StopOs" and "EndProc".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/event_counters.h"
#include "core/event_line.h"
#include "core/observer_list.h"
#include "core/row_list.h"

namespace procsim {

// Where a row stands: its list and position.
struct RowPlace {
  const RowList* list;
  std::size_t index;
};

// What a view hears from the simulation besides the lists' own events: that
// the device map or the run state (the clock's running flag) has changed.
class SimulationObserver {
 public:
  virtual ~SimulationObserver() = default;
  virtual void deviceMapChanged() {}
  virtual void runStateChanged() {}
};

class Simulation {
 public:
  explicit Simulation(const Edition& edition);
  virtual ~Simulation() = default;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  const Edition& edition() const { return edition_; }

  // The three lists: ListView1, ListView2 and ListView3 of the window.
  RowList away{"away"};
  RowList available{"available"};
  RowList run{"run"};

  EventCounters counters;
  RowRef selectedRow;
  RowRef editedRow;

  // The busy devices as six '0'/'1' characters, in DeviceTable order; only
  // editions with a device map keep it up to date.
  const std::string& deviceMap() const { return deviceMap_; }
  // Whether the clock runs: each second then brings a quantum tick.
  bool clockRunning() const { return clockRunning_; }

  // Row operations
  std::string RowKey(std::int64_t priority, std::int64_t memory) const;
  void CopyItem(ProcessRow& target, const ProcessRow& source);
  bool CompareItem(const ProcessRow& a, const ProcessRow& b) const;  // true when b outranks a
  void InOut(ProcessRow& row);
  void DelDevInOut(ProcessRow& row);

  // The dispatcher pass, the rotation and the clock
  void _reproc();
  void _rerun();
  void Timer1Timer();
  void Label9Click();   // "RunOs"/"StopOs"
  void Label11Click();  // "EndProc"

  // Hands an event line on to the protocol; nothing while none is attached.
  void _write_proc(std::string_view tag, const ProcessRow& row);
  void setEventLineWriter(EventLineWriter* writer) { writer_ = writer; }

  // Sets the device map caption to one that a captured state had, for a
  // workbench that steps back; observers hear of it as of any change.
  void restoreDeviceMap(std::string map) { setDeviceMap(std::move(map)); }

  std::optional<RowPlace> placeOf(const ProcessRow* row) const;

  void addObserver(SimulationObserver* observer) { observers_.add(observer); }
  void removeObserver(SimulationObserver* observer) { observers_.remove(observer); }

 private:
  bool outranksRunning(const ProcessRow& running, const ProcessRow& first) const;
  void setDeviceMap(std::string map);

  const Edition& edition_;
  std::string deviceMap_;
  bool clockRunning_ = false;
  EventLineWriter* writer_ = nullptr;
  ObserverList<SimulationObserver> observers_;
};

}  // namespace procsim
