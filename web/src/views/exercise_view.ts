// SPDX-License-Identifier: GPL-3.0-or-later
// Exercise: an exercise set opened in the page, as in the workbench. The
// student chooses an exercise (its script becomes the session), types a
// prediction for each question, and Check grades it with the exercises'
// own grader, shows the score and the reasons of every mistake, and goes to
// the asked line, where the lists show what happened. "Ask about this
// lesson" makes the questions about the session's own script.

import type { CheckResult, ExerciseSetInfo, Exercises, QuestionInfo } from '../engine/exercises';
import { h } from './dom';

export interface ExerciseHost {
  // The session becomes this script under this edition, at its start.
  lesson(script: string, edition: number): void;
  // The session goes to the state after script line `line`.
  seekLine(line: number): void;
  // The session's script and edition.
  session(): { script: string; edition: number };
  say(message: string): void;
  saveSet(text: string): void;
}

// The boxes of each kind: [accessible name, placeholder].
const BOXES: Record<Exclude<QuestionInfo['kind'], 'reason'>, [string, string][]> = {
  lists: [
    ['Run', 'Run: a name, or -'],
    ['Available', 'Available: names in list order, by commas'],
    ['Away', 'Away: names, by commas'],
  ],
  waits: [['Waits', 'A: DISK0, PRINT; B: -']],
  map: [['Device map', 'six characters, as 100001']],
  stat: [['Number', 'a number']],
  divergence: [['Line', 'a line number']],
};

const scoreText = (score: number) => String(Number(score.toPrecision(4)));

export class ExerciseView {
  private exercises: Exercises | null = null;
  private set: ExerciseSetInfo | null = null;
  private current = -1;
  private fromSession = false;
  private boxes: (HTMLInputElement | HTMLSelectElement)[][] = [];
  // The outcome of the last Check, as the grader gave it.
  lastCheck: CheckResult | null = null;

  constructor(
    root: HTMLElement,
    private readonly load: () => Promise<Exercises>,
    private readonly host: ExerciseHost,
  ) {
    this.heading = h('p', { id: 'exercise-heading' }, 'Open an exercise set made by procsim-exercise (a .json file), or ask about the lesson in the session.');
    this.choice = h('select', { id: 'exercise-choice', disabled: true });
    this.choice.addEventListener('change', () => this.choose(this.choice.selectedIndex));
    const ask = h('button', { type: 'button', id: 'exercise-ask' }, 'Ask about this lesson');
    ask.addEventListener('click', () => void this.askAbout());
    this.save = h('button', { type: 'button', id: 'exercise-save', disabled: true }, 'Save the set');
    this.save.addEventListener('click', () => this.exercises && this.host.saveSet(this.exercises.setText()));
    this.questions = h('form', { id: 'exercise-questions', autocomplete: 'off', 'aria-label': 'The questions and the answer boxes' });
    this.questions.addEventListener('submit', (e) => (e.preventDefault(), this.check()));
    this.checkButton = h('button', { type: 'button', id: 'exercise-check', disabled: true }, 'Check');
    this.checkButton.addEventListener('click', () => this.check());
    this.outcome = h('pre', { id: 'exercise-outcome', tabindex: 0, role: 'region', 'aria-label': 'Scores and the reasons of the mistakes', 'aria-live': 'polite' });
    root.replaceChildren(
      this.heading,
      h('div', { class: 'exercise-bar' }, h('label', {}, 'Exercise ', this.choice), ask, this.save),
      this.questions,
      h('div', { class: 'exercise-bar' }, this.checkButton),
      this.outcome,
    );
  }
  private readonly heading: HTMLParagraphElement;
  private readonly choice: HTMLSelectElement;
  private readonly save: HTMLButtonElement;
  private readonly questions: HTMLFormElement;
  private readonly checkButton: HTMLButtonElement;
  private readonly outcome: HTMLPreElement;

