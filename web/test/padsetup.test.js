import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PadSetup, STEPS, IDLE, WIDEN, DONE, NOT_KEPT } from '../padsetup.js';
import { PAD_KEY, Pad } from '../input.js';
import { memStore, gamepad } from './fixtures.js';

// The dialog's elements as far as PadSetup touches them.
function dialog() {
  const hidden = new Set(['hidden']);
  const els = {};
  for (const sel of ['.ps-name', '.ps-say', '.ps-hint', '.ps-axes', '.ps-l i', '.ps-r i', '.ps-start', '.ps-reset']) {
    const on = {};
    els[sel] = {
      textContent: '', innerHTML: '', style: {},
      addEventListener: (type, fn) => { on[type] = fn; },
      click: () => on.click(),
    };
  }
  return {
    els,
    classList: { remove: (c) => hidden.delete(c), add: (c) => hidden.add(c), contains: (c) => hidden.has(c) },
    querySelector: (sel) => els[sel],
  };
}

// A dialog over a scripted pad list and a hand-driven clock; frames are run by hand
// too (the test calls tick), so open() starts no loop of its own.
function setup(pads, store = memStore()) {
  const root = dialog();
  const clock = { ms: 0 };
  const done = [];
  const list = { pads };
  // Pending animation frames by request id.
  const frames = new Map();
  let frameId = 0;
  const ps = new PadSetup(root, {
    onDone: () => done.push(store.get(PAD_KEY)), store, pads: () => list.pads, now: () => clock.ms,
    frame: (fn) => { frames.set(++frameId, fn); return frameId; }, cancelFrame: (id) => frames.delete(id),
  });
  const ticks = (n, move = () => {}) => {
    for (let i = 0; i < n; i++) {
      move(i);
      ps.tick();
    }
  };
  return { ps, root, store, clock, done, list, ticks, frames, say: () => root.els['.ps-say'].innerHTML };
}

// Centres the pad for the 72 still ticks step 0 needs.
function centre(t) {
  t.ps.begin();
  t.ticks(72);
  assert.equal(t.ps.step, 1);
}

// A four-axis pad at rest, with the dialog past its centre step.
function centred() {
  const gp = gamepad('X', [0, 0, 0, 0]);
  const t = setup([gp]);
  centre(t);
  return { gp, t };
}

// Holds `value` on `axis` until the step takes it (36 ticks), then lets go.
function hold(t, gp, axis, value) {
  const rest = gp.axes[axis];
  gp.axes[axis] = value;
  t.ticks(36);
  gp.axes[axis] = rest;
}

// A whole calibration: pushes per function as [axis, raw], then 3 s of widening.
function calibrate(t, gp, pushes) {
  centre(t);
  for (const [axis, value] of pushes) hold(t, gp, axis, value);
  assert.equal(t.ps.step, WIDEN);
  t.clock.ms += 3001;
  t.ps.tick();
  assert.equal(t.ps.step, DONE);
  return JSON.parse(t.store.get(PAD_KEY));
}

test('the dialog opens idle, and a start without a pad says so', () => {
  const t = setup([]);
  t.ps.open();
  assert.equal(t.root.classList.contains('hidden'), false);
  assert.equal(t.ps.step, IDLE);
  assert.equal(t.say(), '조종기를 USB 로 꽂고 막대를 아무거나 한 번 움직이세요');
  assert.equal(t.root.els['.ps-axes'].innerHTML, '<p class="mut">조종기 없음</p>');
  t.root.els['.ps-start'].click();
  assert.equal(t.ps.step, IDLE);
  assert.equal(t.say(), '아직 조종기가 안 보여요 — 꽂은 뒤 막대를 움직여 주세요');
  assert.equal(t.root.els['.ps-hint'].textContent, '');
});

test('the dialog ticks once per frame while shown; closing ends the loop, reopening replaces it', () => {
  const gp = gamepad('X', [0, 0, 0, 0]);
  const t = setup([gp]);
  const runFrame = () => {
    const [id, fn] = [...t.frames][0];
    t.frames.delete(id);
    fn();
  };
  t.ps.open();
  assert.equal(t.root.els['.ps-name'].textContent, 'X', 'the first tick runs at once');
  assert.deepEqual([...t.frames.keys()], [1]);
  gp.axes[0] = 0.5;
  runFrame();
  assert.match(t.root.els['.ps-axes'].innerHTML, /0\.50/);
  assert.deepEqual([...t.frames.keys()], [2]);
  t.ps.open();
  assert.deepEqual([...t.frames.keys()], [3], 'the frame still pending is cancelled');
  t.root.classList.add('hidden');
  runFrame();
  assert.deepEqual([t.frames.size, t.ps.raf], [0, null], 'a closed dialog requests no further frame');
});

