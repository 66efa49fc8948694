// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the page in headless Chromium (figures, not tests):
// - from navigation to an interactive page (the engine loaded, the lesson of
//   the address open) on a cold cache: a new browser context each time;
// - a step back at the end of a 10,000-line script, with the page drawn
//   again: the seek, the views, and the style and layout it forces;
// - the total download of a first visit, as sent (gzip) by web/serve.mjs;
// - the size of each WebAssembly module, as built and gzipped.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { randomScript } from '../tests/e2e/reference.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const { server, url } = await serve(join(here, '../dist'));
const browser = await chromium.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1);

for (const f of readdirSync(join(here, '../dist/assets')).filter((f) => f.endsWith('.wasm')).sort()) {
  const bytes = readFileSync(join(here, '../dist/assets', f));
  console.log(`${f.replace(/-[\w-]{8}\.wasm$/, '.wasm')}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
}

const loads = [];
let bytes = 0;
for (let i = 0; i < 7; ++i) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  const m = await page.evaluate(() => ({
    ready: performance.getEntriesByName('procsim-ready')[0].startTime,
    bytes: [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')].reduce((n, e) => n + e.transferSize, 0),
  }));
  loads.push(m.ready);
  bytes = m.bytes;
  await context.close();
}
console.log(`navigation to interactive, cold cache: median ${fmt(median(loads))} ms, max ${fmt(Math.max(...loads))} ms (7 loads)`);
console.log(`total download of a first visit: ${(bytes / 1024).toFixed(1)} KiB as transferred (gzip)`);

const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
await page.goto(url);
await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
const script = randomScript(4242, 10_000, 4).join('\n') + '\n';
const times = await page.evaluate((text) => {
  const p = window.procsim;
  const t0 = performance.now();
  const n = p.open(text, 4);
  const open = performance.now() - t0;
  const back = [];
  for (let i = 0; i < 60; ++i) {
    p.seek(n);
    void document.body.offsetHeight;
    const t = performance.now();
    p.seek(n - 1);
    void document.body.offsetHeight; // the style and layout of the new state
    back.push(performance.now() - t);
  }
  return { steps: n, open, back };
}, script);
// The same at the start of a frame, timed to the first task after that
// frame's rendering (style, layout and paint), without the wait for the frame.
const frame = await page.evaluate(async () => {
  const p = window.procsim;
  const n = p.steps().length;
  const out = [];
  for (let i = 0; i < 20; ++i) {
    p.seek(n);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    out.push(await new Promise((r) => requestAnimationFrame(() => {
      const t = performance.now();
      p.seek(n - 1);
      setTimeout(() => r(performance.now() - t));
    })));
  }
  return out;
});
console.log(`open a 10,000-line script (${times.steps} steps): ${fmt(times.open)} ms`);
console.log(`step back at its end, views and layout: median ${fmt(median(times.back))} ms, max ${fmt(Math.max(...times.back))} ms (60 times)`);
console.log(`step back at its end, to the end of the frame that paints it: median ${fmt(median(frame))} ms, max ${fmt(Math.max(...frame))} ms (20 times)`);
await browser.close();
server.close();
