// The task board: item, step, instruction, live meters and the item list.
import { $, element, setText, show, hide } from '../dom.js';
import { taskHead, taskMeters, taskList } from '../board.js';

// Rows of {text, cls} that show the same.
const sameRows = (a, b) => a.length === b.length && a.every((r, i) => r.text === b[i].text && r.cls === b[i].cls);

export class TaskBoard {
  constructor() {
    this.item = $('task-item');
    this.step = $('task-step');
    this.say = $('task-say');
    this.meter = $('task-meter');
    this.list = $('task-list');
    // What the board shows, so that an unchanged frame writes nothing.
    this.head = { item: '', step: '', say: '' };
    this.meters = [];
    this.rows = [];
  }

  // Shown through a scored run or a demonstration, hidden in free practice.
  begin(run) {
    if (run.exam) show('task');
    else hide('task');
  }

  update(state, exam) {
    if (!exam) return;
    const head = taskHead(exam);
    for (const k in this.head) {
      if (head[k] !== this.head[k]) setText(this[k], head[k]);
    }
    this.head = head;
    const meters = taskMeters(exam, state);
    if (!sameRows(meters, this.meters)) {
      this.meters = meters;
      this.meter.replaceChildren(...meters.map((m) => element('span', m.text, m.cls)));
    }
    const rows = taskList(exam);
    if (!sameRows(rows, this.rows)) {
      this.rows = rows;
      this.list.replaceChildren(...rows.map((e) => element('li', e.text, e.cls)));
    }
  }
}
