// SPDX-License-Identifier: GPL-3.0-or-later
import { describe, expect, it } from 'vitest';
import type { LegendEntry, Timeline } from '../../src/engine/types';
import { AXIS_HEIGHT, FIRST_PROCESS_LANE, LABEL_WIDTH, LANE_HEIGHT, LIGHT, axisStep, hitTest, hsvColour, pictureSize, slots, timelineSvg } from '../../src/timeline_svg';

// A run of `columns` columns drawn up to `cells.length - 1`: the processor
// held by process 1 throughout, the devices free, process 1's cells as given.
const timeline = (columns: number, cells: number[][], name = 'A'): Timeline => ({
  axis: 'quanta',
  columns,
  current: cells.length - 1,
  lastStep: cells.map((_, i) => i),
  processor: { cells: cells.map((c) => c.map((_, i) => (i % 2 === 0 ? 1 : 0))) },
  devices: Array.from({ length: 6 }, (_, d) => ({ device: d, cells: cells.map((c) => c.map(() => 0)) })),
  processes: [{ id: 1, name, holder: [[240, 100, 235]], cells }],
});
const whole = (states: string) => [...states].map((s) => [Number(s), 0]);

const LEGEND: LegendEntry[] = [
  { sign: 'swatch', text: 'running', colour: 'running' },
  { sign: 'holders', text: 'holder, each in its colour', holders: [[240, 100, 235], [277, 130, 235]] },
  { sign: 'end', text: 'ends' },
];

// The rectangles of the lanes' cells: [x, width, fill].
const cellRects = (svg: string) =>
  [...(svg.match(/<g class="cells">(.*?)<\/g>/)?.[1] ?? '').matchAll(/<rect x="([\d.]+)" y="[\d.]+" width="([\d.]+)" height="[\d.]+" fill="([^"]+)"/g)].map((m) => [
    Number(m[1]),
    Number(m[2]),
    m[3],
  ]) as [number, number, string][];

describe('the timeline picture', () => {
  it.each([[12, 34, 5], [1, 34, 50], [40, 34, 1], [0.5, 34, 100]])('numbers every column step at width %f', (cw, gap, step) => {
    expect(axisStep(cw, gap)).toBe(step);
  });

  it('fits the run to the width, to half a pixel at least, however far it is drawn', () => {
    expect(pictureSize(timeline(10, whole('3')), 1000).columnWidth).toBe(12);
    expect(pictureSize(timeline(10, whole('33')), 1000, 40).columnWidth).toBe(40);
    expect(pictureSize(timeline(100000, whole('3')), 1000).columnWidth).toBe(0.5);
  });

  it('draws nothing past the current column, and runs of equal states as one rectangle', () => {
    const svg = timelineSvg(timeline(20, whole('1133')), [], 800, LIGHT);
    const rects = cellRects(svg);
    const end = LABEL_WIDTH + 12 * 4;
    expect(rects.every(([x, w]) => x + w <= end + 1e-6)).toBe(true);
    expect(rects.filter(([, , fill]) => fill === LIGHT.waiting)).toEqual([[LABEL_WIDTH, 24, LIGHT.waiting]]);
    expect(rects.filter(([, , fill]) => fill === LIGHT.running)).toEqual([[LABEL_WIDTH + 24, 24, LIGHT.running]]);
    // The marker stands on the current column.
    expect(svg).toMatch(new RegExp(`<g class="marker"><rect x="${LABEL_WIDTH + 36}" y="0" width="12"`));
  });

  it.each([
    // A column of three sub-columns (waiting, ready, running; the column ends running).
    [40, [[2, 0], [3, 0, 1, 0, 2, 0, 3, 0]], [[LABEL_WIDTH, 40, 'ready'], [LABEL_WIDTH + 40, 40 / 3, 'waiting'], [LABEL_WIDTH + 40 + 40 / 3, 40 / 3, 'ready'], [LABEL_WIDTH + 40 + 80 / 3, 40 / 3, 'running']]],
    // Too narrow to part: the column shows its end.
    [6, [[2, 0], [3, 0, 1, 0, 2, 0, 3, 0]], [[LABEL_WIDTH, 6, 'ready'], [LABEL_WIDTH + 6, 6, 'running']]],
  ] as const)('draws a column of width %d as its sub-columns where they fit', (widest, cells, expected) => {
    const t = timeline(2, cells.map((c) => [...c]));
    const rects = cellRects(timelineSvg(t, [], 10000, LIGHT, widest)).filter(([, , fill]) => fill !== LIGHT.idle && fill !== hsvColour([240, 100, 235]));
    expect(rects.map(([x, w, fill]) => [x, w, fill])).toEqual(
      expected.map(([x, w, state]) => [Math.round(x * 100) / 100, Math.round(w * 100) / 100, LIGHT[state as 'ready']]),
    );
    expect(slots(t, widest).length).toBe(expected.length);
  });

  it('draws the marks of a sub-column in it', () => {
    const svg = timelineSvg(timeline(2, [[3, 0, 3, 1, 3, 4]]), [], 1000, LIGHT, 40);
    // The arrival bar at the first sub-column's left, the end square in the second.
    expect(svg).toContain(`<rect x="${LABEL_WIDTH}" y="${AXIS_HEIGHT + FIRST_PROCESS_LANE * LANE_HEIGHT}" width="2" height="${LANE_HEIGHT}" fill="${LIGHT.text}"/>`);
    expect(svg).toContain(`<rect x="${LABEL_WIDTH + 30 - 3}" y="${AXIS_HEIGHT + FIRST_PROCESS_LANE * LANE_HEIGHT + 6}" width="6" height="6" fill="${LIGHT.text}"/>`);
  });

  it('draws the legend it is given, holders in their colours', () => {
    const svg = timelineSvg(timeline(2, whole('3')), LEGEND, 800);
    for (const e of LEGEND) expect(svg).toContain(`>${e.text}</text>`);
    expect(svg).toContain(`fill="${hsvColour([277, 130, 235])}"`);
    expect(pictureSize(timeline(2, whole('3')), 100, 12, LEGEND).width).toBeGreaterThan(300);
  });

  it('escapes names', () => {
    const svg = timelineSvg(timeline(2, whole('33'), '<b>&'), [], 800);
    expect(svg).toContain('&#60;b&#62;&#38;');
    expect(svg).not.toContain('<b>');
  });

  it.each([
    [[240, 0, 255], '#ffffff'],
    [[240, 255, 255], '#0000ff'],
    [[300, 255, 255], '#ff00ff'],
    [[0, 0, 0], '#000000'],
  ] as const)('converts the engine holder colour %j to RGB', (hsv, rgb) => {
    expect(hsvColour([...hsv])).toBe(rgb);
  });

  it('finds the lane and column under a point, none past the current column', () => {
    const t = timeline(8, whole('3333'));
    const y = (lane: number) => AXIS_HEIGHT + lane * LANE_HEIGHT + 1;
    expect(hitTest(t, 10, LABEL_WIDTH + 25, y(0))).toEqual({ lane: 0, column: 2 });
    expect(hitTest(t, 10, 5, y(FIRST_PROCESS_LANE))).toEqual({ lane: FIRST_PROCESS_LANE, column: null });
    expect(hitTest(t, 10, LABEL_WIDTH + 45, y(1))).toEqual({ lane: 1, column: null });
    expect(hitTest(t, 10, LABEL_WIDTH, 3)).toBeNull();
    expect(hitTest(t, 10, LABEL_WIDTH, y(FIRST_PROCESS_LANE + 1))).toBeNull();
  });
});
