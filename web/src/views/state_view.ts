// SPDX-License-Identifier: GPL-3.0-or-later
// The state: the three lists as tables with the edition's columns, the
// device map with each device's holder, the clock, the counters, and the
// selected (▶) and edited (✎) rows. Each row has a menu button. A step
// changes a few rows: the rows that stay the same stay in the page, so that
// the browser lays out and paints only what changed.

import type { ListName, Row, State } from '../engine/types';
import { DEVICE_NAMES } from '../timeline_svg';
import { h } from './dom';

const TITLES: Record<ListName, string> = { run: 'Run', available: 'Available', away: 'Away (waiting)' };

export type RowMenuHandler = (list: ListName, index: number, button: HTMLElement) => void;

const LISTS: readonly ListName[] = ['run', 'available', 'away'];

// What a row shows, as one text: a row whose text is the same is the same row.
function rowKey(list: ListName, row: Row, i: number, state: State): string {
  const selected = state.selected?.list === list && state.selected.index === i;
  const edited = state.edited?.list === list && state.edited.index === i;
  const chosen = state.selection[list] === i;
  return `${selected ? 1 : 0}${edited ? 1 : 0}${chosen ? 1 : 0}${row[1] ? '' : i}\u0001${row.join('\u0001')}`;
}

function rowElement(list: ListName, row: Row, i: number, columns: string[], state: State): HTMLTableRowElement {
  const selected = state.selected?.list === list && state.selected.index === i;
  const edited = state.edited?.list === list && state.edited.index === i;
  const marks = `${selected ? '▶' : ''}${edited ? '✎' : ''}`;
  const label = [selected ? 'selected' : '', edited ? 'edited' : ''].filter(Boolean).join(', ');
  const menu = h('button', { type: 'button', class: 'row-menu', 'aria-haspopup': 'menu', 'aria-label': `Commands for ${row[1] || 'row ' + (i + 1)}` }, '⋯');
  return h('tr', { class: state.selection[list] === i ? 'chosen' : null, 'data-name': row[1] },
    h('td', { class: 'marks' }, marks, label ? h('span', { class: 'sr-only' }, label) : null),
    ...columns.map((_, c) => h(c === 1 ? 'th' : 'td', c === 1 ? { scope: 'row' } : {}, row[c] ?? '')),
    h('td', {}, menu));
}

interface ListTable {
  count: HTMLElement;
  body: HTMLTableSectionElement;
  rows: { key: string; tr: HTMLTableRowElement }[];
}

function listTable(list: ListName, columns: string[]): { wrap: HTMLElement; table: ListTable } {
  const count = h('span', { class: 'muted' });
  const caption = h('caption', {}, `${TITLES[list]} list`, count);
  const head = h('tr', {}, h('th', { scope: 'col' }, h('span', { class: 'sr-only' }, 'marks')), ...columns.map((c) => h('th', { scope: 'col' }, c)),
    h('th', { scope: 'col' }, h('span', { class: 'sr-only' }, 'commands')));
  const body = h('tbody');
  const wrap = h('div', { class: 'list-wrap', tabindex: 0, role: 'region', 'aria-label': `${TITLES[list]} list` },
    h('table', { class: 'list', id: `list-${list}` }, caption, h('thead', {}, head), body));
  return { wrap, table: { count, body, rows: [] } };
}

// Holders of the busy devices: read from the rows that hold them (available and run lists).
function holders(state: State): string[] {
  const out = DEVICE_NAMES.map(() => '');
  for (const row of [...state.run, ...state.available])
    for (const at of [4, 6, 8]) {
      const d = DEVICE_NAMES.indexOf(row[at] as (typeof DEVICE_NAMES)[number]);
      if (d >= 0 && !out[d]) out[d] = row[1];
    }
  return out;
}

// The clock, the protocol, the counters and the device map.
function facts(state: State): HTMLElement[] {
  const facts = h('dl', { class: 'facts' });
  const fact = (term: string, value: string | Node) => facts.append(h('div', {}, h('dt', {}, term), h('dd', {}, value)));
  if (state.clock !== null) fact('Clock', state.clock === 'StopOs' ? 'running (StopOs)' : 'stopped (RunOs)');
  fact('Protocol', state.protocol);
  const c = state.counters;
  fact('Counters', `run ${c.process_run}, count ${c.process_count}, edit ${c.process_edit}, del ${c.process_del}, end ${c.process_end}, protocol ${c.protocol_mess}`);
  const parts: HTMLElement[] = [facts];
  if (state.devices !== null) {
    const who = holders(state);
    parts.push(h('table', { class: 'device-map', id: 'device-map' }, h('caption', {}, 'Devices: ', h('code', {}, state.devices)),
      h('thead', {}, h('tr', {}, h('th', { scope: 'col' }, 'device'), h('th', { scope: 'col' }, 'busy'), h('th', { scope: 'col' }, 'holder'))),
      h('tbody', {}, ...DEVICE_NAMES.map((n, i) => h('tr', { class: state.devices![i] === '1' ? 'busy' : null }, h('th', { scope: 'row' }, n),
        h('td', {}, state.devices![i] === '1' ? 'yes' : 'no'), h('td', {}, state.devices![i] === '1' ? who[i] : ''))))));
  }
  return parts;
}

export class StateView {
  private columns = '';
  private tables: Record<ListName, ListTable> | null = null;
  private factsBox: HTMLElement = h('div');
  private factsKey = '';

  constructor(private readonly container: HTMLElement, onMenu: RowMenuHandler) {
    container.addEventListener('click', (e) => {
      const button = (e.target as HTMLElement).closest<HTMLElement>('.row-menu');
      const tr = button?.closest('tr');
      const table = tr?.closest('table');
      if (button && tr && table) onMenu(table.id.replace('list-', '') as ListName, tr.sectionRowIndex, button);
    });
  }

  render(state: State, columns: string[]): void {
    const signature = columns.join('\u0001');
    if (!this.tables || signature !== this.columns) {
      this.columns = signature;
      const made = LISTS.map((l) => listTable(l, columns));
      this.tables = { run: made[0].table, available: made[1].table, away: made[2].table };
      this.factsBox = h('div');
      this.factsKey = '';
      this.container.replaceChildren(...made.map((m) => m.wrap), this.factsBox);
    }
    for (const list of LISTS) this.renderList(list, this.tables[list], state, columns);
    const key = JSON.stringify([state.clock, state.protocol, state.counters, state.devices, state.devices === null ? null : holders(state)]);
    if (key !== this.factsKey) {
      this.factsKey = key;
      this.factsBox.replaceChildren(...facts(state));
    }
  }

  // The rows of one list: those shown before are kept (wherever they move), the others made.
  private renderList(list: ListName, table: ListTable, state: State, columns: string[]): void {
    const rows = state[list];
    const count = ` (${rows.length})`;
    if (table.count.textContent !== count) table.count.textContent = count;
    const old = new Map<string, HTMLTableRowElement[]>();
    for (const r of table.rows) old.set(r.key, [...(old.get(r.key) ?? []), r.tr]);
    table.rows = rows.map((row, i) => {
      const key = rowKey(list, row, i, state);
      const tr = old.get(key)?.shift() ?? rowElement(list, row, i, columns, state);
      return { key, tr };
    });
    const body = table.body;
    table.rows.forEach(({ tr }, i) => {
      if (body.children[i] !== tr) body.insertBefore(tr, body.children[i] ?? null);
    });
    while (body.children.length > rows.length) body.lastElementChild!.remove();
  }
}
