// SPDX-License-Identifier: GPL-3.0-or-later
// The state: the three lists as tables with the edition's columns, the
// device map with each device's holder, the clock, the counters, and the
// selected (▶) and edited (✎) rows. Each row has a menu button.

import type { ListName, Row, State } from '../engine/types';
import { DEVICE_NAMES } from '../timeline_svg';
import { h } from './dom';

const TITLES: Record<ListName, string> = { run: 'Run', available: 'Available', away: 'Away (waiting)' };

export type RowMenuHandler = (list: ListName, index: number, button: HTMLElement) => void;

function table(list: ListName, rows: Row[], columns: string[], state: State, onMenu: RowMenuHandler): HTMLElement {
  const caption = h('caption', {}, `${TITLES[list]} list`, h('span', { class: 'muted' }, ` (${rows.length})`));
  const head = h('tr', {}, h('th', { scope: 'col' }, h('span', { class: 'sr-only' }, 'marks')), ...columns.map((c) => h('th', { scope: 'col' }, c)),
    h('th', { scope: 'col' }, h('span', { class: 'sr-only' }, 'commands')));
  const body = rows.map((row, i) => {
    const selected = state.selected?.list === list && state.selected.index === i;
    const edited = state.edited?.list === list && state.edited.index === i;
    const marks = `${selected ? '▶' : ''}${edited ? '✎' : ''}`;
    const label = [selected ? 'selected' : '', edited ? 'edited' : ''].filter(Boolean).join(', ');
    const menu = h('button', { type: 'button', class: 'row-menu', 'aria-haspopup': 'menu', 'aria-label': `Commands for ${row[1] || 'row ' + (i + 1)}` }, '⋯');
    menu.addEventListener('click', () => onMenu(list, i, menu));
    return h('tr', { class: state.selection[list] === i ? 'chosen' : null, 'data-name': row[1] },
      h('td', { class: 'marks' }, marks, label ? h('span', { class: 'sr-only' }, label) : null),
      ...columns.map((_, c) => h(c === 1 ? 'th' : 'td', c === 1 ? { scope: 'row' } : {}, row[c] ?? '')),
      h('td', {}, menu));
  });
  return h('div', { class: 'list-wrap', tabindex: 0, role: 'region', 'aria-label': `${TITLES[list]} list` },
    h('table', { class: 'list', id: `list-${list}` }, caption, h('thead', {}, head), h('tbody', {}, ...body)));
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

export function renderState(container: HTMLElement, state: State, columns: string[], onMenu: RowMenuHandler): void {
  const facts = h('dl', { class: 'facts' });
  const fact = (term: string, value: string | Node) => facts.append(h('div', {}, h('dt', {}, term), h('dd', {}, value)));
  if (state.clock !== null) fact('Clock', state.clock === 'StopOs' ? 'running (StopOs)' : 'stopped (RunOs)');
  fact('Protocol', state.protocol);
  const c = state.counters;
  fact('Counters', `run ${c.process_run}, count ${c.process_count}, edit ${c.process_edit}, del ${c.process_del}, end ${c.process_end}, protocol ${c.protocol_mess}`);
  const parts: (HTMLElement | null)[] = [facts];
  if (state.devices !== null) {
    const who = holders(state);
    const map = h('table', { class: 'device-map', id: 'device-map' }, h('caption', {}, 'Devices: ', h('code', {}, state.devices)),
      h('thead', {}, h('tr', {}, h('th', { scope: 'col' }, 'device'), h('th', { scope: 'col' }, 'busy'), h('th', { scope: 'col' }, 'holder'))),
      h('tbody', {}, ...DEVICE_NAMES.map((n, i) => h('tr', { class: state.devices![i] === '1' ? 'busy' : null }, h('th', { scope: 'row' }, n),
        h('td', {}, state.devices![i] === '1' ? 'yes' : 'no'), h('td', {}, state.devices![i] === '1' ? who[i] : '')))));
    parts.push(map);
  }
  container.replaceChildren(...(['run', 'available', 'away'] as ListName[]).map((l) => table(l, state[l], columns, state, onMenu)), ...parts.filter((p): p is HTMLElement => p !== null));
}
