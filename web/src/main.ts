// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the engine, opens the lesson of the address (if any), and offers the
// page's session to scripts as window.procsim.

import createEngine from './engine/procsim-engine.mjs';
import wasmUrl from './engine/procsim-engine.wasm?url';
import { App } from './app';
import { Engine, type EngineModule } from './engine/engine';
import { lessonFromHash } from './link';
import type { ExerciseView } from './views/exercise_view';
import type { State, Stats, StepInfo, TraceLine } from './engine/types';
import './style.css';

export interface ProcsimApi {
  open(text: string, edition: number): number;
  steps(): StepInfo[];
  seek(position: number): number;
  show(): State;
  trace(): TraceLine[];
  stats(): Stats;
  current(): number;
  link(): Promise<string>;
  engine: Engine;
  exercise: ExerciseView;
}

declare global {
  interface Window {
    procsim?: ProcsimApi;
  }
}

async function start(): Promise<void> {
  const module = (await createEngine({ locateFile: () => wasmUrl })) as EngineModule;
  const engine = new Engine(module);
  const app = new App(engine);
  const lesson = await lessonFromHash(location.hash);
  app.open(lesson?.script ?? '', lesson?.edition ?? 4);
  window.addEventListener('hashchange', async () => {
    const l = await lessonFromHash(location.hash);
    if (l && (l.script !== engine.text() || l.edition !== engine.edition)) app.open(l.script, l.edition);
  });
  window.procsim = {
    open(text, edition) {
      app.open(text, edition);
      return engine.stepCount;
    },
    steps: () => engine.steps(),
    seek(position) {
      app.seek(position);
      return engine.current;
    },
    show: () => engine.show(),
    trace: () => engine.trace(),
    stats: () => engine.stats(),
    current: () => engine.current,
    link: () => app.link(),
    engine,
    exercise: app.exercise,
  };
  document.documentElement.dataset.ready = 'true';
  performance.mark('procsim-ready');
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && import.meta.env.PROD)
    navigator.serviceWorker.register('./sw.js').catch(() => undefined);
}

void start();
