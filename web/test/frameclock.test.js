import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FrameClock } from '../frameclock.js';
import { Keys } from '../input.js';

test('a frame step is the time since the last frame, at most 0.1 s and never below 0', () => {
  const cases = [
    // clock made at, frame stamped at, step in seconds
    [1000, 1016, 0.016],
    [1000, 1000, 0],
    [1000, 1500, 0.1],
    [1000, 930, 0], // the first frame began before the page made its clock
  ];
  for (const [made, now, step] of cases) {
    assert.ok(Math.abs(new FrameClock(made).step(now) - step) < 1e-12, `${made} → ${now}`);
  }
});

test('each step counts from the frame before it, not from the clock\'s start', () => {
  const clock = new FrameClock(1000);
  const steps = [1016, 1032, 1048, 1148, 1164].map((now) => clock.step(now));
  const want = [0.016, 0.016, 0.016, 0.1, 0.016];
  assert.ok(steps.every((s, i) => Math.abs(s - want[i]) < 1e-12), steps.join());
});

test('a first frame stamped before the clock leaves untouched keyboard sticks centred', () => {
  const clock = new FrameClock(1000);
  const keys = new Keys(null);
  assert.deepEqual(keys.update(clock.step(930)), { thr: 0, yaw: 0, pitch: 0, roll: 0 });
});
