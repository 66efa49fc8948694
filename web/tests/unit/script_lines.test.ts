// SPDX-License-Identifier: GPL-3.0-or-later
import { describe, expect, it } from 'vitest';
import { deviceLine, fieldLine, fileLine, popupLines } from '../../src/script_lines';

describe('script lines of the controls', () => {
  it.each([
    [fieldLine('name', 'A b'), 'name A b'],
    [fieldLine('priority', ''), 'priority '],
    [fieldLine('name', 'two\nlines\r\0'), 'name twolines'],
    [fieldLine('io', '3'), 'io 3'],
    [deviceLine(1, 'DISK0'), 'device 1 DISK0'],
    [deviceLine(3, ' '), 'device 3 blank'],
    [fileLine(2, 'a.dat'), 'file 2 a.dat'],
  ])('%s', (line, expected) => {
    expect(line).toBe(expected);
  });

  it('a popup command selects the row, opens the menu and chooses', () => {
    expect(popupLines('available', 2, 'up')).toEqual(['select available 2', 'popup', 'up']);
  });
});
