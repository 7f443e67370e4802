// A transmitter on the game pad interface: the page reads an emulated pad that the
// test moves, is calibrated through the dialog as a learner would, and flies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import { openTrainer, waitState, emulatePads, plugIn, setAxes, followPilotOnPad, SKIP } from './page-lib.js';
import { resultSheet } from './lib/demo.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser(); });
after(() => b?.close());

const say = (page) => page.textContent('#padset .ps-say');
const waitSay = (page, text, timeout = 60_000) => page.waitForFunction(
  (t) => document.querySelector('#padset .ps-say').textContent.includes(t), text, { timeout });
const status = (page) => page.textContent('#pad-st');

// A transmitter whose axes are in no standard order and partly reversed, resting
// off zero, with ends that differ per side: each step's push reaches the near end,
// the widening the far one.
const ODD = {
  id: 'Odd Trainer Port TX (Vendor: 1209 Product: 4f54)',
  rest: [0.02, 0.3, -0.04, -0.3, 0.06, 0],
  fn: {
    thr: { axis: 4, sign: -1, up: 0.8, down: 0.9 },
    yaw: { axis: 2, sign: -1, up: 0.85, down: 0.95 },
    pitch: { axis: 0, sign: 1, up: 0.75, down: 0.8 },
    roll: { axis: 5, sign: 1, up: 1, down: 1 },
  },
};

// In the page: the raw axes of a transmitter (shaped like ODD) for stick values.
function rawFor(tx, v) {
  const axes = [...tx.rest];
  for (const [f, c] of Object.entries(tx.fn)) {
    const x = Math.max(-1, Math.min(1, v[f] ?? 0));
    axes[c.axis] = tx.rest[c.axis] + c.sign * x * (x >= 0 ? c.up : c.down);
  }
  return axes;
}
const rawOf = (v) => rawFor(ODD, v);

test('a transmitter is calibrated through the dialog, then flies an item practice to its result', { skip: SKIP, timeout: 400_000 }, async () => {
  const page = await openTrainer(b, '', { width: 640, height: 360 }, emulatePads);
  assert.equal(await status(page), '연결 안 됨 — 키보드·화면 막대로도 됩니다');
  await plugIn(page, ODD.id, ODD.rest);
  await page.waitForFunction((id) => document.getElementById('pad-st').textContent === `연결됨 (기본 배치) · ${id.slice(0, 40)}`, ODD.id);

  await page.click('#pad-btn');
  assert.match(await say(page), /조종기를 USB 로 꽂고/);
  await page.click('#padset .ps-start');
  await waitSay(page, '1/4');
  // Step by step the learner pushes the function asked for and holds it; the
  // throttle still held up while the rudder is asked for is already taken.
  for (const [n, v] of [[2, { thr: 1 }], [3, { thr: 1, yaw: 1 }], [4, { pitch: 1 }]]) {
    await setAxes(page, rawOf(v));
    await waitSay(page, `${n}/4`);
    await setAxes(page, rawOf({}));
  }
  await setAxes(page, rawOf({ roll: 1 }));
  await waitSay(page, '크게 빙글빙글 돌려');
  // Circling both sticks through their ends during the 3 s.
  for (const v of [{ thr: -1, yaw: -1, pitch: -1, roll: -1 }, { thr: 1, yaw: 1, pitch: 1, roll: 1 }, {}]) {
    await setAxes(page, rawOf(v));
    await page.waitForTimeout(400);
  }
  await waitSay(page, '다 맞췄어요');
  assert.equal(await status(page), `맞춤 저장됨 · ${ODD.id.slice(0, 40)}`);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.pad')));
  assert.equal(stored.id, ODD.id);
  assert.deepEqual(Object.keys(stored.axes), ['thr', 'yaw', 'pitch', 'roll']);
  for (const [f, c] of Object.entries(ODD.fn)) {
    const got = stored.axes[f];
    assert.deepEqual([got.axis, got.sign], [c.axis, c.sign], f);
    assert.ok(Math.abs(got.mid - ODD.rest[c.axis]) < 1e-6, `${f} centre ${got.mid}`);
    const [hi, lo] = c.sign > 0 ? [c.up, c.down] : [c.down, c.up];
    assert.ok(Math.abs(got.hi - hi) < 1e-6 && Math.abs(got.lo - lo) < 1e-6, `${f} spans ${got.hi} ${got.lo}`);
  }
  // The previews show the calibrated sticks: left stick up and right.
  await setAxes(page, rawOf({ thr: 1, yaw: 1 }));
  await page.waitForFunction(() => document.querySelector('#padset .ps-l i').style.left === '95%');
  assert.equal(await page.evaluate(() => document.querySelector('#padset .ps-l i').style.top), '5%');
  await setAxes(page, rawOf({}));
  await page.click('#padset .close');
  assert.ok(await page.isHidden('#padset'));

  // Item practice of the take-off, flown through the pad only: the test's hands
  // follow the demonstration pilot's sticks and make the two-stick arming gesture.
  await page.click('#go-items');
  await page.locator('#items .it button', { hasText: '이륙 비행' }).click();
  await followPilotOnPad(page, rawFor, ODD);
  await page.waitForFunction(() => document.getElementById('toast').textContent.includes('시동 걸림 (두 막대)'), null, { timeout: 60_000 });
  await waitState(page, 's.armed && s.y > 3', 60_000);
  await page.waitForFunction(() => window.__drone.exam.done, null, { timeout: 180_000 });
  const sheet = await resultSheet(page);
  assert.deepEqual(sheet.results, ['✓ S'], JSON.stringify(sheet));
  assert.ok(!sheet.sub.startsWith('시범 비행'), sheet.sub);
  const log = await page.evaluate(() => JSON.parse(localStorage.getItem('drone.log') || '[]'));
  assert.equal(log.length, 1, 'a learner\'s scored run is logged');

  // The reset button forgets the calibration: the pad reads in the standard layout.
  await page.click('#res-menu');
  await page.click('#pad-btn');
  await page.click('#padset .ps-reset');
  assert.equal(await say(page), '맞춘 값을 지웠어요 — 기본 배치(표준 게임 패드)로 읽습니다');
  assert.equal(await status(page), `연결됨 (기본 배치) · ${ODD.id.slice(0, 40)}`);
  assert.equal(await page.evaluate(() => localStorage.getItem('drone.pad')), null);
  await page.close();
});

