// The demonstration pilot: flies the exam engine's current leg the way a learner
// would, only through the four sticks and arm/mode requests, so the engine scores
// it like any other flight. Pure: reads a state and the engine's leg, returns sticks.
import { wrap, headingOf } from './exam.js';
import { CENTRED } from './input.js';

const G = 9.81;
const RAD = Math.PI / 180;

const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));

// Every input source but the calibrated pad is raw, and the airframe eats the
// first 6 % of travel; the lift keeps a small wanted value from vanishing in
// that dead band while a truly tiny one stays centred (so GPS hold can engage).
export function lift(v) {
  const c = clamp(v, -1, 1);
  const m = Math.abs(c);
  return m < 0.004 ? 0 : Math.sign(c) * (0.07 + 0.93 * m);
}

// Horizontal distance in the field plane.
const flatDist = (ax, az, bx, bz) => Math.hypot(ax - bx, az - bz);

// Follow the straight line from (x0, y0, z0) to `to` by aiming a little ahead of
// the drone's progress along it: closes the cross-track error and slows into
// the end without ever aiming behind. `speedFor(left)` shapes the speed.
function alongLine(state, from, to, ahead, speedFor) {
  const ax = to.x - from.x, ay = to.y - from.y, az = to.z - from.z;
  const len = Math.hypot(ax, ay, az) || 1e-6;
  const s = Math.max(0, ((state.x - from.x) * ax + (state.y - from.y) * ay + (state.z - from.z) * az) / len);
  const left = len - s;
  const u = Math.min(len, s + ahead) / len;
  const dx = from.x + ax * u - state.x, dy = from.y + ay * u - state.y, dz = from.z + az * u - state.z;
  const d = Math.hypot(dx, dy, dz);
  const v = speedFor(left);
  const k = d < 1e-6 ? 0 : v / d;
  return { left, vx: dx * k, vy: dy * k, vz: dz * k };
}

export class Pilot {
  constructor(spec, exam) {
    this.spec = spec;
    this.exam = exam;
    this.out = null; // the output for the latest fresh state, held until the next
    this.lastT = null; // the state time last seen
  }

  toward(state, x, z, vmax, k = 0.9) {
    const dx = x - state.x, dz = z - state.z;
    const d = Math.hypot(dx, dz);
    if (d < 0.001) return { vx: 0, vz: 0 };
    const v = Math.min(vmax, k * d);
    return { vx: (dx / d) * v, vz: (dz / d) * v };
  }

  // The laws mirror the flight model: GPS mode takes a velocity per stick,
  // ATTI mode a tilt, so there the pilot asks for the acceleration it needs,
  // cancelling in advance the push the model's drag will add from the wind.
  sticks(state, want) {
    const sp = this.spec;
    const psi = (state.yaw || 0) * RAD;
    const fx = -Math.sin(psi), fz = -Math.cos(psi);
    const rx = Math.cos(psi), rz = -Math.sin(psi);
    const wvx = want.vx || 0, wvz = want.vz || 0;
    let pitch, roll;
    if (state.mode === 'atti') {
      const wind = state.wind || [0, 0];
      const vx = state.vx || 0, vz = state.vz || 0;
      const ax = 1.4 * (wvx - vx) - sp.drag * (wind[0] - vx);
      const az = 1.4 * (wvz - vz) - sp.drag * (wind[1] - vz);
      const m = sp.max_tilt * RAD;
      pitch = Math.atan((ax * fx + az * fz) / G) / m;
      roll = Math.atan((ax * rx + az * rz) / G) / m;
    } else {
      pitch = (wvx * fx + wvz * fz) / sp.gps_speed;
      roll = (wvx * rx + wvz * rz) / sp.gps_speed;
    }
    let vy = null;
    if (want.vy != null) vy = want.vy;
    else if (want.y != null) {
      const vmaxY = want.vmaxY ?? 1.2;
      vy = clamp((want.y - state.y) * 1.2, -vmaxY, vmaxY);
    }
    const thr = vy == null ? 0 : vy >= 0 ? vy / sp.climb : vy / sp.descent;
    const yaw = want.head == null ? 0
      : clamp(-(wrap(want.head - state.yaw) * 1.8) / sp.yaw_rate, -0.8, 0.8);
    return { thr: lift(thr), yaw: lift(yaw), pitch: lift(pitch), roll: lift(roll) };
  }

  // dt (state time since the previous call) is accepted for the caller's sake;
  // every output follows from this state and the leg alone.
  update(state, dt) {
    const ex = this.exam;
    const leg = ex.leg;
    if (!leg || ex.done) return { ...CENTRED, arm: false };
    // Leg kinds come from the exam table: a kind such as "toString" is no law.
    const fly = Object.prototype.hasOwnProperty.call(LEGS, leg.do) ? LEGS[leg.do] : null;
    return fly ? fly(this, state, leg, ex.ex) : { ...CENTRED };
  }

  // Called on every display frame: decides on each fresh state and holds that
  // output until the next one, with the state time since the last state seen.
  follow(state, fresh) {
    if (fresh) this.out = this.update(state, this.lastT == null ? 0.05 : Math.max(0.01, state.t - this.lastT));
    this.lastT = state.t;
    return this.out ?? {};
  }
}

