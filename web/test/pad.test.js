import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PAD_KEY, FUNCS, padConfig, firstPad, readAxis, Pad, padStatus } from '../input.js';
import { memStore, gamepad } from './fixtures.js';

const near = (a, b) => Math.abs(a - b) < 1e-9;
const nearAll = (v, want, what) => {
  for (const k of Object.keys(want)) assert.ok(near(v[k], want[k]), `${what}: ${k} ${v[k]} != ${want[k]}`);
};

// A stored calibration of pad `id`: every function on its own axis, centred at 0.
function calibration(id, axes = { thr: 2, yaw: 0, pitch: 3, roll: 1 }) {
  const out = { id, axes: {} };
  for (const [f, axis] of Object.entries(axes)) out.axes[f] = { axis, sign: 1, mid: 0, hi: 1, lo: 1 };
  return out;
}

function reader({ query = '', stored, pads = [] } = {}) {
  const store = memStore(stored === undefined ? {} : { [PAD_KEY]: JSON.stringify(stored) });
  const list = { pads };
  const pad = new Pad({ params: new URLSearchParams(query), store, pads: () => list.pads });
  return { pad, store, list };
}

test('FUNCS is the order of a calibrated read and of the axes parameter', () => {
  assert.deepEqual(FUNCS, ['yaw', 'thr', 'roll', 'pitch']);
});

test('readAxis: dead zone without rescaling, ends clamped, spans per side', () => {
  const gp = gamepad('p', [0, 0, 0, 0]);
  const c = { axis: 1, sign: 1, mid: 0.1, hi: 0.8, lo: 0.6 };
  const cases = [
    // raw, config, want
    [0.1, c, 0],
    [0.1 + 0.03 * 0.8, c, 0],
    [0.1 + 0.05 * 0.8, c, 0.05],
    [0.1 + 0.05 * 0.8, { ...c, sign: -1 }, -0.05],
    [0.1 - 0.03 * 0.6, c, 0],
    [0.1 - 0.5 * 0.6, c, -0.5],
    [0.1 + 0.4, c, 0.5],
    [1, c, 1],
    [1, { ...c, sign: -1 }, -1],
    [-1, c, -1],
    [0.5, { ...c, hi: 0 }, 0.4],
    [-0.2, { ...c, lo: undefined }, -0.3],
    [0.7, undefined, 0],
    [0.7, null, 0],
  ];
  for (const [raw, conf, want] of cases) {
    gp.axes[1] = raw;
    assert.ok(near(readAxis(gp, conf), want), `raw ${raw} ${JSON.stringify(conf)}: ${readAxis(gp, conf)} != ${want}`);
  }
  // An axis the pad does not have reads a raw 0.
  assert.equal(readAxis(gp, { axis: 9, sign: 1, mid: 0, hi: 1, lo: 1 }), 0);
  assert.ok(near(readAxis(gp, { axis: 9, sign: 1, mid: 0.5, hi: 1, lo: 1 }), -0.5));
  // A hand-edited record without numbers reads 0, never NaN.
  assert.equal(readAxis(gp, { axis: 1 }), 0);
});

test('firstPad: the id in any slot, else the first pad with 4 axes; 2-3 axes only by id', () => {
  const Y = gamepad('Y', [0, 0, 0, 0]);
  const X = gamepad('X', [0, 0, 0, 0, 0, 0]);
  // One device may show the browser a second, smaller joystick under the same name.
  const xSmall = gamepad('X', [0, 0]);
  const two = gamepad('two', [0, 0]);
  const three = gamepad('three', [0, 0, 0]);
  const one = gamepad('one', [0]);
  const gone = { ...gamepad('gone', [0, 0, 0, 0]), connected: false };
  const cases = [
    // id, pads, want
    [undefined, [], null],
    [undefined, [null, Y, X], Y],
    [undefined, [null, two, three, X], X],
    [undefined, [two, three], null],
    [undefined, [gone, X], X],
    ['X', [Y, null, X], X],
    ['X', [Y], Y],
    ['X', [two, three], null],
    ['three', [Y, three], three],
    ['one', [one, Y], Y],
    ['x', [Y, X], Y],
    ['X', [xSmall, Y, X], X],
    ['X', [xSmall, Y], xSmall],
  ];
  for (const [id, pads, want] of cases) {
    assert.equal(firstPad(id, pads), want, `${id} in ${pads.map((p) => p?.id)}`);
  }
});

