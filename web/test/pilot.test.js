import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Pilot, lift } from '../pilot.js';

// The shipped airframe and exam-table numbers the laws read.
const SPEC = { drag: 0.42, max_tilt: 22, gps_speed: 5, climb: 2, descent: 3, yaw_rate: 75 };
const TABLE = { base_alt: [3, 5], speed: { normal: 1.5, emergency: 3.2, arc: 1.3 } };

const state = (o = {}) => ({
  t: 0, x: 0, y: 4, z: 0, vx: 0, vy: 0, vz: 0, yaw: 0,
  mode: 'gps', armed: true, landed: false, wind: [0, 0], ...o,
});
const leg = (o) => ({ t0: 0, x0: 0, y0: 4, z0: 0, yaw0: 0, ...o });
const pilotOn = (legState, exam = {}) => new Pilot(SPEC, { leg: legState, done: false, ex: TABLE, ...exam });

function near(actual, expected, what) {
  for (const [k, v] of Object.entries(expected)) {
    if (typeof v === 'number') assert.ok(Math.abs(actual[k] - v) < 1e-4, `${what}: ${k} = ${actual[k]}, want ${v}`);
    else assert.deepEqual(actual[k], v, `${what}: ${k}`);
  }
}

test('the lift steps every wanted value over the dead band and drops the tiny ones', () => {
  for (const [v, want] of [
    [0.003, 0], [-0.003, 0], [0.004, 0.07372], [-0.004, -0.07372],
    [0.5, 0.535], [1.0, 1.0], [1.7, 1.0], [-3, -1.0], [0, 0],
  ]) assert.ok(Math.abs(lift(v) - want) < 1e-9, `lift(${v}) = ${lift(v)}, want ${want}`);
});

test('stick laws mirror the flight model in both modes', () => {
  const atan = (a) => Math.atan(a / 9.81) / (22 * Math.PI / 180);
  const rows = [
    ['take-off from the ground lifts at 0.6 throttle', state({ y: 0, landed: true }), { y: 4, vmaxY: 1.2 }, { thr: 0.628, pitch: 0, roll: 0, yaw: 0 }],
    ['height error inside the limit climbs at 1.2 per metre', state({ y: 3.8 }), { y: 4 }, { thr: lift(0.24 / 2) }],
    ['a wanted sink is scaled by the descent rate', state(), { vy: -1.2 }, { thr: lift(-0.4) }],
    ['a wanted climb rate wins over a wanted height', state(), { vy: 1, y: 0 }, { thr: lift(0.5) }],
    ['GPS: 1.5 m/s ahead (toward -z) at heading 0', state(), { vx: 0, vz: -1.5 }, { pitch: 0.349, roll: 0 }],
    ['GPS: ahead is -x with the nose at +90', state({ yaw: 90 }), { vx: -1.5, vz: 0 }, { pitch: 0.349, roll: 0 }],
    ['GPS: right is -z with the nose at +90', state({ yaw: 90 }), { vx: 0, vz: -1.5 }, { pitch: 0, roll: 0.349 }],
    ['GPS: backward and right are negative pitch and positive roll', state(), { vx: 1, vz: 1 }, { pitch: lift(-0.2), roll: lift(0.2) }],
    ['a 90° heading error is limited to 0.8 before the lift', state(), { head: 90 }, { yaw: -0.814 }],
    ['a heading to the right turns right by 1.8/yaw_rate per degree', state(), { head: -10 }, { yaw: lift(0.24) }],
    ['heading errors wrap the short way round', state({ yaw: -170 }), { head: 170 }, { yaw: lift(0.48) }],
    ['an unwrapped state heading still compares by wrap', state({ yaw: 725 }), { head: 0 }, { yaw: lift(5 * 1.8 / 75) }],
    ['nothing wanted: centred sticks', state(), {}, { thr: 0, yaw: 0, pitch: 0, roll: 0 }],
    ['ATTI at rest in a 2.5 m/s wind along +x leans into it', state({ mode: 'atti', wind: [2.5, 0] }), { vx: 0, vz: 0 }, { roll: lift(atan(-1.05)), pitch: 0 }],
    ['ATTI moving 1 m/s in still air brakes against its own drag', state({ mode: 'atti', vx: 1 }), { vx: 0, vz: 0 }, { roll: lift(atan(-1.4 + 0.42)) }],
    ['ATTI wanted velocity ahead at heading 0', state({ mode: 'atti' }), { vz: -1 }, { pitch: lift(atan(1.4)), roll: 0 }],
    ['ATTI wanted velocity to the right with the nose at +90', state({ mode: 'atti', yaw: 90 }), { vx: 0, vz: -1 }, { roll: lift(atan(1.4)), pitch: 0 }],
    ['ATTI without a wind in the state counts calm', state({ mode: 'atti', wind: undefined }), { vx: 0, vz: 0 }, { roll: 0, pitch: 0 }],
  ];
  const p = new Pilot(SPEC, {});
  for (const [what, s, want, expect] of rows) near(p.sticks(s, want), expect, what);
});

