// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium against the native procsim-script: at every
// step of every scenario script and of a random script per edition, the
// page's show(), trace() and stats() are procsim-script's, and the lists on
// the screen hold the same names in the same order. Then a lesson by link,
// acting by clicks and keys, the downloads, offline use, and an automated
// accessibility check at a phone's and a desktop's width in both colour
// schemes. Every wait is on a condition.
//
//   node tests/e2e/run.mjs [--tool PATH-TO-procsim-script]
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve } from '../../serve.mjs';
import { isStep, randomScript, referenceOutputs, referenceTraceByLine } from './reference.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../../..');
const args = process.argv.slice(2);
const tool = args.includes('--tool') ? args[args.indexOf('--tool') + 1] : join(repo, 'build/default/script/procsim-script');
const exerciseTool = args.includes('--exercise') ? args[args.indexOf('--exercise') + 1] : join(repo, 'build/default/exercise/procsim-exercise');
const WAIT = { timeout: 30_000 };

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    ++passed;
    console.log(`ok ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e?.stack ?? e}`.slice(0, 4000));
  }
}
function equal(actual, expected, what) {
  const a = JSON.stringify(actual);
  const b = JSON.stringify(expected);
  if (a !== b) throw new Error(`${what}:\n  page:   ${a.slice(0, 1500)}\n  native: ${b.slice(0, 1500)}`);
}

// The scenario scripts that need nothing set up beforehand (a file in the
// way, a folder that cannot be written): the page's protocol is in memory.
function cases() {
  const dir = join(repo, 'tests/script');
  const scratch = mkdtempSync(join(tmpdir(), 'procsim-web-'));
  const out = [];
  for (const f of readdirSync(dir).filter((f) => f.endsWith('.script')).sort()) {
    const lines = readFileSync(join(dir, f), 'utf8').split('\n').map((l) => l.replace(/\r$/, ''));
    if (lines[lines.length - 1] === '') lines.pop();
    const m = /--edition[ =]([1-4])/.exec(lines[0] ?? '');
    if (!lines[0]?.startsWith('#! ') || !m) continue;
    if (lines.some((l) => l.startsWith('#setup') || l.includes('notadir'))) continue;
    out.push({ name: f.replace(/\.script$/, ''), edition: Number(m[1]), lines: lines.map((l) => l.replaceAll('@DIR@', scratch)) });
  }
  for (let e = 1; e <= 4; ++e) out.push({ name: `random_edition${e}`, edition: e, lines: randomScript(11 * e, 300, e) });
  return out;
}

const { server, url } = await serve(join(here, '../../dist'));
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath: chromiumPath });

async function freshPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e}`));
  return { context, page };
}
async function ready(page, hash = '') {
  await page.goto(url + hash);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, WAIT);
}

// ---- The page holds procsim-script's state at every step ------------------
{
  const { context, page } = await freshPage();
  await ready(page);
  for (const c of cases()) {
    await check(`same as procsim-script: ${c.name}`, async () => {
      const shows = referenceOutputs(tool, c.edition, c.lines, 'show').map((l) => JSON.parse(l));
      const stats = referenceOutputs(tool, c.edition, c.lines, 'stats').map((l) => JSON.parse(l).stats);
      const traces = referenceTraceByLine(tool, c.edition, c.lines);
      const got = await page.evaluate(({ text, edition }) => {
        const p = window.procsim;
        const n = p.open(text, edition);
        const out = [];
        const names = (list) => [...document.querySelectorAll(`#list-${list} tbody tr`)].map((tr) => tr.dataset.name);
        for (let i = 0; i <= n; ++i) {
          p.seek(i);
          out.push({ show: p.show(), trace: p.trace(), stats: p.stats(), screen: { run: names('run'), available: names('available'), away: names('away') } });
        }
        return { steps: p.steps(), out };
      }, { text: c.lines.join('\n') + '\n', edition: c.edition });
      equal(got.steps.length, c.lines.filter(isStep).length, 'step count');
      equal(got.out.length, shows.length, 'positions');
      got.out.forEach((at, i) => {
        equal(at.show, shows[i], `show at position ${i}`);
        equal(at.stats, stats[i], `stats at position ${i}`);
        const expected = i === 0 ? [] : (traces.get(got.steps[i - 1].line) ?? []);
        equal(at.trace, expected, `trace of step ${i} (line ${i ? got.steps[i - 1].line : 0})`);
        for (const list of ['run', 'available', 'away'])
          equal(at.screen[list], shows[i][list].map((r) => r[1]), `the ${list} list on the screen at position ${i}`);
      });
    });
  }
  await context.close();
}

