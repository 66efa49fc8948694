// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor panel: the name, priority, memory and (edition 4) In\Out
// boxes, three device boxes with their file names. A change of a box appends
// its script line; the boxes show the panel of the current step.

import type { State } from '../engine/types';
import { DEVICE_ENTRIES, deviceLine, fieldLine, fileLine, type PanelField } from '../script_lines';
import { h } from './dom';

export function renderPanel(form: HTMLFormElement, panel: State['panel'], edition: number, onLine: (line: string) => void): void {
  const fields: [PanelField, string, string | null][] = [
    ['name', 'Name', panel.name],
    ['priority', 'Priority', panel.priority],
    ['memory', 'Memory', panel.memory],
  ];
  if (edition === 4) fields.push(['io', 'In\\Out', panel.io]);
  const active = document.activeElement as HTMLElement | null;
  const activeId = active && form.contains(active) ? active.id : null;
  const boxes = fields.map(([field, label, value]) => {
    const input = h('input', { id: `panel-${field}`, name: field, value: value ?? '', type: 'text', spellcheck: 'false' });
    input.addEventListener('change', () => onLine(fieldLine(field, input.value)));
    return h('label', { class: 'field' }, label, input);
  });
  const devices = [0, 1, 2].map((i) => {
    const select = h('select', { id: `panel-device${i + 1}`, name: `device${i + 1}` },
      ...DEVICE_ENTRIES.map((e) => h('option', { value: e, selected: panel.devices[i] === e }, e.trim() === '' ? '(none)' : e)));
    select.addEventListener('change', () => onLine(deviceLine(i + 1, select.value)));
    const file = h('input', { id: `panel-file${i + 1}`, name: `file${i + 1}`, value: panel.files[i], type: 'text', maxlength: 8, spellcheck: 'false' });
    file.addEventListener('change', () => onLine(fileLine(i + 1, file.value)));
    return h('div', { class: 'device-box' }, h('label', {}, `Device ${i + 1}`, select),
      panel.file_shown[i] ? h('label', {}, `File ${i + 1}`, file) : null);
  });
  form.replaceChildren(...boxes, ...devices);
  if (activeId) document.getElementById(activeId)?.focus();
}
