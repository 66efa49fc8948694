// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/simulation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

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

Simulation::Simulation(const Edition& edition) : edition_(edition), deviceMap_(kEmptyDeviceMap) {}

// ---- Row operations -------------------------------------------------------

std::string Simulation::RowKey(std::int64_t priority, std::int64_t memory) const {
  std::string key = IntToHex(kPriorityMax - priority, 2);
  if (edition_.keyHasMemory) key += IntToHex(memory, 4);
  return key;
}

void Simulation::CopyItem(ProcessRow& target, const ProcessRow& source) {
  target.setId(source.id());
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
  const unsigned named = row.deviceBits();
  DelDevInOut(row);
  if (!tracing()) return;
  if (count > 0) {
    TraceEvent io = traceEvent(TraceKind::Io, row);
    io.left = count - 1;
    report(io);
  }
  if (named != 0 && row.deviceBits() == 0) {
    TraceEvent release = traceEvent(TraceKind::Release, row);
    release.devices = named;
    report(release);
  }
}

void Simulation::DelDevInOut(ProcessRow& row) {
  if (StrToInt(row.subItem(sub::InOut)) != 0) return;
  for (int k = 0; k < 3; ++k) {
    row.setSubItem(sub::device(k), std::string(DeviceTable::text(DeviceTable::kBlank)));
    row.setSubItem(sub::file(k), std::string());
  }
}

bool Simulation::outranksRunning(const ProcessRow& running, const ProcessRow& first) const {
  if (edition_.runOutrank == RunOutrank::PriorityOnly)
    return priorityOf(first) > priorityOf(running);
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
  unsigned changed = 0;  // devices held or released since the gathering
  // For each set of devices (bit d for device d), the highest rank among
  // their holders, built when first asked after the holders changed: a
  // waiting process outranks every holder of a set with one comparison.
  std::array<std::int64_t, std::size_t{1} << DeviceTable::kRealDevices> highestRank{};
  bool highestKnown = false;

  // The highest holder rank of `devices`, each of which has a known rank.
  std::int64_t highestRankOf(unsigned devices) {
    if (!highestKnown) {
      highestRank[0] = INT64_MIN;
      for (unsigned set = 1; set < highestRank.size(); ++set) {
        const unsigned lowest = static_cast<unsigned>(__builtin_ctz(set));
        highestRank[set] = std::max(highestRank[set & (set - 1)], holderRank[lowest]);
      }
      highestKnown = true;
    }
    return highestRank[devices];
  }

  // `row` marks the devices of `summary` busy and holds them.
  void hold(ProcessRow& row, const RowSummary& summary) {
    if (summary.devices == 0) return;
    busy |= summary.devices;
    changed |= summary.devices;
    for (unsigned d = 0, devices = summary.devices; devices != 0; ++d, devices >>= 1)
      if (devices & 1u) {
        holder[d] = &row;
        holderRank[d] = rank(summary);
        highestKnown = false;
        if (summary.numbers)
          rankKnown |= 1u << d;
        else
          rankKnown &= ~(1u << d);
      }
  }

  // Frees every device that `row` holds; returns them.
  unsigned release(const ProcessRow* row) {
    unsigned released = 0;
    for (unsigned d = 0; d < holder.size(); ++d)
      if (holder[d] == row) {
        released |= 1u << d;
        holder[d] = nullptr;
      }
    busy &= ~released;
    rankKnown &= ~released;
    changed |= released;
    return released;
  }
};

template <class Visit>
inline void Simulation::visitHolders(Visit&& visit) const {
  if (ProcessRow* running = run.item(0)) visit(*running, run.summary(0));
  const std::size_t availableCount = available.count();
  for (std::size_t i = 0; i < availableCount; ++i) visit(*available.item(i), available.summary(i));
}

// Steps 2 to 4: the running process, then every available one in list order,
// marks its devices busy.
inline void Simulation::gatherHolders(PassState& pass) {
  visitHolders([&pass](ProcessRow& row, const RowSummary& summary) { pass.hold(row, summary); });
}

