// A calibrated axis at the edge of its dead zone, and pads too small for the
// standard layout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PAD_KEY, Pad, readAxis } from '../input.js';
import { memStore, gamepad } from './fixtures.js';

test('a calibrated axis reads from exactly 4 % of its span on, without rescaling', () => {
  const gp = gamepad('p', [0, 0]);
  const c = { axis: 1, sign: -1, mid: 0, hi: 0.5, lo: 1 };
  const cases = [[0.02, -0.04], [0.0199, 0], [-0.04, 0.04], [-0.0399, 0]];
  for (const [raw, want] of cases) {
    gp.axes[1] = raw;
    assert.equal(readAxis(gp, c), want, `raw ${raw}`);
  }
});

test('a pad of 2 or 3 axes found by a stored id without axes is not read', () => {
  for (const axes of [[0.5, 0.5], [0.5, 0.5, 0.5]]) {
    const store = memStore({ [PAD_KEY]: '{"id":"small"}' });
    const pad = new Pad({ params: new URLSearchParams(), store, pads: () => [gamepad('small', axes)] });
    assert.equal(pad.update(0), null, `${axes.length} axes`);
    assert.equal(pad.on, true);
  }
});
