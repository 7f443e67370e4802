import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_TEST, openDemo, waitRun, resultSheet } from './lib/demo.js';

// A button pressed as a state has just come in, before the page's next frame: on
// a slow display nearly every press falls there.
function pressAfterState(page, selector) {
  return page.evaluate((selector) => new Promise((done) => {
    const publish = window.droneState;
    window.droneState = (text) => {
      publish(text);
      window.droneState = publish;
      queueMicrotask(() => {
        document.querySelector(selector).click();
        done();
      });
    };
  }), selector);
}

async function flownToS(page, id) {
  const st = await waitRun(page, (s) => s.done, 240_000);
  assert.equal(st.fail, null, `${id}: ${JSON.stringify(st)}`);
  assert.deepEqual(st.items.map((e) => [e.id, e.result, e.why]), [[id, 'S', []]], `${id}: ${JSON.stringify(st)}`);
  assert.equal((await resultSheet(page)).badge, '합격 수준', id);
}

// The crosswind landing leaves the airframe on pad H with its motors running, just
// where the take-off demonstration begins; that one starts from the menu and must
// take off like the first, whatever the first left behind.
test('a demonstration started from the menu after one that landed flies to S too', { ...DEMO_TEST, timeout: 480_000 }, async () => {
  const { browser, page } = await openDemo('items=crosswind&side=1');
  try {
    await flownToS(page, 'crosswind');
    await page.click('#res-menu');
    await page.evaluate(() => { window.__drone.exam.firstRun = true; });
    await pressAfterState(page, '#items .it:first-child button[title="시범 보기"]');
    assert.equal(await page.evaluate(() => window.__drone.exam.firstRun), undefined, 'a new run began');
    await flownToS(page, 'takeoff');
  } finally {
    await browser.close();
  }
});
