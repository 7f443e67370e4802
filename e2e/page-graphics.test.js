// Graphics that refuse: a browser without WebGL2, and the simulation's context
// lost in the middle of a run (a driver reset), for good or given back. The page
// still starts, the run goes on to its result and log entry, the learner is told
// in Korean why the field is not drawn, and a context given back shows the field
// as it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, visible, waitState, disqualifyInAir, SKIP } from './page-lib.js';
import { frame, frames, mean } from './scene-pixels.js';
import { NO_3D, LOST_3D, BACK_3D } from '../web/gpu.js';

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

const shown = (page, text) => page.waitForFunction((t) => [...document.querySelectorAll('#toast > div')].some((el) => el.textContent === t), text, { timeout: 10_000 });
// The extension is kept for giving the context back: asked for then, it would be
// a call into the lost context.
const loseContext = (page) => page.evaluate(() => {
  window.__lose = document.getElementById('scene').getContext('webgl2').getExtension('WEBGL_lose_context');
  window.__lose.loseContext();
});

test('a context lost for good mid-run is told; the run is scored, shown and logged', { skip: SKIP, timeout: 240_000 }, async () => {
  const page = await openTrainer(b);
  assert.deepEqual(await told(page, LOST_3D), []);
  await disqualifiedRun(page, async () => {
    await loseContext(page);
    await shown(page, LOST_3D);
    const t = await page.evaluate(() => window.__drone.S.t);
    await waitState(page, `s.t > ${t + 0.5}`);
    assert.deepEqual(await told(page, LOST_3D), [['fail', LOST_3D]]);
    assert.deepEqual(await told(page, BACK_3D), []);
  });
  await page.close();
});

// Runs before the module: the names of the WebGL calls made while the context
// is lost, apart from the question whether it is.
function noteCallsWhileLost() {
  const proto = WebGL2RenderingContext.prototype;
  const isLost = proto.isContextLost;
  window.__callsWhileLost = new Set();
  for (const name of Object.getOwnPropertyNames(proto)) {
    const original = Object.getOwnPropertyDescriptor(proto, name).value;
    if (typeof original !== 'function' || name === 'isContextLost' || name === 'constructor') continue;
    proto[name] = function noted(...args) {
      if (isLost.call(this)) window.__callsWhileLost.add(name);
      return original.apply(this, args);
    };
  }
}

// Frames after which a view easing onto its place has come to rest, in whatever
// time they took: the easing goes by frame time, and a frame counts at most 0.1 s
// of it, so on a slow machine seconds of flight are only a few frames.
const SETTLE = 60;

// Mean colours of a grid of cells over the view.
function cells(img, n = 8) {
  const out = [];
  for (let y = 0; y < n; y++)
    for (let x = 0; x < n; x++) out.push(mean(img, [x / n, y / n, (x + 1) / n, (y + 1) / n]));
  return out;
}

test('a context given back mid-run draws the same field again, with nothing drawn or failed meanwhile', { skip: SKIP, timeout: 240_000 }, async () => {
  const page = await openTrainer(b, '', undefined, noteCallsWhileLost);
  await disqualifiedRun(page, async () => {
    // From above the field the view stands still: the pilot's view follows the
    // airframe, which the wind sways in its hover.
    await page.evaluate(() => window.droneCmds.push('cam:top'));
    const t0 = await page.evaluate(() => window.__drone.S.t);
    await waitState(page, `s.t > ${t0 + 3}`);
    await frames(page, SETTLE);
    const before = await frame(page);
    const ground = mean(before, [0.3, 0.6, 0.7, 0.9]);
    assert.ok(ground[1] > ground[0] + 15, `the field is drawn before the loss: ${ground.map(Math.round)}`);
    await loseContext(page);
    await shown(page, LOST_3D);
    await frames(page, 30);
    await page.evaluate(() => window.__lose.restoreContext());
    await shown(page, BACK_3D);
    assert.deepEqual(await told(page, LOST_3D), [], 'the notice of the loss is taken back');
    await page.waitForFunction(() => performance.getEntriesByName('simcore:field-drawn').length === 2, null, { timeout: 60_000 });
    await frames(page, 2);
    const after = await frame(page);
    const was = cells(before);
    cells(after).forEach((cell, i) => assert.ok(cell.every((v, k) => Math.abs(v - was[i][k]) <= 4),
      `cell ${i}: ${cell.map(Math.round)} after, ${was[i].map(Math.round)} before`));
    assert.deepEqual(await page.evaluate(() => [...window.__callsWhileLost]), []);
    assert.equal(await page.evaluate(() => document.getElementById('scene').getContext('webgl2').getError()), 0);
    const t = await page.evaluate(() => window.__drone.S.t);
    await waitState(page, `s.t > ${t + 0.5}`);
  });
  await page.close();
});

// The module alone, the airframe on its pad in still air: nothing on screen moves,
// so the field drawn anew must be the very picture drawn before the loss.
test('a context given back shows the very picture it showed before it was lost', { skip: SKIP, timeout: 180_000 }, async () => {
  // Small: software GL fills every pixel on the CPU, and a busy machine then takes
  // minutes over the frames the view needs to settle.
  const page = await b.newPage();
  await page.setViewportSize({ width: 480, height: 270 });
  await page.goto(`${b.base}/test/bare.html`);
  await page.waitForFunction(() => window.bareLog?.fieldAt != null || window.bareLog?.failed, null, { timeout: 120_000 });
  // The view's aim eases onto the airframe in its first seconds.
  await page.waitForFunction(() => window.lastState()?.t > 4, null, { timeout: 60_000 });
  await frames(page, SETTLE);
  const before = await frame(page);
  await loseContext(page);
  await frames(page, 10);
  await page.evaluate(() => window.__lose.restoreContext());
  await page.waitForFunction(() => performance.getEntriesByName('simcore:field-drawn').length === 2, null, { timeout: 60_000 });
  await frames(page, 2);
  const after = await frame(page);
  assert.deepEqual([after.width, after.height], [before.width, before.height]);
  const differing = after.data.findIndex((v, i) => v !== before.data[i]);
  assert.equal(differing, -1, `pixel ${differing >> 2} differs`);
  await page.close();
});
