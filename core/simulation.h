#pragma once
// The simulation core of one window: the three lists, the row references, the
// event counters, the device map and the run state, with the dispatcher pass,
// the rotation, the quantum tick, "RunOs"/"StopOs" and "EndProc".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control.h"
#include "core/edition.h"
#include "core/event_counters.h"
#include "core/event_line.h"
#include "core/row_list.h"

namespace procsim {

// Where a row stands: its list and position.
struct RowPlace {
  const RowList* list;
  std::size_t index;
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

  const std::string& Label8Caption() const { return deviceMap_; }
  const std::string& Label9Caption() const { return runCaption_; }
  bool Timer1Enabled() const { return timerEnabled_; }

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

  std::optional<RowPlace> placeOf(const ProcessRow* row) const;
  // The list of a name "away", "available" or "run", or nullptr.
  RowList* listByName(std::string_view name);

  void addObserver(ControlObserver* observer);
  void removeObserver(ControlObserver* observer);

 protected:
  void notify(Control control);

 private:
  bool outranksRunning(const ProcessRow& running, const ProcessRow& first) const;
  void setDeviceMap(std::string map);

  const Edition& edition_;
  std::string deviceMap_;
  std::string runCaption_ = "RunOs";
  bool timerEnabled_ = false;
  EventLineWriter* writer_ = nullptr;
  std::vector<ControlObserver*> observers_;
};

}  // namespace procsim
