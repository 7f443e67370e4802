// Builders for the exam tests: the shipped tables, a one-leg exam, and a scripted
// flight that publishes states 20 times a second as the simulation module does.
import { readFileSync } from 'node:fs';
import { DroneExam, headingOf } from '../exam.js';
import { COURSE } from './fixtures.js';

const DT = 0.05;

const SHIPPED = readFileSync(new URL('../exam.json', import.meta.url), 'utf8');

/** A fresh copy of the shipped exam table, so a test may change its tolerances. */
export function table() {
  return JSON.parse(SHIPPED);
}

export function exam(options = {}, ex = table()) {
  return new DroneExam(ex, COURSE, { side: 1, ...options });
}

/** An exam whose only item holds the given legs, with the shipped tolerances. */
export function legExam(legs, { start = 'air:A', base = 4, side = 1 } = {}) {
  const ex = table();
  ex.items = [{ id: 'x', title: '연습', start, say: '', legs }];
  const e = exam({ side }, ex);
  e.base = base;
  return e;
}

/** Takes the engine's pending events, as the page does after each step. */
export function take(e) {
  return e.events.splice(0);
}

export class Flight {
  /**
   * Starts at the first item's start place as the page places the airframe: landed
   * there, or armed 4 m above it with the reference altitude set to 4. `dt` is the
   * time between published states, longer on a slow computer.
   */
  constructor(engine, dt = DT) {
    this.exam = engine;
    this.dt = dt;
    const p = engine.startOf();
    if (p.air) engine.base ??= 4;
    this.st = {
      t: 0, x: p.x, y: p.air ? 4 : 0, z: p.z, vx: 0, vy: 0, vz: 0,
      yaw: 0, pitch: 0, roll: 0, armed: p.air, landed: !p.air,
      mode: 'gps', spin: p.air ? 0.5 : 0, hard: 0, wind: [0, 0],
    };
    this.stick = undefined;
    this.started = false;
  }

  get leg() {
    return this.exam.leg;
  }

  /** Publishes one state (with the given changes) and scores it. */
  step(change = {}) {
    Object.assign(this.st, change);
    const dt = this.started ? this.dt : 0;
    this.st.t += dt;
    this.started = true;
    this.exam.update({ ...this.st }, this.stick, dt);
    return this;
  }

  /** Stands still for the given seconds. */
  wait(seconds, change = {}) {
    const n = Math.round(seconds / this.dt);
    for (let k = 0; k < n; k++) this.step({ vx: 0, vy: 0, vz: 0, ...change });
    return this;
  }

  /** Flies straight to the point at a steady speed, then stands still for one state. */
  move(to, speed = 1.5, { settle = true, ...change } = {}) {
    const from = { x: this.st.x, y: this.st.y, z: this.st.z };
    const d = { x: (to.x ?? from.x) - from.x, y: (to.y ?? from.y) - from.y, z: (to.z ?? from.z) - from.z };
    const n = Math.max(1, Math.ceil(Math.hypot(d.x, d.y, d.z) / (speed * this.dt)));
    const v = { vx: d.x / (n * this.dt), vy: d.y / (n * this.dt), vz: d.z / (n * this.dt) };
    for (let k = 1; k <= n; k++) {
      this.step({ x: from.x + (d.x * k) / n, y: from.y + (d.y * k) / n, z: from.z + (d.z * k) / n, ...v, ...change });
    }
    if (settle) this.step({ vx: 0, vy: 0, vz: 0 });
    return this;
  }

  to(name, speed, options) {
    const [x, z] = COURSE.points[name] ?? COURSE.pads[name].at;
    return this.move({ x, z }, speed, options);
  }

  /** Turns the nose on the spot at 90°/s to the heading, then stands still for one state. */
  yawTo(heading) {
    const from = this.st.yaw;
    const n = Math.max(1, Math.ceil(Math.abs(heading - from) / (90 * this.dt)));
    for (let k = 1; k <= n; k++) this.step({ yaw: from + ((heading - from) * k) / n });
    return this.step();
  }