// The holder of each device is its last claimer in the order of the
// gathering: an available row (the one nearest the end of the list), else
// the running row.
void Simulation::holdersFromClaims(PassState& pass) const {
  ProcessRow* running = run.item(0);
  const unsigned runDevices = running ? run.summary(0).devices : 0u;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d) {
    const std::vector<ProcessRow*>& claimers = available.claimers(d);
    ProcessRow* holder = nullptr;
    if (claimers.size() == 1) {
      holder = claimers.front();
    } else if (!claimers.empty()) {
      std::size_t last = 0;
      for (ProcessRow* row : claimers)
        if (const auto index = available.indexOf(*row); index && (!holder || *index > last)) {
          holder = row;
          last = *index;
        }
    } else if ((runDevices >> d) & 1u) {
      holder = running;
    }
    if (!holder) continue;
    const RowSummary summary = holder->summary();
    const unsigned bit = 1u << d;
    pass.busy |= bit;
    pass.holder[static_cast<std::size_t>(d)] = holder;
    pass.holderRank[static_cast<std::size_t>(d)] = rank(summary);
    if (summary.numbers) pass.rankKnown |= bit;
  }
}

unsigned Simulation::changedSinceLastPass(const PassState& pass) const {
  constexpr unsigned kAll = (1u << DeviceTable::kRealDevices) - 1;
  if (!passMemo_.valid) return kAll;
  const PassMemo& m = passMemo_;
  // A holder whose rank is unknown is compared by its texts: always looked at again.
  unsigned changed = m.changed | (pass.busy ^ m.busy) | (pass.rankKnown ^ m.rankKnown) |
                     (pass.busy & ~pass.rankKnown);
  for (std::size_t d = 0; d < pass.holderRank.size(); ++d)
    if ((pass.busy >> d) & 1u && pass.holderRank[d] != m.rank[d]) changed |= 1u << d;
  return changed;
}

void Simulation::checkHolders(const PassState& pass) {
  PassState gathered;
  gatherHolders(gathered);
  if (gathered.busy != pass.busy || gathered.rankKnown != pass.rankKnown)
    throw std::logic_error("the claimers name other busy devices than the lists");
  for (std::size_t d = 0; d < pass.holder.size(); ++d)
    if ((pass.busy >> d) & 1u &&
        (gathered.holder[d] != pass.holder[d] || gathered.holderRank[d] != pass.holderRank[d]))
      throw std::logic_error("the claimers name another holder than the lists");
}

void Simulation::checkWaits(PassState& pass, const ProcessRow& waiting, const RowSummary& wants) {
  const unsigned contested = wants.devices & pass.busy;
  bool waits = contested != 0;
  if (waits && edition_.preemptsDevices) try {
      waits = !outranksEveryHolder(pass, waiting, wants, contested);
    } catch (const ConvertError&) {
      waits = false;  // the full pass would have stopped here
    }
  if (!waits) throw std::logic_error("a waiting process passed over that the pass would move");
  if (tracing() && trace_->wants(TraceKind::Wait)) traceWait(pass, waiting, wants, contested);
}

std::array<const ProcessRow*, DeviceTable::kRealDevices> Simulation::deviceHolders() const {
  PassState pass;
  visitHolders([&pass](ProcessRow& row, const RowSummary& summary) { pass.hold(row, summary); });
  std::array<const ProcessRow*, DeviceTable::kRealDevices> holders{};
  for (std::size_t d = 0; d < holders.size(); ++d) holders[d] = pass.holder[d];
  return holders;
}

// Step 5.3, the verdict: true when the waiting process W outranks the holder X
// of every device in `contested` (the busy devices it wants), CompareItem(X, W).
inline bool Simulation::outranksEveryHolder(PassState& pass, const ProcessRow& waiting,
                                            const RowSummary& wants, unsigned contested) const {
  if (wants.numbers && (contested & ~pass.rankKnown) == 0)
    return rank(wants) > pass.highestRankOf(contested);
  // A text that is no number: CompareItem reports it as parsing it would.
  for (unsigned d = 0; d < pass.holder.size(); ++d)
    if ((contested >> d) & 1u && !CompareItem(*pass.holder[d], waiting)) return false;
  return true;
}