test('the centre needs 72 still ticks; a drifting stick never lets it finish', () => {
  const gp = gamepad('X', [0, 0, 0, 0]);
  const t = setup([gp]);
  t.ps.begin();
  t.ticks(300, (i) => { gp.axes[2] = 0.01 * (i % 2); });
  assert.equal(t.ps.step, 0);
  gp.axes[2] = 0.3;
  t.ticks(1);
  t.ticks(71, (i) => { gp.axes[0] = 0.009 * (i % 2); });
  assert.equal(t.ps.step, 0);
  t.ticks(1);
  assert.equal(t.ps.step, 1);
  assert.deepEqual(t.ps.mid, [0, 0, 0.3, 0]);
  assert.equal(t.say(), `1/4 · ${STEPS[0].say}`);
  assert.equal(t.root.els['.ps-hint'].textContent, '모드 2 조종기면 왼쪽 막대');
});

test('a push must pass 0.5 for 36 ticks in a row; a release resets the hold', () => {
  const { gp, t } = centred();
  gp.axes[1] = 0.5;
  t.ticks(200);
  assert.equal(t.ps.step, 1, 'exactly 0.5 is not enough');
  gp.axes[1] = 0.9;
  t.ticks(35);
  gp.axes[1] = 0;
  t.ticks(1);
  gp.axes[1] = -0.9;
  t.ticks(35);
  assert.equal(t.ps.step, 1, 'released on the 36th tick: asked again');
  t.ticks(1);
  assert.equal(t.ps.step, 2);
  assert.deepEqual(t.ps.cfg.axes.thr, { axis: 1, sign: -1, mid: 0, hi: 0.9, lo: 0.9 });
});

test('starting over gives the centre and the first push their whole count of ticks', () => {
  const gp = gamepad('X', [0, 0, 0, 0]);
  const t = setup([gp]);
  t.ps.begin();
  t.ticks(60);
  t.ps.begin();
  t.ticks(71);
  assert.equal(t.ps.step, 0);
  t.ticks(1);
  assert.equal(t.ps.step, 1);
  gp.axes[1] = 0.9;
  t.ticks(30);
  gp.axes[1] = 0;
  centre(t);
  gp.axes[1] = 0.9;
  t.ticks(35);
  assert.equal(t.ps.step, 1);
  t.ticks(1);
  assert.equal(t.ps.step, 2);
});

test('an assigned axis is never offered again, however far it moves', () => {
  const { gp, t } = centred();
  hold(t, gp, 1, 1);
  gp.axes[1] = -1;
  gp.axes[0] = 0.6;
  t.ticks(35);
  assert.equal(t.ps.step, 2, 'the next step counts its own 36 ticks');
  t.ticks(1);
  assert.equal(t.ps.step, 3);
  assert.equal(t.ps.cfg.axes.yaw.axis, 0);
});

test('an inverted throttle gets sign -1 and reads +1 pushed up', () => {
  const gp = gamepad('TX', [0, 0.05, 0, 0]);
  const t = setup([gp]);
  const cfg = calibrate(t, gp, [[1, -0.9], [0, 0.8], [3, -0.85], [2, 0.95]]);
  const { axis, sign, mid, hi } = cfg.axes.thr;
  assert.deepEqual([axis, sign, mid], [1, -1, 0.05]);
  assert.ok(Math.abs(hi - 0.95) < 1e-9);
  const pad = new Pad({ params: new URLSearchParams(), store: t.store, pads: () => [gp] });
  gp.axes[1] = -0.9;
  assert.equal(pad.update().thr, 1);
  gp.axes[1] = 0.05;
  assert.equal(pad.update().thr, 0);
});

test('a mode-1 transmitter with its own axis order is mapped by function', () => {
  // Mode 1: throttle and aileron on the right stick, elevator and rudder on the
  // left; this one also reports up as negative on both vertical axes.
  const gp = gamepad('Mode1 TX', [0, 0, 0, 0, 0]);
  const t = setup([gp]);
  // thr on axis 3 (up negative), yaw on 0, pitch on 1 (up negative), roll on 4.
  const cfg = calibrate(t, gp, [[3, -1], [0, 1], [1, -1], [4, 1]]);
  assert.deepEqual(Object.fromEntries(Object.entries(cfg.axes).map(([f, c]) => [f, [c.axis, c.sign]])), {
    thr: [3, -1], yaw: [0, 1], pitch: [1, -1], roll: [4, 1],
  });
  const pad = new Pad({ params: new URLSearchParams(), store: t.store, pads: () => [gp] });
  gp.axes.splice(0, 5, -0.5, -1, 0, -1, 0.75);
  assert.deepEqual(pad.update(), { yaw: -0.5, thr: 1, roll: 0.75, pitch: 1 });
});

