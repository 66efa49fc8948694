// SPDX-License-Identifier: GPL-3.0-or-later
// The page is plain static files in dist/, with relative paths so that any
// folder of any static host serves it, and a service worker that keeps every
// file of the build for use offline.
import { defineConfig, type Plugin } from 'vite';

function serviceWorker(): Plugin {
  return {
    name: 'procsim-service-worker',
    apply: 'build',
    generateBundle(_options, bundle) {
      const files = ['./', ...Object.keys(bundle).map((f) => `./${f}`)];
      const version = JSON.stringify(Object.keys(bundle).sort().join(' '));
      this.emitFile({
        type: 'asset',
        fileName: 'sw.js',
        source: `// The page offline: every file of this build, cached at the first visit.
const CACHE = 'procsim-' + ${version}.length + '-' + ${JSON.stringify(String(Date.now()))};
const FILES = ${JSON.stringify(files)};
self.addEventListener('install', (e) => e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting())));
self.addEventListener('activate', (e) => e.waitUntil(caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k)))).then(() => self.clients.claim())));
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  const url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request).catch(() => caches.match('./'))));
});
`,
      });
    },
  };
}

export default defineConfig({
  base: './',
  build: { target: 'es2022', assetsInlineLimit: 0, reportCompressedSize: false },
  plugins: [serviceWorker()],
  test: { include: ['tests/unit/**/*.test.ts'], environment: 'node' },
} as never);
