// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs written as trace events by hand, for the timeline and its pictures.

#include <string>
#include <string_view>
#include <vector>

#include "core/trace.h"
#include "lab/engine/step.h"
#include "lab/engine/timeline.h"

namespace procsim::lab::test {

// Builds a run by hand, so that timelines and pictures can be tested without a session or a
// script. The makers nest: a process goes into an event, events go into a step, and a vector of
// steps is the run. Details a maker has no parameter for are set on the event afterwards, and this
// must happen before the event is copied into its step.
inline TracedProcess proc(std::uint64_t id, std::string name) {
  return {id, std::move(name), 0, 0};
}

// The process may be left out for clock, tick and map events, which concern none.
inline TraceEvent event(TraceKind kind, std::uint64_t tick, TracedProcess p = {}) {
  TraceEvent e;
  e.kind = kind;
  e.tick = tick;
  e.process = std::move(p);
  return e;
}

// `devices` is a set of bits, where bit n stands for device n; 0 means none.
inline TraceEvent moved(TraceKind kind, std::uint64_t tick, TracedProcess p, ListId from, ListId to,
                        unsigned devices = 0) {
  TraceEvent e = event(kind, tick, std::move(p));
  e.from = from;
  e.to = to;
  e.devices = devices;
  return e;
}

// `ticksAfter` decides the quantum: two steps that both have 1 share column 1.
inline Step step(std::uint64_t ticksAfter, std::vector<TraceEvent> events) {
  Step s;
  s.ticksAfter = ticksAfter;
  s.events = std::move(events);
  return s;
}

inline constexpr unsigned kDisk0 = 1u << 0;
inline constexpr auto W = LaneState::Waiting;
inline constexpr auto R = LaneState::Ready;
inline constexpr auto X = LaneState::Running;
inline constexpr auto O = LaneState::Absent;

// Edition 3: A holds DISK0 and runs; B waits for it; C outranks A, takes
// DISK0 and runs; C ends and A gets DISK0 back.
inline std::vector<Step> takeoverRun() {
  // The ids 1, 2 and 3 are what tests compare hits and holder colours with.
  const TracedProcess A = proc(1, "A"), B = proc(2, "B"), C = proc(3, "C");
  TraceEvent waitB = event(TraceKind::Wait, 0, B);
  waitB.busy.push_back(BusyDevice{0, A, false});
  TraceEvent evictA = moved(TraceKind::Evict, 1, A, ListId::Run, ListId::Away, kDisk0);
  evictA.by = C;
  evictA.wanted = kDisk0;
  TraceEvent admitC = moved(TraceKind::Admit, 1, C, ListId::Away, ListId::Available, kDisk0);
  admitC.took = kDisk0;
  // A map has one character for each device, DISK0 first, and 1 marks a device in use.
  TraceEvent map1 = event(TraceKind::Map, 0);
  map1.mapFrom = "000000";
  map1.mapTo = "100000";
  TraceEvent map0 = event(TraceKind::Map, 2);
  map0.mapFrom = "100000";
  map0.mapTo = "000000";
  // The steps fall into quanta 0 to 3 as three, two, two and one. Tests name positions by this
  // count, so inserting a step shifts them.
  return {
      step(0, {event(TraceKind::Clock, 0)}),
      step(0, {moved(TraceKind::New, 0, A, ListId::None, ListId::Away),
               moved(TraceKind::Admit, 0, A, ListId::Away, ListId::Available, kDisk0), map1,
               moved(TraceKind::Run, 0, A, ListId::Available, ListId::Run)}),
      step(0, {moved(TraceKind::New, 0, B, ListId::None, ListId::Away), waitB}),
      step(1, {event(TraceKind::Tick, 1),
               moved(TraceKind::Yield, 1, A, ListId::Run, ListId::Available),
               moved(TraceKind::Run, 1, A, ListId::Available, ListId::Run)}),
      step(1, {moved(TraceKind::New, 1, C, ListId::None, ListId::Away), evictA, admitC,
               moved(TraceKind::Run, 1, C, ListId::Available, ListId::Run)}),
      step(2, {event(TraceKind::Tick, 2)}),
      step(2, {moved(TraceKind::End, 2, C, ListId::Run, ListId::None), map0}),
      step(3, {event(TraceKind::Tick, 3),
               moved(TraceKind::Admit, 3, A, ListId::Away, ListId::Available, kDisk0),
               moved(TraceKind::Run, 3, A, ListId::Available, ListId::Run)}),
  };
}

}  // namespace procsim::lab::test