// The control check moves each of pitch, roll and yaw once per 6 s cycle, by
// more than the engine's 0.12 threshold and little enough to stay on the spot.
const CHECK_PHASES = [
  [0.15, 'pitch', 0.2], [0.30, 'pitch', -0.2],
  [0.45, 'roll', 0.2], [0.60, 'roll', -0.2],
  [0.72, 'yaw', 0.2], [0.84, 'yaw', -0.2],
];

function lineLeg(p, s, leg, table) {
  const to = { x: leg.tx ?? leg.x0, y: leg.ty, z: leg.tz ?? leg.z0 };
  const from = { x: leg.x0, y: leg.y0, z: leg.z0 };
  const cruise = table.speed.normal;
  const l = alongLine(s, from, to, 0.8, (left) => Math.min(cruise, 0.35 + 0.7 * left));
  if (l.left < 0.4) return p.sticks(s, { ...p.toward(s, to.x, to.z, 0.4), y: to.y, head: leg.yaw0 });
  return p.sticks(s, { vx: l.vx, vz: l.vz, vy: l.vy, head: leg.yaw0 });
}

function arcLeg(p, s, leg, table) {
  const a = Math.atan2(s.z - leg.cz, s.x - leg.cx);
  const gates = leg.gates;
  if (leg.gate >= gates.length) {
    const last = gates[gates.length - 1];
    return p.sticks(s, { ...p.toward(s, last.x, last.z, 0.4, 1.2), y: leg.ty, head: s.yaw });
  }
  const g = gates[leg.gate];
  const onLast = leg.gate === gates.length - 1;
  const toLast = flatDist(s.x, s.z, g.x, g.z);
  const step = onLast ? Math.min(0.35, toLast / leg.r) : 0.35;
  const speed = onLast ? Math.min(table.speed.arc, 0.3 + 0.6 * toLast) : table.speed.arc;
  const b = a + step * leg.arcDir;
  const aim = p.toward(s, leg.cx + leg.r * Math.cos(b), leg.cz + leg.r * Math.sin(b), speed, 3);
  const head = headingOf(-Math.sin(a) * leg.arcDir, Math.cos(a) * leg.arcDir);
  return p.sticks(s, { ...aim, y: leg.ty, head });
}

// Fast straight descent, then a slow approach to a hover low over the pad that
// the engine recognises as the pause, then straight down. `pauseAt` marks the
// end of the descent; it lives on the leg so every new leg starts without it.
function emergencyLeg(p, s, leg, table) {
  if (leg.paused != null) {
    const near = flatDist(s.x, s.z, leg.tx, leg.tz) < 0.25;
    const v = p.toward(s, leg.tx, leg.tz, 0.6, 1.5);
    return p.sticks(s, near ? { ...v, vy: -1.2, head: leg.yaw0 } : { ...v, y: leg.ty, head: leg.yaw0 });
  }
  if (leg.pauseAt != null) {
    return p.sticks(s, { ...p.toward(s, leg.tx, leg.tz, 0.3, 1.5), y: leg.ty, head: leg.yaw0 });
  }
  const from = { x: leg.x0, y: leg.y0, z: leg.z0 };
  const to = { x: leg.tx, y: leg.ty, z: leg.tz };
  const top = table.speed.emergency;
  const l = alongLine(s, from, to, 1.0, (left) => Math.min(top, 0.5 + 1.4 * left));
  if (l.left < 0.3) leg.pauseAt = s.t;
  // Sinking fast takes its share of the tilt the airframe allows, so the speed over
  // the ground falls behind what the stick asks: the stick asks ahead by the lag.
  const ahead = (want, now) => 2 * want - now;
  return p.sticks(s, {
    vx: ahead(l.vx, s.vx), vz: ahead(l.vz, s.vz), vy: Math.max(l.vy, -p.spec.descent), head: leg.yaw0,
  });
}

const LEGS = {
  arm: () => ({ ...CENTRED, arm: true }),
  mode: (p, s, leg) => ({ ...CENTRED, mode: leg.mode }),
  takeoff: (p, s, leg, table) => {
    const [lo, hi] = table.base_alt;
    return p.sticks(s, { ...p.toward(s, leg.x0, leg.z0, 0.5), y: (lo + hi) / 2, vmaxY: 1.2, head: leg.yaw0 });
  },
  check: (p, s, leg) => {
    const out = p.sticks(s, { ...p.toward(s, leg.x0, leg.z0, 0.4), y: leg.y0, head: leg.yaw0 });
    const phase = ((((s.t - leg.t0) % 6) + 6) % 6) / 6;
    const hit = CHECK_PHASES.find(([end]) => phase < end);
    if (hit) out[hit[1]] = hit[2];
    return out;
  },
  goto: lineLeg,
  climb: lineLeg,
  hover: (p, s, leg) => p.sticks(s, { ...p.toward(s, leg.hx, leg.hz, 0.5, 1.2), y: leg.hy, head: leg.hyaw }),
  turn: (p, s, leg) => p.sticks(s, { ...p.toward(s, leg.x0, leg.z0, 0.4, 1.2), y: leg.y0, head: leg.th }),
  arc: arcLeg,
  call: (p, s) => p.sticks(s, { vx: 0, vz: 0, y: s.y, head: s.yaw }),
  emergency: emergencyLeg,
  land: (p, s, leg) => {
    const near = flatDist(s.x, s.z, leg.tx, leg.tz) < 0.4;
    return p.sticks(s, { ...p.toward(s, leg.tx, leg.tz, 0.4, 1.0), vy: near ? -0.9 : 0, head: leg.yaw0 });
  },
};
