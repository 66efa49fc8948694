#include "core/simulation.h"

#include <array>

#include "core/device_table.h"
#include "core/event_tags.h"
#include "core/number_text.h"

namespace procsim {

namespace {

std::int32_t priorityOf(const ProcessRow& row) { return row.priorityNumber(); }
std::int32_t memoryOf(const ProcessRow& row) { return row.memoryNumber(); }

// A number that orders rows as CompareItem does: b outranks a exactly when
// rank(b) > rank(a) (a higher priority, or an equal one and less memory).
std::int64_t rank(const RowSummary& row) {
  return static_cast<std::int64_t>(row.priority) * (std::int64_t{1} << 32) +
         (std::int64_t{INT32_MAX} - row.memory);
}

}  // namespace

Simulation::Simulation(const Edition& edition)
    : edition_(edition), deviceMap_(kEmptyDeviceMap) {}

// ---- Row operations -------------------------------------------------------

std::string Simulation::RowKey(std::int64_t priority, std::int64_t memory) const {
  std::string key = IntToHex(kPriorityMax - priority, 2);
  if (edition_.keyHasMemory) key += IntToHex(memory, 4);
  return key;
}

void Simulation::CopyItem(ProcessRow& target, const ProcessRow& source) {
  target.setCaption(source.caption());
  target.setSubItems(source.subItems());
}

bool Simulation::CompareItem(const ProcessRow& a, const ProcessRow& b) const {
  const std::int32_t pa = priorityOf(a);
  const std::int32_t pb = priorityOf(b);
  if (pa < pb) return true;
  if (pa != pb) return false;
  return memoryOf(a) > memoryOf(b);
}

void Simulation::InOut(ProcessRow& row) {
  const std::int32_t count = StrToInt(row.subItem(sub::InOut));
  if (count > 0) row.setSubItem(sub::InOut, IntToStr(count - 1));
  DelDevInOut(row);
}

void Simulation::DelDevInOut(ProcessRow& row) {
  if (StrToInt(row.subItem(sub::InOut)) != 0) return;
  for (int k = 0; k < 3; ++k) {
    row.setSubItem(sub::device(k), std::string(DeviceTable::text(DeviceTable::kBlank)));
    row.setSubItem(sub::file(k), std::string());
  }
}

bool Simulation::outranksRunning(const ProcessRow& running, const ProcessRow& first) const {
  if (edition_.runOutrank == RunOutrank::PriorityOnly) return priorityOf(first) > priorityOf(running);
  return CompareItem(running, first);
}

// ---- The dispatcher pass --------------------------------------------------

// What one pass knows of the devices: which are busy (bit d for device index
// d), and the row that last marked each one busy. A holder is forgotten
// wherever that row leaves its list, so it never names a deleted row. Beside
// each holder its rank, valid where bit d of rankKnown is set (its priority
// and memory texts are numbers), so that the verdict on a waiting process
// needs no branch per device.
struct Simulation::PassState {
  unsigned busy = 0;
  std::array<ProcessRow*, DeviceTable::kRealDevices> holder{};
  std::array<std::int64_t, DeviceTable::kRealDevices> holderRank{};
  unsigned rankKnown = 0;

  // `row` marks the devices of `summary` busy and holds them.
  void hold(ProcessRow& row, const RowSummary& summary) {
    if (summary.devices == 0) return;
    busy |= summary.devices;
    for (unsigned d = 0, devices = summary.devices; devices != 0; ++d, devices >>= 1)
      if (devices & 1u) {
        holder[d] = &row;
        holderRank[d] = rank(summary);
        if (summary.numbers)
          rankKnown |= 1u << d;
        else
          rankKnown &= ~(1u << d);
      }
  }

