// SPDX-License-Identifier: GPL-3.0-or-later
// The steps: every line of the script, the current step marked, refused
// lines struck through with their message; a click goes to a step. Only the
// rows in view (and some around them) are in the page, so that a script of
// any length costs the same to draw; rows are of one height.

import type { StepInfo } from '../engine/types';
import { h } from './dom';

// The height of a row in pixels, as the style sets it.
const ROW_HEIGHT = 18;
// Rows drawn beyond each edge of the view.
const MARGIN = 30;

interface Row {
  text: string;
  lineNo: number; // 0 for the start
  step: number | null; // null for a comment or an empty line
  info: StepInfo | null;
}

export class StepsView {
  private rows: Row[] = [];
  private rowOf: number[] = []; // each position's row
  private current = 0;
  private first = -1;
  private last = -1;
  private pending = false;

  constructor(private readonly list: HTMLOListElement, onPick: (position: number) => void) {
    list.addEventListener('click', (e) => {
      const li = (e.target as HTMLElement).closest('li');
      if (li?.dataset.step) onPick(Number(li.dataset.step));
    });
    list.addEventListener('scroll', () => {
      if (this.pending) return;
      this.pending = true;
      requestAnimationFrame(() => {
        this.pending = false;
        this.draw(false);
      });
    });
  }

  // The script's lines; those that are steps carry their number.
  build(lines: string[], steps: StepInfo[]): void {
    const byLine = new Map(steps.map((s, i) => [s.line, i + 1]));
    this.rows = [{ text: 'start', lineNo: 0, step: 0, info: null }];
    this.rowOf = [0];
    lines.forEach((text, i) => {
      const n = byLine.get(i + 1);
      if (n !== undefined) this.rowOf.push(this.rows.length);
      this.rows.push({ text, lineNo: i + 1, step: n ?? null, info: n !== undefined ? steps[n - 1] : null });
    });
    this.first = this.last = -1;
    this.draw(true);
  }

  // Marks the current step; where the rows in the page still cover the
  // view, only the two rows that change.
  mark(position: number): void {
    const before = this.current;
    this.current = position;
    const top = (this.rowOf[position] ?? 0) * ROW_HEIGHT;
    const view = this.list.clientHeight || ROW_HEIGHT * 10;
    if (top < this.list.scrollTop || top + ROW_HEIGHT > this.list.scrollTop + view) this.list.scrollTop = top - view / 2;
    if (this.draw(false) || before === position) return;
    this.markRow(before, false);
    this.markRow(position, true);
  }

  private markRow(position: number, on: boolean): void {
    const li = this.list.querySelector<HTMLLIElement>(`#step-${position}`);
    if (!li) return;
    li.classList.toggle('current', on);
    li.setAttribute('aria-selected', String(on));
    if (on) this.list.setAttribute('aria-activedescendant', li.id);
    else if (this.list.getAttribute('aria-activedescendant') === li.id) this.list.removeAttribute('aria-activedescendant');
  }

  // Draws the rows around the view; false when those in the page already cover it.
  private draw(always: boolean): boolean {
    const view = this.list.clientHeight || ROW_HEIGHT * 20;
    const first = Math.max(0, Math.floor(this.list.scrollTop / ROW_HEIGHT) - MARGIN);
    const last = Math.min(this.rows.length, Math.ceil((this.list.scrollTop + view) / ROW_HEIGHT) + MARGIN);
    if (!always && first >= this.first && last <= this.last) return false;
    this.first = first;
    this.last = last;
    const spacer = (rows: number) => h('li', { role: 'presentation', 'aria-hidden': 'true', class: 'spacer', style: `height:${rows * ROW_HEIGHT}px` });
    const items: HTMLLIElement[] = [spacer(first)];
    for (let r = first; r < last; ++r) items.push(this.item(this.rows[r]));
    items.push(spacer(this.rows.length - last));
    this.list.replaceChildren(...items);
    const current = this.list.querySelector<HTMLLIElement>(`#step-${this.current}`);
    if (current) this.list.setAttribute('aria-activedescendant', current.id);
    else this.list.removeAttribute('aria-activedescendant');    return true;
  }

  private item(row: Row): HTMLLIElement {
    if (row.step === null) return h('li', { class: 'comment', 'aria-hidden': 'true' }, h('span', { class: 'line-no' }, row.lineNo), row.text === '' ? ' ' : row.text);
    const n = row.step;
    const on = n === this.current;
    const common = { id: `step-${n}`, role: 'option', 'data-step': n, 'aria-selected': String(on), 'aria-posinset': n + 1, 'aria-setsize': this.rowOf.length };
    if (n === 0) return h('li', { ...common, class: on ? 'start current' : 'start' }, 'start');
    const s = row.info!;
    const done = s.status === 'done';
    return h('li', { ...common, title: s.message || null, class: [done ? '' : s.status, on ? 'current' : ''].join(' ').trim() || null },
      h('span', { class: 'line-no', 'aria-hidden': 'true' }, row.lineNo), done ? s.text : h('s', {}, s.text),
      done ? null : h('span', { class: 'sr-only' }, ` (${s.message})`));
  }
}