test('toward aims at a point, slowing in proportion near it', () => {
  const p = new Pilot(SPEC, {});
  for (const [x, z, vmax, k, want] of [
    [0, -10, 0.5, undefined, { vx: 0, vz: -0.5 }],
    [0.3, 0, 1.0, undefined, { vx: 0.27, vz: 0 }],
    [0.3, 0, 1.0, 1.5, { vx: 0.45, vz: 0 }],
    [-3, 4, 1.0, 1, { vx: -0.6, vz: 0.8 }],
    [0.0005, 0, 1.0, 1, { vx: 0, vz: 0 }],
  ]) near(p.toward(state(), x, z, vmax, k), want, `toward(${x}, ${z})`);
});

test('between items and after the run the pilot centres and asks no motors', () => {
  const zero = { thr: 0, yaw: 0, pitch: 0, roll: 0, arm: false };
  assert.deepEqual(pilotOn(null).update(state(), 0.05), zero);
  assert.deepEqual(pilotOn(leg({ do: 'hover', hx: 0, hy: 4, hz: 0, hyaw: 0 }), { done: true }).update(state(), 0.05), zero);
});

test('each leg kind gives its requests and sticks', () => {
  const rows = [
    ['arm', leg({ do: 'arm' }), state({ y: 0, landed: true, armed: false }), { arm: true, thr: 0, pitch: 0 }],
    ['mode', leg({ do: 'mode', mode: 'atti' }), state({ y: 0, landed: true }), { mode: 'atti', thr: 0 }],
    ['takeoff on the pad', leg({ do: 'takeoff', y0: 0 }), state({ y: 0, landed: true }), { thr: 0.628, pitch: 0, roll: 0 }],
    ['takeoff settles in the middle of the band', leg({ do: 'takeoff', y0: 0 }), state({ y: 4 }), { thr: 0 }],
    ['takeoff drifted right moves back left', leg({ do: 'takeoff', y0: 0 }), state({ x: 0.5, y: 2 }), { roll: lift(-0.45 / 5) }],
    ['hover holds its own start', leg({ do: 'hover', hx: 0, hy: 4.2, hz: -0.1, hyaw: 5 }), state(), { thr: lift(0.12), pitch: lift(0.12 / 5), yaw: lift(-5 * 1.8 / 75) }],
    ['turn aims at the target heading', leg({ do: 'turn', th: 90 }), state({ yaw: 30 }), { yaw: -0.814, pitch: 0, roll: 0 }],
    ['call holds where it is', leg({ do: 'call' }), state({ y: 6, yaw: 12 }), { thr: 0, yaw: 0, pitch: 0, roll: 0 }],
    ['land over the pad sinks at 0.9 m/s', leg({ do: 'land', tx: 0, tz: 0 }), state({ x: 0.2 }), { thr: lift(-0.3), roll: lift(-0.2 / 5) }],
    ['land off the pad first moves over it at level', leg({ do: 'land', tx: 0, tz: 0 }), state({ x: 1 }), { thr: 0, roll: lift(-0.4 / 5) }],
    ['an unknown kind centres', leg({ do: 'dance' }), state(), { thr: 0, yaw: 0, pitch: 0, roll: 0, arm: undefined }],
    ...['toString', 'constructor', '__proto__', 'hasOwnProperty'].map((kind) =>
      [`the object member "${kind}" is no leg kind`, leg({ do: kind }), state(), { thr: 0, yaw: 0, pitch: 0, roll: 0, arm: undefined }]),
  ];
  for (const [what, l, s, expect] of rows) near(pilotOn(l).update(s, 0.05), expect, what);
});

test('the check leg moves pitch, roll and yaw in turn over a 6 s cycle', () => {
  const l = leg({ do: 'check', t0: 100 });
  const rows = [
    [0.1, 'pitch', 0.2], [1.0, 'pitch', -0.2], [2.0, 'roll', 0.2], [3.0, 'roll', -0.2],
    [3.7, 'yaw', 0.2], [4.5, 'yaw', -0.2], [5.5, null], [6.1, 'pitch', 0.2],
  ];
  for (const [dt, stick, v] of rows) {
    const out = pilotOn(l).update(state({ t: 100 + dt }), 0.05);
    for (const k of ['pitch', 'roll', 'yaw']) assert.equal(out[k], k === stick ? v : 0, `t0+${dt}: ${k}`);
  }
});

