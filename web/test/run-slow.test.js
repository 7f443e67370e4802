// A slow computer draws few frames, and the simulation advances at most a limited
// time in each: its states then come up to that limit apart. The examiner must
// judge the same flight the same way however far apart its states come.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Run } from '../run.js';
import { table } from './flight.js';
import { COURSE, state } from './fixtures.js';

const SPEC = JSON.parse(readFileSync(new URL('../drone.json', import.meta.url), 'utf8'));
// The simulation's longest frame: its states never come further apart.
const FRAME_MAX_S = 0.25;

// Straight and level from A towards E at 2 m/s, stopping for `stop` seconds a fifth
// of the way.
function straightWithStop(stop) {
  return (t) => {
    const moving = (t < 11 ? 0 : Math.min(t, 16) - 11) + Math.max(0, t - 16 - stop);
    const still = t < 11 || (t >= 16 && t < 16 + stop);
    return state({ t, x: 0, y: 4, z: -22.5 - 2 * moving, vz: still ? 0 : -2 });
  };
}

// The faults the examiner finds in the flight, its states `step` seconds apart.
function faults(flight, step) {
  const said = [];
  const page = { cmd: () => 0, toast: (text, kind) => { if (kind === 'minus') said.push(text); }, speak: () => {} };
  const r = new Run('item', ['straight'], { tables: { exam: table(), course: COURSE, spec: SPEC }, side: 1, wind: [0, 0, 0], page, onResult: () => {} });
  r.place([0, 0, 0]);
  for (let k = 0; 10 + k * step <= 22; k++) {
    const st = flight(10 + k * step);
    r.reachStart(st, 0);
    r.score(st, {});
  }
  return said;
}

test('a stop in the middle of a leg is judged alike at 20 states a second and at the slowest frames', () => {
  for (const [stop, want] of [[1.2, []], [1.7, ['U · 직진 및 후진 수평비행: 기동 중 멈춤 (빠르기를 일정하게)']]]) {
    const flight = straightWithStop(stop);
    assert.deepEqual(faults(flight, 0.05), want, `${stop} s, 20 states a second`);
    assert.deepEqual(faults(flight, FRAME_MAX_S), want, `${stop} s, one state per slowest frame`);
  }
});
