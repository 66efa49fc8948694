// SPDX-License-Identifier: GPL-3.0-or-later
import { describe, expect, it } from 'vitest';
import type { StatsRow } from '../../src/engine/types';
import { sortedRows, type StatsOrder } from '../../src/stats_sort';

const row = (id: number, process: string, waiting: number, left: number | null): StatsRow => ({
  id, process, state: left === null ? 'run' : 'ended', arrived: 0, left, running: 0, ready: 0, waiting,
  dispatched: 0, yields: 0, evictions: 0, io: 0, turnaround: left,
});
const rows = [row(1, 'C', 3, 5), row(2, 'A', 1, null), row(3, 'B', 3, 2), row(4, 'D', 0, null)];
const ids = (order: StatsOrder) => sortedRows(rows, order).map((r) => r.id);

describe('statistics order', () => {
  it.each<[string, StatsOrder, number[]]>([
    ['by id', { key: 'id', ascending: true }, [1, 2, 3, 4]],
    ['by id, descending', { key: 'id', ascending: false }, [4, 3, 2, 1]],
    ['by name', { key: 'process', ascending: true }, [2, 3, 1, 4]],
    ['by waiting: ties keep the order of arrival', { key: 'waiting', ascending: true }, [4, 2, 1, 3]],
    ['by waiting, descending: ties still in arrival order', { key: 'waiting', ascending: false }, [1, 3, 2, 4]],
    ['by left: the living come last', { key: 'left', ascending: true }, [3, 1, 2, 4]],
    ['by left, descending: the living still last', { key: 'left', ascending: false }, [1, 3, 2, 4]],
  ])('%s', (_, order, expected) => {
    expect(ids(order)).toEqual(expected);
  });

  it('leaves the rows it was given as they were', () => {
    const before = rows.map((r) => r.id);
    sortedRows(rows, { key: 'waiting', ascending: false });
    expect(rows.map((r) => r.id)).toEqual(before);
  });
});
