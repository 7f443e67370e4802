import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Sticks } from '../input.js';

const near = (a, b) => Math.abs(a - b) < 1e-9;

// A stick element: a square box at (left, top), dispatching plain pointer events.
function stickEl(left, top, size) {
  const on = {};
  const knob = { style: { transform: '' } };
  return {
    knob,
    captured: [],
    addEventListener: (type, fn) => { on[type] = fn; },
    querySelector: (sel) => (sel === '.knob' ? knob : null),
    getBoundingClientRect: () => ({ left, top, width: size, height: size }),
    setPointerCapture(id) { this.captured.push(id); },
    fire(type, pointerId, clientX, clientY) { on[type]({ type, pointerId, clientX, clientY }); },
  };
}

const classes = () => {
  const set = new Set(['hidden']);
  return { set, add: (c) => set.add(c), remove: (c) => set.delete(c) };
};

// The page's #sticks with #st-l and #st-r, 150 px discs at the bottom corners.
function page() {
  const body = { classList: classes() };
  body.classList.remove('hidden');
  const l = stickEl(18, 500, 150);
  const r = stickEl(1112, 500, 150);
  const root = {
    classList: classes(),
    ownerDocument: { body },
    querySelector: (sel) => ({ '#st-l': l, '#st-r': r })[sel],
  };
  return { root, body, l, r };
}

// Screen point of a stick position (x right, y up, 1 = full travel).
const at = (el, x, y) => {
  const r = el.getBoundingClientRect();
  const R = r.width / 2;
  return [r.left + R + x * 0.78 * R, r.top + R - y * 0.78 * R];
};

test('the sticks switch on for a coarse pointer or the touch parameter, and only then', () => {
  const cases = [
    [false, '', false],
    [false, '?touch', true],
    [false, '?touch=0', true],
    [true, '', true],
  ];
  for (const [coarse, query, on] of cases) {
    const { root, body } = page();
    const s = new Sticks(root, { coarse, params: new URLSearchParams(query) });
    assert.equal(s.on, on, `${coarse} ${query}`);
    assert.equal(root.classList.set.has('hidden'), !on);
    assert.equal(body.classList.set.has('touch'), on);
    assert.deepEqual(s.v, { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  }
});

test('a finger sets its stick directly, clamped to the unit circle', () => {
  const { root, l, r } = page();
  const s = new Sticks(root, { coarse: true });
  const cases = [
    // stick, position (x, y in travels), want
    [l, [0, 0], { yaw: 0, thr: 0 }],
    [l, [0, 1], { yaw: 0, thr: 1 }],
    [r, [0, 1], { roll: 0, pitch: 1 }],
    [l, [0.3, -0.4], { yaw: 0.3, thr: -0.4 }],
    [r, [-0.5, 0.2], { roll: -0.5, pitch: 0.2 }],
    [l, [3, 0], { yaw: 1, thr: 0 }],
    [l, [1.05, 0], { yaw: 1, thr: 0 }],
    [r, [2, 2], { roll: Math.SQRT1_2, pitch: Math.SQRT1_2 }],
    [l, [-6, -8], { yaw: -0.6, thr: -0.8 }],
  ];
  for (const [el, [x, y], want] of cases) {
    el.fire('pointerdown', 1, ...at(el, x, y));
    for (const k of Object.keys(want)) assert.ok(near(s.v[k], want[k]), `${x},${y}: ${k} ${s.v[k]} != ${want[k]}`);
    el.fire('pointerup', 1, 0, 0);
  }
  // The knob follows the finger within 0.78 of the radius.
  l.fire('pointerdown', 7, ...at(l, 0, 2));
  assert.equal(l.knob.style.transform, `translate(0px, ${-0.78 * 75}px)`);
  assert.deepEqual(l.captured.slice(-1), [7]);
});

test('both sticks pulled down and inward make the arming gesture', () => {
  const { root, l, r } = page();
  const s = new Sticks(root, { coarse: true });
  l.fire('pointerdown', 1, ...at(l, 2, -2));
  r.fire('pointerdown', 2, ...at(r, -2, -2));
  for (const k of ['thr', 'pitch', 'roll']) assert.ok(s.v[k] < -0.7 && s.v[k] > -0.72, k);
  assert.ok(s.v.yaw > 0.7);
});

test('the later finger takes a stick over; only its lift centres the stick', () => {
  const { root, l } = page();
  const s = new Sticks(root, { coarse: true });
  l.fire('pointerdown', 1, ...at(l, 0, 0.5));
  l.fire('pointerdown', 2, ...at(l, 0.4, 0));
  assert.ok(near(s.v.yaw, 0.4) && near(s.v.thr, 0));
  l.fire('pointermove', 1, ...at(l, 0, 0.9));
  assert.ok(near(s.v.yaw, 0.4) && near(s.v.thr, 0), 'moves of the earlier finger are ignored');
  l.fire('pointermove', 2, ...at(l, -0.2, 0.1));
  assert.ok(near(s.v.yaw, -0.2) && near(s.v.thr, 0.1));
  l.fire('pointerup', 1, 0, 0);
  assert.ok(near(s.v.yaw, -0.2), 'lifting the earlier finger changes nothing');
  l.fire('pointercancel', 2, 0, 0);
  assert.deepEqual([s.v.yaw, s.v.thr, l.knob.style.transform], [0, 0, '']);
  l.fire('pointermove', 1, ...at(l, 0, 0.9));
  assert.equal(s.v.thr, 0, 'the earlier finger does not come back');
});