test('widening grows the spans for 3 s, then the record is stored once with its members in order', () => {
  const { gp, t } = centred();
  for (const [axis, value] of [[1, -0.8], [0, 0.7], [3, -0.6], [2, 0.9]]) hold(t, gp, axis, value);
  assert.equal(t.ps.step, WIDEN);
  assert.match(t.say(), /크게 빙글빙글 돌려/);
  // The previews follow the sticks while the ends are measured too.
  gp.axes.splice(0, 4, 0.95, -1, 0, 0);
  t.ps.tick();
  assert.deepEqual(t.root.els['.ps-l i'].style, { left: '95%', top: '5%' });
  // Circle the sticks, reaching the far ends on one side only.
  for (const raw of [[0.95, -1, 0.2, 0.4], [-0.5, 0.7, -0.6, -0.9]]) {
    gp.axes.splice(0, 4, ...raw);
    t.clock.ms += 1000;
    t.ps.tick();
  }
  t.clock.ms += 1000;
  t.ps.tick();
  assert.equal(t.store.get(PAD_KEY), null, 'nothing stored before the end, 3 s included');
  t.clock.ms += 1;
  gp.axes.splice(0, 4, 0, 0, 0, 0);
  t.ps.tick();
  assert.equal(t.ps.step, DONE);
  assert.deepEqual(t.done, [t.store.get(PAD_KEY)]);
  assert.equal(t.store.get(PAD_KEY), JSON.stringify({
    id: 'X',
    axes: {
      thr: { axis: 1, sign: -1, mid: 0, hi: 0.8, lo: 1 },
      yaw: { axis: 0, sign: 1, mid: 0, hi: 0.95, lo: 0.7 },
      pitch: { axis: 3, sign: -1, mid: 0, hi: 0.6, lo: 0.9 },
      roll: { axis: 2, sign: 1, mid: 0, hi: 0.9, lo: 0.9 },
    },
  }));
  assert.equal(t.say(), '다 맞췄어요 — 아래 두 칸이 막대와 똑같이 움직이는지 보세요');
  // The previews follow the calibrated functions.
  gp.axes.splice(0, 4, 0.95, -1, 0.9, 0);
  t.ps.tick();
  assert.deepEqual(t.root.els['.ps-l i'].style, { left: '95%', top: '5%' });
  assert.deepEqual(t.root.els['.ps-r i'].style, { left: '95%', top: '50%' });
});

test('a calibration the storage refuses still drives the pad while the page is open, and says it is not kept', () => {
  const gp = gamepad('Mode1 TX', [0, 0, 0, 0, 0]);
  const t = setup([gp], { ...memStore(), set: () => false });
  const handed = [];
  t.ps.onDone = (cfg) => handed.push(cfg);
  calibrate(t, gp, [[3, -1], [0, 1], [1, -1], [4, 1]]);
  assert.equal(t.root.els['.ps-hint'].textContent, NOT_KEPT);
  const pad = new Pad({ params: new URLSearchParams(), store: t.store, pads: () => [gp] });
  pad.reload(handed[0]);
  gp.axes.splice(0, 5, -0.5, -1, 0, -1, 0.75);
  assert.deepEqual(pad.update(), { yaw: -0.5, thr: 1, roll: 0.75, pitch: 1 });
});

test('reset in the middle stores nothing, ends the calibration and reports', () => {
  const gp = gamepad('X', [0, 0, 0, 0]);
  const t = setup([gp]);
  t.store.set(PAD_KEY, '{"id":"old","axes":{}}');
  centre(t);
  hold(t, gp, 1, 1);
  t.root.els['.ps-reset'].click();
  assert.equal(t.store.get(PAD_KEY), null);
  assert.deepEqual([t.ps.step, t.ps.cfg, t.done], [IDLE, null, [null]]);
  assert.equal(t.say(), '맞춘 값을 지웠어요 — 기본 배치(표준 게임 패드)로 읽습니다');
  gp.axes[0] = 1;
  t.ticks(100);
  assert.equal(t.ps.step, IDLE);
  assert.equal(t.store.get(PAD_KEY), null);
});

test('an unplugged pad holds the calibration where it was', () => {
  const { gp, t } = centred();
  gp.axes[1] = 1;
  t.ticks(20);
  t.list.pads = [];
  t.ticks(50);
  assert.equal(t.root.els['.ps-axes'].innerHTML, '<p class="mut">조종기 없음</p>');
  assert.equal(t.ps.step, 1);
  t.list.pads = [gp];
  t.ticks(15);
  assert.equal(t.ps.step, 1, 'the hold went on counting where it stopped');
  t.ticks(1);
  assert.equal(t.ps.step, 2);
});