test('an uncalibrated pad is read in the standard layout, without dead zone', () => {
  const { pad, list } = reader();
  assert.equal(pad.update(), null);
  assert.deepEqual([pad.on, pad.name], [false, '']);
  list.pads = [gamepad('std', [0.2, -0.7, -0.3, 0.9])];
  nearAll(pad.update(), { yaw: 0.2, thr: 0.7, roll: -0.3, pitch: -0.9 }, 'standard');
  assert.deepEqual([pad.on, pad.name], [true, 'std']);
  list.pads = [gamepad('std', [0.02, -1.4, 1.3, 0])];
  nearAll(pad.update(), { yaw: 0.02, thr: 1, roll: 1, pitch: 0 }, 'rest and ends');
  // Two or three axes are not a transmitter without a calibration.
  list.pads = [gamepad('three', [0.5, 0.5, 0.5])];
  assert.equal(pad.update(), null);
  assert.equal(pad.on, false);
});

test('the axes parameter picks the standard axes and sets a calibration aside until reload', () => {
  const axes = [0.1, -0.2, 0.3, 0.4, -0.5, 0.6];
  const pads = [gamepad('X', axes)];
  const stored = calibration('X');
  const cases = [
    ['?axes=0,1,3,4', { yaw: 0.1, thr: 0.2, roll: 0.4, pitch: 0.5 }],
    ['?axes=0,1', { yaw: 0.1, thr: 0.2, roll: 0, pitch: 0 }],
    ['?axes=5,x,9,-1', { yaw: 0.6, thr: 0, roll: 0, pitch: 0 }],
    // An empty parameter counts as absent: the stored calibration governs.
    ['?axes=', { yaw: 0.1, thr: 0.3, roll: -0.2, pitch: 0.4 }],
    ['', { yaw: 0.1, thr: 0.3, roll: -0.2, pitch: 0.4 }],
  ];
  for (const [query, want] of cases) nearAll(reader({ query, stored, pads }).pad.update(), want, query);

  const { pad, store } = reader({ query: '?axes=0,1,3,4', stored, pads });
  pad.reload();
  nearAll(pad.update(), { yaw: 0.1, thr: 0.3, roll: -0.2, pitch: 0.4 }, 'after reload');
  store.remove(PAD_KEY);
  pad.reload();
  nearAll(pad.update(), { yaw: 0.1, thr: 0.2, roll: 0.4, pitch: 0.5 }, 'after removal');
});

test('the calibrated pad is read calibrated in any slot, another pad in the standard layout', () => {
  const X = gamepad('X', [0.5, 0, 0, 0]);
  const Y = gamepad('Y', [0.25, -0.5, 0, 0]);
  const { pad, list } = reader({ stored: calibration('X', { yaw: 0, thr: 1 }), pads: [Y, X] });
  nearAll(pad.update(), { yaw: 0.5, thr: 0, roll: 0, pitch: 0 }, 'X behind Y');
  assert.equal(pad.name, 'X');
  // Unplugged: the other pad, standard layout.
  list.pads = [Y, null];
  nearAll(pad.update(), { yaw: 0.25, thr: 0.5, roll: 0, pitch: 0 }, 'X unplugged');
  assert.deepEqual([pad.on, pad.name], [true, 'Y']);
  list.pads = [];
  assert.equal(pad.update(), null);
  assert.equal(pad.on, false);
  // Back again, in another slot.
  list.pads = [null, Y, X];
  nearAll(pad.update(), { yaw: 0.5, thr: 0, roll: 0, pitch: 0 }, 'X back');
});

test('a stored record without axes is no calibration', () => {
  const pads = [gamepad('X', [0.3, 0.4, 0, 0])];
  for (const stored of [{ id: 'X' }, { id: 'X', axes: null }, 5, 'X', [1, 2]]) {
    nearAll(reader({ stored, pads }).pad.update(), { yaw: 0.3, thr: -0.4 }, JSON.stringify(stored));
  }
});