  // Frees every device that `row` holds.
  void release(const ProcessRow* row) {
    for (unsigned d = 0; d < holder.size(); ++d)
      if (holder[d] == row) {
        busy &= ~(1u << d);
        rankKnown &= ~(1u << d);
        holder[d] = nullptr;
      }
  }
};

// Steps 2 to 4: the running process, then every available one in list order,
// marks its devices busy.
inline void Simulation::gatherHolders(PassState& pass) {
  if (ProcessRow* running = run.item(0)) pass.hold(*running, run.summary(0));
  const std::size_t availableCount = available.count();
  for (std::size_t i = 0; i < availableCount; ++i) pass.hold(*available.item(i), available.summary(i));
}

// Step 5.3, the verdict: true when the waiting process W outranks the holder X
// of every device in `contested` (the busy devices it wants), CompareItem(X, W).
inline bool Simulation::outranksEveryHolder(const PassState& pass, const ProcessRow& waiting,
                                            RowSummary wants, unsigned contested) const {
  if (wants.numbers && (contested & ~pass.rankKnown) == 0) {
    // All ranks known: compare them all at once, one bit per device.
    const std::int64_t waitingRank = rank(wants);
    unsigned beaten = 0;
    for (unsigned d = 0; d < pass.holder.size(); ++d)
      beaten |= static_cast<unsigned>(waitingRank > pass.holderRank[d]) << d;
    return (contested & ~beaten) == 0;
  }
  // A text that is no number: CompareItem reports it as parsing it would.
  for (unsigned d = 0; d < pass.holder.size(); ++d)
    if ((contested >> d) & 1u && !CompareItem(*pass.holder[d], waiting)) return false;
  return true;
}

// Step 5.4: every holder of a device in `wanted` that is still busy goes back
// to the away list and releases all it holds, also what the taker does not
// want; a holder met again at a later device has already left. Leaving the
// processor costs one input/output operation where the edition counts them.
inline void Simulation::evictHolders(PassState& pass, unsigned wanted) {
  for (unsigned d = 0; d < pass.holder.size(); ++d) {
    if (!((wanted & pass.busy) >> d & 1u)) continue;
    ProcessRow* holder = pass.holder[d];
    if (edition_.hasInOut && holder == run.item(0)) InOut(*holder);
    pass.release(holder);
    CopyItem(away.add(), *holder);
    holder->list()->remove(*holder);
  }
}

// Step 5.5: the waiting process moves to the available list (a new row V there
// takes a copy of it, and its sorted place) and holds what it wants.
inline void Simulation::admit(PassState& pass, ProcessRow& waiting, RowSummary wants) {
  ProcessRow& admitted = available.add();
  pass.hold(admitted, wants);
  CopyItem(admitted, waiting);
  away.remove(waiting);
}

// The pass: forget the references, gather the holders, examine every waiting
// process W in turn (admit it when nothing it wants is busy; in the editions
// that take devices, evict the holders and admit it when it outranks every
// holder; else leave it), show the map, and give the processor to the best.
void Simulation::_reproc() {
  selectedRow.reset();
  editedRow.reset();

  PassState pass;
  gatherHolders(pass);

  // Admission stage: every row that is in the away list now is examined once,
  // in order. The count is taken once; `admitted` makes up for the rows that
  // have left the list ahead of the next one. A holder that goes back to the
  // away list lands behind its taker and may be examined in its turn.
  const std::size_t waitingCount = away.count();
  std::size_t admitted = 0;
  for (std::size_t step = 0; step < waitingCount; ++step) {
    ProcessRow* waiting = away.item(step - admitted);
    if (!waiting) break;
    const RowSummary wants = away.summary(step - admitted);
    if (const unsigned contested = wants.devices & pass.busy; contested != 0) {
      if (!edition_.preemptsDevices || !outranksEveryHolder(pass, *waiting, wants, contested)) continue;
      evictHolders(pass, wants.devices);
    }
    admit(pass, *waiting, wants);
    ++admitted;
  }

  if (edition_.hasDeviceMap) setDeviceMap(DeviceMap(pass.busy));

  if (!available.empty() && run.empty()) _rerun();
  if (!available.empty() && !run.empty() && outranksRunning(*run.item(0), *available.item(0)))
    _rerun();
}

// ---- Rotation, clock and "EndProc" ----------------------------------------

void Simulation::_rerun() {
  ProcessRow* target = nullptr;
  if (ProcessRow* running = run.item(0)) {
    if (edition_.rotationDoesInOut) InOut(*running);
    CopyItem(available.add(), *running);
    target = running;
  } else if (!available.empty()) {
    target = &run.add();
  } else {
    return;
  }
  if (ProcessRow* first = available.item(0)) {
    CopyItem(*target, *first);
    available.remove(*first);
    EventCounters::bump(counters.process_run);
  }
}

void Simulation::Timer1Timer() {
  switch (edition_.tickOrder) {
    case TickOrder::None:
      return;
    case TickOrder::PassThenRotation:
      _reproc();
      _rerun();
      return;
    case TickOrder::ClearRotationPass:
      selectedRow.reset();
      editedRow.reset();
      _rerun();
      _reproc();
      return;
  }
}

void Simulation::Label9Click() {
  if (!edition_.hasClock) return;
  clockRunning_ = !clockRunning_;
  observers_.notify([](SimulationObserver& o) { o.runStateChanged(); });
}

void Simulation::Label11Click() {
  ProcessRow* running = run.item(0);
  if (!running) return;
  _write_proc(tags::EndProc, *running);
  switch (edition_.endProc) {
    case EndProcForm::PassThenRotation:
      run.remove(*running);
      _reproc();
      _rerun();
      break;
    case EndProcForm::ForgetThenRotation: {
      const ProcessRow* next = available.item(0);
      for (RowRef* ref : {&selectedRow, &editedRow})
        if (ref->refersTo(running) || ref->refersTo(next)) ref->reset();
      run.remove(*running);
      _rerun();
      break;
    }
  }
  EventCounters::bump(counters.process_end);
}

void Simulation::_write_proc(std::string_view tag, const ProcessRow& row) {
  if (writer_) writer_->writeEvent(tag, row);
}

// ---- Places and the device map -------------------------------------------

std::optional<RowPlace> Simulation::placeOf(const ProcessRow* row) const {
  if (!row) return std::nullopt;
  for (const RowList* list : {&away, &available, &run})
    if (row->list() == list)
      if (const auto index = list->indexOf(*row)) return RowPlace{list, *index};
  return std::nullopt;
}

void Simulation::setDeviceMap(std::string map) {
  if (map == deviceMap_) return;
  deviceMap_ = std::move(map);
  observers_.notify([](SimulationObserver& o) { o.deviceMapChanged(); });
}

}  // namespace procsim
