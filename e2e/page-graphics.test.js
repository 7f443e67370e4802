// Graphics that refuse: a browser without WebGL2, and the simulation's context
// lost in the middle of a run (a driver reset). The page still starts, the run
// goes on to its result and log entry, and the learner is told in Korean why the
// field is not drawn.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, visible, waitState, disqualifyInAir, SKIP } from './page-lib.js';
import { NO_3D, LOST_3D } from '../web/gpu.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

function noWebgl2() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function refused(kind, ...rest) {
    return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
  };
}

const notes = (page) => page.$$eval('#toast > div', (els) => els.map((el) => [el.className, el.textContent]));
const told = async (page, text) => (await notes(page)).filter(([, t]) => t === text);

// A run ended in the air: scored, shown and logged whatever became of the picture.
async function disqualifiedRun(page, midway) {
  await page.evaluate(() => localStorage.removeItem('drone.log'));
  await disqualifyInAir(page, midway);
  assert.equal(await page.textContent('#res-title'), '공중에서 시동이 꺼짐');
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.log') ?? '[]'));
  assert.deepEqual(log.map((e) => e.fail), ['공중에서 시동이 꺼짐']);
}

test('without WebGL2 the page starts, says the field cannot be drawn, and still scores', { skip: SKIP, timeout: 180_000 }, async () => {
  const page = await openTrainer(b, '', undefined, noWebgl2);
  assert.equal(await visible(page, '#menu'), true);
  await page.waitForFunction((text) => [...document.querySelectorAll('#toast > div')].some((el) => el.textContent === text), NO_3D, { timeout: 10_000 });
  assert.deepEqual(await told(page, NO_3D), [['fail', NO_3D]]);
  await disqualifiedRun(page);
  await page.close();
});

test('a context lost mid-run, restored or not, is told; the run is scored, shown and logged', { skip: SKIP, timeout: 240_000 }, async () => {
  for (const restore of [false, true]) {
    const page = await openTrainer(b);
    assert.deepEqual(await told(page, LOST_3D), []);
    await disqualifiedRun(page, async () => {
      await page.evaluate(async (again) => {
        const lose = document.getElementById('scene').getContext('webgl2').getExtension('WEBGL_lose_context');
        lose.loseContext();
        await new Promise((r) => setTimeout(r, 500));
        if (again) lose.restoreContext();
      }, restore);
      await page.waitForFunction((text) => [...document.querySelectorAll('#toast > div')].some((el) => el.textContent === text), LOST_3D, { timeout: 10_000 });
      assert.deepEqual(await told(page, LOST_3D), [['fail', LOST_3D]], `restore ${restore}`);
      const t = await page.evaluate(() => window.__drone.S.t);
      await waitState(page, `s.t > ${t + 0.5}`);
    });
    await page.close();
  }
});