test('padConfig: junk or nothing stored is null, any JSON value comes back as stored', () => {
  const cases = [
    [undefined, null],
    ['', null],
    ['not json', null],
    ['{"id":', null],
    ['null', null],
    ['5', 5],
    ['{"id":"x"}', { id: 'x' }],
  ];
  for (const [text, want] of cases) {
    const store = memStore(text === undefined ? {} : { [PAD_KEY]: text });
    assert.deepEqual(padConfig(store), want, String(text));
  }
});

test('a hand-edited record is read member by member: what does not read counts as absent', () => {
  const junk = { toString: 1 };
  const X = gamepad('X', [0.3, 0.4, 0.5, 0.6]);
  const none = '연결 안 됨 — 키보드·화면 막대로도 됩니다';
  const cases = [
    // stored record, what padConfig reads, status line without a pad
    [{ id: junk }, {}, none],
    [{ id: [junk] }, {}, none],
    [{ id: 7, axes: 'thr' }, {}, none],
    [{ id: 'X', axes: [junk] }, { id: 'X' }, '맞춤 저장됨 · X'],
    [{ id: 'X', axes: { thr: junk, yaw: 5, roll: { axis: junk, sign: 1, mid: [junk], hi: '2', lo: 1 } } },
      { id: 'X', axes: { thr: {}, roll: { sign: 1, lo: 1 } } }, '맞춤 저장됨 · X'],
  ];
  for (const [stored, want, status] of cases) {
    const what = JSON.stringify(stored);
    const { pad, store } = reader({ stored, pads: [X] });
    assert.deepEqual(padConfig(store), want, what);
    assert.equal(padStatus({ on: false, name: '' }, { textContent: '' }, store), status, what);
    const v = pad.update();
    for (const f of FUNCS) assert.ok(Number.isFinite(v[f]), `${what}: ${f} ${v[f]}`);
  }
});

test('the pad status line: the stored calibration, else the pad found, else none', () => {
  const long = 'Simulator Transmitter FS-i6X (Vendor: 0483 Product: 5710)';
  const cut = long.slice(0, 40);
  const found = { on: true, name: long };
  const none = { on: false, name: '' };
  const cases = [
    // stored text, pad, want
    [JSON.stringify({ id: long, axes: {} }), none, `맞춤 저장됨 · ${cut}`],
    [JSON.stringify({ id: 'X' }), found, '맞춤 저장됨 · X'],
    [undefined, found, `연결됨 (기본 배치) · ${cut}`],
    ['not json', found, `연결됨 (기본 배치) · ${cut}`],
    [JSON.stringify({ axes: {} }), found, `연결됨 (기본 배치) · ${cut}`],
    [JSON.stringify({ id: '' }), none, '연결 안 됨 — 키보드·화면 막대로도 됩니다'],
    [undefined, none, '연결 안 됨 — 키보드·화면 막대로도 됩니다'],
  ];
  for (const [text, pad, want] of cases) {
    const store = memStore(text === undefined ? {} : { [PAD_KEY]: text });
    const el = { textContent: '' };
    assert.equal(padStatus(pad, el, store), want);
    assert.equal(el.textContent, want);
  }
  assert.equal(cut.length, 40);
});

test('with connection events the pads are read in every frame only while one is found', () => {
  let listener = null;
  const win = { addEventListener: (type, fn) => { if (type === 'gamepadconnected') listener = fn; } };
  const clock = { t: 0 };
  const list = { pads: [], reads: 0 };
  const pad = new Pad({
    params: new URLSearchParams(), store: memStore(), win, now: () => clock.t,
    pads: () => { list.reads++; return list.pads; },
  });
  const X = gamepad('X', [0.5, 0, 0, 0]);
  const frames = [
    // ms, what happens, pads read, stick record
    [0, null, 1, null],
    [16, () => { list.pads = [X]; }, 0, null], // shown but not told
    [999, null, 0, null],
    [1000, null, 1, 0.5], // looked at again a second later
    [1016, null, 1, 0.5],
    [1032, () => { list.pads = []; }, 1, null],
    [1048, null, 0, null],
    [1064, () => { list.pads = [X]; listener(); }, 1, 0.5], // told: read at once
  ];
  for (const [ms, happen, reads, yaw] of frames) {
    clock.t = ms;
    happen?.();
    list.reads = 0;
    const v = pad.update();
    assert.deepEqual([list.reads, v?.yaw ?? null], [reads, yaw], `at ${ms} ms`);
  }
});