test('the axis list shows every axis with its marker and value', () => {
  const t = setup([gamepad('X', [-1, 0.25, 0, 0.5])]);
  t.ps.tick();
  const html = t.root.els['.ps-axes'].innerHTML;
  assert.equal((html.match(/class="ps-axis"/g) ?? []).length, 4);
  assert.match(html, /축 1<\/span><span class="ps-track"><i style="left:62.5%"><\/i><\/span><span>0.25</);
  assert.match(html, /축 0<\/span><span class="ps-track"><i style="left:0%"><\/i><\/span><span>-1.00</);
  assert.equal(t.root.els['.ps-name'].textContent, 'X');
});

test('an axis that gives no number shows a dash and no marker, never "NaN"', () => {
  for (const bad of [NaN, Infinity, -Infinity]) {
    const t = setup([gamepad('TX', [0, 0, bad, 0])]);
    t.ps.tick();
    const html = t.root.els['.ps-axes'].innerHTML;
    assert.equal((html.match(/class="ps-axis"/g) ?? []).length, 4, String(bad));
    assert.match(html, /축 2<\/span><span class="ps-track"><\/span><span>—</, String(bad));
    assert.doesNotMatch(html, /NaN|Infinity/, String(bad));
  }
});

test('while a calibration is under way another pad never stands in for the unplugged one', () => {
  // The second pad rests with a trigger axis at its far end, far from the first pad's centre.
  const other = gamepad('Y', [0, 0, -1, 0]);
  for (const step of [0, 1, WIDEN]) {
    const { gp, t } = centred();
    if (step === 0) t.ps.begin();
    if (step === WIDEN) for (const axis of [1, 0, 3, 2]) hold(t, gp, axis, 1);
    assert.equal(t.ps.step, step);
    t.list.pads = [other];
    t.ticks(100);
    t.clock.ms += 3001;
    t.ticks(1);
    assert.equal(t.root.els['.ps-axes'].innerHTML, '<p class="mut">조종기 없음</p>', `step ${step}`);
    assert.equal(t.ps.step, step);
    assert.equal(t.store.get(PAD_KEY), null);
  }
});

// Every member of every stored function is a number: JSON keeps no NaN or infinity.
function assertFiniteRecord(cfg, what) {
  assert.deepEqual(Object.keys(cfg.axes), ['thr', 'yaw', 'pitch', 'roll'], what);
  for (const [f, c] of Object.entries(cfg.axes)) {
    for (const m of ['axis', 'sign', 'mid', 'hi', 'lo']) assert.ok(Number.isFinite(c[m]), `${what}: ${f}.${m} = ${c[m]}`);
  }
}

const FUNCS_AXES = (cfg) => Object.fromEntries(Object.entries(cfg.axes).map(([f, c]) => [f, c.axis]));

test('an axis that gives no number (a driver declaring an empty range) is left out of the calibration', () => {
  for (const bad of [NaN, Infinity, -Infinity]) {
    const gp = gamepad('TX', [0, 0, bad, 0, 0]);
    const t = setup([gp]);
    const cfg = calibrate(t, gp, [[1, 0.9], [0, 0.8], [3, -0.85], [4, 0.95]]);
    assertFiniteRecord(cfg, String(bad));
    assert.deepEqual(FUNCS_AXES(cfg), { thr: 1, yaw: 0, pitch: 3, roll: 4 }, String(bad));
  }
});

test('a stick that loses one poll is not still: the centre is taken only from readings', () => {
  const gp = gamepad('TX', [0, 0, 0, 0]);
  const t = setup([gp]);
  t.ps.begin();
  t.ticks(71);
  gp.axes[1] = NaN;
  t.ticks(1);
  gp.axes[1] = 0;
  t.ticks(1);
  assert.equal(t.ps.step, 0);
  t.ticks(72);
  assert.deepEqual([t.ps.step, t.ps.mid], [1, [0, 0, 0, 0]]);
});

test('a reading the driver garbles while the ends are measured does not stretch them', () => {
  // Sticks that reach 0.78 each way; one poll of the widening gives junk on every axis.
  for (const bad of [NaN, Infinity, -Infinity, 30, -30]) {
    const { gp, t } = centred();
    for (const axis of [1, 0, 3, 2]) hold(t, gp, axis, 0.78);
    gp.axes.fill(bad);
    t.ps.tick();
    gp.axes.fill(-0.78);
    t.ps.tick();
    t.clock.ms += 3001;
    gp.axes.fill(0);
    t.ps.tick();
    assert.equal(t.ps.step, DONE, String(bad));
    assertFiniteRecord(JSON.parse(t.store.get(PAD_KEY)), String(bad));
    const pad = new Pad({ params: new URLSearchParams(), store: t.store, pads: () => [gp] });
    for (const end of [0.78, -0.78]) {
      gp.axes.fill(end);
      for (const [f, v] of Object.entries(pad.update())) assert.ok(Math.abs(v) >= 0.75, `${bad}: ${f} at ${end} reads ${v}`);
    }
  }
});
