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

void Simulation::_reproc() {
  selectedRow.reset();
  editedRow.reset();

  // The busy devices as bits (bit d for device index d), and the row that last
  // marked each one busy. A holder is reset wherever that row leaves, so it
  // never names a deleted row. Beside each holder its priority and memory,
  // where they are numbers (bit d of holderNumbers), so that the verdict on a
  // waiting process needs no branch per device.
  unsigned busy = 0;
  std::array<ProcessRow*, DeviceTable::kRealDevices> holder{};
  std::array<std::int64_t, DeviceTable::kRealDevices> holderRank{};
  unsigned holderNumbers = 0;
  const auto hold = [&](ProcessRow& row, const RowSummary& summary) {
    busy |= summary.devices;
    for (unsigned d = 0, devices = summary.devices; devices != 0; ++d, devices >>= 1)
      if (devices & 1u) {
        holder[d] = &row;
        holderRank[d] = rank(summary);
        if (summary.numbers)
          holderNumbers |= 1u << d;
        else
          holderNumbers &= ~(1u << d);
      }
  };

  if (ProcessRow* running = run.item(0)) hold(*running, run.summary(0));
  const std::size_t C = available.count();
  for (std::size_t i = 0; i < C; ++i) hold(*available.item(i), available.summary(i));

  // Admission stage. N is taken once; `removed` makes up for the rows that have
  // left the away list ahead of the next one to examine.
  const std::size_t N = away.count();
  std::size_t removed = 0;
  for (std::size_t s = 0; s < N; ++s) {
    ProcessRow* W = away.item(s - removed);
    if (!W) break;
    const RowSummary w = away.summary(s - removed);
    const unsigned wanted = w.devices;

    if (const unsigned conflict = wanted & busy; conflict != 0) {
      if (!edition_.preemptsDevices) continue;
      // The verdict: W must outrank (CompareItem(holder, W)) the holder of every
      // device it wants that is busy.
      bool outranksAll = true;
      if (w.numbers && (conflict & ~holderNumbers) == 0) {
        const std::int64_t rankW = rank(w);
        unsigned beaten = 0;
        for (unsigned d = 0; d < holder.size(); ++d)
          beaten |= static_cast<unsigned>(rankW > holderRank[d]) << d;
        outranksAll = (conflict & ~beaten) == 0;
      } else {
        // A text that is no number: CompareItem reports it as parsing would.
        for (unsigned d = 0; d < holder.size() && outranksAll; ++d)
          if ((conflict >> d) & 1u) outranksAll = CompareItem(*holder[d], *W);
      }
      if (!outranksAll) continue;

      // W takes its devices: every holder of one goes back to the away list and
      // releases all it holds, also what W does not want.
      for (unsigned d = 0; d < holder.size(); ++d) {
        if (!((wanted & busy) >> d & 1u)) continue;
        ProcessRow* X = holder[d];
        if (edition_.hasInOut && X == run.item(0)) InOut(*X);
        for (unsigned e = 0; e < holder.size(); ++e)
          if (holder[e] == X) {
            busy &= ~(1u << e);
            holderNumbers &= ~(1u << e);
            holder[e] = nullptr;
          }
        ProcessRow& back = away.add();
        CopyItem(back, *X);
        X->list()->remove(*X);
      }
    }

    ProcessRow& V = available.add();
    hold(V, w);
    CopyItem(V, *W);
    away.remove(*W);
    ++removed;
  }

  if (edition_.hasDeviceMap) setDeviceMap(DeviceMap(busy));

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
