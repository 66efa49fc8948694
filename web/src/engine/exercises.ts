// SPDX-License-Identifier: GPL-3.0-or-later
// The exercises in WebAssembly (the library of procsim-exercise), loaded
// the first time a set is opened or asked for, with the JSON it gives parsed.

import createExercises from './procsim-exercises.mjs';
import wasmUrl from './procsim-exercises.wasm?url';

export interface QuestionInfo {
  id: string;
  kind: 'lists' | 'map' | 'waits' | 'stat' | 'reason' | 'divergence';
  after_line: number;
  edition: number;
  text: string;
  choices?: string[];
}

export interface ExerciseInfo {
  id: string;
  script: string;
  lines: number;
  questions: QuestionInfo[];
}

export interface ExerciseSetInfo {
  editions: number[];
  topic: string;
  exercises: ExerciseInfo[];
}

export interface GradeLine {
  exercise: string;
  question: string;
  score: number;
  max: number;
  right: boolean;
  answered: boolean;
  explanation: string[];
  [member: string]: unknown;
}

export interface CheckResult {
  answers: Record<string, Record<string, unknown>>;
  grades: GradeLine[];
  totals: { total: number; max: number; answered: number };
  line: number;
}

// The embind class of exercise_binding.cpp.
interface ExercisesBinding {
  open(text: string): string;
  askAbout(script: string, edition: number): boolean;
  set(): string;
  setText(): string;
  check(index: number, boxes: string): string;
}

export class Exercises {
  constructor(private readonly binding: ExercisesBinding) {}

  // Null when the set opened, else what is wrong with its text.
  open(text: string): string | null {
    const problem = this.binding.open(text);
    return problem === '' ? null : problem;
  }
  askAbout(script: string, edition: number): boolean {
    return this.binding.askAbout(script, edition);
  }
  set(): ExerciseSetInfo | null {
    return JSON.parse(this.binding.set()) as ExerciseSetInfo | null;
  }
  setText(): string {
    return this.binding.setText();
  }
  // `boxes`: per question, the texts of its boxes as the student left them.
  check(index: number, boxes: string[][]): CheckResult {
    return JSON.parse(this.binding.check(index, JSON.stringify(boxes))) as CheckResult;
  }
}

export async function loadExercises(): Promise<Exercises> {
  const module = (await createExercises({ locateFile: () => wasmUrl })) as { Exercises: new () => ExercisesBinding };
  return new Exercises(new module.Exercises());
}
