// The trainer on a touch screen: a touch-enabled browser (its primary pointer is
// coarse), fingers put down through the browser's own touch input, and the touch
// layout on a phone-sized page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './lib/browser.js';
import {
  openTrainer, waitState, visible, controlBoxes, overlaps, disqualifyInAir, disqualifyOverA, SKIP,
} from './page-lib.js';

let b;
before(async () => { if (!SKIP) b = await openBrowser({ hasTouch: true }); });
after(() => b?.close());

// The fingers on the screen, by id, through the browser's touch input: it turns
// each into a pointer of its own (down, move, up), as a touch screen does.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const down = new Map();
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([id, [x, y]]) => ({ id, x, y })),
  });
  return {
    async put(id, x, y) {
      const isNew = !down.has(id);
      down.set(id, [x, y]);
      await send(isNew ? 'touchStart' : 'touchMove', [...down]);
    },
    // Names only the finger that leaves; the others stay down.
    async lift(id) {
      const at = down.get(id);
      down.delete(id);
      await send('touchEnd', [[id, at]]);
    },
  };
}

// Screen point of a stick position: x right, y up, 1 = the knob's full travel.
async function stickPoint(page, id) {
  const r = await page.locator(`#${id}`).boundingBox();
  const R = r.width / 2;
  return (x, y) => [r.x + R + x * 0.78 * R, r.y + R - y * 0.78 * R];
}

const stickIs = (page, want) => page.waitForFunction(
  (w) => Object.entries(w).every(([k, x]) => Math.abs(window.droneIn[k] - x) < 0.02), want);

test('touch sticks arm, climb, follow the later finger and centre on release', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free');
  assert.ok(await page.evaluate(() => document.body.classList.contains('touch')));
  assert.ok(await visible(page, '#st-l') && await visible(page, '#st-r'));
  assert.equal(await visible(page, '#stickmon'), false, 'the knobs show the sticks; the monitor stays hidden');
  assert.equal(await visible(page, '#help-btn'), false);
  await waitState(page, 's.landed && !s.armed && Math.abs(s.z + 15) < 0.3');
  const L = await stickPoint(page, 'st-l');
  const R = await stickPoint(page, 'st-r');
  const f = await fingers(page);

  // Both sticks down and inward, the fingers sliding past the rim: 0.71 on
  // every member.
  await f.put(1, ...L(0, 0));
  await f.put(2, ...R(0, 0));
  await f.put(1, ...L(2, -2));
  await f.put(2, ...R(-2, -2));
  await stickIs(page, { thr: -Math.SQRT1_2, yaw: Math.SQRT1_2, pitch: -Math.SQRT1_2, roll: -Math.SQRT1_2 });
  await page.waitForFunction(() => document.getElementById('toast').textContent.includes('시동 걸림 (두 막대)'));
  await f.lift(1);
  await f.lift(2);
  await stickIs(page, { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  await waitState(page, 's.armed');

  // The upper edge of the left stick climbs.
  await f.put(1, ...L(0, 1));
  await stickIs(page, { thr: 1, yaw: 0 });
  await waitState(page, 's.y > 2');
  // A second finger takes the stick over; the first one no longer steers it.
  await f.put(3, ...L(0.5, 0));
  await stickIs(page, { thr: 0, yaw: 0.5 });
  await f.put(1, ...L(0, 0.8));
  await page.waitForTimeout(300);
  await stickIs(page, { thr: 0, yaw: 0.5 });
  // Lifting the later finger centres the stick, though the first still touches it.
  await f.lift(3);
  await stickIs(page, { thr: 0, yaw: 0 });
  assert.equal(await page.evaluate(() => document.querySelector('#st-l .knob').style.transform), '');
  await f.lift(1);
  await page.close();
});

// A caption stands above its circle: a finger on it is not on the stick, or the
// first touch near the top of the screen's sticks would be a full deflection.
test('a finger on a stick\'s caption moves no stick', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '?start=free', { width: 390, height: 844 });
  const f = await fingers(page);
  for (const [id, finger] of [['st-l', 1], ['st-r', 2]]) {
    const r = await page.locator(`#${id} .lbl`).boundingBox();
    await f.put(finger, r.x + r.width / 2, r.y + r.height / 2);
  }
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => window.droneIn), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  await f.lift(1);
  await f.lift(2);
  await page.close();
});

