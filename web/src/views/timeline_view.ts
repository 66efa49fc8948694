// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline: the SVG picture of the history up to the current step, the
// current slot marked; a click goes to the last step of a column drawn, and
// the pointer over a lane tells who is there and why.

import type { LegendEntry, Timeline, TimelineColumn } from '../engine/types';
import { DEVICE_NAMES, FIRST_PROCESS_LANE, hitTest, pictureSize, runSvg, stepSvg, type TimelineColours } from '../timeline_svg';

// On the page a short run's columns may be wider than in the exported picture.
const WIDEST = 40;

const STATE_WORDS = ['not in the lists', 'waiting (away list)', 'ready (available list)', 'running'];

export interface TimelineHost {
  timeline(): Timeline;
  timelineRun(): Timeline;
  timelineColumn(): TimelineColumn;
  legend(): LegendEntry[];
  reasonsAt(id: number, column: number): string[];
  seek(position: number): void;
  colours(): TimelineColours;
}

export class TimelineView {
  private columnWidth = 12;
  // The run drawn, and the width and colours it was drawn for: while they
  // hold, a step changes only what the current column shows.
  private drawn: { run: Timeline; width: number; colours: TimelineColours } | null = null;

  constructor(private readonly container: HTMLElement, private readonly tooltip: HTMLElement, private readonly host: TimelineHost) {
    container.addEventListener('click', (e) => {
      const hit = this.hit(e);
      if (hit?.column != null) host.seek(host.timeline().lastStep[hit.column]);
    });
    container.addEventListener('mousemove', (e) => this.showTip(e));
    container.addEventListener('mouseleave', () => (tooltip.hidden = true));
  }

  // Draws the picture of the current step: the run once, then at each step
  // its clip, its current column and its marker.
  build(width: number): void {
    const run = this.host.timelineRun();
    const colours = this.host.colours();
    const d = this.drawn;
    if (!d || d.run !== run || d.width !== width || d.colours !== colours) {
      const legend = this.host.legend();
      this.columnWidth = pictureSize(run, width, WIDEST, legend).columnWidth;
      this.container.innerHTML = runSvg(run, legend, width, colours, WIDEST).replace('<svg ', '<svg role="img" ');
      this.drawn = { run, width, colours };
    }
    const now = this.host.timelineColumn();
    const svg = this.container.querySelector('svg')!;
    stepSvg(svg, run, now, colours);
    const word = run.axis === 'quanta' ? 'quantum' : 'step';
    svg.setAttribute('aria-label', run.columns === 0 ? 'Timeline: empty' : `Timeline up to ${word} ${now.current}, with ${now.arrived} processes`);
  }

  private hit(e: MouseEvent) {
    const svg = this.container.querySelector('svg');
    if (!svg) return null;
    const box = svg.getBoundingClientRect();
    return hitTest(this.host.timeline(), this.columnWidth, e.clientX - box.left, e.clientY - box.top);
  }

  private showTip(e: MouseEvent): void {
    const hit = this.hit(e);
    const text = hit ? this.tipText(this.host.timeline(), hit.lane, hit.column) : '';
    this.tooltip.hidden = text === '';
    if (!text) return;
    this.tooltip.textContent = text;
    const box = this.container.getBoundingClientRect();
    this.tooltip.style.left = `${Math.min(e.clientX - box.left + 12, box.width - 260)}px`;
    this.tooltip.style.top = `${e.clientY - box.top + 16}px`;
  }

  tipText(t: Timeline, lane: number, column: number | null): string {
    const word = t.axis === 'quanta' ? 'quantum' : 'step';
    const name = (id: number) => t.processes.find((p) => p.id === id)?.name ?? String(id);
    const at = (cells: number[][]) => (column === null ? 0 : cells[column][0]);
    if (lane === 0) {
      if (column === null) return `The processor: who runs in each ${word}`;
      const id = at(t.processor.cells);
      return id ? `${word} ${column}: ${name(id)} runs` : `${word} ${column}: the processor is idle`;
    }
    if (lane < FIRST_PROCESS_LANE) {
      const device = DEVICE_NAMES[lane - 1];
      if (column === null) return `${device}: its holder in each ${word}`;
      const d = t.devices[lane - 1];
      const id = at(d.cells);
      return (id ? `${word} ${column}: ${device} is held by ${name(id)}` : `${word} ${column}: ${device} is free`) + (d.cells[column][1] ? ' (taken over)' : '');
    }
    const p = t.processes[lane - FIRST_PROCESS_LANE];
    let text = `${p.name} (process ${p.id})`;
    if (column === null) return text;
    text += `, ${word} ${column}: ${STATE_WORDS[at(p.cells)]}`;
    for (const r of this.host.reasonsAt(p.id, column)) text += `\n${r}`;
    return text;
  }
}