// ---- A lesson by link -----------------------------------------------------
await check('a lesson opens from its link', async () => {
  const script = '# a lesson\nname A\ndevice 1 DISK0\nfile 1 a.dat\nok\nname B\npriority 5\nok\nendproc\n';
  const hash = `#edition=3&script=${deflateSync(Buffer.from(script)).toString('base64url')}`;
  const { context, page } = await freshPage();
  await ready(page, hash);
  equal(await page.evaluate(() => window.procsim.steps().length), 8, 'steps of the lesson');
  equal(await page.evaluate(() => window.procsim.engine.edition), 3, 'edition of the lesson');
  equal(await page.inputValue('#edition'), '3', 'edition box');
  equal(await page.locator('#steps li[data-step]').count(), 9, 'steps on the screen with the start');
  // The page's own link names the same lesson.
  const link = await page.evaluate(() => window.procsim.link());
  const { page: second } = await freshPage();
  await ready(second, link.slice(link.indexOf('#')));
  equal(await second.evaluate(() => window.procsim.engine.text()), script, 'the script of the page\'s own link');
  await context.close();
});

await check('an example lesson opens from the empty page', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.locator('#welcome').waitFor({ state: 'visible', ...WAIT });
  await page.getByRole('button', { name: 'Takeover' }).click();
  await page.waitForFunction(() => window.procsim.steps().length > 0, null, WAIT);
  equal(await page.evaluate(() => window.procsim.engine.edition), 3, 'edition of the takeover lesson');
  await page.locator('#welcome').waitFor({ state: 'hidden', ...WAIT });
  await context.close();
});

await check('a script opens from a file and by dropping it, and names its first refused line', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.setInputFiles('#file-input', { name: 'lesson.script', mimeType: 'text/plain', buffer: Buffer.from('name A\nok\nbogus\n') });
  await page.waitForFunction(() => window.procsim.steps().length === 3, null, WAIT);
  const refused = await page.evaluate(() => window.procsim.steps()[2].message);
  await page.locator('#status', { hasText: refused }).waitFor(WAIT);
  if (!(await page.textContent('#status')).startsWith('lesson.script')) throw new Error('the status names no file');
  equal(await page.locator('#steps li.refused s').textContent(), 'bogus', 'the refused line struck through');
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['name D\nok\nendproc\n'], 'dropped.script', { type: 'text/plain' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => window.procsim.steps().map((s) => s.text).join() === 'name D,ok,endproc', null, WAIT);
  // Another edition runs the same script again.
  await page.selectOption('#edition', '2');
  equal(await page.evaluate(() => window.procsim.engine.edition), 2, 'edition after the choice');
  equal(await page.evaluate(() => window.procsim.steps().length), 3, 'the same steps');
  await context.close();
});

await check('statistics sort by a click and compare tells where two editions part', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.getByRole('button', { name: 'Takeover' }).click();
  await page.keyboard.press('End');
  await page.getByRole('tab', { name: 'Statistics' }).click();
  const rows = () => page.locator('#stats-table tbody th').allTextContents();
  const byId = await rows();
  await page.getByRole('button', { name: 'process' }).click();
  equal(await page.locator('#stats-table th[aria-sort]').getAttribute('aria-sort'), 'ascending', 'sorted column');
  await page.getByRole('button', { name: /^process/ }).click();
  equal(await page.locator('#stats-table th[aria-sort]').getAttribute('aria-sort'), 'descending', 'sorted the other way');
  equal(await rows(), [...byId].sort().reverse(), 'rows by name, descending');
  await page.getByRole('tab', { name: 'Compare' }).click();
  await page.selectOption('#compare-edition', '2');
  const d = await page.evaluate(() => window.procsim.engine.compare(2).difference);
  if (!d) throw new Error('editions 3 and 2 never part on the takeover lesson');
  await page.locator('#compare', { hasText: d.sentence }).waitFor(WAIT);
  await page.click('#compare-go');
  equal(await page.evaluate(() => window.procsim.current()), d.step, 'position after "Go to step"');
  await context.close();
});