test('without a calibration a standard pad flies in the standard layout', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free', undefined, {
    content: `(${emulatePads})(); localStorage.removeItem('drone.pad');`,
  });
  await waitState(page, 's.landed && !s.armed && Math.abs(s.z + 15) < 0.3');
  // Standard pad: left stick axes 0/1, right stick 2/3, up reported negative.
  await plugIn(page, 'Xbox 360 Controller (XInput STANDARD GAMEPAD)', [0, 0, 0, 0]);
  await page.waitForFunction(() => document.getElementById('pad-st').textContent.startsWith('연결됨 (기본 배치) · Xbox 360 Controller'));
  const stick = (v) => page.waitForFunction((w) => Object.entries(w).every(([k, x]) => Math.abs(window.droneIn[k] - x) < 1e-9), v);
  await setAxes(page, [0.3, -0.6, -0.2, 0.4]);
  await stick({ yaw: 0.3, thr: 0.6, roll: -0.2, pitch: -0.4 });
  // Both sticks down and inward arm the airframe; the left stick up climbs.
  await setAxes(page, [0.9, 0.9, -0.9, 0.9]);
  await page.waitForFunction(() => document.getElementById('toast').textContent.includes('시동 걸림 (두 막대)'));
  await setAxes(page, [0, 0, 0, 0]);
  await waitState(page, 's.armed');
  await setAxes(page, [0, -1, 0, 0]);
  await waitState(page, 's.y > 2');
  await setAxes(page, [0, 0, 0, 0]);
  await page.close();
});

// Runs in the page before its scripts: while window.__frames.hold is set, animation
// frames wait until release(), as on a machine that draws one frame in a long while.
function holdableFrames() {
  const request = window.requestAnimationFrame.bind(window);
  const held = [];
  window.__frames = {
    hold: false,
    release() {
      this.hold = false;
      for (const fn of held.splice(0)) request(fn);
    },
  };
  window.requestAnimationFrame = (fn) => {
    if (!window.__frames.hold) return request(fn);
    held.push(fn);
    return 0;
  };
}

test('a pad plugged in while no frame is drawn is shown as connected, and as gone once pulled out', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', undefined, {
    content: `(${emulatePads})(); (${holdableFrames})(); localStorage.removeItem('drone.pad');`,
  });
  assert.equal(await status(page), '연결 안 됨 — 키보드·화면 막대로도 됩니다');
  await page.evaluate(() => { window.__frames.hold = true; });
  await page.waitForTimeout(300);
  await plugIn(page, 'Slow Machine TX', [0, 0, 0, 0]);
  // Past the moment the status line is written, with the frame loop still waiting.
  await page.waitForTimeout(400);
  await page.evaluate(() => window.__frames.release());
  await page.waitForFunction(() => document.getElementById('pad-st').textContent === '연결됨 (기본 배치) · Slow Machine TX');
  // Pulled out: the line is written anew when the learner opens the menu.
  await page.evaluate(() => { window.__pads = []; });
  await page.click('#menu-btn');
  await page.click('#menu-btn');
  assert.equal(await status(page), '연결 안 됨 — 키보드·화면 막대로도 됩니다');
  await page.close();
});
