// The menu dialog: the runs to start, the item list, the learner field and the
// log block of the learner's recent runs.
import { $, element, toggle, show, hide } from '../dom.js';
import { who, markupName, cleanLearner, learnerNames, learnerRuns, summaryLine, runLine } from '../records.js';

const RECENT = 5;

export class Menu {
  // items: the exam table's items; onItem(kind, id) starts an item or its demonstration.
  constructor(items, records, settings, onItem) {
    this.records = records;
    this.settings = settings;
    this.drawnAdded = null; // the log's count of added entries when the block was drawn
    for (const it of items) {
      const row = element('div', undefined, 'it');
      const go = element('button', it.title);
      go.addEventListener('click', () => onItem('item', it.id));
      const demo = element('button', '▶');
      demo.title = '시범 보기';
      demo.addEventListener('click', () => onItem('demo', it.id));
      row.append(go, demo);
      $('items').append(row);
    }
    $('go-items').addEventListener('click', () => toggle('items-box'));
    for (const img of document.querySelectorAll('.mcard img')) hideWhenBroken(img);
    this.learner = $('learner');
    this.fillLearner();
    this.learner.addEventListener('change', () => this.changeLearner());
    this.learner.addEventListener('blur', () => this.showLearner());
  }

  toggle() {
    toggle('menu');
    this.showNewRuns();
  }

  show() {
    show('menu');
    this.showNewRuns();
  }

  // A run logged since the block was drawn shows whenever the menu shows.
  showNewRuns() {
    if (this.records.log.added !== this.drawnAdded && !$('menu').classList.contains('hidden')) this.showLog();
  }

  hide() {
    hide('menu');
  }

  // The time counted so far stays with the learner it was counted for.
  changeLearner() {
    this.records.fly.save();
    this.settings.set('learner', cleanLearner(this.learner.value));
    this.fillLearner();
    this.showLog();
  }

  // A learner named in another tab shows here too, but never over a name being
  // typed: committed, that name is the later choice and is the one kept.
  showLearner() {
    if (this.learner.value === this.shownLearner) this.fillLearner();
  }

  fillLearner() {
    this.learner.value = this.settings.values.learner;
    this.shownLearner = this.learner.value;
  }

  showLog() {
    const { fly, log } = this.records;
    this.drawnAdded = log.added;
    const all = log.all();
    const name = who(this.settings.values);
    const mine = learnerRuns(all, name);
    $('log-sum').textContent = summaryLine(name, fly.sec(name), mine.length);
    $('learners').replaceChildren(...learnerNames(fly.map, all).map((n) => {
      const o = element('option');
      o.value = markupName(n, true);
      return o;
    }));
    const items = mine.slice(0, RECENT).map((e) => {
      const line = runLine(e);
      const li = element('li');
      li.append(element('span', line.mark, line.cls), line.text);
      return li;
    });
    if (!items.length) items.push(element('li', '아직 기록이 없어요 — 항목 연습이나 실기 시험을 해 보세요', 'mut'));
    $('log-list').replaceChildren(...items);
  }
}

// A card picture the network did not bring leaves the card's own background rather
// than the browser's broken-image mark. It may have failed before the page's
// scripts ran.
function hideWhenBroken(img) {
  const hideIt = () => img.classList.add('hidden');
  if (img.complete && !img.naturalWidth) hideIt();
  else img.addEventListener('error', hideIt);
}