// ---- Acting by clicks and keys --------------------------------------------
await check('acting by clicks and keys appends script lines', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  const names = (list) => page.evaluate((l) => window.procsim.show()[l].map((r) => r[1]), list);
  await page.fill('#panel-name', 'A');
  await page.press('#panel-name', 'Tab');
  await page.selectOption('#panel-device1', 'DISK0');
  await page.fill('#panel-file1', 'a.dat');
  await page.press('#panel-file1', 'Tab');
  await page.click('#ok');
  equal(await names('run'), ['A'], 'run list after Ok');
  await page.fill('#panel-name', 'B');
  await page.press('#panel-name', 'Tab');
  await page.fill('#panel-priority', '5');
  await page.press('#panel-priority', 'Tab');
  await page.click('#ok');
  equal(await names('run'), ['B'], 'B outranks A');
  equal(await page.locator('#list-run tbody tr').getAttribute('data-name'), 'B', 'run list on the screen');
  await page.click('#runos');
  await page.click('#tick');
  equal(await page.evaluate(() => window.procsim.stats().tick), 1, 'one tick');
  const text = await page.evaluate(() => window.procsim.engine.text());
  equal(text.split('\n').filter(Boolean).slice(-3), ['ok', 'runos', 'tick'], 'the lines the clicks appended');
  // The row menu: delete A from wherever it is.
  const where = await page.evaluate(() => ['away', 'available', 'run'].find((l) => window.procsim.show()[l].some((r) => r[1] === 'A')));
  await page.click(`#list-${where} tr[data-name="A"] .row-menu`);
  await page.getByRole('menuitem', { name: 'Delete' }).click();
  equal([...(await names('away')), ...(await names('available')), ...(await names('run'))].includes('A'), false, 'A deleted');
  equal((await page.evaluate(() => window.procsim.engine.text())).split('\n').filter(Boolean).slice(-3), [`select ${where} 0`, 'popup', 'delete'], 'row menu lines');
  // The keys, with the focus on the steps.
  const count = await page.evaluate(() => window.procsim.steps().length);
  await page.focus('#steps');
  await page.keyboard.press('Home');
  equal(await page.evaluate(() => window.procsim.current()), 0, 'Home');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  equal(await page.evaluate(() => window.procsim.current()), 2, 'Right and Down');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  equal(await page.evaluate(() => window.procsim.current()), count - 1, 'End and Left');
  equal(await page.locator('#steps li.current').getAttribute('data-step'), String(count - 1), 'current step marked');
  await page.keyboard.press('Space');
  await page.locator('#play', { hasText: 'Pause' }).waitFor(WAIT);
  await page.waitForFunction((n) => window.procsim.current() === n, count, WAIT);
  await page.locator('#play', { hasText: 'Play' }).waitFor(WAIT);
  // Acting at an earlier step asks whether the later steps go.
  await page.keyboard.press('Home');
  page.once('dialog', (d) => void d.accept());
  await page.click('#endproc');
  equal(await page.evaluate(() => window.procsim.steps().map((s) => s.text)), ['endproc'], 'later steps discarded');
  await context.close();
});

// At every step, the timeline draws nothing after the current step's column,
// no lane of a process that has not yet arrived (counted from the steps'
// trace), and at the current column the processor's holder is the process
// the run list shows.
async function timelineAtEveryStep(page) {
  return page.evaluate(() => {
    const p = window.procsim;
    const faults = [];
    let arrived = 0;
    for (let i = 0; i <= p.engine.stepCount; ++i) {
      p.seek(i);
      arrived += p.trace().filter((l) => l.trace === 'new').length;
      const svg = document.querySelector('#timeline svg');
      const cw = Number(svg.dataset.columnWidth);
      const column = p.engine.columnOfStep(i);
      const limit = 110 + cw * (column + 1) + 0.01;
      const lanes = (Number(svg.getAttribute('height')) - 24 - 20) / 18 - 7;
      if (lanes !== arrived) faults.push(`step ${i}: ${lanes} process lanes, ${arrived} arrived`);
      // What shows of a cell: its box, within the clip of the group it is in.
      for (const el of svg.querySelectorAll('g.cells > *')) {
        const b = el.getBBox();
        let right = b.x + b.width;
        let bottom = b.y + b.height;
        const clipped = el.closest('[clip-path]');
        if (clipped) {
          const r = svg.querySelector(clipped.getAttribute('clip-path').slice(4, -1) + ' rect');
          const c = { x: 0, y: 0, width: Number(r.getAttribute('width')), height: Number(r.getAttribute('height')) };
          if (b.x >= c.x + c.width || b.y >= c.y + c.height) continue;
          right = Math.min(right, c.x + c.width);
          bottom = Math.min(bottom, c.y + c.height);
        }
        if (right > limit) faults.push(`step ${i}: a cell reaches ${right} past column ${column} (${limit})`);
        if (bottom > 20 + (7 + arrived) * 18 + 0.01) faults.push(`step ${i}: a cell reaches ${bottom}, below the lanes of those arrived`);
      }
      const t = p.engine.timeline();
      const holder = t.processor.cells[column]?.[0] ?? 0;
      const running = p.show().run[0]?.[1] ?? null;
      const drawn = holder ? t.processes.find((q) => q.id === holder)?.name : null;
      if (drawn !== running) faults.push(`step ${i}: the processor lane shows ${drawn}, the run list ${running}`);
    }
    return faults;
  });
}

