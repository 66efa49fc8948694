// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline as an SVG picture of the current step, drawn from the lanes
// the engine gives for it, with the workbench's colours, marks and legend:
// the axis, the processor, the six devices with their holders, then a lane
// per process that has arrived, in order of arrival. Column c spans
// [LABEL + c * width, LABEL + (c + 1) * width); no cell lies after the
// current column, and a column wide enough is drawn as its sub-columns.

import type { Hsv, LaneCells, LegendEntry, Timeline, TimelineColumn } from './engine/types';

export const DEVICE_NAMES = ['DISK0', 'DISK1', 'TAPE0', 'TAPE1', 'PLTTR', 'PRINT'] as const;

export const LABEL_WIDTH = 110;
export const LANE_HEIGHT = 18;
export const AXIS_HEIGHT = 20;
export const LEGEND_HEIGHT = 24;
export const FIRST_PROCESS_LANE = 1 + DEVICE_NAMES.length;
// A sub-column narrower than this is not drawn apart: its column shows its end.
export const MIN_SUB_COLUMN = 3;

// Timeline marks, as bits (those of the engine).
export const MARK = { arrive: 1, change: 2, end: 4, delete: 8, evict: 16, io: 32, takeover: 64 } as const;

export interface TimelineColours {
  running: string;
  ready: string;
  waiting: string;
  idle: string;
  background: string;
  text: string;
  marker: string;
  highlight: string;
}

// The workbench's picture style.
export const LIGHT: TimelineColours = {
  running: '#2e7d32',
  ready: '#f9a825',
  waiting: '#90a4ae',
  idle: '#eeeeee',
  background: '#ffffff',
  text: '#000000',
  marker: '#d32f2f',
  highlight: '#1565c0',
};

export const DARK: TimelineColours = {
  ...LIGHT,
  idle: '#3a3a3a',
  background: '#1e1e1e',
  text: '#e8e8e8',
  marker: '#ef5350',
  highlight: '#64b5f6',
};

// An engine's HSV colour as #rrggbb.
export function hsvColour([hue, sat, val]: Hsv): string {
  const h = (((hue % 360) + 360) % 360) / 60;
  const v = val / 255;
  const c = v * (sat / 255);
  const x = c * (1 - Math.abs((h % 2) - 1));
  const [r, g, b] = h < 1 ? [c, x, 0] : h < 2 ? [x, c, 0] : h < 3 ? [0, c, x] : h < 4 ? [0, x, c] : h < 5 ? [x, 0, c] : [c, 0, x];
  const hex = (n: number) => Math.round((n + v - c) * 255).toString(16).padStart(2, '0');
  return `#${hex(r)}${hex(g)}${hex(b)}`;
}

