// SPDX-License-Identifier: GPL-3.0-or-later
// The page: one session and its views. Every change goes through the engine
// and then render(), which draws the current step; opening a script or
// acting builds the steps and the timeline anew.

import { Engine } from './engine/engine';
import type { ListName, State } from './engine/types';
import { EXAMPLES } from './lessons';
import { lessonHash } from './link';
import { popupLines, type PopupCommand } from './script_lines';
import type { StatsOrder } from './stats_sort';
import { DARK, LIGHT, pictureSize, timelineSvg } from './timeline_svg';
import { download, svgToPng, text } from './downloads';
import { byId, h } from './views/dom';
import { renderCompare } from './views/compare_view';
import { ExerciseView } from './views/exercise_view';
import { PanelView } from './views/panel_view';
import { StateView } from './views/state_view';
import { renderStats } from './views/stats_view';
import { StepsView } from './views/steps_view';
import { TimelineView } from './views/timeline_view';
import { renderWhy } from './views/why_view';

type Tab = 'timeline' | 'stats' | 'protocol' | 'compare' | 'exercise';

export class App {
  private readonly steps: StepsView;
  private readonly timeline: TimelineView;
  private readonly stateView: StateView;
  private readonly panel: PanelView;
  readonly exercise: ExerciseView;
  private statsOrder: StatsOrder = { key: 'id', ascending: true };
  private tab: Tab = 'timeline';
  private playing: number | null = null;
  private menuFor: { list: ListName; index: number; button: HTMLElement } | null = null;
  private readonly dark = window.matchMedia('(prefers-color-scheme: dark)');
  state!: State;

  constructor(readonly engine: Engine) {
    this.panel = new PanelView(byId<HTMLFormElement>('panel'), (line) => this.act([line]));
    this.stateView = new StateView(byId('state'), (list, index, button) => this.openMenu(list, index, button));
    this.steps = new StepsView(byId<HTMLOListElement>('steps'), (p) => this.seek(p));
    this.timeline = new TimelineView(byId('timeline'), byId('tooltip'), {
      timeline: () => engine.timeline(),
      timelineRun: () => engine.timelineRun(),
      timelineColumn: () => engine.timelineColumn(),
      legend: () => engine.legend(),
      reasonsAt: (id, c) => engine.reasonsAt(id, c),
      seek: (p) => this.seek(p),
      colours: () => (this.dark.matches ? DARK : LIGHT),
    });
    this.exercise = new ExerciseView(byId('exercise'), () => import('./engine/exercises').then((m) => m.loadExercises()), {
      lesson: (script, edition) => (this.open(script, edition), void this.updateLink()),
      seekLine: (line) => this.seek(engine.stepOfLine(line)),
      session: () => ({ script: engine.text(), edition: engine.edition }),
      say: (message) => this.say(message),
      saveSet: (set) => download('procsim-exercises.json', text(set, 'application/json')),
    });
    this.dark.addEventListener('change', () => this.rebuild());
    this.wire();
    this.examples();
  }

  // ---- The session ----------------------------------------------------------

  open(script: string, edition: number): void {
    this.stop();
    this.engine.open(script, edition);
    this.editionChosen();
    this.rebuild();
    this.sayRefused();
  }

  // The edition box shows the session's edition; Compare offers another one.
  private editionChosen(): void {
    const e = this.engine.edition;
    byId<HTMLSelectElement>('edition').value = String(e);
    const other = byId<HTMLSelectElement>('compare-edition');
    if (Number(other.value) === e) other.value = String(e === 4 ? 3 : e + 1);
  }

  // The first refused line of the script, where there is one.
  private sayRefused(): void {
    const steps = this.engine.steps();
    const refused = steps.filter((s) => s.status === 'refused');
    if (steps.length === 0) this.say('');
    else if (refused.length === 0) this.say(`${steps.length} steps, none refused.`);
    else this.say(`${steps.length} steps, ${refused.length} refused, the first: ${refused[0].message}`);
  }

  seek(position: number): void {
    this.engine.seek(position);
    this.render();
  }

