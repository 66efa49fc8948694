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

// A lane's cells as the current step knows them, one list per column up to
// the current one: the value and marks of the column drawn whole, then those
// of each of its sub-columns when it has more than one. A process lane's
// value is its state (0 absent, 1 waiting, 2 ready, 3 running), another
// lane's the holder's id (0: none).
export interface LaneCells {
  cells: number[][];
}

// A colour in HSV: hue in degrees, saturation and value 0 to 255.
export type Hsv = [number, number, number];

export interface Timeline {
  axis: 'quanta' | 'commands';
  columns: number; // the whole run's, for the axis
  current: number; // the current step's column: no cell after it
  lastStep: number[]; // per column drawn: the step a click on it goes to
  processor: LaneCells;
  devices: ({ device: number } & LaneCells)[];
  processes: ({ id: number; name: string; holder: Hsv[] } & LaneCells)[]; // those arrived
}

// The timeline at the current step, beside the whole run's: the current
// column, its last step, how many processes have arrived, each lane's cell.
export interface TimelineColumn {
  current: number;
  arrived: number;
  lastStep: number;
  processor: number[];
  devices: number[][];
  processes: number[][];
}

export interface LegendEntry {
  sign: 'swatch' | 'holders' | 'taken-over' | 'arrive' | 'change' | 'io' | 'takeover' | 'evict' | 'end' | 'delete';
  text: string;
  colour?: 'running' | 'ready' | 'waiting' | 'idle' | 'marker';
  holders?: Hsv[];
}

export interface Comparison {
  edition: number;
  difference: { step: number; line: number; sentence: string } | null;
  state: State;
}