function escapeXml(s: string): string {
  return s.replace(/[<>&"']/g, (ch) => `&#${ch.charCodeAt(0)};`);
}

// Numbers on the axis every 1, 2, 5, 10, 20, 50... columns, at least `gap` pixels apart.
export function axisStep(columnWidth: number, gap: number): number {
  for (let base = 1; ; base *= 10) for (const m of [1, 2, 5]) if (columnWidth * base * m >= gap) return base * m;
}

export interface Picture {
  columnWidth: number;
  width: number;
  height: number;
}

const legendStep = (e: LegendEntry) => (e.sign === 'holders' ? 36 : 24) + e.text.length * 6.5;
// The legend's width: the picture is never narrower.
export const legendWidth = (legend: readonly LegendEntry[]) => Math.ceil(8 + legend.reduce((w, e) => w + legendStep(e), 0));

// The column width that fits the run's columns into `width`, within 0.5 to `widest` pixels.
export function pictureSize(t: Timeline, width: number, widest = 12, legend: readonly LegendEntry[] = []): Picture {
  const columnWidth = t.columns > 0 ? Math.min(widest, Math.max(0.5, (width - LABEL_WIDTH) / t.columns)) : widest;
  const lanes = FIRST_PROCESS_LANE + t.processes.length;
  return {
    columnWidth,
    width: Math.max(legendWidth(legend), Math.ceil(LABEL_WIDTH + columnWidth * t.columns)),
    height: AXIS_HEIGHT + lanes * LANE_HEIGHT + LEGEND_HEIGHT,
  };
}

// The cells drawn: per column up to the current one, the whole column or its
// sub-columns where each is at least MIN_SUB_COLUMN wide.
export interface Slot {
  column: number;
  sub: number; // -1: the column whole
  x0: number;
  x1: number;
}
export function slots(t: Timeline, cw: number): Slot[] {
  const out: Slot[] = [];
  t.processor.cells.forEach((cell, c) => {
    const x0 = LABEL_WIDTH + cw * c;
    const n = (cell.length - 2) / 2;
    if (n > 1 && cw / n >= MIN_SUB_COLUMN) {
      for (let j = 0; j < n; ++j) out.push({ column: c, sub: j, x0: x0 + (cw * j) / n, x1: x0 + (cw * (j + 1)) / n });
    } else out.push({ column: c, sub: -1, x0, x1: x0 + cw });
  });
  return out;
}
const valueIn = (lane: LaneCells, s: Slot) => lane.cells[s.column][s.sub < 0 ? 0 : 2 + 2 * s.sub];
const marksIn = (lane: LaneCells, s: Slot) => lane.cells[s.column][s.sub < 0 ? 1 : 3 + 2 * s.sub];

const f = (n: number) => (Math.round(n * 100) / 100).toString();

// The cells of lanes `t` as SVG elements: runs of equal value, marks.
function cellsSvg(out: string[], t: Timeline, cw: number, colours: TimelineColours): Slot[] {
  const top = (lane: number) => AXIS_HEIGHT + lane * LANE_HEIGHT;
  const inset = 2;
  const rect = (x0: number, y0: number, w: number, h: number, fill: string) =>
    out.push(`<rect x="${f(x0)}" y="${f(y0)}" width="${f(w)}" height="${f(h)}" fill="${fill}"/>`);
  const names = new Map(t.processes.map((p) => [p.id, p.name]));
  const holders = new Map(t.processes.map((p) => [p.id, hsvColour(p.holder[0])]));
  const cells = slots(t, cw);

  // Runs of equal value drawn as one rectangle, the holder's name where it fits.
  const runs = (lane: number, cellsOf: LaneCells, fill: (v: number) => string | null, name: (v: number) => string) => {
    for (let i = 0; i < cells.length; ) {
      const v = valueIn(cellsOf, cells[i]);
      let e = i + 1;
      while (e < cells.length && valueIn(cellsOf, cells[e]) === v) ++e;
      const colour = fill(v);
      if (colour) {
        const w = cells[e - 1].x1 - cells[i].x0;
        rect(cells[i].x0, top(lane) + inset, w, LANE_HEIGHT - 2 * inset, colour);
        const n = name(v);
        if (n && w > n.length * 7 + 4) out.push(`<text x="${f(cells[i].x0 + w / 2)}" y="${f(top(lane) + 13)}" text-anchor="middle">${escapeXml(n)}</text>`);
      }
      i = e;
    }
  };
  const holder = (id: number) => (id === 0 ? null : (holders.get(id) ?? null));
  const holderName = (id: number) => names.get(id) ?? '';

  // The processor: idle is a grey band under the holders.
  if (cells.length) rect(cells[0].x0, top(0) + inset, cells[cells.length - 1].x1 - cells[0].x0, LANE_HEIGHT - 2 * inset, colours.idle);
  runs(0, t.processor, holder, holderName);
  t.devices.forEach((d, i) => {
    runs(1 + i, d, holder, holderName);
    for (const s of cells) if (marksIn(d, s)) out.push(`<path d="M${f(s.x0)} ${top(1 + i)}h6l-6 6z" fill="${colours.marker}"/>`);
  });
  const stateColour = [null, colours.waiting, colours.ready, colours.running];
  t.processes.forEach((p, i) => {
    const lane = FIRST_PROCESS_LANE + i;
    runs(lane, p, (s) => stateColour[s] ?? null, () => '');
    for (const s of cells) {
      const bits = marksIn(p, s);
      if (bits) out.push(markShapes(bits, s.x0, (s.x0 + s.x1) / 2, top(lane), LANE_HEIGHT, Math.min(6, LANE_HEIGHT / 3), colours));
    }
  });
  return cells;
}

// The labels of the lanes of `t` and the axis of its whole run.
function framingSvg(out: string[], t: Timeline, cw: number, colours: TimelineColours, processLabels = true) {
  const top = (lane: number) => AXIS_HEIGHT + lane * LANE_HEIGHT;
  const x = (c: number) => LABEL_WIDTH + cw * c;
  const label = (x0: number, y0: number, s: string) => out.push(`<text x="${f(x0)}" y="${f(y0)}">${escapeXml(s)}</text>`);
  label(4, top(0) + 13, 'Processor');
  DEVICE_NAMES.forEach((n, i) => label(4, top(1 + i) + 13, n));
  if (processLabels) out.push(processLabelsSvg(t));
  label(4, 14, t.axis === 'quanta' ? 'Quantum' : 'Step');
  const step = axisStep(cw, 34);
  for (let c = 0; c < t.columns; c += step) {
    out.push(`<path d="M${f(x(c))} ${AXIS_HEIGHT - 4}v4" stroke="${colours.text}"/>`);
    label(x(c) + 2, AXIS_HEIGHT - 6, String(c));
  }
  out.push(`<path d="M${LABEL_WIDTH} ${AXIS_HEIGHT - 0.5}H${f(x(t.columns))}" stroke="${colours.text}"/>`);
}

const processLabelsSvg = (t: Timeline) =>
  t.processes
    .map((p, i) => `<text x="4" y="${AXIS_HEIGHT + (FIRST_PROCESS_LANE + i) * LANE_HEIGHT + 13}">${escapeXml(p.name.length > 16 ? p.name.slice(0, 15) + '…' : p.name)}</text>`)
    .join('');

const pictureHeight = (processes: number) => AXIS_HEIGHT + (FIRST_PROCESS_LANE + processes) * LANE_HEIGHT + LEGEND_HEIGHT;

// The picture of the current step as SVG text, the current slot marked.
export function timelineSvg(t: Timeline, legend: readonly LegendEntry[], width: number, colours: TimelineColours = LIGHT, widest = 12): string {
  const pic = pictureSize(t, width, widest, legend);
  const cw = pic.columnWidth;
  const out: string[] = [];
  out.push(`<rect width="${pic.width}" height="${pic.height}" fill="${colours.background}"/>`);
  out.push(`<g font-family="sans-serif" font-size="11" fill="${colours.text}">`);
  out.push('<g class="cells">');
  const cells = cellsSvg(out, t, cw, colours);
  out.push('</g>');
  framingSvg(out, t, cw, colours);
  legendSvg(out, legend, pic.height - LEGEND_HEIGHT + 6, colours);
  out.push('</g>');
  // The marker: the current step's slot, the last one drawn.
  const at = cells[cells.length - 1];
  if (at) out.push(markerSvg(at.x0, at.x1 - at.x0, pic.height - LEGEND_HEIGHT, colours));
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${pic.width}" height="${pic.height}" viewBox="0 0 ${pic.width} ${pic.height}" data-column-width="${cw}">${out.join('')}</svg>`;
}

// The page's picture, drawn once for a run: every column and lane of the
// whole run, under a clip that `stepSvg` sets to the columns before the
// current one and the lanes of those arrived, so that nothing after the
// current step shows. The current column is drawn apart at each step.
export function runSvg(run: Timeline, legend: readonly LegendEntry[], width: number, colours: TimelineColours = LIGHT, widest = 12): string {
  const pic = pictureSize(run, width, widest, legend);
  const cw = pic.columnWidth;
  const out: string[] = [];
  out.push(`<rect width="${pic.width}" height="${pic.height}" fill="${colours.background}"/>`);
  out.push('<defs><clipPath id="timeline-past"><rect class="past" x="0" y="0" width="0" height="0"/></clipPath></defs>');
  out.push(`<g font-family="sans-serif" font-size="11" fill="${colours.text}">`);
  out.push('<g clip-path="url(#timeline-past)"><g class="cells">');
  cellsSvg(out, run, cw, colours);
  out.push(`</g>${processLabelsSvg(run)}</g>`);
  out.push('<g class="cells now"></g>');
  framingSvg(out, run, cw, colours, false);
  out.push('<g class="legend">');
  legendSvg(out, legend, 6, colours);
  out.push('</g></g><g class="marker-slot"></g>');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${pic.width}" height="${pic.height}" viewBox="0 0 ${pic.width} ${pic.height}" data-column-width="${cw}">${out.join('')}</svg>`;
}

// Sets a picture of `runSvg` to the current step: the clip, the current
// column's cells, the legend under the arrived lanes, the marker.
export function stepSvg(svg: SVGSVGElement, run: Timeline, now: TimelineColumn, colours: TimelineColours = LIGHT): void {
  const cw = Number(svg.dataset.columnWidth);
  const width = Number(svg.getAttribute('width'));
  const height = pictureHeight(now.arrived);
  const lanesBottom = height - LEGEND_HEIGHT;
  svg.setAttribute('height', String(height));
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  const past = svg.querySelector('clipPath rect')!;
  past.setAttribute('width', f(LABEL_WIDTH + cw * now.current));
  past.setAttribute('height', String(lanesBottom));
  // The current column alone: a list with that column only.
  const only = (cell: number[]) => {
    const cells: number[][] = [];
    if (run.columns) cells[now.current] = cell;
    return { cells };
  };
  const t: Timeline = {
    ...run,
    current: now.current,
    processor: only(now.processor),
    devices: run.devices.map((d, i) => ({ device: d.device, ...only(now.devices[i]) })),
    processes: run.processes.slice(0, now.arrived).map((p, i) => ({ ...p, ...only(now.processes[i]) })),
  };
  const out: string[] = [];
  const cells = cellsSvg(out, t, cw, colours);
  svg.querySelector('g.now')!.innerHTML = out.join('');
  svg.querySelector('g.legend')!.setAttribute('transform', `translate(0 ${lanesBottom})`);
  const at = cells[cells.length - 1];
  svg.querySelector('g.marker-slot')!.innerHTML = at ? markerSvg(at.x0, at.x1 - at.x0, lanesBottom, colours) : '';
}

// The current slot's band and line.
export function markerSvg(x0: number, width: number, height: number, colours: TimelineColours): string {
  const w = Math.max(width, 2);
  return `<g class="marker"><rect x="${f(x0)}" y="0" width="${f(w)}" height="${height}" fill="${colours.marker}" fill-opacity="0.16"/><rect x="${f(x0 + w / 2 - 1)}" y="0" width="2" height="${height}" fill="${colours.marker}"/></g>`;
}

function markShapes(bits: number, x0: number, mid: number, top: number, h: number, s: number, colours: TimelineColours): string {
  const parts: string[] = [];
  if (bits & MARK.arrive) parts.push(`<rect x="${f(x0)}" y="${top}" width="${f(Math.max(1.5, s / 3))}" height="${h}" fill="${colours.text}"/>`);
  if (bits & (MARK.end | MARK.delete))
    parts.push(`<rect x="${f(mid - s / 2)}" y="${f(top + h / 2 - s / 2)}" width="${s}" height="${s}" fill="${bits & MARK.end ? colours.text : colours.marker}"/>`);
  if (bits & MARK.evict) parts.push(`<path d="M${f(mid - s / 2)} ${f(top + h - s)}h${s}l${-s / 2} ${s}z" fill="${colours.marker}"/>`);
  if (bits & MARK.takeover) parts.push(`<path d="M${f(mid - s / 2)} ${f(top + s)}h${s}l${-s / 2} ${-s}z" fill="${colours.highlight}"/>`);
  if (bits & MARK.io) {
    const r = Math.max(1, s / 3);
    parts.push(`<rect x="${f(mid - r)}" y="${f(top + h / 2 - r)}" width="${f(2 * r)}" height="${f(2 * r)}" fill="${colours.text}"/>`);
  }
  if (bits & MARK.change)
    parts.push(`<path d="M${f(mid)} ${f(top + h / 2 - s / 2)}l${s / 2} ${s / 2}l${-s / 2} ${s / 2}l${-s / 2} ${-s / 2}z" fill="${colours.highlight}"/>`);
  return parts.join('');
}

const SIGN_MARKS: Record<string, number> = {
  arrive: MARK.arrive, change: MARK.change, io: MARK.io, takeover: MARK.takeover, evict: MARK.evict, end: MARK.end, delete: MARK.delete,
};

// The engine's legend, each entry's sign drawn as the picture draws it.
function legendSvg(out: string[], legend: readonly LegendEntry[], y: number, colours: TimelineColours) {
  let x0 = 4;
  for (const e of legend) {
    const w = e.sign === 'holders' ? 24 : 12;
    if (e.sign === 'swatch' && e.colour) out.push(`<rect x="${x0}" y="${y}" width="12" height="12" fill="${colours[e.colour]}" stroke="#bdbdbd"/>`);
    else if (e.sign === 'holders' || e.sign === 'taken-over') {
      const hs = e.holders ?? [];
      hs.forEach((c, i) => out.push(`<rect x="${f(x0 + (i * w) / hs.length)}" y="${y}" width="${f(w / hs.length)}" height="12" fill="${hsvColour(c)}"/>`));
      if (e.sign === 'taken-over') out.push(`<path d="M${x0} ${y}h6l-6 6z" fill="${colours.marker}"/>`);
    } else if (SIGN_MARKS[e.sign]) out.push(markShapes(SIGN_MARKS[e.sign], x0 + 3, x0 + 6, y, 12, 6, colours));
    out.push(`<text x="${x0 + w + 4}" y="${y + 10}">${escapeXml(e.text)}</text>`);
    x0 += legendStep(e);
  }
}

// What lies under a point of the picture: a lane and a column drawn, or nulls.
export function hitTest(t: Timeline, cw: number, px: number, py: number): { lane: number; column: number | null } | null {
  if (py < AXIS_HEIGHT) return null;
  const lane = Math.floor((py - AXIS_HEIGHT) / LANE_HEIGHT);
  if (lane >= FIRST_PROCESS_LANE + t.processes.length) return null;
  const c = Math.floor((px - LABEL_WIDTH) / cw);
  return { lane, column: px >= LABEL_WIDTH && c < t.processor.cells.length ? c : null };
}