// Step 5.4: every holder of a device in `wanted` that is still busy goes back
// to the away list and releases all it holds, also what the taker does not
// want; a holder met again at a later device has already left. Leaving the
// processor costs one input/output operation where the edition counts them.
template <bool Reporting>
inline void Simulation::evictHolders(PassState& pass, const ProcessRow& taker, unsigned wanted) {
  for (unsigned d = 0; d < pass.holder.size(); ++d) {
    if (!((wanted & pass.busy) >> d & 1u)) continue;
    ProcessRow* holder = pass.holder[d];
    if (edition_.hasInOut && holder == run.item(0)) InOut(*holder);
    const unsigned released = pass.release(holder);
    ProcessRow& back = away.add();
    CopyItem(back, *holder);
    RowList& from = *holder->list();
    from.remove(*holder);
    if constexpr (Reporting) {
      TraceEvent evict = traceEvent(TraceKind::Evict, back);
      evict.from = from.name();
      evict.to = away.name();
      evict.by = traced(taker);
      evict.devices = released;
      evict.wanted = released & wanted;
      report(evict);
    }
  }
}

// Step 5.5: the waiting process moves to the available list (a new row V there
// takes a copy of it, and its sorted place) and holds what it wants.
// `taken`: the devices it took from the holders it evicted.
template <bool Reporting>
inline void Simulation::admit(PassState& pass, ProcessRow& waiting, const RowSummary& wants,
                              unsigned taken) {
  ProcessRow& admitted = available.add();
  pass.hold(admitted, wants);
  CopyItem(admitted, waiting);
  away.remove(waiting);
  if constexpr (Reporting) {
    TraceEvent admit = traceEvent(TraceKind::Admit, admitted);
    admit.from = away.name();
    admit.to = available.name();
    admit.devices = wants.devices;
    admit.took = taken;
    report(admit);
  }
}

// The waiting process stays: each busy device it wants with its holder, and
// in the editions that take devices whether it outranks that holder.
void Simulation::traceWait(const PassState& pass, const ProcessRow& waiting,
                           const RowSummary& wants, unsigned contested) const {
  TraceEvent wait = traceEvent(TraceKind::Wait, waiting);
  for (unsigned d = 0; d < pass.holder.size(); ++d) {
    if (!((contested >> d) & 1u)) continue;
    const ProcessRow& holder = *pass.holder[d];
    bool outranked = false;
    if (edition_.preemptsDevices) {
      if (wants.numbers && ((pass.rankKnown >> d) & 1u))
        outranked = rank(wants) > pass.holderRank[d];
      else
        try {
          outranked = CompareItem(holder, waiting);
        } catch (const ConvertError&) {
          // The verdict stopped at an earlier holder; this text was never read.
        }
    }
    wait.busy.push_back(BusyDevice{static_cast<int>(d), traced(holder), outranked});
  }
  report(wait);
}

// Steps 2 to 5: gathers the holders, then examines every row that is in the
// away list now once, in order, and returns the busy devices. The count is
// taken once; `admitted` makes up for the rows that have left the list ahead
// of the next one. A holder that goes back to the away list lands behind its
// taker and may be examined in its turn. `Reporting`: whether events are
// traced; without, the stage is built with no trace in it. The pass's state
// is local here, so that it can stay in registers.
//
// A waiting process that is not fresh was examined before and waited; where
// none of the devices it wants has changed since (changedSinceLastPass, then
// whatever this pass holds or releases), it would wait again, and is passed
// over. Where wait events are heard, every one is examined, since each
// makes an event.
template <bool Reporting>
unsigned Simulation::admitWaiting() {
  PassState pass;
  holdersFromClaims(pass);
  if (passChecking_) checkHolders(pass);
  [[maybe_unused]] const bool reportWaits = Reporting && trace_->wants(TraceKind::Wait);
  const bool everyOne = (reportWaits && !passChecking_) || !passMemo_.valid;
  const unsigned before = changedSinceLastPass(pass);
  passMemo_.valid = false;  // until the pass is through (a ConvertError may stop it)
  const std::size_t waitingCount = away.count();
  std::size_t admitted = 0;
  unsigned wanted = 0;  // the devices that some waiting process wants
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if (!away.claimers(d).empty()) wanted |= 1u << d;
  if (everyOne || (before & wanted) != 0 || away.freshCount() != 0 || passChecking_)
    for (std::size_t step = 0; step < waitingCount; ++step) {
      const std::size_t index = step - admitted;
      ProcessRow* waiting = away.item(index);
      if (!waiting) break;
      const RowSummary wants = away.summary(index);
      if (!everyOne && !away.fresh(index) && (wants.devices & (before | pass.changed)) == 0) {
        if (passChecking_) checkWaits(pass, *waiting, wants);
        continue;
      }
      const unsigned contested = wants.devices & pass.busy;
      if (contested != 0) {
        if (!edition_.preemptsDevices || !outranksEveryHolder(pass, *waiting, wants, contested)) {
          away.setExamined(index);
          if constexpr (Reporting)
            if (reportWaits) traceWait(pass, *waiting, wants, contested);
          continue;
        }
        evictHolders<Reporting>(pass, *waiting, wants.devices);
      }
      admit<Reporting>(pass, *waiting, wants, contested);
      ++admitted;
    }
  // Rows that evicted holders pushed beyond the count are met by the next
  // pass: what changed before this one stays changed for them.
  const bool metEveryOne = away.count() == waitingCount - admitted;
  passMemo_ = PassMemo{true, pass.busy, pass.rankKnown, pass.changed | (metEveryOne ? 0u : before),
                       pass.holderRank};
  return pass.busy;
}

