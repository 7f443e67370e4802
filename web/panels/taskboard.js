// The task board: item, step, instruction, live meters and the item list.
import { $, element, setText, show, hide } from '../dom.js';
import { taskHead, taskMeters, taskList } from '../board.js';

// Rows of {text, cls} shown as the children of a box. The elements stay while the
// number of rows does, and take only the texts and classes that change.
class Rows {
  constructor(box, tag) {
    this.box = box;
    this.tag = tag;
    this.els = [];
    this.cls = [];
  }

  show(rows) {
    if (rows.length !== this.els.length) {
      this.els = rows.map(() => element(this.tag));
      this.cls = rows.map(() => '');
      this.box.replaceChildren(...this.els);
    }
    for (let i = 0; i < rows.length; i++) {
      setText(this.els[i], rows[i].text);
      if (rows[i].cls !== this.cls[i]) {
        this.cls[i] = rows[i].cls;
        this.els[i].className = rows[i].cls;
      }
    }
  }
}

export class TaskBoard {
  constructor() {
    this.item = $('task-item');
    this.step = $('task-step');
    this.say = $('task-say');
    this.meters = new Rows($('task-meter'), 'span');
    this.rows = new Rows($('task-list'), 'li');
    // What the head and the list were built from: most frames change neither.
    this.headFrom = { item: undefined, i: -1, j: -1, say: undefined };
    this.listFrom = { list: null, i: -1, results: [] };
    // The meters change only with a new state, leg or reference height: the engine
    // scores, and the pilot flies, on new states only.
    this.metersFrom = { state: undefined, leg: undefined, base: undefined };
  }

  // Shown through a scored run or a demonstration, hidden in free practice.
  begin(run) {
    if (run.exam) show('task');
    else hide('task');
  }

  update(state, exam) {
    if (!exam) return;
    if (changed(this.headFrom, exam)) {
      const head = taskHead(exam);
      setText(this.item, head.item);
      setText(this.step, head.step);
      setText(this.say, head.say);
    }
    if (metersChanged(this.metersFrom, exam, state)) this.meters.show(taskMeters(exam, state));
    if (listChanged(this.listFrom, exam)) this.rows.show(taskList(exam));
  }
}

// The head shows the item, the step of it and the instruction; notes them in `from`.
function changed(from, exam) {
  const item = exam.item;
  if (item === from.item && exam.i === from.i && exam.j === from.j && exam.say === from.say) return false;
  Object.assign(from, { item, i: exam.i, j: exam.j, say: exam.say });
  return true;
}

// The meters show the state against the current leg; notes them in `from`.
function metersChanged(from, exam, state) {
  if (state === from.state && exam.leg === from.leg && exam.base === from.base) return false;
  Object.assign(from, { state, leg: exam.leg, base: exam.base });
  return true;
}

// The list shows each item's result and which item is current; notes them in `from`.
function listChanged(from, exam) {
  const { list, i } = exam;
  let same = list === from.list && i === from.i;
  for (let k = 0; same && k < list.length; k++) same = list[k].result === from.results[k];
  if (same) return false;
  from.list = list;
  from.i = i;
  from.results = list.map((e) => e.result);
  return true;
}
