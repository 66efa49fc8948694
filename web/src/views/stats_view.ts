// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics: the `stats` table, sortable by any column, with the averages
// over the ended processes below.

import type { Stats } from '../engine/types';
import { STATS_COLUMNS, sortedRows, type StatsOrder } from '../stats_sort';
import { h } from './dom';

const cell = (v: unknown) => (v === null || v === undefined ? '–' : String(v));

export function renderStats(container: HTMLElement, stats: Stats, order: StatsOrder, onSort: (order: StatsOrder) => void): void {
  const head = h('tr', {}, ...STATS_COLUMNS.map((c) => {
    const sorted = order.key === c.key;
    const button = h('button', { type: 'button', class: 'sort' }, c.title, sorted ? (order.ascending ? ' ▲' : ' ▼') : '');
    button.addEventListener('click', () => onSort({ key: c.key, ascending: sorted ? !order.ascending : true }));
    return h('th', { scope: 'col', 'aria-sort': sorted ? (order.ascending ? 'ascending' : 'descending') : null }, button);
  }));
  const rows = sortedRows(stats.processes, order).map((r) =>
    h('tr', {}, ...STATS_COLUMNS.map((c) => (c.key === 'process' ? h('th', { scope: 'row' }, r.process) : h('td', {}, cell(r[c.key]))))));
  const a = stats.averages;
  const averages = a.ended === 0 ? 'No process has ended yet: no averages.'
    : `Averages over the ${a.ended} ended: turnaround ${cell(a.turnaround)}, running ${cell(a.running)}, ready ${cell(a.ready)}, waiting ${cell(a.waiting)}.`;
  container.replaceChildren(
    h('p', {}, `After ${stats.tick} quantum ticks.`),
    h('div', { class: 'list-wrap', tabindex: 0, role: 'region', 'aria-label': 'Statistics table' },
      h('table', { class: 'stats', id: 'stats-table' }, h('caption', {}, 'Statistics of every process'), h('thead', {}, head), h('tbody', {}, ...rows))),
    h('p', { id: 'averages' }, averages));
}
