// The trainer on a computer whose clock moves under it: a run across the year's
// end in Korea, the wall clock set back an hour by the network, and a laptop
// that sleeps for a night in the middle of a run. Scoring and flight times follow
// the simulation, the practice log keeps the order in which runs were flown, and
// the times shown are the local times at which they ended.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, disqualifyInAir, SKIP } from './page-lib.js';
import { RESULT_DELAY_MS } from '../web/run.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser({ timezoneId: 'Asia/Seoul' }); });
after(() => b?.close());

const NIGHT_MS = 8 * 3600_000;

const menuRuns = (page) => page.$$eval('#log-list li', (lis) => lis.map((li) => li.textContent));

// The installed clock runs the display frames 16 ms of its time apart and catches
// up with those due one after another, whatever they cost: frames that take longer
// to draw leave the page no time for anything else, and its time falls ever further
// behind. Software WebGL on a busy machine draws a small view in time.
const SMALL = { width: 640, height: 360 };

// The sheet opens a while after the end by the page's clock, which runs behind the
// test's on a busy machine: its time is brought on at once.
const sheetTime = (page) => () => page.clock.fastForward(RESULT_DELAY_MS);

test('runs across the year end, a clock set back and a night of sleep keep their order, times and flight seconds', { skip: SKIP, timeout: 300_000 }, async () => {
  const page = await openTrainer(b, '', SMALL, undefined,
    (p) => p.clock.install({ time: new Date('2026-12-31T23:59:30+09:00') }));

  // Flown before midnight, ended after it, with a night's sleep in the middle.
  await disqualifyInAir(page, async () => {
    await page.clock.fastForward(NIGHT_MS);
    await page.clock.setSystemTime(new Date('2027-01-01T00:00:05+09:00'));
  }, undefined, sheetTime(page));
  const first = await page.evaluate(() => ({
    sub: document.getElementById('res-sub').textContent,
    sec: window.__drone.run.sec,
    steps: window.__drone.run.track.slice(1).map((row, i) => row[0] - window.__drone.run.track[i][0]),
  }));
  assert.match(first.sub, / · 2027\. 1\. 1\. 오전 12:00:\d\d$/);
  assert.ok(first.sec < 60, `the sleep counted as flight: ${first.sec} s`);
  assert.ok(Math.max(...first.steps) < 0.5, `the replay has a hole of ${Math.max(...first.steps)} s`);

  // The network sets the clock back an hour before the next run ends.
  await page.clock.setSystemTime(new Date('2026-12-31T23:00:10+09:00'));
  await disqualifyInAir(page, undefined, undefined, sheetTime(page));
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.log')).map((e) => e.at.slice(0, 16)));
  assert.deepEqual(log, ['2026-12-31T14:00', '2026-12-31T15:00']);

  await page.click('#res-menu');
  assert.match(await page.textContent('#log-sum'), /모의비행 누적 0시간 0분/);
  const runs = await menuRuns(page);
  assert.equal(runs.length, 2);
  assert.match(runs[0], / · 12\. 31\. 오후 11:00 · /);
  assert.match(runs[1], / · 1\. 1\. 오전 12:00 · /);
  await page.click('#book-btn');
  assert.match(await page.textContent('#book-table'), /12\. 31\. 오후 11:00$/);
  await page.close();
});
