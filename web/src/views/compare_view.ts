// SPDX-License-Identifier: GPL-3.0-or-later
// Compare: the same script under another edition, the lists side by side at
// the current step, and the first step where the two part.

import type { Comparison, ListName, State } from '../engine/types';
import { h } from './dom';

const names = (s: State, l: ListName) => s[l].map((r) => r[1]).join(', ') || '(empty)';

export function renderCompare(container: HTMLElement, edition: number, here: State, other: Comparison, onGo: (step: number) => void): void {
  const d = other.difference;
  const verdict = d
    ? h('p', {}, `They part at step ${d.step}: ${d.sentence}. `, h('button', { type: 'button', id: 'compare-go', onclick: () => onGo(d.step) }, `Go to step ${d.step}`))
    : h('p', {}, `Editions ${edition} and ${other.edition} never part on this script.`);
  const row = (l: ListName) => h('tr', {}, h('th', { scope: 'row' }, l), h('td', {}, names(here, l)), h('td', {}, names(other.state, l)));
  container.replaceChildren(verdict,
    h('div', { class: 'list-wrap', tabindex: 0, role: 'region', 'aria-label': 'The lists side by side' }, h('table', { class: 'compare' }, h('caption', {}, 'The lists at the current step'),
      h('thead', {}, h('tr', {}, h('th', { scope: 'col' }, 'list'), h('th', { scope: 'col' }, `edition ${edition}`), h('th', { scope: 'col' }, `edition ${other.edition}`))),
      h('tbody', {}, row('run'), row('available'), row('away')))));
}
