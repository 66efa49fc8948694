// SPDX-License-Identifier: GPL-3.0-or-later
import { describe, expect, it } from 'vitest';
import type { Timeline } from '../../src/engine/types';
import { AXIS_HEIGHT, FIRST_PROCESS_LANE, LABEL_WIDTH, LANE_HEIGHT, LIGHT, axisStep, hitTest, holderColour, pictureSize, timelineSvg } from '../../src/timeline_svg';

const timeline = (columns: number, states: string, name = 'A'): Timeline => ({
  axis: 'quanta', columns,
  firstStep: Array.from({ length: columns }, (_, i) => i), lastStep: Array.from({ length: columns }, (_, i) => i),
  processor: Array.from({ length: columns }, () => 1),
  devices: Array.from({ length: 6 }, (_, d) => ({ device: d, holder: Array.from({ length: columns }, () => 0), takeover: [] })),
  processes: [{ id: 1, name, states, marks: Array.from({ length: columns }, () => 0) }],
});

describe('the timeline picture', () => {
  it.each([[12, 34, 5], [1, 34, 50], [40, 34, 1], [0.5, 34, 100]])('numbers every column step at width %f', (cw, gap, step) => {
    expect(axisStep(cw, gap)).toBe(step);
  });

  it('fits many columns to the width, to half a pixel at least', () => {
    expect(pictureSize(timeline(10, '3'.repeat(10)), 1000).columnWidth).toBe(12);
    expect(pictureSize(timeline(10, '3'.repeat(10)), 1000, 40).columnWidth).toBe(40);
    expect(pictureSize(timeline(100000, '3'.repeat(100000)), 1000).columnWidth).toBe(0.5);
  });

  it('draws a run of equal states as one rectangle in its colour', () => {
    const svg = timelineSvg(timeline(6, '111333'), 800, LIGHT);
    expect(svg.split(`fill="${LIGHT.waiting}"`).length - 1).toBe(2); // the run and its legend swatch
    expect(svg.split(`fill="${LIGHT.running}"`).length - 1).toBe(2);
  });

  it('escapes names', () => {
    const svg = timelineSvg(timeline(2, '33', '<b>&'), 800);
    expect(svg).toContain('&#60;b&#62;&#38;');
    expect(svg).not.toContain('<b>');
  });

  it('gives each holder a colour of its own, the same every time', () => {
    const colours = [1, 2, 3, 4, 5].map(holderColour);
    expect(new Set(colours).size).toBe(5);
    expect(colours.every((c) => /^#[0-9a-f]{6}$/.test(c))).toBe(true);
    expect(holderColour(3)).toBe(colours[2]);
  });

  it('finds the lane and column under a point', () => {
    const t = timeline(4, '3333');
    const y = (lane: number) => AXIS_HEIGHT + lane * LANE_HEIGHT + 1;
    expect(hitTest(t, 10, LABEL_WIDTH + 25, y(0))).toEqual({ lane: 0, column: 2 });
    expect(hitTest(t, 10, 5, y(FIRST_PROCESS_LANE))).toEqual({ lane: FIRST_PROCESS_LANE, column: null });
    expect(hitTest(t, 10, LABEL_WIDTH + 45, y(1))).toEqual({ lane: 1, column: null });
    expect(hitTest(t, 10, LABEL_WIDTH, 3)).toBeNull();
    expect(hitTest(t, 10, LABEL_WIDTH, y(FIRST_PROCESS_LANE + 1))).toBeNull();
  });
});