await check('the timeline of the takeover lesson shows nothing after the current step', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.getByRole('button', { name: 'Takeover' }).click();
  await page.waitForFunction(() => window.procsim.steps().length > 0, null, WAIT);
  equal(await timelineAtEveryStep(page), [], 'timeline faults');
  await context.close();
});

await check('the timeline of a random script shows nothing after the current step', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.evaluate((text) => window.procsim.open(text, 4), randomScript(7, 120, 4).join('\n') + '\n');
  equal(await timelineAtEveryStep(page), [], 'timeline faults');
  await context.close();
});

await check('the timeline goes to a quantum on a click and explains it', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.evaluate(() => window.procsim.open('name A\nok\nname B\nok\nrunos\ntick\ntick\ntick\n', 2));
  // At the last step, so that quantum 1 is drawn.
  await page.evaluate(() => window.procsim.seek(window.procsim.steps().length));
  const box = await page.locator('#timeline svg').boundingBox();
  // Quantum 1 of the processor lane (label 110 px, lane 18 px under a 20 px axis).
  const col = await page.evaluate(() => {
    const t = window.procsim.engine.timeline();
    return { columns: t.columns, last: t.lastStep[1] };
  });
  const width = await page.evaluate(() => document.querySelector('#timeline svg').getAttribute('width'));
  const cw = Math.min(40, Math.max(0.5, (Number(width) - 110) / col.columns));
  await page.mouse.move(box.x + 110 + cw * 1.5, box.y + 20 + 9);
  await page.locator('#tooltip').waitFor({ state: 'visible', ...WAIT });
  const tip = await page.textContent('#tooltip');
  if (!/^quantum 1: \S+ runs$/.test(tip)) throw new Error(`tooltip "${tip}"`);
  await page.mouse.click(box.x + 110 + cw * 1.5, box.y + 20 + 9);
  equal(await page.evaluate(() => window.procsim.current()), col.last, 'position after the click');
  await context.close();
});

// ---- Exercises -------------------------------------------------------------
// What a student types for an answer of the set's form, and the answer the
// grader reads from it.
function typed(kind, answer) {
  const names = (l) => (l.length ? l.join(', ') : '-');
  if (kind === 'lists') return [answer.run ?? '-', names(answer.available), names(answer.away)];
  if (kind === 'waits') return [Object.entries(answer).map(([p, d]) => `${p}: ${names(d)}`).join('; ') || '-'];
  if (kind === 'stat') return [answer.value === null ? '' : String(answer.value)];
  if (kind === 'divergence') return [String(answer.line)];
  if (kind === 'reason') return [String(answer.right)];
  return [answer];
}
const nativeGrade = (dir, set, answers) => {
  writeFileSync(join(dir, 'set.json'), set);
  writeFileSync(join(dir, 'answers.json'), JSON.stringify(answers));
  return execFileSync(exerciseTool, ['grade', join(dir, 'set.json'), join(dir, 'answers.json')], { encoding: 'utf8' })
    .trim().split('\n').map((l) => JSON.parse(l));
};