  // Opens a set from its master file's text; false, with what is wrong said,
  // when it does not open (and the set in view stays).
  async openSet(name: string, text: string): Promise<boolean> {
    const exercises = (this.exercises ??= await this.load());
    const problem = exercises.open(text);
    if (problem !== null) {
      this.host.say(`The exercise set was not opened. ${name}: ${problem}`);
      return false;
    }
    const set = exercises.set()!;
    const n = set.exercises.length;
    this.showSet(set, `${name}: ${n} exercise${n === 1 ? '' : 's'}`, false);
    if (n > 0) this.choose(0);
    return true;
  }

  async askAbout(): Promise<boolean> {
    const exercises = (this.exercises ??= await this.load());
    const { script, edition } = this.host.session();
    if (!exercises.askAbout(script, edition)) {
      this.outcome.textContent =
        'No line of this script has all the questions of a mixed exercise: they need a process in the away list, one admitted, and enough events for four reasons to choose from.';
      return false;
    }
    this.showSet(exercises.set()!, 'Questions about the script in the session', true);
    this.choose(0);
    return true;
  }

  private showSet(set: ExerciseSetInfo, heading: string, fromSession: boolean): void {
    this.set = set;
    this.fromSession = fromSession;
    this.current = -1;
    this.heading.textContent = heading;
    this.choice.replaceChildren(...set.exercises.map((e) => h('option', {}, e.id)));
    this.choice.disabled = set.exercises.length === 0;
    this.save.disabled = false;
  }

  // The exercise in view (from 0): its script becomes the session, its questions shown.
  choose(index: number): void {
    const set = this.set;
    if (!set || index < 0 || index >= set.exercises.length) return;
    this.current = index;
    this.choice.selectedIndex = index;
    this.lastCheck = null;
    this.outcome.textContent = '';
    const ex = set.exercises[index];
    this.boxes = [];
    this.questions.replaceChildren(...ex.questions.map((q) => this.question(q)));
    this.checkButton.disabled = ex.questions.length === 0;
    if (!this.fromSession) this.host.lesson(ex.script, set.editions[0]);
  }

  private question(q: QuestionInfo): HTMLElement {
    const label = `exercise-${q.id}`;
    let boxes: (HTMLInputElement | HTMLSelectElement)[];
    let names: string[];
    if (q.kind === 'reason') {
      const select = h('select', { 'aria-describedby': label }, h('option', { value: '' }, '(no answer)'));
      (q.choices ?? []).forEach((c, i) => select.append(h('option', { value: i }, c)));
      boxes = [select];
      names = ['Reason'];
    } else {
      boxes = BOXES[q.kind].map(([, placeholder]) => h('input', { type: 'text', 'aria-describedby': label, placeholder }));
      names = BOXES[q.kind].map(([name]) => name);
    }
    this.boxes.push(boxes);
    return h('fieldset', { class: 'question' }, h('legend', { id: label }, `${q.id}. ${q.text}`),
      ...boxes.map((box, i) => h('label', { class: 'answer-box' }, h('span', {}, names[i]), box)));
  }

  // Grades the typed answers and shows the outcome; goes to the asked line.
  check(): void {
    if (!this.exercises || !this.set || this.current < 0) return;
    const result = this.exercises.check(this.current, this.boxes.map((b) => b.map((box) => box.value)));
    this.lastCheck = result;
    let out = '';
    for (const g of result.grades) {
      out += `${g.question}: ${scoreText(g.score)} of 1${!g.answered ? ' (not answered)' : g.right ? ', right' : ''}\n`;
      for (const s of g.explanation) out += `  ${s}\n`;
    }
    const t = result.totals;
    out += `Total: ${scoreText(t.total)} of ${t.max}, ${t.answered} answered.\n`;
    this.outcome.textContent = out;
    // The lists then show the asked line of the exercise's own script, even
    // where the session has moved on to another script or edition since.
    const ex = this.set.exercises[this.current];
    const session = this.host.session();
    if (session.script !== ex.script || session.edition !== this.set.editions[0]) this.host.lesson(ex.script, this.set.editions[0]);
    if (result.line > 0) this.host.seekLine(result.line);
  }
}