for (const [w, h] of [[844, 390], [390, 844]]) {
  test(`on a ${w} × ${h} phone no control of the touch layout overlaps another`, { skip: SKIP }, async () => {
    const page = await openTrainer(b, '', { width: w, height: h });
    // Item practice in the air: task board and altitude bar show as well.
    await page.evaluate(() => window.__drone.start('item', ['hover']));
    await waitState(page, '!s.landed && s.y > 3');
    await page.waitForSelector('#altbar:not(.hidden)');
    await page.waitForSelector('#task:not(.hidden)');
    await page.waitForTimeout(500);
    await page.screenshot({ path: `build/touch-${w}x${h}.png` });
    const boxes = await page.evaluate(controlBoxes);
    const names = boxes.map((x) => x.name);
    for (const want of ['gauges', 'minimap', 'altitude bar', 'task board', 'control bar', 'left stick', 'right stick']) {
      assert.ok(names.includes(want), `${want} shown: ${names}`);
    }
    // Circles of 150 px, or 128 px on a screen at most 520 px high.
    assert.equal((await page.locator('#st-l').boundingBox()).width, h <= 520 ? 128 : 150);
    for (const x of boxes) {
      assert.ok(x.left >= 0 && x.top >= 0 && x.right <= w && x.bottom <= h, `${x.name} inside the page: ${JSON.stringify(x)}`);
    }
    assert.deepEqual(overlaps(boxes), [], JSON.stringify(boxes));
    await page.close();
  });
}

// Attitude mode with the motors running gives the control bar its longest texts.
for (const [w, h] of [[390, 844], [360, 640]]) {
  test(`on a ${w} × ${h} phone the control bar stays on the screen in attitude mode with the motors running`, { skip: SKIP }, async () => {
    const page = await openTrainer(b, '', { width: w, height: h });
    await page.evaluate(() => window.__drone.start('item', ['normal']));
    await page.waitForFunction(() => !window.__drone.exam.waitStart);
    await page.tap('#mode');
    await page.tap('#arm');
    await waitState(page, "s.mode === 'atti' && s.armed");
    await page.waitForFunction(() => document.getElementById('mode').textContent === '모드: 자세(ATTI)'
      && document.getElementById('arm').textContent === '⏹ 시동 끄기');
    const bar = await page.evaluate(controlBoxes).then((boxes) => boxes.find((x) => x.name === 'control bar'));
    assert.ok(bar.left >= 0 && bar.right <= w, `control bar inside the page: ${JSON.stringify(bar)}`);
    await page.close();
  });
}

// A phone's notch, rounded corners and home bar, as the browser reports them to a
// page that covers the whole screen: held sideways the notch takes one side (or
// both, as some browsers report it) and the home bar the bottom; upright, as an
// app from the home screen, the status bar takes the top.
const notched = [
  [{ width: 844, height: 390 }, { left: 47, right: 47, top: 0, bottom: 21 }],
  [{ width: 915, height: 412 }, { left: 32, right: 0, top: 0, bottom: 0 }],
  [{ width: 740, height: 360 }, { left: 0, right: 30, top: 0, bottom: 16 }],
  [{ width: 390, height: 844 }, { left: 0, right: 0, top: 47, bottom: 34 }],
];

