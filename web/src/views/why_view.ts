// SPDX-License-Identifier: GPL-3.0-or-later
// Why: every change of the current step, in order, with its reason; a
// refused line's message and the error boxes the step showed.

import type { StepInfo, TraceLine } from '../engine/types';
import { h } from './dom';

export function renderWhy(container: HTMLElement, step: StepInfo | null, trace: TraceLine[]): void {
  if (!step) {
    container.replaceChildren(h('p', { class: 'muted' }, 'The start: nothing has happened yet.'));
    return;
  }
  const head = h('p', { class: 'why-step' }, `Line ${step.line}: `, h('code', {}, step.text));
  const items: HTMLElement[] = [];
  if (step.status !== 'done') items.push(h('p', { class: 'refused' }, step.message));
  for (const box of step.errors) items.push(h('p', { class: 'error-box' }, `Error box: ${box}`));
  if (trace.length > 0)
    items.push(h('ol', { class: 'reasons' }, ...trace.map((t) => h('li', {}, h('span', { class: `kind kind-${t.trace}` }, t.trace), ' ', t.reason))));
  else if (step.status === 'done') items.push(h('p', { class: 'muted' }, 'This step changed no list, no device and no clock.'));
  container.replaceChildren(head, ...items);
}
