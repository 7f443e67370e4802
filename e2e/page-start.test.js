import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, commands, visible, SKIP } from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

test('the menu shows once the first state arrives; the stored sky is the first command', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?sky=night');
  assert.equal(await visible(page, '#loading'), false);
  assert.equal(await visible(page, '#menu'), true);
  assert.equal(await page.textContent('#mode-name'), '자유 연습');
  assert.equal((await commands(page))[0], 'sky:night');
  assert.equal(await page.locator('#items button').count(), 16, 'eight items, each with its demonstration button');
  assert.equal(await visible(page, '#sess-open'), false, 'no records folder without the desktop host');
  await page.close();
});

test('start=free with ui=0 flies free practice at once with no overlays', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free&ui=0');
  await page.waitForFunction(() => window.__cmds.includes('reset:H'));
  for (const sel of ['#menu', '#top', '#hud', '#map', '#bar', '#task', '#altbar', '#stickmon']) {
    assert.equal(await visible(page, sel), false, sel);
  }
  const cmds = await commands(page);
  const i = cmds.indexOf('trail:clear');
  assert.deepEqual(cmds.slice(i, i + 4), ['trail:clear', 'guide:1', 'reset:H', 'mode:gps']);
  assert.match(cmds[i + 4], /^wind:-?[\d.]+,-?[\d.]+,0\.3$/);
  await page.close();
});

test('settings survive a reload; a corrupt record gives the defaults', { skip: SKIP }, async () => {
  const page = await openTrainer(b);
  await page.evaluate(() => {
    localStorage.setItem('drone.set', '{"wind":"3","sky":"fog","extra":7}');
    localStorage.setItem('drone.log', '{not json');
    localStorage.setItem('drone.fly', '"text"');
  });
  await page.reload();
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });
  assert.equal(await page.textContent('.chips[data-key=wind] .sel'), '세게 5m/s');
  assert.equal((await commands(page))[0], 'sky:fog');
  assert.match(await page.textContent('#log-list'), /아직 기록이 없어요/);
  await page.click('.chips[data-key=sky] button[data-v=dusk]');
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('drone.set'))),
    { wind: '3', sky: 'dusk', side: 'rand', guide: '1', learner: '', goal: '20', extra: 7 });
  await page.evaluate(() => localStorage.setItem('drone.set', 'garbage'));
  await page.reload();
  await page.waitForFunction(() => window.__drone?.S, null, { timeout: 120_000 });
  assert.equal(await page.textContent('.chips[data-key=wind] .sel'), '약하게 1.5m/s');
  await page.close();
});
