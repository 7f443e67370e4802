import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_TEST, openDemo, runState, waitRun, resultSheet, practiceLog } from './lib/demo.js';

const press = async (page, code, ms = 250) => {
  await page.keyboard.down(code);
  await page.waitForTimeout(ms);
  await page.keyboard.up(code);
};

test('a flying key mid-demonstration hands the same run over to the learner', DEMO_TEST, async () => {
  const { browser, page } = await openDemo('items=takeoff&wind=0');
  try {
    // Take over as soon as the control check begins, before the pilot has
    // moved the roll and yaw sticks that the check still needs.
    await page.waitForFunction(() => window.__drone?.exam?.leg?.do === 'check', null, { timeout: 120_000, polling: 50 });
    await page.evaluate(() => { window.__drone.exam.handoverMark = true; });
    // Held until the page has seen it: on a loaded machine a short press can fall
    // between two display frames and never reach the sticks.
    await page.keyboard.down('ArrowUp');
    await page.waitForFunction(
      () => [...document.querySelectorAll('#toast > *')].some((n) => n.textContent.includes('조종을 넘겨받았어요 — 이어서 직접 해 보세요')),
      null, { timeout: 5_000 });
    await page.keyboard.up('ArrowUp');

    // Left alone, the check leg no longer completes: nobody flies the other sticks.
    await page.waitForTimeout(7_000);
    let st = await runState(page);
    assert.equal(st.leg, 'check', JSON.stringify(st));
    assert.equal(st.done, false);
    assert.ok(await page.evaluate(() => window.__drone.exam.handoverMark), 'still the same exam engine');

    // The learner finishes the check and the run ends as the demonstration it began as.
    await press(page, 'ArrowRight');
    await press(page, 'KeyD');
    st = await waitRun(page, (s) => s.done, 30_000);
    assert.equal(st.fail, null);
    assert.ok(['S', 'U'].includes(st.items[0].result), JSON.stringify(st));
    const sheet = await resultSheet(page);
    assert.ok(sheet.sub.startsWith('시범 비행 · '), sheet.sub);
    assert.deepEqual(await practiceLog(page), [], 'a taken-over demonstration is not logged');
  } finally {
    await browser.close();
  }
});
