// The task board: item, step, instruction, live meters and the item list.
import { $, element, setText, show, hide } from '../dom.js';
import { taskHead, taskMeters, taskList } from '../board.js';

export class TaskBoard {
  constructor() {
    this.item = $('task-item');
    this.step = $('task-step');
    this.say = $('task-say');
    this.meter = $('task-meter');
    this.list = $('task-list');
    this.shownKey = ''; // what the board shows, so an unchanged frame writes nothing
  }

  // Shown through a scored run or a demonstration, hidden in free practice.
  begin(run) {
    if (run.exam) show('task');
    else hide('task');
  }

  update(state, exam) {
    if (!exam) return;
    const head = taskHead(exam);
    const meters = taskMeters(exam, state);
    const list = taskList(exam);
    const key = JSON.stringify([head, meters, list]);
    if (key === this.shownKey) return;
    this.shownKey = key;
    setText(this.item, head.item);
    setText(this.step, head.step);
    setText(this.say, head.say);
    this.meter.replaceChildren(...meters.map((m) => element('span', m.text, m.cls)));
    this.list.replaceChildren(...list.map((e) => element('li', e.text, e.cls)));
  }
}
