// SPDX-License-Identifier: GPL-3.0-or-later
// The steps: every line of the script, the current step marked, refused
// lines struck through with their message; a click goes to a step.

import type { StepInfo } from '../engine/types';
import { h } from './dom';

export class StepsView {
  private items: HTMLLIElement[] = [];
  private marked = -1;

  constructor(private readonly list: HTMLOListElement, onPick: (position: number) => void) {
    list.addEventListener('click', (e) => {
      const li = (e.target as HTMLElement).closest('li');
      if (li?.dataset.step) onPick(Number(li.dataset.step));
    });
  }

  // The script's lines; those that are steps carry their number.
  build(lines: string[], steps: StepInfo[]): void {
    const byLine = new Map(steps.map((s, i) => [s.line, i + 1]));
    const start = h('li', { id: 'step-0', role: 'option', 'data-step': 0, class: 'start', 'aria-selected': 'false' }, 'start');
    this.items = [start];
    const rows: HTMLLIElement[] = [start];
    lines.forEach((text, i) => {
      const n = byLine.get(i + 1);
      if (n === undefined) {
        rows.push(h('li', { class: 'comment', 'aria-hidden': 'true' }, text === '' ? ' ' : text));
        return;
      }
      const s = steps[n - 1];
      const li = h('li', { id: `step-${n}`, role: 'option', 'data-step': n, 'aria-selected': 'false', title: s.message || null, class: s.status === 'done' ? null : s.status },
        h('span', { class: 'line-no', 'aria-hidden': 'true' }, i + 1), s.status === 'done' ? s.text : h('s', {}, s.text),
        s.status === 'done' ? null : h('span', { class: 'sr-only' }, ` (${s.message})`));
      this.items.push(li);
      rows.push(li);
    });
    this.list.replaceChildren(...rows);
    this.marked = -1;
  }

  mark(position: number): void {
    if (this.marked >= 0 && this.items[this.marked]) {
      this.items[this.marked].classList.remove('current');
      this.items[this.marked].setAttribute('aria-selected', 'false');
    }
    const li = this.items[position];
    this.marked = position;
    if (!li) return;
    li.classList.add('current');
    li.setAttribute('aria-selected', 'true');
    this.list.setAttribute('aria-activedescendant', li.id);
    // Scrolled into view within the list only, without moving the page.
    const top = li.offsetTop; // the list is the rows' offset parent
    if (top < this.list.scrollTop || top + li.offsetHeight > this.list.scrollTop + this.list.clientHeight)
      this.list.scrollTop = top - this.list.clientHeight / 2;
  }
}
