// The flight-time book dialog and the two CSV exports.
import { $, element, show } from '../dom.js';
import { who, markupName, hm, shortTime } from '../records.js';
import {
  bookRows, goalHours, goalPercent, passText, csvText, csvName, logCsvRows, bookCsvRows,
} from '../book.js';

const HEAD = ['연습생', '모의비행 누적 (목표 대비)', '채점', '실기 시험 합격 수준', '마지막 연습'];

export class BookDialog {
  // records: {fly, log}; settings: the practice settings.
  constructor(records, settings) {
    this.records = records;
    this.settings = settings;
  }

  rows() {
    return bookRows(this.records.fly.map, this.records.log.all());
  }

  open() {
    this.fill();
    show('book');
  }

  fill() {
    const hours = goalHours(this.settings.values.goal);
    const head = element('tr');
    head.append(...HEAD.map((t) => element('th', t)));
    const me = who(this.settings.values);
    const rows = this.rows().map((r) => bookLine(r, hours, me));
    if (!rows.length) {
      const td = element('td', '아직 기록이 없어요', 'mut');
      td.colSpan = HEAD.length;
      const tr = element('tr');
      tr.append(td);
      rows.push(tr);
    }
    $('book-table').replaceChildren(head, ...rows);
  }

  exportBook() {
    downloadCsv('드론-모의비행-기록부', bookCsvRows(this.rows(), goalHours(this.settings.values.goal)));
  }

  exportLog() {
    downloadCsv('드론-모의비행-채점기록', logCsvRows(this.records.log.all()));
  }
}

function bookLine(r, hours, me) {
  const tr = element('tr', undefined, r.name === me ? 'now' : '');
  const bar = element('span', undefined, 'prog');
  const fill = element('i');
  fill.style.width = `${goalPercent(r.sec, hours).toFixed(1)}%`;
  bar.append(fill);
  const time = element('td');
  time.append(bar, `${hm(r.sec)} / ${hours}시간`);
  tr.append(element('td', markupName(r.name)), time, element('td', `${r.n}회`),
    element('td', passText(r)), element('td', r.last ? shortTime(r.last.at) : '—'));
  return tr;
}

// Handed to the web view as a download; the page never learns how it went.
function downloadCsv(name, rows) {
  const url = URL.createObjectURL(new Blob([csvText(rows)], { type: 'text/csv;charset=utf-8' }));
  const a = element('a');
  a.href = url;
  a.download = csvName(name, new Date());
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
