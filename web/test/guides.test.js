import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ringTarget, ringText, wantAlt, scaleTop, scaleLabels, barOffset } from '../guides.js';
import { engine, state, COURSE, TOL } from './fixtures.js';

const WIDE_H = { ...COURSE, pads: { ...COURSE.pads, H: { ...COURSE.pads.H, size: 3 } } };
const leg = (over) => ({ t0: 0, x0: 1, y0: 4.2, z0: -15, yaw0: 0, hold: 0, ...over });

test('ring targets by leg kind', () => {
  const cases = [
    ['takeoff before the reference height', { base: null }, leg({ do: 'takeoff', tx: 0, tz: -15 }), [0, 4, -15, 1]],
    ['takeoff', { base: 4.4 }, leg({ do: 'takeoff', tx: 0, tz: -15 }), [0, 4.4, -15, 1]],
    ['check', {}, leg({ do: 'check' }), [1, 4.2, -15, 1]],
    ['goto with height', {}, leg({ do: 'goto', tx: 0, ty: 11.5, tz: -22.5 }), [0, 11.5, -22.5, 1]],
    ['goto without height', { base: 4.3 }, leg({ do: 'goto', tx: 0, tz: -22.5 }), [0, 4.3, -22.5, 1]],
    ['goto without target', {}, leg({ do: 'goto' }), null],
    ['climb', {}, leg({ do: 'climb', ty: 6 }), [1, 6, -15, 1]],
    ['arc gate', {}, leg({ do: 'arc', ty: 4, gate: 1, gates: [{ x: -7.5, z: -22.5 }, { x: 0, z: -30 }] }), [0, 4, -30, 1]],
    ['arc done', {}, leg({ do: 'arc', ty: 4, gate: 2, gates: [{ x: -7.5, z: -22.5 }, { x: 0, z: -30 }] }), null],
    ['emergency', {}, leg({ do: 'emergency', tx: 6, tz: -13 }), [6, 1, -13, 1]],
    ['land', {}, leg({ do: 'land', tx: 0, tz: -15 }), [0, 0.2, -15, 1]],
    // The landing rings are as wide as pad H, whatever the position tolerance.
    ['land on a wider pad H', { co: WIDE_H }, leg({ do: 'land', tx: 0, tz: -15 }), [0, 0.2, -15, 1.5]],
    ['emergency over a wider pad H, paused higher', { co: WIDE_H, tol: { ...TOL, emerg_pause_alt: 1.4 } },
      leg({ do: 'emergency', tx: 6, tz: -13 }), [6, 1.4, -13, 1.5]],
    ['land, pad H without a size', { co: { ...COURSE, pads: {} } }, leg({ do: 'land', tx: 0, tz: -15 }), [0, 0.2, -15, 1]],
    ['arm', {}, leg({ do: 'arm' }), null],
    ['mode', {}, leg({ do: 'mode' }), null],
    ['call', {}, leg({ do: 'call' }), null],
    ['no leg', {}, null, null],
    ['run over', { done: true }, leg({ do: 'check' }), null],
  ];
  for (const [name, over, l, want] of cases) {
    assert.deepEqual(ringTarget(engine({ ...over, leg: l }), state(), {}), want, name);
  }
  assert.equal(ringTarget(engine({ leg: leg({ do: 'check' }) }), null, {}), null);
});

test('the latest hover point carries into later turn legs', () => {
  const memo = {};
  assert.equal(ringTarget(engine({ leg: leg({ do: 'turn' }) }), state(), memo), null);
  const hover = leg({ do: 'hover', hx: 0, hy: 4.1, hz: -22.5, ty: 4.1 });
  assert.deepEqual(ringTarget(engine({ leg: hover }), state(), memo), [0, 4.1, -22.5, 1]);
  assert.deepEqual(ringTarget(engine({ leg: leg({ do: 'turn' }) }), state(), memo), [0, 4.1, -22.5, 1]);
  assert.deepEqual(ringTarget(engine({ leg: leg({ do: 'turn' }) }), state(), memo), [0, 4.1, -22.5, 1], 'a new engine keeps it');
});

test('ring command text', () => {
  assert.equal(ringText([0, 4, -22.5, 1]), '0.00,4.00,-22.50,1.00');
  assert.equal(ringText(null), '');
});

test('height to hold', () => {
  const cases = [
    [{ leg: leg({ do: 'goto', ty: 11.5 }) }, {}, 11.5],
    [{ leg: leg({ do: 'hover' }), base: 4.2 }, {}, 4.2],
    [{ leg: leg({ do: 'check' }) }, {}, 4],
    [{ leg: leg({ do: 'takeoff' }) }, {}, null],
    [{ leg: leg({ do: 'land' }) }, {}, null],
    [{ leg: leg({ do: 'goto', ty: 4 }), base: null }, {}, null],
    [{ leg: leg({ do: 'goto', ty: 4 }) }, { landed: true }, null],
    [{ leg: null }, {}, null],
  ];
  for (const [over, s, want] of cases) assert.equal(wantAlt(engine(over), state(s)), want, JSON.stringify(over));
});

test('altitude bar scale', () => {
  const cases = [[11.3, 4, 14], [6, 4, 8], [0, null, 8], [2, 11.5, 14], [6.1, null, 10], [12, 4, 14], [12.01, 4, 16]];
  for (const [y, want, top] of cases) assert.equal(scaleTop(y, want), top, `${y} ${want}`);
  assert.deepEqual([0, 7, 14, 20, -1].map((v) => barOffset(v, 14, 230)), [230, 115, 0, 0, 230]);
});

test('the scale is labelled every 2 m, and with a round wider step far above the field', () => {
  const cases = [
    // top, first labels, last label
    [14, [0, 2, 4], 14],
    [200, [0, 2, 4], 200],
    [202, [0, 5, 10], 200],
    [1.4e7, [0, 2e5, 4e5], 1.4e7],
    [1e30, [0, 1e28, 2e28], 1e30],
    [3.4e38, [0, 5e36, 1e37], 3.4e38],
  ];
  for (const [top, first, last] of cases) {
    const labels = scaleLabels(top);
    assert.deepEqual(labels.slice(0, 3), first, String(top));
    assert.equal(labels.at(-1), last, String(top));
    // The labels a frame builds stay few, however high a table lets the airframe go.
    assert.ok(labels.length <= 101, `${top}: ${labels.length} labels`);
  }
  assert.deepEqual(scaleLabels(14), [0, 2, 4, 6, 8, 10, 12, 14]);
  for (const top of [Infinity, NaN]) assert.deepEqual(scaleLabels(top), [], String(top));
});
