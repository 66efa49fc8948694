// SPDX-License-Identifier: GPL-3.0-or-later
// The session in WebAssembly, with the JSON it gives parsed into the types of
// types.ts. Everything the page knows of the simulation comes through here.

import type { Comparison, LegendEntry, State, Stats, StepInfo, Timeline, TimelineColumn, TraceLine } from './types';

// The embind class of binding.cpp.
interface Workbench {
  open(text: string, edition: number): void;
  setEdition(edition: number): void;
  edition(): number;
  setDateTime(date: string, time: string): void;
  stepCount(): number;
  current(): number;
  seek(position: number): void;
  text(): string;
  stepOfLine(line: number): number;
  steps(): string;
  show(): string;
  stats(): string;
  statsCsv(): string;
  protocol(): string;
  trace(): string;
  act(line: string): string;
  truncate(position: number): void;
  compare(edition: number): string;
  timelineRun(): string;
  timelineColumn(): string;
  columnOfStep(position: number): number;
  reasonsAt(id: number, column: number): string;
}

export interface EngineModule {
  Workbench: new () => Workbench;
  columns(edition: number): string;
  legend(): string;
}

export class Engine {
  private readonly wb: Workbench;
  private stepsCache: StepInfo[] | null = null;
  private timelineCache: Timeline | null = null;
  private runCache: Timeline | null = null;
  private columnCache: TimelineColumn | null = null;

  constructor(private readonly module: EngineModule) {
    this.wb = new module.Workbench();
  }

  open(text: string, edition: number): void {
    this.wb.open(text, edition);
    this.changed();
  }
  setEdition(edition: number): void {
    this.wb.setEdition(edition);
    this.changed();
  }
  setDateTime(date: string, time: string): void {
    this.wb.setDateTime(date, time);
  }
  get edition(): number {
    return this.wb.edition();
  }
  get stepCount(): number {
    return this.wb.stepCount();
  }
  get current(): number {
    return this.wb.current();
  }
  seek(position: number): void {
    this.wb.seek(Math.max(0, Math.min(this.stepCount, Math.floor(position))));
    this.timelineCache = null;
    this.columnCache = null;
  }
  text(): string {
    return this.wb.text();
  }
  // The step that shows the state after script line `line`.
  stepOfLine(line: number): number {
    return this.wb.stepOfLine(line);
  }
  steps(): StepInfo[] {
    return (this.stepsCache ??= JSON.parse(this.wb.steps()) as StepInfo[]);
  }
  showText(): string {
    return this.wb.show();
  }
  show(): State {
    return JSON.parse(this.wb.show()) as State;
  }
  statsText(): string {
    return this.wb.stats();
  }
  stats(): Stats {
    return (JSON.parse(this.wb.stats()) as { stats: Stats }).stats;
  }
  statsCsv(): string {
    return this.wb.statsCsv();
  }
  protocol(): string {
    return this.wb.protocol();
  }
  trace(): TraceLine[] {
    return JSON.parse(this.wb.trace()) as TraceLine[];
  }
  // Appends `line` at the current step; null when it ran, else why not.
  act(line: string): string | null {
    const message = this.wb.act(line);
    this.changed();
    return message === '' ? null : message;
  }
  truncate(position: number): void {
    this.wb.truncate(position);
    this.changed();
  }
  compare(edition: number): Comparison {
    return JSON.parse(this.wb.compare(edition)) as Comparison;
  }
  // The timeline of the current step: the run's columns before the current
  // one, then the current column as it stands, the lanes of those arrived.
  timeline(): Timeline {
    if (this.timelineCache) return this.timelineCache;
    const run = this.timelineRun();
    const now = this.timelineColumn();
    const c = now.current;
    const upTo = (past: number[][], cell: number[]) => (run.columns ? [...past.slice(0, c), cell] : []);
    return (this.timelineCache = {
      axis: run.axis,
      columns: run.columns,
      current: c,
      lastStep: run.columns ? [...run.lastStep.slice(0, c), now.lastStep] : [],
      processor: { cells: upTo(run.processor.cells, now.processor) },
      devices: run.devices.map((d, i) => ({ device: d.device, cells: upTo(d.cells, now.devices[i]) })),
      processes: run.processes.slice(0, now.arrived).map((p, i) => ({ ...p, cells: upTo(p.cells, now.processes[i]) })),
    });
  }
  // The whole run's timeline, as at its last step: its columns before the
  // current one are those of every step.
  timelineRun(): Timeline {
    return (this.runCache ??= JSON.parse(this.wb.timelineRun()) as Timeline);
  }
  // What the timeline changes at the current step.
  timelineColumn(): TimelineColumn {
    return (this.columnCache ??= JSON.parse(this.wb.timelineColumn()) as TimelineColumn);
  }
  columnOfStep(position: number): number {
    return this.wb.columnOfStep(position);
  }
  reasonsAt(id: number, column: number): string[] {
    return JSON.parse(this.wb.reasonsAt(id, column)) as string[];
  }
  columns(edition = this.edition): string[] {
    return (this.columnsCache[edition] ??= JSON.parse(this.module.columns(edition)) as string[]);
  }
  private readonly columnsCache: Record<number, string[]> = {};
  // What the timeline's colours and marks mean, as the workbench draws them.
  legend(): LegendEntry[] {
    return (this.legendCache ??= JSON.parse(this.module.legend()) as LegendEntry[]);
  }
  private legendCache: LegendEntry[] | null = null;

  private changed(): void {
    this.stepsCache = null;
    this.timelineCache = null;
    this.runCache = null;
    this.columnCache = null;
  }
}
