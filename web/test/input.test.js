import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Keys, merge, clamp, typing } from '../input.js';

// A stand-in for the window: records listeners and dispatches plain event objects.
function keyTarget() {
  const on = {};
  return {
    addEventListener: (type, fn) => { on[type] = fn; },
    fire(type, code, target, more = {}) {
      const e = { code, target, ...more, prevented: false, preventDefault() { this.prevented = true; } };
      on[type](e);
      return e;
    },
  };
}

function keys(...held) {
  const w = keyTarget();
  const k = new Keys(w);
  for (const code of held) w.fire('keydown', code);
  return { k, w };
}

function run(k, seconds, dt = 0.1) {
  for (let n = Math.round(seconds / dt); n > 0; n--) k.update(dt);
  return k.v;
}

const near = (a, b) => Math.abs(a - b) < 1e-9;

test('keyboard sticks ramp toward their keys and back', () => {
  const cases = [
    // held keys, seconds, member, value
    [['KeyW'], 0.1, 'thr', 0.3],
    [['KeyW'], 1, 'thr', 0.55],
    [['KeyW', 'ShiftLeft'], 1, 'thr', 1],
    [['KeyS', 'ShiftRight'], 0.2, 'thr', -0.6],
    [['KeyD'], 1, 'yaw', 0.55],
    [['KeyA'], 1, 'yaw', -0.55],
    [['ArrowUp'], 1, 'pitch', 0.55],
    [['ArrowDown'], 1, 'pitch', -0.55],
    [['ArrowRight'], 1, 'roll', 0.55],
    [['ArrowLeft'], 1, 'roll', -0.55],
    [['KeyW', 'KeyS'], 1, 'thr', 0],
  ];
  for (const [held, seconds, member, want] of cases) {
    const { k } = keys(...held);
    const v = run(k, seconds);
    assert.ok(near(v[member], want), `${held} ${seconds}s: ${member} ${v[member]} != ${want}`);
    assert.equal(Object.keys(v).length, 4);
  }
});

test('released keys return at 8 per second, a reversal moves at 3 per second', () => {
  const { k, w } = keys('KeyW', 'ShiftLeft');
  run(k, 1);
  w.fire('keyup', 'KeyW');
  assert.ok(near(k.update(0.05).thr, 0.6));
  assert.ok(near(k.update(0.1).thr, 0));

  w.fire('keyup', 'ShiftLeft');
  w.fire('keydown', 'ArrowRight');
  run(k, 1);
  w.fire('keyup', 'ArrowRight');
  w.fire('keydown', 'ArrowLeft');
  assert.ok(near(k.update(0.1).roll, 0.25));
  run(k, 1);
  assert.ok(near(k.v.roll, -0.55));

  // Both W and S held after a climb: the target is 0, so the fast rate applies.
  w.fire('keydown', 'KeyW');
  run(k, 1);
  w.fire('keydown', 'KeyS');
  assert.ok(near(k.update(0.05).thr, 0.15));
});

test('releasing Shift brings a held key back to 0.55 at 3 per second', () => {
  const { k, w } = keys('KeyD', 'ShiftLeft');
  run(k, 1);
  w.fire('keyup', 'ShiftLeft');
  assert.ok(near(k.update(0.1).yaw, 0.7));
  assert.ok(near(run(k, 1).yaw, 0.55));
});

test('a Shift whose release never came lets go at the next key that finds no Shift down', () => {
  // Both Shifts held, the left one let go first: Windows reports only the right one's release.
  const { k, w } = keys('KeyW');
  w.fire('keydown', 'ShiftLeft', undefined, { shiftKey: true });
  w.fire('keydown', 'ShiftRight', undefined, { shiftKey: true });
  w.fire('keyup', 'ShiftRight', undefined, { shiftKey: false });
  assert.ok(near(run(k, 1).thr, 0.55), 'after the last Shift was let go');
  // An input method took the release of the only Shift: the next key tells.
  w.fire('keydown', 'ShiftRight', undefined, { shiftKey: true });
  assert.ok(near(run(k, 1).thr, 1));
  w.fire('keydown', 'ArrowUp', undefined, { shiftKey: false });
  assert.ok(near(run(k, 1).thr, 0.55), 'after a key pressed without Shift');
  // The other Shift still down keeps the full travel.
  w.fire('keydown', 'ShiftLeft', undefined, { shiftKey: true });
  w.fire('keydown', 'ShiftRight', undefined, { shiftKey: true });
  w.fire('keyup', 'ShiftLeft', undefined, { shiftKey: true });
  assert.ok(near(run(k, 1).thr, 1), 'one Shift still held');
});

