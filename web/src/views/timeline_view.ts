// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline: the SVG picture of the history up to the current step, the
// current slot marked; a click goes to the last step of a column drawn, and
// the pointer over a lane tells who is there and why.

import type { LegendEntry, Timeline } from '../engine/types';
import { DEVICE_NAMES, FIRST_PROCESS_LANE, hitTest, pictureSize, timelineSvg, type TimelineColours } from '../timeline_svg';

// On the page a short run's columns may be wider than in the exported picture.
const WIDEST = 40;

const STATE_WORDS = ['not in the lists', 'waiting (away list)', 'ready (available list)', 'running'];

export interface TimelineHost {
  timeline(): Timeline;
  legend(): LegendEntry[];
  reasonsAt(id: number, column: number): string[];
  seek(position: number): void;
  colours(): TimelineColours;
}

export class TimelineView {
  private timeline: Timeline | null = null;
  private columnWidth = 12;

  constructor(private readonly container: HTMLElement, private readonly tooltip: HTMLElement, private readonly host: TimelineHost) {
    container.addEventListener('click', (e) => {
      const hit = this.hit(e);
      if (hit?.column != null && this.timeline) host.seek(this.timeline.lastStep[hit.column]);
    });
    container.addEventListener('mousemove', (e) => this.showTip(e));
    container.addEventListener('mouseleave', () => (tooltip.hidden = true));
  }

  // Draws the picture of the current step.
  build(width: number): void {
    const t = this.host.timeline();
    this.timeline = t;
    const legend = this.host.legend();
    this.columnWidth = pictureSize(t, width, WIDEST, legend).columnWidth;
    const word = t.axis === 'quanta' ? 'quantum' : 'step';
    const label = t.columns === 0 ? 'Timeline: empty' : `Timeline up to ${word} ${t.current}, with ${t.processes.length} processes`;
    this.container.innerHTML = timelineSvg(t, legend, width, this.host.colours(), WIDEST).replace('<svg ', `<svg role="img" aria-label="${label}" `);
  }

  private hit(e: MouseEvent) {
    const svg = this.container.querySelector('svg');
    if (!svg || !this.timeline) return null;
    const box = svg.getBoundingClientRect();
    return hitTest(this.timeline, this.columnWidth, e.clientX - box.left, e.clientY - box.top);
  }

  private showTip(e: MouseEvent): void {
    const hit = this.hit(e);
    const t = this.timeline;
    const text = hit && t ? this.tipText(t, hit.lane, hit.column) : '';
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