  // Appends lines at the current step. Acting before the end asks first
  // whether the later steps go; a line the window cannot take is reported.
  act(lines: string[]): boolean {
    const later = this.engine.stepCount - this.engine.current;
    if (later > 0) {
      if (!window.confirm(`Acting here discards the ${later} later step${later === 1 ? '' : 's'}. Discard them?`)) return false;
      this.engine.truncate(this.engine.current);
    }
    for (const line of lines) {
      const refused = this.engine.act(line);
      if (refused) {
        this.say(refused);
        break;
      }
    }
    this.rebuild();
    this.updateLink();
    return true;
  }

  // Builds the steps and the timeline for the script as it stands, then draws.
  rebuild(): void {
    const lines = this.engine.text().split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    this.steps.build(lines, this.engine.steps());
    byId('welcome').hidden = this.engine.stepCount > 0;
    this.render();
  }

  render(): void {
    const e = this.engine;
    const state = (this.state = e.show());
    const steps = e.steps();
    const current = e.current;
    this.steps.mark(current);
    byId('position').textContent = `${current} of ${e.stepCount}`;
    this.stateView.render(state, e.columns());
    renderWhy(byId('why'), current ? steps[current - 1] : null, e.trace());
    this.panel.render(state.panel, e.edition);
    const clock = byId<HTMLButtonElement>('runos');
    clock.hidden = state.clock === null;
    byId('tick').hidden = state.clock === null;
    clock.textContent = state.clock ?? 'RunOs';
    this.timeline.build(Math.max(360, byId('below').clientWidth - 24));
    this.renderTab();
  }

  private renderTab(): void {
    const e = this.engine;
    if (this.tab === 'stats') renderStats(byId('stats'), e.stats(), this.statsOrder, (o) => ((this.statsOrder = o), this.renderTab()));
    if (this.tab === 'protocol') byId('protocol').textContent = e.protocol() || 'No protocol yet: a "protocol PATH" line opens one (kept in this page, never written to disk).';
    if (this.tab === 'compare') {
      const other = Number(byId<HTMLSelectElement>('compare-edition').value);
      renderCompare(byId('compare'), e.edition, this.state, e.compare(other), (s) => this.seek(s));
    }
  }

  // ---- Controls -------------------------------------------------------------

  private wire(): void {
    const click = (id: string, f: () => void) => byId(id).addEventListener('click', f);
    click('to-start', () => this.seek(0));
    click('back', () => this.seek(this.engine.current - 1));
    click('forward', () => this.seek(this.engine.current + 1));
    click('to-end', () => this.seek(this.engine.stepCount));
    click('play', () => this.togglePlay());
    click('ok', () => this.act(['ok']));
    click('endproc', () => this.act(['endproc']));
    click('runos', () => this.act(['runos']));
    click('tick', () => this.act(['tick']));
    click('new-script', () => {
      this.open('', this.engine.edition);
      history.replaceState(null, '', location.pathname + location.search);
    });
    click('open-file', () => byId('file-input').click());
    click('open-exercises', () => byId('exercise-input').click());
    byId<HTMLInputElement>('exercise-input').addEventListener('change', (ev) => {
      const file = (ev.target as HTMLInputElement).files?.[0];
      if (file) void this.openExercises(file);
    });
    click('copy-link', () => void this.copyLink());
    byId<HTMLInputElement>('file-input').addEventListener('change', (ev) => {
      const file = (ev.target as HTMLInputElement).files?.[0];
      if (file) void this.openFile(file);
    });
    byId<HTMLSelectElement>('edition').addEventListener('change', (ev) => {
      this.engine.setEdition(Number((ev.target as HTMLSelectElement).value));
      this.editionChosen();
      this.rebuild();
      this.sayRefused();
      this.updateLink();
    });
    byId<HTMLSelectElement>('compare-edition').addEventListener('change', () => this.renderTab());
    for (const b of document.querySelectorAll<HTMLButtonElement>('[data-save]'))
      b.addEventListener('click', () => {
        (byId('downloads') as HTMLDetailsElement).open = false;
        void this.save(b.dataset.save!);
      });
    for (const b of document.querySelectorAll<HTMLButtonElement>('[data-popup]'))
      b.addEventListener('click', () => this.popup(b.dataset.popup as PopupCommand));
    byId('row-menu').addEventListener('keydown', (ev) => this.menuKeys(ev));
    document.addEventListener('click', (ev) => {
      const menu = byId('row-menu');
      if (!menu.hidden && !menu.contains(ev.target as Node) && !(ev.target as HTMLElement).closest('.row-menu')) this.closeMenu(false);
    });
    this.wireTabs();
    document.addEventListener('keydown', (ev) => this.keys(ev));
    // A script dropped anywhere on the page opens.
    document.addEventListener('dragover', (ev) => ev.preventDefault());
    document.addEventListener('drop', (ev) => {
      ev.preventDefault();
      const file = ev.dataTransfer?.files[0];
      if (file) void this.openFile(file);
    });
    window.addEventListener('resize', () => {
      clearTimeout(this.resizeTimer);
      this.resizeTimer = window.setTimeout(() => this.rebuild(), 200);
    });
  }
  private resizeTimer = 0;