await check('an exercise set of procsim-exercise opens, and Check grades as procsim-exercise grade does', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'procsim-web-exercise-'));
  const setText = execFileSync(exerciseTool, ['make', '--topic', 'mixed', '--edition', '4', '--seed', '3', '--count', '2'], { encoding: 'utf8' });
  const set = JSON.parse(setText);
  const { context, page } = await freshPage();
  await ready(page);
  await page.setInputFiles('#exercise-input', { name: 'mixed.json', mimeType: 'application/json', buffer: Buffer.from(setText) });
  await page.locator('#view-exercise').waitFor({ state: 'visible', ...WAIT });
  // The second exercise: its script becomes the session.
  await page.selectOption('#exercise-choice', set.exercises[1].id);
  const ex = set.exercises[1];
  await page.waitForFunction((n) => document.querySelectorAll('#exercise-questions fieldset').length === n, ex.questions.length, WAIT);
  equal(await page.evaluate(() => window.procsim.engine.text()), ex.script, 'the exercise\'s script in the session');
  equal(await page.evaluate(() => window.procsim.engine.edition), 4, 'the set\'s edition');
  // Some answers right, one list out of order, a map wrong, one left empty.
  const answers = {};
  const fieldsets = page.locator('#exercise-questions fieldset');
  for (const [i, q] of ex.questions.entries()) {
    let answer = q.answer;
    if (q.kind === 'lists') answer = { ...q.answer, available: [...q.answer.available].reverse(), away: [...q.answer.away, 'Q'] };
    if (q.kind === 'map') answer = q.answer === '000000' ? '100000' : '000000';
    if (q.kind === 'stat') answer = null;
    if (answer === null) continue;
    const boxes = typed(q.kind, answer);
    if (q.kind === 'reason') await fieldsets.nth(i).locator('select').selectOption(boxes[0]);
    else for (const [b, value] of boxes.entries()) await fieldsets.nth(i).locator('input').nth(b).fill(value);
    answers[q.id] = q.kind === 'reason' ? answer.right : q.kind === 'divergence' ? answer.line : q.kind === 'stat' ? answer.value : answer;
  }
  await page.click('#exercise-check');
  const result = await page.evaluate(() => window.procsim.exercise.lastCheck);
  equal(result.answers, { [ex.id]: answers }, 'the answers the grader read from the boxes');
  const native = nativeGrade(dir, setText, { [ex.id]: answers });
  const others = set.exercises[0].questions.length;
  equal(result.grades, native.slice(others, -1), 'the grades of procsim-exercise grade');
  equal(result.totals.total, native.at(-1).total, 'the total');
  if (!result.grades.some((g) => !g.right && g.explanation.length > 0)) throw new Error('no mistake explained');
  const outcome = await page.textContent('#exercise-outcome');
  if (!outcome.includes('(not answered)') || !outcome.includes(result.grades.find((g) => !g.right && g.answered).explanation[0]))
    throw new Error(`the outcome shows no grade: ${outcome}`);
  // Check goes to the asked line.
  const line = Math.max(...ex.questions.filter((q) => q.kind !== 'divergence').map((q) => q.after_line));
  equal(await page.evaluate(() => window.procsim.current()), await page.evaluate((l) => window.procsim.engine.stepOfLine(l), line), 'position after Check');
  // Check after the session moved to another edition: the exercise's own again.
  await page.selectOption('#edition', '2');
  await page.click('#exercise-check');
  equal(await page.evaluate(() => window.procsim.engine.edition), 4, 'the set\'s edition after Check');
  equal(await page.evaluate(() => window.procsim.current()), await page.evaluate((l) => window.procsim.engine.stepOfLine(l), line), 'position after Check');
  // A file that is no set is refused and said so.
  await page.setInputFiles('#exercise-input', { name: 'bad.json', mimeType: 'application/json', buffer: Buffer.from('{"procsim_exercise": 1}') });
  await page.locator('#status', { hasText: 'The exercise set was not opened. bad.json:' }).waitFor(WAIT);
  equal(await page.locator('#exercise-questions fieldset').count(), ex.questions.length, 'the set in view stays');
  await context.close();
});

