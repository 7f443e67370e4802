// The top bar over the flight, on a desktop window, narrower ones, a tablet and
// phones: its menu button opens and closes the menu, also while it is open, and
// with the longest run name it covers none of a run's overlays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openTrainer, reopenWith, visible, waitState, controlBoxes, overlaps, desktopAndTouch, SKIP } from './page-lib.js';

const browsers = desktopAndTouch();

// What a pointer at the button's centre meets: the button, not a layer over it.
const buttonOnTop = (page) => page.evaluate(() => {
  const r = document.getElementById('menu-btn').getBoundingClientRect();
  return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.id;
});

const layouts = [
  ['desktop', () => browsers.desktop, { width: 1280, height: 720 }],
  ['narrow window', () => browsers.desktop, { width: 500, height: 800 }],
  ['touch portrait', () => browsers.touch, { width: 390, height: 844 }],
  ['touch landscape', () => browsers.touch, { width: 844, height: 390 }],
];

for (const [name, browser, viewport] of layouts) {
  test(`${name}: the menu button closes the open menu and opens it again`, { skip: SKIP }, async () => {
    const page = await openTrainer(browser(), '', viewport);
    assert.equal(await visible(page, '#menu'), true, 'open at load');
    assert.equal(await buttonOnTop(page), 'menu-btn');
    const press = () => (name.startsWith('touch') ? page.tap('#menu-btn') : page.click('#menu-btn'));
    await press();
    assert.equal(await visible(page, '#menu'), false);
    await press();
    assert.equal(await visible(page, '#menu'), true);
    // The card starts below the top bar, so the bar hides none of it.
    const [bar, card] = await Promise.all(['#top .pill:last-child', '#menu .card'].map((s) => page.locator(s).boundingBox()));
    assert.ok(card.y >= bar.y + bar.height, `card at ${card.y}, bar ends at ${bar.y + bar.height}`);
    await page.close();
  });
}

test('the menu button shows the flight time counted while the menu was closed, and only the learner\'s time in the air', { skip: SKIP }, async () => {
  const b = browsers.desktop;
  const page = await openTrainer(b);
  await reopenWith(page, b, { 'drone.set': '{"learner":"kim"}', 'drone.fly': '{"kim":3599}' }, '?start=free');
  const shown = async () => {
    await page.click('#menu-btn');
    await page.waitForSelector('#menu:not(.hidden)');
    const sum = await page.textContent('#log-sum');
    await page.click('#menu-btn');
    return sum;
  };
  const fiveSeconds = async () => {
    const t = await page.evaluate(() => window.__drone.S.t);
    await waitState(page, `s.t > ${t + 5}`);
  };
  await page.evaluate(() => window.droneCmds.push('arm:1'));
  await waitState(page, 's.armed && s.landed');
  await fiveSeconds();
  assert.match(await shown(), /누적 0시간 59분/, 'idling on the ground is no flight time');
  await page.evaluate(() => window.__drone.start('demo', ['hover']));
  await page.waitForFunction(() => !window.__drone.exam.waitStart, null, { timeout: 30_000 });
  await fiveSeconds();
  assert.match(await shown(), /누적 0시간 59분/, 'a demonstration is not the learner\'s flight');
  await page.evaluate(() => window.__drone.start('free'));
  await page.evaluate(() => window.droneCmds.push('arm:1', 'pos:0,5,-15,0'));
  await waitState(page, 's.armed && !s.landed');
  // The counted time is stored every 5 s of flight.
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('drone.fly')).kim >= 3600, null, { timeout: 60_000 });
  assert.match(await shown(), /누적 1시간 0분/);
  await page.close();
});

const between = [
  ['desktop', () => browsers.desktop, { width: 800, height: 600 }],
  ['desktop', () => browsers.desktop, { width: 700, height: 560 }],
  ['touch', () => browsers.touch, { width: 768, height: 1024 }],
];

for (const [name, browser, viewport] of between) {
  const { width: w, height: h } = viewport;
  test(`${name} ${w} × ${h}: the top bar keeps clear of a run's overlays, whatever the run's name`, { skip: SKIP }, async () => {
    const page = await openTrainer(browser(), '', viewport);
    await page.evaluate(() => window.__drone.start('item', ['normal']));
    await page.waitForSelector('#task:not(.hidden)');
    assert.equal(await page.textContent('#mode-name'), '항목 연습 · 정상접근 및 착륙 (자세 모드)');
    const boxes = await page.evaluate(controlBoxes);
    for (const x of boxes) {
      assert.ok(x.left >= 0 && x.top >= 0 && x.right <= w && x.bottom <= h, `${x.name} inside the page: ${JSON.stringify(x)}`);
    }
    assert.deepEqual(overlaps(boxes), [], JSON.stringify(boxes));
    await page.close();
  });
}
