// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline: the SVG picture of the whole history with the current
// column marked; a click goes to the last step of a column, and the pointer
// over a lane tells who is there and why.

import type { Timeline } from '../engine/types';
import { DEVICE_NAMES, FIRST_PROCESS_LANE, LABEL_WIDTH, LEGEND_HEIGHT, hitTest, pictureSize, timelineSvg, type TimelineColours } from '../timeline_svg';

// On the page a short run's columns may be wider than in the exported picture.
const WIDEST = 40;

const STATE_WORDS: Record<string, string> = { '0': 'not in the lists', '1': 'waiting (away list)', '2': 'ready (available list)', '3': 'running' };

export interface TimelineHost {
  timeline(): Timeline;
  reasonsAt(id: number, column: number): string[];
  seek(position: number): void;
  colours(): TimelineColours;
}

export class TimelineView {
  private timeline: Timeline | null = null;
  private columnWidth = 12;
  private height = 0;
  private marker: HTMLElement | null = null;

  constructor(private readonly container: HTMLElement, private readonly tooltip: HTMLElement, private readonly host: TimelineHost) {
    container.addEventListener('click', (e) => {
      const hit = this.hit(e);
      if (hit?.column != null && this.timeline) host.seek(this.timeline.lastStep[hit.column]);
    });
    container.addEventListener('mousemove', (e) => this.showTip(e));
    container.addEventListener('mouseleave', () => (tooltip.hidden = true));
  }

  build(width: number): void {
    const t = this.host.timeline();
    this.timeline = t;
    const pic = pictureSize(t, width, WIDEST);
    this.columnWidth = pic.columnWidth;
    this.height = pic.height - LEGEND_HEIGHT;
    const label = t.columns === 0 ? 'Timeline: empty' : `Timeline of ${t.columns} ${t.axis === 'quanta' ? 'quanta' : 'steps'} and ${t.processes.length} processes`;
    this.container.innerHTML = timelineSvg(t, width, this.host.colours(), undefined, WIDEST).replace('<svg ', `<svg role="img" aria-label="${label}" `);
    // The current column's marker lies over the picture, apart from it, so
    // that moving it costs no layout of the picture's many shapes.
    const c = this.host.colours();
    this.marker = document.createElement('div');
    this.marker.className = 'timeline-marker';
    this.marker.setAttribute('aria-hidden', 'true');
    const w = Math.max(this.columnWidth, 2);
    Object.assign(this.marker.style, { width: `${w}px`, height: `${this.height}px`, background: `${c.marker}29`, borderLeft: `${w / 2 - 1}px solid transparent` });
    this.marker.append(Object.assign(document.createElement('div'), { style: `width:2px;height:100%;background:${c.marker}` }));
    this.container.append(this.marker);
  }

  mark(column: number): void {
    if (!this.marker || !this.timeline) return;
    this.marker.hidden = column >= this.timeline.columns;
    this.marker.style.transform = `translateX(${LABEL_WIDTH + this.columnWidth * column}px)`;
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
    if (lane === 0) {
      if (column === null) return `The processor: who runs in each ${word}`;
      const id = t.processor[column];
      return id ? `${word} ${column}: ${name(id)} runs` : `${word} ${column}: the processor is idle`;
    }
    if (lane < FIRST_PROCESS_LANE) {
      const device = DEVICE_NAMES[lane - 1];
      if (column === null) return `${device}: its holder in each ${word}`;
      const d = t.devices[lane - 1];
      const id = d.holder[column];
      return (id ? `${word} ${column}: ${device} is held by ${name(id)}` : `${word} ${column}: ${device} is free`) + (d.takeover.includes(column) ? ' (taken over)' : '');
    }
    const p = t.processes[lane - FIRST_PROCESS_LANE];
    let text = `${p.name} (process ${p.id})`;
    if (column === null) return text;
    text += `, ${word} ${column}: ${STATE_WORDS[p.states[column]]}`;
    for (const r of this.host.reasonsAt(p.id, column)) text += `\n${r}`;
    return text;
  }
}