test('straight legs cruise along the line and slow into the target', () => {
  const l = leg({ do: 'goto', tx: 0, ty: 4, tz: -50 });
  const rows = [
    ['cruise at the table speed', state({ z: -10 }), { pitch: lift(1.5 / 5), roll: 0, thr: 0, yaw: 0 }],
    ['back on the line from its right side', state({ z: -10, x: 0.8 }), { roll: lift((-0.8 / Math.hypot(0.8, 0.8)) * 1.5 / 5) }],
    ['slows with 1 m left', state({ z: -49 }), { pitch: lift(1.05 / 5) }],
    ['behind the start counts as its start', state({ z: 2 }), { pitch: lift(1.5 / 5) }],
    ['within 0.4 m of the end it homes on the point', state({ z: -49.7, y: 4.1 }), { pitch: lift(0.27 / 5), thr: lift(-0.12 / 3) }],
    ['holds the leg heading on the way', state({ z: -10, yaw: 4 }), { yaw: lift(4 * 1.8 / 75) }],
  ];
  for (const [what, s, expect] of rows) near(pilotOn(l).update(s, 0.05), expect, what);
  // A climb rises above the spot where it began; its line has no target point.
  near(pilotOn(leg({ do: 'climb', ty: 6 })).update(state(), 0.05), { thr: lift(1.5 * (0.8 / 0.8) / 2), pitch: 0, roll: 0 }, 'climb');
});

test('the emergency descent marks the end of its line, approaches, pauses and lands', () => {
  const l = leg({ do: 'emergency', x0: 0, y0: 6, z0: -15, tx: 6, ty: 0.7, tz: -13 });
  const p = pilotOn(l);
  const fast = p.update(state({ x: 0, y: 6, z: -15, t: 10 }), 0.05);
  assert.ok(fast.thr < -0.5 && fast.roll > 0.3, `steep fast descent toward F: ${JSON.stringify(fast)}`);
  assert.equal(l.pauseAt, undefined);

  const end = state({ x: 5.9, y: 0.75, z: -13.05, t: 14 });
  const last = p.update(end, 0.05);
  assert.equal(l.pauseAt, 14, 'the end of the line starts the approach');
  assert.notEqual(last.thr, p.update(end, 0.05).thr, 'the marking call still flies the descent');

  near(p.update(state({ x: 6, y: 1.2, z: -13, t: 14.5 }), 0.05), { thr: lift(-0.5 * 1.2 / 3), pitch: 0, roll: 0 }, 'approach holds 0.7 m');
  l.paused = 15;
  near(p.update(state({ x: 6.1, y: 0.7, z: -13, t: 15.1 }), 0.05), { thr: lift(-0.4), roll: lift(-0.15 / 5) }, 'paused over the centre: straight down');
  near(p.update(state({ x: 6.4, y: 0.7, z: -13, t: 15.1 }), 0.05), { thr: 0, roll: lift(-0.6 / 5) }, 'paused off the centre: level first');

  // A near-vertical line is flown no faster down than the airframe can sink.
  const drop = pilotOn(leg({ do: 'emergency', y0: 12, tx: 0, ty: 0.7, tz: 0 }));
  near(drop.update(state({ y: 12 }), 0.05), { thr: -1 }, 'sink limited to descent');
});

test('the emergency descent asks ahead of the ground speed it still lacks', () => {
  // A line along +x: 6 m across and 5.3 m down, flown at the top speed of 3.2 m/s.
  const l = leg({ do: 'emergency', x0: 0, y0: 6, z0: -15, tx: 6, ty: 0.7, tz: -15 });
  const along = 3.2 * 6 / Math.hypot(6, 5.3);
  const rows = [
    ['from a hover: twice the wanted speed', 0, lift((2 * along) / 5)],
    ['at the wanted speed: just that speed', along, lift(along / 5)],
    ['beyond it: less than the wanted speed', along + 0.5, lift((along - 0.5) / 5)],
  ];
  for (const [what, vx, roll] of rows) {
    near(pilotOn(l).update(state({ x: 0, y: 6, z: -15, vx }), 0.05), { roll, pitch: 0 }, what);
  }
});

test('the arc keeps the nose along the path and stops at its last gate', () => {
  const gates = [{ x: -7.5, z: -22.5 }, { x: 0, z: -30 }, { x: 7.5, z: -22.5 }, { x: 0, z: -15 }];
  const arc = (o) => leg({ do: 'arc', cx: 0, cz: -22.5, r: 7.5, ty: 4, gates, gate: 0, arcDir: 1, ...o });
  // Over H (angle +90°) going clockwise the path leads toward -x: heading +90.
  const start = pilotOn(arc()).update(state({ x: 0, z: -15, yaw: 90 }), 0.05);
  near(start, { yaw: 0, thr: 0 }, 'nose along the path at the start');
  assert.ok(start.pitch > 0.3 && Math.abs(start.roll) < start.pitch, `mostly forward: ${JSON.stringify(start)}`);
  const ccw = pilotOn(arc({ arcDir: -1, gates: [...gates].reverse() })).update(state({ x: 0, z: -15, yaw: 0 }), 0.05);
  near(ccw, { yaw: 0.814 }, 'counter-clockwise wants the nose to the right');
  near(pilotOn(arc({ gate: 4 })).update(state({ x: 0.3, z: -15, yaw: 47 }), 0.05),
    { yaw: 0, roll: lift(-0.36 * Math.cos(47 * Math.PI / 180) / 5) }, 'all gates reached: stop without turning');
});
