// The menu over the flight, on a desktop window, a narrow one and touch screens:
// its button in the top bar opens and closes it, also while it is open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, visible, SKIP } from './page-lib.js';

let desktop;
let touch;
before(async () => {
  if (SKIP) return;
  desktop = await openBrowser();
  touch = await openBrowser({ hasTouch: true });
});
after(() => Promise.all([desktop?.close(), touch?.close()]));

// What a pointer at the button's centre meets: the button, not a layer over it.
const buttonOnTop = (page) => page.evaluate(() => {
  const r = document.getElementById('menu-btn').getBoundingClientRect();
  return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.id;
});

const layouts = [
  ['desktop', () => desktop, { width: 1280, height: 720 }],
  ['narrow window', () => desktop, { width: 500, height: 800 }],
  ['touch portrait', () => touch, { width: 390, height: 844 }],
  ['touch landscape', () => touch, { width: 844, height: 390 }],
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
