// SPDX-License-Identifier: GPL-3.0-or-later
// The native procsim-script, run on a script as a user would run it: the
// reference that the page is held against. What `show` and `stats` print at
// every position comes from one run with the probe after every step.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const isStep = (line) => line !== '' && !line.startsWith('#');

export function runTool(tool, edition, script, args = []) {
  const dir = mkdtempSync(join(tmpdir(), 'procsim-web-ref-'));
  try {
    const file = join(dir, 'in.script');
    writeFileSync(file, script);
    const run = spawnSync(tool, ['--edition', String(edition), '--date', '1.2.2003', '--time', '4:05:06', ...args, file], { cwd: dir, encoding: 'utf8' });
    if (run.error) throw run.error;
    return run.stdout.split('\n').filter((l) => l !== '');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// What `probe` ("show" or "stats") prints at every position 0 to the step
// count of `lines` (a step that is the probe itself prints what the one
// before it printed; after a `close` nothing more is read).
export function referenceOutputs(tool, edition, lines, probe) {
  const prefix = probe === 'show' ? '{"run"' : '{"stats"';
  let script = probe + '\n';
  const anew = [true];
  for (const line of lines) {
    if (!isStep(line)) {
      script += line + '\n';
      continue;
    }
    if (line === 'show' || line === 'stats') {
      anew.push(line !== probe);
      // The probe itself is left out: its step shows what the one before showed.
      if (line !== probe) script += line + '\n' + probe + '\n';
      continue;
    }
    script += line + '\n' + probe + '\n';
    anew.push(true);
  }
  const printed = [];
  const out = runTool(tool, edition, script).filter((l) => l.startsWith(prefix));
  let next = 0;
  for (const fresh of anew) {
    if (fresh && next < out.length) printed.push(out[next++]);
    else printed.push(printed.length ? printed[printed.length - 1] : '');
  }
  return printed;
}

// The trace lines of every step, by the step's script line.
export function referenceTraceByLine(tool, edition, lines) {
  const byLine = new Map();
  for (const l of runTool(tool, edition, lines.join('\n') + '\n', ['--trace'])) {
    if (!l.startsWith('{"trace"')) continue;
    const t = JSON.parse(l);
    if (!byLine.has(t.line)) byLine.set(t.line, []);
    byLine.get(t.line).push(t);
  }
  return byLine;
}

// A random script that keeps the window busy (a seeded generator, so every
// run makes the same): descriptors with clashing devices, popup commands on
// every list, ticks, endproc, and lines the window refuses.
export function randomScript(seed, count, edition) {
  let s = seed >>> 0;
  const pick = (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return (s >>> 8) % n;
  };
  const devices = ['DISK0', 'DISK1', 'TAPE0', 'TAPE1', 'PLTTR', 'PRINT', 'blank'];
  const lists = ['away', 'available', 'run'];
  const clock = edition > 1;
  const lines = clock ? ['runos'] : [];
  let named = 0;
  while (lines.length < count) {
    const what = pick(20);
    if (what < 5) {
      lines.push(`name P${named++ % 30}`, `priority ${pick(12)}`, `memory ${100 * (1 + pick(5))}`);
      for (let box = 1; box <= 3; ++box) {
        const d = pick(3) === 0 ? pick(6) : 6;
        lines.push(`device ${box} ${devices[d]}`);
        if (d < 4) lines.push(`file ${box} f${box}`);
      }
      if (edition === 4) lines.push(`io ${pick(4)}`);
      lines.push('ok');
    } else if (what < 9) {
      lines.push(`select ${lists[pick(3)]} ${pick(3)}`, 'popup', ['delete', 'change', 'up', 'down', 'up'][pick(5)]);
      if (lines[lines.length - 1] === 'change' && pick(2) === 0) lines.push(`priority ${pick(12)}`, 'ok');
    } else if (what < 10) lines.push(`deselect ${lists[pick(3)]}`);
    else if (what < 12) lines.push('endproc');
    else if (what < 13) lines.push(pick(4) === 0 ? 'bogus line' : '# a comment');
    else if (what < 14) lines.push(clock && pick(3) === 0 ? 'runos' : 'show');
    else lines.push(clock ? 'tick' : 'endproc');
  }
  return lines.slice(0, count);
}