  showTab(tab: Tab): void {
    byId(`tab-${tab}`).click();
  }

  private wireTabs(): void {
    const tabs = [...document.querySelectorAll<HTMLButtonElement>('[role=tab]')];
    const choose = (tab: HTMLButtonElement, focus: boolean) => {
      for (const t of tabs) {
        const on = t === tab;
        t.setAttribute('aria-selected', String(on));
        t.tabIndex = on ? 0 : -1;
        byId(t.getAttribute('aria-controls')!).hidden = !on;
      }
      if (focus) tab.focus();
      this.tab = tab.id.replace('tab-', '') as Tab;
      this.renderTab();
    };
    tabs.forEach((t, i) => {
      t.addEventListener('click', () => choose(t, false));
      t.addEventListener('keydown', (ev) => {
        const step = ev.key === 'ArrowRight' ? 1 : ev.key === 'ArrowLeft' ? -1 : 0;
        if (!step) return;
        ev.preventDefault();
        ev.stopPropagation();
        choose(tabs[(i + step + tabs.length) % tabs.length], true);
      });
    });
  }

  // The workbench's keys, wherever the focus is but in a box that takes them.
  private keys(ev: KeyboardEvent): void {
    const target = ev.target as HTMLElement;
    if (ev.altKey || ev.ctrlKey || ev.metaKey) return;
    if (target.closest('input, select, textarea, [role=menu], [role=tab], summary, .menu-items')) return;
    if (ev.key === 'Escape') return this.closeMenu(true);
    const e = this.engine;
    const moves: Record<string, () => number> = {
      ArrowLeft: () => e.current - 1,
      ArrowUp: () => e.current - 1,
      ArrowRight: () => e.current + 1,
      ArrowDown: () => e.current + 1,
      Home: () => 0,
      End: () => e.stepCount,
    };
    if (ev.key in moves) {
      ev.preventDefault();
      this.stop();
      this.seek(moves[ev.key]());
    } else if (ev.key === ' ' && target.tagName !== 'BUTTON') {
      ev.preventDefault();
      this.togglePlay();
    }
  }

  private togglePlay(): void {
    if (this.playing !== null) return this.stop();
    if (this.engine.current >= this.engine.stepCount) this.seek(0);
    const speed = Math.max(1, Math.min(50, Number(byId<HTMLInputElement>('speed').value) || 2));
    this.playing = window.setInterval(() => {
      if (this.engine.current >= this.engine.stepCount) return this.stop();
      this.seek(this.engine.current + 1);
    }, 1000 / speed);
    byId('play').setAttribute('aria-label', 'Pause (Space)');
    byId('play').textContent = 'Pause';
  }

  private stop(): void {
    if (this.playing === null) return;
    clearInterval(this.playing);
    this.playing = null;
    byId('play').setAttribute('aria-label', 'Play (Space)');
    byId('play').textContent = 'Play';
  }

  // ---- The row menu ---------------------------------------------------------

  private openMenu(list: ListName, index: number, button: HTMLElement): void {
    const menu = byId('row-menu');
    this.menuFor = { list, index, button };
    const box = button.getBoundingClientRect();
    menu.style.left = `${Math.min(box.left + window.scrollX, window.scrollX + document.documentElement.clientWidth - 170)}px`;
    menu.style.top = `${box.bottom + window.scrollY}px`;
    menu.hidden = false;
    menu.querySelector<HTMLButtonElement>('button')!.focus();
  }

