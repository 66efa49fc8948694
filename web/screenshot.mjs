// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's picture of the page: the takeover lesson at the step
// where B takes DISK0 from A, 1366 pixels wide, the whole page. node screenshot.mjs OUT.png
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const { server, url } = await serve(join(here, 'dist'));
const browser = await chromium.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() });
const page = await browser.newPage({ viewport: { width: 1366, height: 768 }, colorScheme: 'light' });
await page.goto(url);
await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
await page.getByRole('button', { name: 'Takeover' }).click();
// The step of B's Ok: the takeover.
await page.evaluate(() => window.procsim.seek(window.procsim.steps().findIndex((s, i, all) => s.text === 'ok' && all.slice(0, i).some((p) => p.text === 'name B')) + 1));
await page.screenshot({ path: process.argv[2] ?? 'procsim-web.png', fullPage: true });
await browser.close();
server.close();
