// The result sheet: verdict, items with reasons, and a replay to scrub through.
import { $, element, setText, show, hide } from '../dom.js';
import { COLORS, drawReplay } from '../fieldmap.js';
import { SharpCanvas } from '../sharpcanvas.js';
import { verdict, subLine, itemRow, replayAt } from '../result.js';

export class ResultSheet {
  constructor(course) {
    this.course = course;
    this.card = $('result').querySelector('.card');
    this.cv = $('res-map');
    this.scrub = $('res-scrub');
    this.at = $('res-at');
    // A buffer of a new size is cleared: the replay is drawn again where it stood.
    this.sharp = new SharpCanvas(this.cv, () => this.replay(this.scrub.value / 1000));
    this.g = this.sharp.g;
    this.run = null; // the run shown
    this.scrub.addEventListener('input', () => this.replay(this.scrub.value / 1000));
  }

  // Fills and opens the sheet for a finished run; returns the phrase to speak.
  show(run) {
    this.run = run;
    const exam = run.exam;
    const v = verdict(exam);
    const demo = run.startedAs.kind === 'demo';
    $('res-badge').textContent = v.badge;
    $('res-badge').className = `badge ${v.cls}`;
    $('res-title').textContent = v.title;
    $('res-sub').textContent = subLine(run.sec, demo, new Date());
    const head = element('tr');
    head.append(element('th', '항목'), element('th', '결과'), element('th', '이렇게 보았어요'));
    $('res-table').replaceChildren(head, ...exam.list.map((e, i) => itemLine(exam, e, i)));
    $('res-wrong').classList.toggle('hidden', exam.passed || demo);
    this.scrub.value = 1000;
    this.replay(1);
    show('result');
    // A hidden sheet keeps the place it was scrolled to: the learner who swiped
    // down to the last run's buttons would meet this run's sheet without its verdict.
    this.card.scrollTop = 0;
    return v.speech;
  }

  hide() {
    hide('result');
  }

  replay(upto = 1) {
    if (!this.run) return;
    const { track, marks, exam } = this.run;
    const row = drawReplay(this.g, this.sharp, this.course, track, marks, upto, this.sharp.scale);
    if (row) setText(this.at, replayAt(row, track[0][0], exam.list));
  }
}

function itemLine(exam, e, i) {
  const r = itemRow(e);
  const tr = element('tr', undefined, r.cls);
  const first = element('td');
  const sw = element('span', undefined, 'sw');
  sw.style.background = COLORS[i % COLORS.length];
  first.append(sw, e.title, element('small', exam.fill(e.say, e), 'mut'));
  const why = element('td');
  why.append(...r.why.map((w) => element('span', w.text, w.cls)));
  tr.append(first, element('td', r.result, 'r'), why);
  return tr;
}
