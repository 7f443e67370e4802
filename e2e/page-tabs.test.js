// The trainer open in two tabs of one browser, which share the settings and the
// records: a learner named in one tab stays named when the other tab changes a
// setting, and each tab shows the runs the other logged and the time it stored,
// in the menu and the book even while they are open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, disqualifyInAir, SKIP } from './page-lib.js';

let b;
before(async () => {
  if (!SKIP) b = await openBrowser();
});
after(() => b?.close());

// Small windows: two pages drawing the field in software share the machine.
const SMALL = { width: 800, height: 600 };

const logged = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('drone.log')).map((e) => e.who));

// The learner's row of the book as its tab shows it when opened.
async function bookRow(page, name) {
  await page.click('#book-btn');
  const row = await page.locator('#book-table tr', { hasText: name }).innerText();
  await page.click('#book .close');
  return row;
}

test('a learner named in one tab is kept when the other tab changes a setting, both tabs log to that learner, and an open menu and book show what the other tab stored', { skip: SKIP, timeout: 300_000 }, async () => {
  const tabB = await openTrainer(b, '', SMALL);
  const tabA = await openTrainer(b, '', SMALL);
  await tabA.bringToFront();
  await tabA.fill('#learner', '김하늘');
  await tabA.dispatchEvent('#learner', 'change');
  await tabB.bringToFront();
  await tabB.waitForFunction(() => document.getElementById('learner').value === '김하늘');
  await tabB.click('.chips[data-key="wind"] button[data-v="3"]');
  assert.deepEqual(await tabB.evaluate(() => JSON.parse(localStorage.getItem('drone.set'))),
    { wind: '3', sky: 'day', side: 'rand', guide: '1', learner: '김하늘', goal: '20' });

  await tabA.bringToFront();
  await tabA.waitForSelector('.chips[data-key="wind"] button[data-v="3"].sel');
  await disqualifyInAir(tabA);
  assert.deepEqual(await logged(tabA), ['김하늘']);
  // The menu and the book stay open in this tab while the other logs a run and
  // stores the learner's flight time (an hour flown there, say).
  await tabA.click('#res-menu');
  await tabA.click('#book-btn');
  await tabB.bringToFront();
  await disqualifyInAir(tabB);
  assert.deepEqual(await logged(tabB), ['김하늘', '김하늘']);

  await tabA.bringToFront();
  // The browser passes the other tab's writes on a moment later.
  const bookShows = (text) => document.querySelector('#book-table').innerText.includes(text);
  await tabA.waitForFunction(bookShows, '\t2회\t');
  await tabB.evaluate(() => localStorage.setItem('drone.fly', JSON.stringify({ 김하늘: 3600 })));
  await tabA.waitForFunction(bookShows, '1시간 0분');
  await tabA.click('#book .close');
  assert.match(await tabA.textContent('#log-sum'), /· 김하늘 · 모의비행 누적 1시간 0분 · 채점 2회/);
  assert.match(await bookRow(tabA, '김하늘'), /\t2회\t/);
  await Promise.all([tabA.close(), tabB.close()]);
});
