// SPDX-License-Identifier: GPL-3.0-or-later
// The engine in WebAssembly, loaded in node as the page loads it.
import { beforeAll, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import createEngine from '../../src/engine/procsim-engine.mjs';
import { Engine, type EngineModule } from '../../src/engine/engine';
import { EXAMPLES } from '../../src/lessons';

let engine: Engine;
beforeAll(async () => {
  const wasmBinary = readFileSync(new URL('../../src/engine/procsim-engine.wasm', import.meta.url));
  engine = new Engine((await createEngine({ wasmBinary })) as EngineModule);
});

describe('the engine', () => {
  it.each(EXAMPLES.map((e) => [e.title, e]))('runs the example "%s" without a refused line', (_, example) => {
    engine.open(example.script, example.edition);
    expect(engine.stepCount).toBeGreaterThan(5);
    expect(engine.steps().filter((s) => s.status !== 'done')).toEqual([]);
    engine.seek(engine.stepCount);
    expect(engine.stats().processes.length).toBeGreaterThan(1);
  });

  it('heads the lists with each edition\'s columns', () => {
    expect(engine.columns(1)).toHaveLength(10);
    expect(engine.columns(4)).toHaveLength(11);
    expect(engine.columns(4)[1]).toBe('name');
  });

  it('refuses a line the window cannot take and keeps the steps', () => {
    engine.open('name A\nok\n', 2);
    engine.seek(2);
    expect(engine.act('io 3')).toMatch(/^line 3: /);
    expect(engine.stepCount).toBe(2);
    expect(engine.act('runos')).toBeNull();
    expect(engine.stepCount).toBe(3);
    expect(engine.current).toBe(3);
  });

  it('clamps a seek to the steps', () => {
    engine.open('name A\nok\n', 1);
    engine.seek(99);
    expect(engine.current).toBe(2);
    engine.seek(-4);
    expect(engine.current).toBe(0);
  });

  it('finds where the takeover lesson parts from edition 2', () => {
    const takeover = EXAMPLES.find((e) => e.edition === 3)!;
    engine.open(takeover.script, 3);
    engine.seek(engine.stepCount);
    const other = engine.compare(2);
    expect(other.edition).toBe(2);
    expect(other.difference).not.toBeNull();
    expect(other.difference!.step).toBeGreaterThan(0);
    expect(engine.current).toBe(engine.stepCount);
  });

  it('keeps the protocol in memory', () => {
    engine.setDateTime('1.2.2003', '4:05:06');
    engine.open('protocol /nowhere/p.log\nname A\nok\n', 4);
    expect(engine.protocol()).toBe('');
    engine.seek(3);
    expect(engine.protocol()).toContain('protocol_date=1.2.2003');
  });
});