test('losing the window focus lets every key go', () => {
  const { k, w } = keys('KeyW', 'ArrowUp');
  run(k, 1);
  w.fire('blur');
  assert.equal(k.down.size, 0);
  assert.ok(near(k.update(0.05).thr, 0.15));
  assert.deepEqual(run(k, 1), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
});

// A slow page takes in the key events queued before another window took the focus
// only after it has lost it: the held key's repeats come in then, its release goes
// to the other window.
test('a key press that reaches the page after it lost the focus holds no key', () => {
  const { k, w } = keys('KeyW');
  let focused = true;
  w.document = { hasFocus: () => focused };
  run(k, 1);
  focused = false;
  w.fire('blur');
  w.fire('keydown', 'KeyW');
  assert.equal(k.down.size, 0);
  assert.deepEqual(run(k, 1), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  focused = true;
  w.fire('keydown', 'KeyW');
  assert.ok(near(run(k, 1).thr, 0.55), 'back in the page, a key flies again');
});

// A desktop without a window manager never gives the window the focus, nor takes
// it away: its keys must still fly.
test('a page that never had the focus reported still flies from the keyboard', () => {
  const { k, w } = keys('KeyW');
  w.document = { hasFocus: () => false };
  w.fire('keydown', 'KeyW');
  assert.ok(near(run(k, 1).thr, 0.55));
  w.fire('blur');
  w.fire('focus');
  w.fire('keydown', 'KeyW');
  assert.ok(near(run(k, 1).thr, 0.55), 'nor once the focus came back');
});

test('arrows and Space never reach the page, other keys keep their default, repeats change nothing', () => {
  const { w, k } = keys();
  for (const [code, prevented] of [['ArrowUp', true], ['ArrowLeft', true], ['Space', true], ['KeyW', false], ['Enter', false]]) {
    assert.equal(w.fire('keydown', code).prevented, prevented, code);
  }
  w.fire('keydown', 'KeyW');
  assert.ok(k.down.has('KeyW'));
  w.fire('keyup', 'KeyW');
  assert.ok(!k.down.has('KeyW'));
});

test('keys typed into a text field are the field\'s: they fly nothing and type as usual', () => {
  const fields = [
    { tagName: 'INPUT', type: 'text' }, { tagName: 'INPUT', type: 'search' }, { tagName: 'TEXTAREA' },
    { tagName: 'DIV', isContentEditable: true },
  ];
  const others = [undefined, { tagName: 'BUTTON' }, { tagName: 'INPUT', type: 'range' }, { tagName: 'BODY' }];
  for (const target of fields) {
    const { k, w } = keys();
    for (const code of ['KeyW', 'KeyD', 'Space', 'ArrowLeft']) {
      assert.equal(w.fire('keydown', code, target).prevented, false, `${code} in ${JSON.stringify(target)}`);
    }
    assert.deepEqual(run(k, 1), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
    assert.equal(typing({ target }), true, JSON.stringify(target));
  }
  for (const target of others) {
    const { k, w } = keys();
    assert.equal(w.fire('keydown', 'Space', target).prevented, true, JSON.stringify(target));
    w.fire('keydown', 'KeyW', target);
    assert.ok(near(run(k, 1).thr, 0.55), JSON.stringify(target));
    assert.equal(typing({ target }), false, JSON.stringify(target));
  }
});

test('a key held before the learner clicks into a field still lets go there', () => {
  const { k, w } = keys('KeyW');
  run(k, 1);
  w.fire('keyup', 'KeyW', { tagName: 'INPUT', type: 'text' });
  assert.deepEqual(run(k, 1), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
});

test('Keys starts centred and needs no window to be made', () => {
  const k = new Keys(null);
  assert.deepEqual(k.v, { thr: 0, yaw: 0, pitch: 0, roll: 0 });
  assert.deepEqual(k.update(0.1), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
});

test('merge keeps, per stick, the source deflected furthest', () => {
  const cases = [
    [[], { thr: 0, yaw: 0, pitch: 0, roll: 0 }],
    [[{ thr: 0, yaw: 0, pitch: 0, roll: 0 }, null, null], { thr: 0, yaw: 0, pitch: 0, roll: 0 }],
    [[{ thr: 0.55 }, { thr: -0.55 }], { thr: 0.55, yaw: 0, pitch: 0, roll: 0 }],
    [[{ thr: 0.55 }, { thr: -0.6 }], { thr: -0.6, yaw: 0, pitch: 0, roll: 0 }],
    [[{ thr: 0.55, roll: 0.1 }, null, { roll: -0.8, yaw: 0.3 }], { thr: 0.55, yaw: 0.3, pitch: 0, roll: -0.8 }],
    [[{ pitch: NaN }, { pitch: 0.2 }, { pitch: '0.9' }], { thr: 0, yaw: 0, pitch: 0.2, roll: 0 }],
    [[undefined, { yaw: -1 }], { thr: 0, yaw: -1, pitch: 0, roll: 0 }],
  ];
  for (const [sources, want] of cases) assert.deepEqual(merge(...sources), want, JSON.stringify(sources));
  const a = { thr: 0.2, yaw: 0, pitch: 0, roll: 0 };
  assert.notEqual(merge(a), a);
});

test('clamp limits to the stick travel', () => {
  assert.deepEqual([clamp(-3), clamp(-0.4), clamp(0), clamp(1), clamp(7)], [-1, -0.4, 0, 1, 1]);
});