  private closeMenu(refocus: boolean): void {
    const menu = byId('row-menu');
    if (menu.hidden) return;
    menu.hidden = true;
    if (refocus) this.menuFor?.button.focus();
    this.menuFor = null;
  }

  private menuKeys(ev: KeyboardEvent): void {
    const items = [...byId('row-menu').querySelectorAll<HTMLButtonElement>('button')];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    if (ev.key === 'Escape' || ev.key === 'Tab') {
      ev.preventDefault();
      this.closeMenu(true);
    } else if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
      ev.preventDefault();
      items[(at + (ev.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length].focus();
    }
  }

  private popup(command: PopupCommand): void {
    const target = this.menuFor;
    this.closeMenu(false);
    if (!target) return;
    const name = this.state[target.list][target.index]?.[1];
    if (this.act(popupLines(target.list, target.index, command))) {
      // Keep the focus near where it was: the same row's button, or the list.
      const rows = document.querySelectorAll<HTMLElement>(`#list-${target.list} tbody tr`);
      const same = [...rows].find((r) => r.dataset.name === name) ?? rows[Math.min(target.index, rows.length - 1)];
      (same?.querySelector<HTMLElement>('.row-menu') ?? byId('steps')).focus();
    }
  }

  // ---- Files, links, downloads ---------------------------------------------

  // An exercise set: the Exercise tab shows it, with its first exercise's script in the session.
  async openExercises(file: File): Promise<void> {
    if (await this.exercise.openSet(file.name, await file.text())) this.showTab('exercise');
  }

  private async openFile(file: File): Promise<void> {
    if (/\.json$/i.test(file.name)) return this.openExercises(file);
    this.open(await file.text(), this.engine.edition);
    this.say(`${file.name}: ${byId('status').textContent}`);
    this.updateLink();
  }

  private say(message: string): void {
    byId('status').textContent = message;
  }

  async link(): Promise<string> {
    return location.href.replace(/#.*$/, '') + (await lessonHash({ edition: this.engine.edition, script: this.engine.text() }));
  }

  private async updateLink(): Promise<void> {
    const hash = (await this.link()).replace(/^[^#]*/, '');
    history.replaceState(null, '', hash);
  }

  private async copyLink(): Promise<void> {
    const link = await this.link();
    history.replaceState(null, '', link);
    try {
      await navigator.clipboard.writeText(link);
      this.say('The lesson link is copied; it is also in the address bar.');
    } catch {
      this.say('The lesson link is in the address bar.');
    }
  }

  timelinePicture(): { svg: string; width: number; height: number } {
    const t = this.engine.timeline();
    const width = Math.max(600, Math.min(16384, 110 + 12 * t.columns));
    const legend = this.engine.legend();
    const pic = pictureSize(t, width, 12, legend);
    return { svg: timelineSvg(t, legend, width, LIGHT), width: pic.width, height: pic.height };
  }

  async save(what: string): Promise<void> {
    const e = this.engine;
    const base = `procsim${e.edition}`;
    if (what === 'script') download(`${base}.script`, text(e.text()));
    if (what === 'csv') download(`${base}-statistics.csv`, text(e.statsCsv(), 'text/csv'));
    if (what === 'protocol') download(`${base}-protocol.log`, text(e.protocol()));
    if (what === 'svg') download(`${base}-timeline.svg`, text(this.timelinePicture().svg, 'image/svg+xml'));
    if (what === 'png') {
      const p = this.timelinePicture();
      download(`${base}-timeline.png`, await svgToPng(p.svg, p.width, p.height));
    }
  }

  private examples(): void {
    byId('examples').replaceChildren(...EXAMPLES.map((ex) => {
      const b = h('button', { type: 'button', class: 'example' }, ex.title);
      b.addEventListener('click', () => {
        this.open(ex.script, ex.edition);
        void this.updateLink();
        byId('steps').focus();
      });
      return h('li', {}, b, ' ', h('span', { class: 'muted' }, ex.summary));
    }));
  }
}
