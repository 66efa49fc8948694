// SPDX-License-Identifier: GPL-3.0-or-later
// What the controls of the page do, as the script lines that stand for it
// (the lines procsim-script reads), so that whatever is done by hand can be
// saved as a script.

import type { ListName } from './engine/types';

export type PanelField = 'name' | 'priority' | 'memory' | 'io';
export type PopupCommand = 'delete' | 'change' | 'up' | 'down';

// A box's text as a TEXT argument: a line break cannot be typed into a box.
function text(value: string): string {
  return value.replace(/[\r\n\0]/g, '');
}

export function fieldLine(field: PanelField, value: string): string {
  return `${field} ${text(value)}`;
}

// Device box `box` (1 to 3) set to `entry`: a device's name, or " " (blank).
export function deviceLine(box: number, entry: string): string {
  return `device ${box} ${entry.trim() === '' ? 'blank' : entry}`;
}

export function fileLine(box: number, value: string): string {
  return `file ${box} ${text(value)}`;
}

// A popup command on row `index` of `list`: the row is selected, the menu
// opens over it, and the command is chosen.
export function popupLines(list: ListName, index: number, command: PopupCommand): string[] {
  return [`select ${list} ${index}`, 'popup', command];
}

export const DEVICE_ENTRIES: readonly string[] = [' ', 'DISK0', 'DISK1', 'TAPE0', 'TAPE1', 'PLTTR', 'PRINT'];
