// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes of what the engine gives, in the forms procsim-script prints.

export type Row = string[];
export type ListName = 'away' | 'available' | 'run';
export const LIST_NAMES: readonly ListName[] = ['run', 'available', 'away'];

export interface Place {
  list: ListName;
  index: number;
}

export interface State {
  run: Row[];
  available: Row[];
  away: Row[];
  devices: string | null;
  clock: string | null;
  protocol: string;
  counters: Record<string, number>;
  panel: {
    name: string;
    priority: string;
    memory: string;
    io: string | null;
    devices: string[];
    files: string[];
    file_shown: boolean[];
  };
  selected: Place | null;
  edited: Place | null;
  selection: Record<ListName, number | null>;
}

export interface TraceLine {
  trace: string;
  line: number;
  tick: number;
  process?: string;
  id?: number;
  reason: string;
  [member: string]: unknown;
}

export interface StatsRow {
  id: number;
  process: string;
  state: string;
  arrived: number;
  left: number | null;
  running: number;
  ready: number;
  waiting: number;
  dispatched: number;
  yields: number;
  evictions: number;
  io: number;
  turnaround: number | null;
}

export interface Stats {
  tick: number;
  processes: StatsRow[];
  averages: {
    ended: number;
    turnaround: number | null;
    running: number | null;
    ready: number | null;
    waiting: number | null;
  };
}

export interface StepInfo {
  line: number;
  text: string;
  status: 'done' | 'refused' | 'not-run';
  message: string;
  errors: string[];
}

export interface Timeline {
  axis: 'quanta' | 'commands';
  columns: number;
  firstStep: number[];
  lastStep: number[];
  processor: number[];
  devices: { device: number; holder: number[]; takeover: number[] }[];
  processes: { id: number; name: string; states: string; marks: number[] }[];
}

export interface Comparison {
  edition: number;
  difference: { step: number; line: number; sentence: string } | null;
  state: State;
}