// The pass: forget the references, gather the holders, examine every waiting
// process W in turn (admit it when nothing it wants is busy; in the editions
// that take devices, evict the holders and admit it when it outranks every
// holder; else leave it), show the map, and give the processor to the best.
void Simulation::_reproc() {
  forgetReferences(CancelCause::Pass);
  const unsigned busy = tracing() ? admitWaiting<true>() : admitWaiting<false>();
  if (edition_.hasDeviceMap) showDeviceMap(busy);

  if (!available.empty() && run.empty()) _rerun(RotationCause::Idle);
  if (!available.empty() && !run.empty() && outranksRunning(*run.item(0), *available.item(0)))
    _rerun(RotationCause::Outranks);
}

// ---- Rotation, clock and "EndProc" ----------------------------------------

// The rotation. The run list keeps its row: the running process's copy goes
// to the available list, and the first available process is copied over the
// run row (until then the run row still shows the process that yielded).
void Simulation::_rerun(RotationCause cause) {
  ProcessRow* target = nullptr;
  TracedProcess yielded;
  if (ProcessRow* running = run.item(0)) {
    yielded = yieldProcessor(*running, cause);
    target = running;
  } else if (!available.empty()) {
    target = &run.add();
  } else {
    return;
  }
  if (ProcessRow* first = available.item(0)) dispatch(*target, *first, cause, std::move(yielded));
}

// The running process goes back to the available list (after one
// input/output operation where the rotation counts them); its row stays in
// the run list until the next process is copied over it. Returns who
// yielded, for the run event (none without a trace).
TracedProcess Simulation::yieldProcessor(ProcessRow& running, RotationCause cause) {
  if (edition_.rotationDoesInOut) InOut(running);
  ProcessRow& back = available.add();
  CopyItem(back, running);
  return tracing() ? reportYield(back, cause) : TracedProcess{};
}

// `first` takes the processor: copied over the run row `target`, it leaves
// the available list, counted in process_run.
void Simulation::dispatch(ProcessRow& target, ProcessRow& first, RotationCause cause,
                          TracedProcess yielded) {
  CopyItem(target, first);
  available.remove(first);
  EventCounters::bump(counters.process_run);
  if (tracing()) reportRun(target, cause, std::move(yielded));
}

TracedProcess Simulation::reportYield(const ProcessRow& back, RotationCause cause) const {
  TraceEvent yield = traceEvent(TraceKind::Yield, back);
  yield.from = run.name();
  yield.to = available.name();
  yield.cause = cause;
  yield.rival = traced(*available.item(0));
  TracedProcess yielded = yield.process;
  report(yield);
  return yielded;
}

void Simulation::reportRun(const ProcessRow& running, RotationCause cause,
                           TracedProcess yielded) const {
  TraceEvent runs = traceEvent(TraceKind::Run, running);
  runs.from = available.name();
  runs.to = run.name();
  runs.cause = cause;
  runs.rival = std::move(yielded);
  if (const ProcessRow* next = available.item(0)) runs.next = traced(*next);
  report(runs);
}

