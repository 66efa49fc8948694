// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline as an SVG picture, with the workbench's lanes, colours, marks
// and legend: the axis, the processor, the six devices with their holders,
// then a lane per process in order of arrival; column c spans
// [LABEL + c * width, LABEL + (c + 1) * width).

import type { Timeline } from './engine/types';

export const DEVICE_NAMES = ['DISK0', 'DISK1', 'TAPE0', 'TAPE1', 'PLTTR', 'PRINT'] as const;

export const LABEL_WIDTH = 110;
export const LANE_HEIGHT = 18;
export const AXIS_HEIGHT = 20;
export const LEGEND_HEIGHT = 24;
export const FIRST_PROCESS_LANE = 1 + DEVICE_NAMES.length;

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

// A colour of its own for each holder, spread round the hue circle so that
// neighbours in arrival differ (HSV with saturation 110 and value 225 of 255).
export function holderColour(id: number): string {
  const h = ((id * 137) % 360) / 60;
  const s = 110 / 255;
  const v = 225 / 255;
  const c = v * s;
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


// The column width that fits the columns into `width`, within 0.5 to `widest` pixels.
export function pictureSize(t: Timeline, width: number, widest = 12): Picture {
  const columnWidth = t.columns > 0 ? Math.min(widest, Math.max(0.5, (width - LABEL_WIDTH) / t.columns)) : widest;
  const lanes = FIRST_PROCESS_LANE + t.processes.length;
  return {
    columnWidth,
    width: Math.max(LEGEND_WIDTH, Math.ceil(LABEL_WIDTH + columnWidth * t.columns)),
    height: AXIS_HEIGHT + lanes * LANE_HEIGHT + LEGEND_HEIGHT,
  };
}

const f = (n: number) => (Math.round(n * 100) / 100).toString();

// The whole picture as SVG text. `marker`: the current column, drawn over it.
export function timelineSvg(t: Timeline, width: number, colours: TimelineColours = LIGHT, marker?: number, widest = 12): string {
  const pic = pictureSize(t, width, widest);
  const cw = pic.columnWidth;
  const x = (c: number) => LABEL_WIDTH + cw * c;
  const top = (lane: number) => AXIS_HEIGHT + lane * LANE_HEIGHT;
  const inset = 2;
  const out: string[] = [];
  const rect = (x0: number, y0: number, w: number, h: number, fill: string) =>
    out.push(`<rect x="${f(x0)}" y="${f(y0)}" width="${f(w)}" height="${f(h)}" fill="${fill}"/>`);
  const label = (x0: number, y0: number, s: string, anchor = 'start') =>
    out.push(`<text x="${f(x0)}" y="${f(y0)}" text-anchor="${anchor}">${escapeXml(s)}</text>`);
  const names = new Map(t.processes.map((p) => [p.id, p.name]));

  // Runs of equal value drawn as one rectangle, the holder's name where it fits.
  const runs = <V>(lane: number, value: (c: number) => V, fill: (v: V) => string | null, name: (v: V) => string) => {
    for (let c = 0; c < t.columns; ) {
      const v = value(c);
      let e = c + 1;
      while (e < t.columns && value(e) === v) ++e;
      const colour = fill(v);
      if (colour) {
        rect(x(c), top(lane) + inset, cw * (e - c), LANE_HEIGHT - 2 * inset, colour);
        const n = name(v);
        if (n && cw * (e - c) > n.length * 7 + 4) label((x(c) + x(e)) / 2, top(lane) + 13, n, 'middle');
      }
      c = e;
    }
  };
  const holder = (id: number) => (id === 0 ? null : holderColour(id));
  const holderName = (id: number) => names.get(id) ?? '';

  out.push(`<rect width="${pic.width}" height="${pic.height}" fill="${colours.background}"/>`);
  out.push(`<g font-family="sans-serif" font-size="11" fill="${colours.text}">`);
  // The processor: idle is a grey band under the holders.
  rect(x(0), top(0) + inset, cw * t.columns, LANE_HEIGHT - 2 * inset, colours.idle);
  runs(0, (c) => t.processor[c], holder, holderName);
  t.devices.forEach((d, i) => {
    runs(1 + i, (c) => d.holder[c], holder, holderName);
    for (const c of d.takeover)
      out.push(`<path d="M${f(x(c))} ${top(1 + i)}h6l-6 6z" fill="${colours.marker}"/>`);
  });
  const stateColour: Record<string, string | null> = { '0': null, '1': colours.waiting, '2': colours.ready, '3': colours.running };
  t.processes.forEach((p, i) => {
    const lane = FIRST_PROCESS_LANE + i;
    runs(lane, (c) => p.states[c], (s) => stateColour[s] ?? null, () => '');
    marks(out, p.marks, top(lane), x, cw, colours);
  });

  // Labels, axis and legend.
  label(4, top(0) + 13, 'Processor');
  DEVICE_NAMES.forEach((n, i) => label(4, top(1 + i) + 13, n));
  t.processes.forEach((p, i) => label(4, top(FIRST_PROCESS_LANE + i) + 13, p.name.length > 16 ? p.name.slice(0, 15) + '…' : p.name));
  label(4, 14, t.axis === 'quanta' ? 'Quantum' : 'Step');
  const step = axisStep(cw, 34);
  for (let c = 0; c < t.columns; c += step) {
    out.push(`<path d="M${f(x(c))} ${AXIS_HEIGHT - 4}v4" stroke="${colours.text}"/>`);
    label(x(c) + 2, AXIS_HEIGHT - 6, String(c));
  }
  out.push(`<path d="M${LABEL_WIDTH} ${AXIS_HEIGHT - 0.5}H${f(x(t.columns))}" stroke="${colours.text}"/>`);
  legend(out, top(FIRST_PROCESS_LANE + t.processes.length) + 6, colours);
  out.push('</g>');
  if (marker !== undefined && marker < t.columns) out.push(markerSvg(marker, cw, pic.height - LEGEND_HEIGHT, colours));
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${pic.width}" height="${pic.height}" viewBox="0 0 ${pic.width} ${pic.height}">${out.join('')}</svg>`;
}

// The current column's band and line.
export function markerSvg(column: number, cw: number, height: number, colours: TimelineColours): string {
  const x0 = LABEL_WIDTH + cw * column;
  const w = Math.max(cw, 2);
  return `<g class="marker"><rect x="${f(x0)}" y="0" width="${f(w)}" height="${height}" fill="${colours.marker}" fill-opacity="0.16"/><rect x="${f(x0 + w / 2 - 1)}" y="0" width="2" height="${height}" fill="${colours.marker}"/></g>`;
}

function marks(out: string[], m: number[], top: number, x: (c: number) => number, cw: number, colours: TimelineColours) {
  const h = LANE_HEIGHT;
  const s = Math.min(6, h / 3);
  for (let c = 0; c < m.length; ++c) {
    const bits = m[c];
    if (!bits) continue;
    const mid = x(c) + Math.max(cw, 1) / 2;
    out.push(markShapes(bits, x(c), mid, top, h, s, colours));
  }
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

export const LEGEND: readonly { text: string; swatch?: keyof TimelineColours; mark?: number }[] = [
  { text: 'running', swatch: 'running' },
  { text: 'ready', swatch: 'ready' },
  { text: 'waiting', swatch: 'waiting' },
  { text: 'processor idle', swatch: 'idle' },
  { text: 'arrives', mark: MARK.arrive },
  { text: 'changed', mark: MARK.change },
  { text: 'input/output', mark: MARK.io },
  { text: 'takes devices', mark: MARK.takeover },
  { text: 'evicted', mark: MARK.evict },
  { text: 'ends', mark: MARK.end },
  { text: 'deleted', mark: MARK.delete },
];

const legendStep = (text: string) => 24 + text.length * 6.5;
// The legend's width: the picture is never narrower.
export const LEGEND_WIDTH = Math.ceil(8 + LEGEND.reduce((w, e) => w + legendStep(e.text), 0));

function legend(out: string[], y: number, colours: TimelineColours) {
  let x0 = 4;
  for (const e of LEGEND) {
    if (e.swatch) out.push(`<rect x="${x0}" y="${y}" width="12" height="12" fill="${colours[e.swatch]}"/>`);
    else if (e.mark) out.push(markShapes(e.mark, x0 + 3, x0 + 6, y, 12, 6, colours));
    out.push(`<text x="${x0 + 16}" y="${y + 10}">${e.text}</text>`);
    x0 += legendStep(e.text);
  }
}

// What lies under a point of the picture: a lane and a column, or nulls.
export function hitTest(t: Timeline, cw: number, px: number, py: number): { lane: number; column: number | null } | null {
  if (py < AXIS_HEIGHT) return null;
  const lane = Math.floor((py - AXIS_HEIGHT) / LANE_HEIGHT);
  if (lane >= FIRST_PROCESS_LANE + t.processes.length) return null;
  const c = Math.floor((px - LABEL_WIDTH) / cw);
  return { lane, column: px >= LABEL_WIDTH && c < t.columns ? c : null };
}
