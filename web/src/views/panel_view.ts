// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor panel: the name, priority, memory and (edition 4) In\Out
// boxes, three device boxes with their file names. A change of a box appends
// its script line; the boxes show the panel of the current step. The boxes
// stay in the page from step to step (only their values change) while the
// edition and the shown file boxes stay.

import type { State } from '../engine/types';
import { DEVICE_ENTRIES, deviceLine, fieldLine, fileLine, type PanelField } from '../script_lines';
import { h } from './dom';

export class PanelView {
  private shape = '';
  private fields: { field: PanelField; input: HTMLInputElement }[] = [];
  private devices: { select: HTMLSelectElement; file: HTMLInputElement }[] = [];

  constructor(private readonly form: HTMLFormElement, private readonly onLine: (line: string) => void) {}

  render(panel: State['panel'], edition: number): void {
    const shape = `${edition} ${panel.file_shown.join()}`;
    if (shape !== this.shape) this.build(panel, edition, shape);
    const values: Record<PanelField, string | null> = { name: panel.name, priority: panel.priority, memory: panel.memory, io: panel.io };
    for (const { field, input } of this.fields) setValue(input, values[field] ?? '');
    this.devices.forEach(({ select, file }, i) => {
      const index = Math.max(0, DEVICE_ENTRIES.indexOf(panel.devices[i]));
      if (select.selectedIndex !== index) select.selectedIndex = index;
      setValue(file, panel.files[i]);
    });
  }

  private build(panel: State['panel'], edition: number, shape: string): void {
    this.shape = shape;
    const fields: [PanelField, string][] = [
      ['name', 'Name'],
      ['priority', 'Priority'],
      ['memory', 'Memory'],
    ];
    if (edition === 4) fields.push(['io', 'In\\Out']);
    const active = document.activeElement as HTMLElement | null;
    const activeId = active && this.form.contains(active) ? active.id : null;
    this.fields = fields.map(([field]) => {
      const input = h('input', { id: `panel-${field}`, name: field, type: 'text', spellcheck: 'false' });
      input.addEventListener('change', () => this.onLine(fieldLine(field, input.value)));
      return { field, input };
    });
    const boxes = this.fields.map(({ input }, i) => h('label', { class: 'field' }, fields[i][1], input));
    this.devices = [];
    const devices = [0, 1, 2].map((i) => {
      const select = h('select', { id: `panel-device${i + 1}`, name: `device${i + 1}` },
        ...DEVICE_ENTRIES.map((e) => h('option', { value: e }, e.trim() === '' ? '(none)' : e)));
      select.addEventListener('change', () => this.onLine(deviceLine(i + 1, select.value)));
      const file = h('input', { id: `panel-file${i + 1}`, name: `file${i + 1}`, type: 'text', maxlength: 8, spellcheck: 'false' });
      file.addEventListener('change', () => this.onLine(fileLine(i + 1, file.value)));
      this.devices.push({ select, file });
      return h('div', { class: 'device-box' }, h('label', {}, `Device ${i + 1}`, select),
        panel.file_shown[i] ? h('label', {}, `File ${i + 1}`, file) : null);
    });
    this.form.replaceChildren(...boxes, ...devices);
    if (activeId) document.getElementById(activeId)?.focus();
  }
}

function setValue(input: HTMLInputElement, value: string): void {
  if (input.value !== value) input.value = value;
}