void Simulation::Timer1Timer() {
  if (edition_.tickOrder == TickOrder::None) return;
  ++ticks_;
  if (tracing()) {
    TraceEvent tick = traceEvent(TraceKind::Tick);
    report(tick);
  }
  // The references are forgotten first in both orders (the pass would forget
  // them at once), so that a cancelled change names the tick as its cause.
  forgetReferences(CancelCause::Tick);
  switch (edition_.tickOrder) {
    case TickOrder::None: return;
    case TickOrder::PassThenRotation:
      _reproc();
      _rerun(RotationCause::Quantum);
      return;
    case TickOrder::ClearRotationPass:
      _rerun(RotationCause::Quantum);
      _reproc();
      return;
  }
}

void Simulation::Label9Click() {
  if (!edition_.hasClock) return;
  clockRunning_ = !clockRunning_;
  observers_.notify([](SimulationObserver& o) { o.runStateChanged(); });
  if (tracing()) {
    TraceEvent clock = traceEvent(TraceKind::Clock);
    clock.running = clockRunning_;
    report(clock);
  }
}

void Simulation::Label11Click() {
  ProcessRow* running = run.item(0);
  if (!running) return;
  _write_proc(tags::EndProc, *running);
  switch (edition_.endProc) {
    case EndProcForm::PassThenRotation:
      // Deleting the row under change ends its change (the reference reads
      // as none from then on).
      if (editedRow.refersTo(running)) cancelChange(CancelCause::EndProc);
      endRunning(*running);
      _reproc();
      _rerun(RotationCause::End);
      break;
    case EndProcForm::ForgetThenRotation: {
      // The references to the ended row and to its successor are forgotten
      // without a pass.
      const ProcessRow* next = available.item(0);
      if (editedRow.refersTo(running) || editedRow.refersTo(next))
        cancelChange(CancelCause::EndProc);
      if (selectedRow.refersTo(running) || selectedRow.refersTo(next)) selectedRow.reset();
      endRunning(*running);
      _rerun(RotationCause::End);
      break;
    }
  }
  EventCounters::bump(counters.process_end);
}

// The running row leaves the run list, its process ended.
void Simulation::endRunning(ProcessRow& running) {
  TracedProcess ended;
  if (tracing()) ended = traced(running);
  run.remove(running);
  if (tracing()) reportEnd(std::move(ended));
}

void Simulation::reportEnd(TracedProcess ended) const {
  TraceEvent end = traceEvent(TraceKind::End);
  end.process = std::move(ended);
  end.from = run.name();
  report(end);
}

void Simulation::_write_proc(std::string_view tag, const ProcessRow& row) {
  if (writer_) writer_->writeEvent(tag, row);
}

// ---- References and the trace ---------------------------------------------

void Simulation::forgetReferences(CancelCause cause) {
  selectedRow.reset();
  if (editedRow) cancelChange(cause);
}

void Simulation::cancelChange(CancelCause cause) {
  traceCancel(cause);
  editedRow.reset();
}

void Simulation::report(TraceEvent& event) const {
  if (!trace_->wants(event.kind)) return;
  event.tick = ticks_;
  trace_->traced(event);
}

TracedProcess Simulation::traced(const ProcessRow& row) {
  const RowSummary summary = row.summary();
  return TracedProcess{row.id(), row.subItem(sub::Name), summary.priority, summary.memory,
                       row.caption()};
}

TraceEvent Simulation::traceEvent(TraceKind kind) {
  TraceEvent event;
  event.kind = kind;
  return event;
}

TraceEvent Simulation::traceEvent(TraceKind kind, const ProcessRow& row) {
  TraceEvent event = traceEvent(kind);
  event.process = traced(row);
  return event;
}

void Simulation::traceCancel(CancelCause cause) const {
  if (!tracing()) return;
  const ProcessRow* edited = editedRow.get();
  if (!edited) return;
  TraceEvent cancel = traceEvent(TraceKind::Cancel, *edited);
  cancel.list = edited->list()->name();
  cancel.cancelled = cause;
  report(cancel);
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

void Simulation::showDeviceMap(unsigned busy) {
  std::string map = DeviceMap(busy);
  if (!tracing() || map == deviceMap_) {
    setDeviceMap(std::move(map));
    return;
  }
  TraceEvent change = traceEvent(TraceKind::Map);
  change.mapFrom = deviceMap_;
  change.mapTo = map;
  setDeviceMap(std::move(map));
  report(change);
}

}  // namespace procsim