await check('Ask about this lesson makes questions about the session\'s script, graded as procsim-exercise grade does', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'procsim-web-exercise-'));
  const { context, page } = await freshPage();
  await ready(page);
  await page.getByRole('button', { name: 'Takeover' }).click();
  const script = await page.evaluate(() => window.procsim.engine.text());
  await page.getByRole('tab', { name: 'Exercise' }).click();
  await page.click('#exercise-ask');
  await page.waitForFunction(() => document.querySelectorAll('#exercise-questions fieldset').length > 0, null, WAIT);
  equal(await page.evaluate(() => window.procsim.engine.text()), script, 'the session keeps its script');
  const [download] = await Promise.all([page.waitForEvent('download', WAIT), page.click('#exercise-save')]);
  const setText = readFileSync(await download.path(), 'utf8');
  const set = JSON.parse(setText);
  equal(set.exercises[0].script, script, 'the saved set\'s script');
  // The first question answered with its key, the others not.
  const q = set.exercises[0].questions[0];
  const first = page.locator('#exercise-questions fieldset').first();
  const boxes = typed(q.kind, q.answer);
  if (q.kind === 'reason') await first.locator('select').selectOption(boxes[0]);
  else for (const [b, value] of boxes.entries()) await first.locator('input').nth(b).fill(value);
  await page.click('#exercise-check');
  const result = await page.evaluate(() => window.procsim.exercise.lastCheck);
  equal(result.grades[0].right, true, 'the key is right');
  equal(result.totals.answered, 1, 'answered');
  const native = nativeGrade(dir, setText, result.answers);
  equal(result.grades, native.slice(0, -1), 'the grades of procsim-exercise grade');
  equal(result.totals, native.at(-1), 'the totals of procsim-exercise grade');
  await context.close();
});

// ---- Downloads ------------------------------------------------------------
await check('downloads of the script, the timeline, the statistics and the protocol', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  await page.evaluate(() => window.procsim.open('protocol p.log\nname A\nok\nrunos\ntick\nendproc\n', 4));
  await page.keyboard.press('End');
  const expected = await page.evaluate(() => ({ script: window.procsim.engine.text(), csv: window.procsim.engine.statsCsv(), protocol: window.procsim.engine.protocol() }));
  if (!expected.protocol.includes('[')) throw new Error('no protocol text');
  const save = async (what) => {
    await page.click('#downloads summary');
    const [download] = await Promise.all([page.waitForEvent('download', WAIT), page.click(`[data-save="${what}"]`)]);
    return { name: download.suggestedFilename(), data: readFileSync(await download.path()) };
  };
  const script = await save('script');
  equal(script.data.toString('utf8'), expected.script, 'the saved script');
  const csv = await save('csv');
  equal(csv.data.toString('utf8'), expected.csv, 'the saved statistics');
  if (!csv.name.endsWith('.csv')) throw new Error(csv.name);
  equal((await save('protocol')).data.toString('utf8'), expected.protocol, 'the saved protocol');
  const svg = (await save('svg')).data.toString('utf8');
  if (!svg.startsWith('<svg') || !svg.includes('>A<')) throw new Error('no timeline in the SVG');
  const png = (await save('png')).data;
  equal([...png.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'PNG signature');
  await context.close();
});

// ---- Offline after the first visit ----------------------------------------
await check('the page works offline after the first visit', async () => {
  const { context, page } = await freshPage();
  await ready(page);
  // Active once every file is cached; it then claims the page, with no reload.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, WAIT);
  await context.setOffline(true);
  await page.goto('about:blank');
  await ready(page, '#edition=2&script=' + deflateSync(Buffer.from('name A\nok\n')).toString('base64url'));
  equal(await page.evaluate(() => (window.procsim.seek(2), window.procsim.show().run.map((r) => r[1]))), ['A'], 'offline run list');
  await context.close();
});

// ---- Accessibility and sizes ----------------------------------------------
const axe = readFileSync(join(here, '../../node_modules/axe-core/axe.min.js'), 'utf8');
for (const scheme of ['light', 'dark'])
  for (const width of [360, 1920])
    await check(`no accessibility violations at ${width} px, ${scheme}`, async () => {
      const { context, page } = await freshPage({ viewport: { width, height: 800 }, colorScheme: scheme });
      await ready(page);
      await page.addScriptTag({ content: axe });
      const violations = async (where) => {
        const r = await page.evaluate(async () => (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(' | ')}`));
        if (r.length) throw new Error(`${where}: ${r.join('\n')}`);
      };
      await violations('the empty page');
      await page.getByRole('button', { name: 'Input and output' }).click();
      await page.keyboard.press('End');
      await violations('a lesson at its end');
      for (const tab of ['Statistics', 'Protocol', 'Compare', 'Exercise']) {
        await page.getByRole('tab', { name: tab }).click();
        await violations(`the ${tab} tab`);
      }
      await page.click('#exercise-ask');
      await page.waitForFunction(() => document.querySelector('#exercise-questions fieldset') || document.querySelector('#exercise-outcome').textContent, null, WAIT);
      await violations('questions about the lesson');
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      if (overflow > 0) throw new Error(`the page is ${overflow} px wider than the window`);
      await context.close();
    });

await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