for (const [viewport, safe] of notched) {
  test(`on a ${viewport.width} × ${viewport.height} phone with a notch every control and the menu keep inside the safe area`, { skip: SKIP }, async () => {
    const page = await openTrainer(b, '', viewport);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: safe });
    const inside = (x) => x.left >= safe.left && x.top >= safe.top
      && x.right <= viewport.width - safe.right && x.bottom <= viewport.height - safe.bottom;
    const card = await page.locator('#menu .card').boundingBox();
    const menuBox = { left: card.x, top: card.y, right: card.x + card.width, bottom: card.y + card.height };
    assert.ok(inside(menuBox), `menu card: ${JSON.stringify(menuBox)}`);
    await page.evaluate(() => window.__drone.start('item', ['hover']));
    await waitState(page, '!s.landed && s.y > 3');
    await page.waitForSelector('#altbar:not(.hidden)');
    await page.waitForSelector('#task:not(.hidden)');
    const boxes = await page.evaluate(controlBoxes);
    for (const x of boxes) assert.ok(inside(x), `${x.name} inside the safe area: ${JSON.stringify(x)}`);
    assert.deepEqual(overlaps(boxes), [], JSON.stringify(boxes));
    await page.close();
  });
}

// The phone's on-screen keyboard takes the lower part of the screen while the
// learner types a name (a browser that shrinks the page for it), the phone is
// turned with the keyboard up, and the keyboard closes: the field being typed into
// is in view throughout, and keeps what was typed.
test('the name field stays in view above the on-screen keyboard, also when the phone is turned', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', { width: 844, height: 390 });
  // Swiped down to the field, which then stands at the card's lower edge.
  await page.evaluate(() => document.getElementById('learner').scrollIntoView({ block: 'end' }));
  await page.tap('#learner');
  await page.keyboard.type('김하늘');
  // Where the field stands, once the page has the window size [w, h].
  const field = ([w, h]) => {
    const f = document.getElementById('learner').getBoundingClientRect();
    const c = document.querySelector('#menu .card').getBoundingClientRect();
    const sized = innerWidth === w && innerHeight === h;
    return { inView: sized && f.top >= c.top && f.bottom <= Math.min(c.bottom, innerHeight), field: [f.top, f.bottom], card: [c.top, c.bottom] };
  };
  for (const [what, viewport] of [
    ['keyboard up', { width: 844, height: 180 }],
    ['turned upright with the keyboard up', { width: 390, height: 508 }],
    ['keyboard closed', { width: 390, height: 844 }],
  ]) {
    await page.setViewportSize(viewport);
    const size = [viewport.width, viewport.height];
    // The page answers the browser's resize event, which follows the new size.
    const shown = await page.waitForFunction(`(${field})(${JSON.stringify(size)}).inView`, null, { timeout: 15_000 })
      .then(() => true, () => false);
    assert.ok(shown, `${what}: ${JSON.stringify(await page.evaluate(field, size))}`);
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'learner');
  assert.equal(await page.inputValue('#learner'), '김하늘');
  await page.close();
});

test('on a 390 × 844 phone the next run\'s result sheet opens at its verdict, not where the last one was left', { skip: SKIP }, async () => {
  const page = await openTrainer(b, '', { width: 390, height: 844 });
  await disqualifyInAir(page, undefined, ['straight', 'triangle', 'circle', 'emergency']);
  // Swiped down through the rows to the replay and the buttons below it.
  await page.evaluate(() => document.getElementById('res-at').scrollIntoView({ block: 'end' }));
  await page.tap('#res-wrong');
  await disqualifyOverA(page);
  const seen = await page.evaluate(() => {
    const card = document.querySelector('#result .card').getBoundingClientRect();
    const verdict = document.querySelector('#result .res-head').getBoundingClientRect();
    return { card: [card.top, card.bottom], verdict: [verdict.top, verdict.bottom] };
  });
  assert.ok(seen.verdict[0] >= seen.card[0] && seen.verdict[1] <= seen.card[1], JSON.stringify(seen));
  assert.equal(await page.textContent('#res-badge'), '실격');
  await page.close();
});
