// The trainer on a 240 Hz gaming screen and on a weak laptop drawing 10 frames a
// second: the page and the module are handed animation frames whose time stamps
// lie that far apart, one after another as fast as this machine draws them. The
// learner's keys are pressed at frames, so the same flight takes the same
// simulated time at both rates however slowly the machine draws.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, SKIP } from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

// Software WebGL fills every pixel on the CPU: a small view draws frames fastest.
const SMALL = { width: 320, height: 180 };

// Runs in the page before its scripts: animation frames at `rate` a second of
// their own time, each in a task of its own, in the order they were asked for.
// `__frames.at(n, fn)` runs fn at the start of frame n.
function pacedFrames(rate) {
  const period = 1000 / rate;
  const asked = new Map();
  const planned = [];
  let id = 0;
  let stamp = performance.now();
  window.requestAnimationFrame = (fn) => {
    asked.set(++id, fn);
    return id;
  };
  window.cancelAnimationFrame = (n) => asked.delete(n);
  const frames = { rate, count: 0, at: (n, fn) => planned.push([n, fn]) };
  window.__frames = frames;
  const frame = () => {
    stamp += period;
    frames.count += 1;
    for (const p of planned.filter(([n]) => n <= frames.count)) {
      planned.splice(planned.indexOf(p), 1);
      p[1]();
    }
    const due = [...asked.values()];
    asked.clear();
    for (const fn of due) {
      try {
        fn(stamp);
      } catch (e) {
        reportError(e);
      }
    }
    setTimeout(frame, 0);
  };
  setTimeout(frame, 0);
}

// From the full test's start on pad H: the motors on with Enter, W held for one
// second of frame time, then 2 s to settle. Answers the state and the replay's row
// times at the end, and the state time when the keys began.
async function climbOnKeys(rate) {
  const page = await openTrainer(b, '?start=exam&wind=0', SMALL, undefined, (p) => p.addInitScript(pacedFrames, rate));
  await page.waitForFunction(() => window.__drone.run.track.length > 0, null, { timeout: 120_000 });
  await page.evaluate(() => {
    const { rate: r, count, at } = window.__frames;
    const from = count + 1;
    const key = (type, code) => () => window.dispatchEvent(new KeyboardEvent(type, { code }));
    at(from, () => { window.__from = window.__drone.S.t; });
    at(from + 0.2 * r, key('keydown', 'Enter'));
    at(from + 0.3 * r, key('keyup', 'Enter'));
    at(from + 0.5 * r, key('keydown', 'KeyW'));
    at(from + 1.5 * r, key('keyup', 'KeyW'));
    at(from + 3.5 * r, () => {
      const { S, run } = window.__drone;
      window.__end = { from: window.__from, t: S.t, y: S.y, armed: S.armed, rows: run.track.map((row) => row[0]) };
    });
  });
  await page.waitForFunction(() => window.__end, null, { timeout: 240_000, polling: 500 });
  const end = await page.evaluate(() => window.__end);
  await page.close();
  return end;
}

test('the same keys fly the same climb, in the same simulated time, at 240 Hz and at 10 frames a second', { skip: SKIP, timeout: 600_000 }, async () => {
  const fast = await climbOnKeys(240);
  const slow = await climbOnKeys(10);
  for (const [name, end] of [['240 Hz', fast], ['10 fps', slow]]) {
    assert.ok(end.armed && end.y > 0.5, `${name}: no climb ${JSON.stringify(end)}`);
    // The module's clock follows the frames' stamps: 3.5 s of frames are 3.5 s of
    // flight, give or take a publication.
    assert.ok(Math.abs(end.t - end.from - 3.5) < 0.1, `${name}: ${end.t - end.from} s of flight`);
    const gaps = end.rows.slice(1).map((t, i) => t - end.rows[i]);
    assert.ok(gaps.every((g) => g > 0.099 && g < 0.12), `${name}: replay rows apart ${gaps.map((g) => g.toFixed(3))}`);
  }
  assert.ok(Math.abs(fast.y - slow.y) < 0.1, `climbed to ${fast.y} m at 240 Hz, ${slow.y} m at 10 fps`);
});
