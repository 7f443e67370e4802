// A flight school's shared computer after a year: the practice log at its cap and
// a flight-time book of 300 learners, long Hangul names and numbers as names. The
// menu, the book and the exports show every learner with true counts, on a desktop
// window and a phone, and a run added to the full log pushes out the oldest entry
// and nothing else.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { openTrainer, reopenWith, disqualifyInAir, desktopAndTouch, SKIP } from './page-lib.js';
import { schoolYear, LOG_CAP } from './lib/school-year.js';
import { hm } from '../web/records.js';

const browsers = desktopAndTouch();
const year = schoolYear();
const NO_VALUE = /undefined|NaN|null/;

// The learner whose menu shows: one with several runs still in the log.
const current = year.names[1];
const runsOf = (log, name) => log.filter((e) => e.who === name);
// Names that are whole numbers come first, ascending, as the stored map orders them.
const suggested = [...year.names.filter((n) => /^\d+$/.test(n)).sort((a, c) => a - c), ...year.names.filter((n) => !/^\d+$/.test(n))];

const downloaded = async (page, button) => {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return fs.readFileSync(await file.path(), 'utf8').replace(/^\uFEFF/, '').split('\r\n');
};
// A row of quoted fields, as every field is written.
const fields = (line) => line.match(/"(?:[^"]|"")*"/g)?.length ?? 0;

const layouts = [
  ['desktop 1280 × 720', () => browsers.desktop, { width: 1280, height: 720 }],
  ['phone 390 × 844', () => browsers.touch, { width: 390, height: 844 }],
];

for (const [name, browser, viewport] of layouts) {
  test(`${name}: a year's records show every learner with true counts, and export whole`, { skip: SKIP, timeout: 180_000 }, async () => {
    const page = await openTrainer(browser(), '', viewport);
    await reopenWith(page, browser(), year.storage);
    const mine = runsOf(year.log, current);
    assert.ok(mine.length > 1);
    assert.equal(await page.textContent('#log-sum'), `· ${current} · 모의비행 누적 ${hm(year.fly[current])} · 채점 ${mine.length}회`);
    const recent = await page.$$eval('#log-list li', (lis) => lis.map((li) => li.textContent));
    assert.equal(recent.length, Math.min(5, mine.length));
    assert.ok(recent.every((line) => !NO_VALUE.test(line)), recent.join('\n'));
    assert.deepEqual(await page.$$eval('#learners option', (os) => os.map((o) => o.value)), suggested);

    await page.click('#book-btn');
    const rows = await page.$$eval('#book-table tr', (trs) => trs.map((tr) => [tr.className, [...tr.cells].map((c) => c.textContent)]));
    assert.equal(rows.length, 1 + year.names.length);
    assert.deepEqual(rows.filter(([cls]) => cls === 'now').map(([, cells]) => cells.slice(0, 3)),
      [[current, `${hm(year.fly[current])} / 20시간`, `${mine.length}회`]]);
    assert.ok(rows.every(([, cells]) => cells.length === 5 && !NO_VALUE.test(cells.join())));
    const bookLines = await downloaded(page, '#book-csv');
    // The header, a row per learner, an empty line and the note.
    assert.equal(bookLines.length, 1 + year.names.length + 2);
    assert.ok(bookLines.slice(0, -2).every((line) => fields(line) === 7 && !NO_VALUE.test(line)));
    await page.click('#book .close');
    const logLines = await downloaded(page, '#log-csv');
    assert.equal(logLines.length, 1 + LOG_CAP);
    assert.ok(logLines.every((line) => fields(line) === 8 && !NO_VALUE.test(line)));
    await page.close();
  });
}

test('a run added to the full log pushes out the oldest entry and nothing else', { skip: SKIP, timeout: 180_000 }, async () => {
  const page = await openTrainer(browsers.desktop);
  await reopenWith(page, browsers.desktop, year.storage);
  const mine = runsOf(year.log, current).length;
  assert.notEqual(year.log.at(-1).who, current);
  await disqualifyInAir(page);
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.log')));
  assert.equal(log.length, LOG_CAP);
  assert.deepEqual([log[0].who, log[0].fail], [current, '공중에서 시동이 꺼짐']);
  assert.deepEqual(log.slice(1), year.log.slice(0, -1));
  await page.click('#res-menu');
  assert.match(await page.textContent('#log-sum'), new RegExp(` · 채점 ${mine + 1}회$`));
  await page.close();
});