  /** A turn leg: turns, then holds the heading long enough for the leg to end. */
  turn(heading) {
    return this.yawTo(heading).wait(0.7);
  }

  /**
   * Flies around the course circle from the present angle by `turn` degrees (positive:
   * the angle grows), the nose along the path unless `nose` is false.
   */
  orbit(turn, speed = 1.3, { nose = true, settle = true, ...change } = {}) {
    const [cx, cz] = COURSE.circle.center;
    const r = COURSE.circle.r;
    const a0 = Math.atan2(this.st.z - cz, this.st.x - cx);
    const sweep = (turn * Math.PI) / 180;
    const n = Math.max(1, Math.ceil(Math.abs(sweep * r) / (speed * this.dt)));
    const dir = Math.sign(sweep);
    for (let k = 1; k <= n; k++) {
      const a = a0 + (sweep * k) / n;
      const tx = -Math.sin(a) * dir;
      const tz = Math.cos(a) * dir;
      this.step({
        x: cx + r * Math.cos(a), z: cz + r * Math.sin(a), vx: tx * speed, vz: tz * speed,
        ...(nose ? { yaw: headingOf(tx, tz) } : {}), ...change,
      });
    }
    if (settle) this.step({ vx: 0, vz: 0 });
    return this;
  }

  /** Touches down on the spot, gently unless `hard` says otherwise. */
  land(hard = 0.6) {
    this.move({ y: 0.2 }, 0.6, { settle: false });
    return this.step({ y: 0, vx: 0, vy: 0, vz: 0, landed: true, hard });
  }
}

// Clean flights of the shipped items, each starting where the previous one ends,
// so they also chain into a whole test.
export const FLY = {
  takeoff(f) {
    f.step().step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(1.2);
    f.stick = { thr: 0, yaw: 0, pitch: 0.3, roll: 0 };
    f.step();
    f.stick = { thr: 0, yaw: 0, pitch: 0, roll: -0.3 };
    f.step();
    f.stick = { thr: 0, yaw: 0.3, pitch: 0, roll: 0 };
    f.step();
    f.stick = undefined;
    f.wait(3.5);
  },
  hover(f) {
    const side = f.exam.item.side;
    f.to('A').wait(5.3).turn(90 * side).wait(5.3).turn(-90 * side).wait(5.3).turn(0).wait(2.5);
  },
  straight(f) {
    f.to('E', 2).wait(3.3).to('A', 2).wait(2.5);
  },
  triangle(f) {
    const [p1, p2] = f.exam.item.side > 0 ? ['B', 'D'] : ['D', 'B'];
    const high = f.exam.base + 7.5;
    f.to(p1).wait(5.3).move({ x: 0, y: high, z: -22.5 }).wait(5.3);
    f.move({ ...xz(p2), y: high - 7.5 }).wait(5.3).to('A').wait(2.5);
  },
  circle(f) {
    const side = f.exam.item.side;
    f.to('H').turn(90 * side).wait(5.3).orbit(360 * side).wait(5.3).turn(0).wait(2.5);
  },
  emergency(f) {
    f.move({ y: f.st.y + 2 }, 1).wait(2.3).wait(0.7);
    f.move({ x: 6, y: 0.7, z: -13 }, 3.2).wait(0.6);
    f.land();
  },
  normal(f) {
    f.step({ mode: 'atti' }).step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(1.2).wait(5.3);
    f.to('H').land();
  },
  crosswind(f) {
    const side = f.exam.item.side;
    f.step({ mode: 'gps' }).step({ armed: true }).move({ y: 4 }, 1, { landed: false }).wait(1.2);
    f.to(side > 0 ? 'B' : 'D').turn(90 * side).wait(5.3).to('H').wait(5.3).land();
  },
};

function xz(name) {
  const [x, z] = COURSE.points[name];
  return { x, z };
}
