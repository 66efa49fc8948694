// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics table's order: by any column, either way; a missing value
// (a process that has not left) sorts after every number, in both directions,
// and equal values keep the order of arrival.

import type { StatsRow } from './engine/types';

export type StatsKey = keyof StatsRow;
export interface StatsOrder {
  key: StatsKey;
  ascending: boolean;
}

export function sortedRows(rows: readonly StatsRow[], order: StatsOrder): StatsRow[] {
  const sign = order.ascending ? 1 : -1;
  return rows
    .map((row, at) => ({ row, at }))
    .sort((a, b) => {
      const x = a.row[order.key];
      const y = b.row[order.key];
      if (x === null || y === null) {
        if (x !== y) return x === null ? 1 : -1;
      } else if (x !== y) {
        return (typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(String(y))) * sign;
      }
      return a.at - b.at;
    })
    .map((e) => e.row);
}

export const STATS_COLUMNS: readonly { key: StatsKey; title: string }[] = [
  { key: 'id', title: 'id' },
  { key: 'process', title: 'process' },
  { key: 'state', title: 'state' },
  { key: 'arrived', title: 'arrived' },
  { key: 'left', title: 'left' },
  { key: 'running', title: 'running' },
  { key: 'ready', title: 'ready' },
  { key: 'waiting', title: 'waiting' },
  { key: 'dispatched', title: 'dispatched' },
  { key: 'yields', title: 'yields' },
  { key: 'evictions', title: 'evictions' },
  { key: 'io', title: 'io' },
  { key: 'turnaround', title: 'turnaround' },
];
