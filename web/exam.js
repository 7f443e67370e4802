// The examiner: follows one run of the practical test state by state against the
// exam table, marks every item S or U with its reasons and disqualifies on the
// safety rules. Pure data in, data out: the page feeds it states and reads it back.
import { CENTRED } from './input.js';
import { atStart } from './runs.js';

const DEG = 180 / Math.PI;

// Throttle plays no part in the control check.
const CHECKED_STICKS = ['pitch', 'roll', 'yaw'];

// Leg kinds on which touching the ground is part of the task, not a crash.
const GROUND_LEGS = new Set(['arm', 'takeoff', 'land', 'emergency', 'mode']);

// Leg kinds flown at a height to hold: the leg's target height, or the reference.
export const HEIGHT_LEGS = new Set(['goto', 'hover', 'turn', 'arc', 'check']);

// Half the side of a course pad; `size` stands in for a pad that gives none.
export function padHalf(course, name, size = 0) {
  return (course?.pads?.[name]?.size ?? size) / 2;
}

const STOPPED = '기동 중 멈춤 (빠르기를 일정하게)';

/** Angle in degrees brought into -180 (inclusive) … 180 (exclusive). */
export function wrap(d) {
  return ((((d + 180) % 360) + 360) % 360) - 180;
}

/** Heading in degrees of the horizontal direction (dx, dz); 0 faces -z, +90 faces -x. */
export function headingOf(dx, dz) {
  return Math.atan2(-dx, -dz) * DEG;
}

function flatDist(st, x, z) {
  return Math.hypot(st.x - x, st.z - z);
}

function headingHeld(yaw, want, tolerance) {
  return Math.abs(wrap(yaw - want)) <= tolerance;
}

function angleAround(leg, x, z) {
  return Math.atan2(z - leg.cz, x - leg.cx);
}

export class DroneExam {
  constructor(exam, course, options = {}) {
    this.ex = exam;
    this.baseWind = options.wind ?? [0, 0];
    this.co = course;
    this.tol = exam.tol;
    this.rand = options.rand ?? Math.random;
    const wanted = options.items;
    this.list = exam.items
      .filter((it) => !wanted || wanted.includes(it.id))
      .map((it) => ({
        ...it,
        side: options.side ?? (this.rand() < 0.5 ? 1 : -1),
        result: null,
        why: [],
      }));
    this.i = 0;
    this.j = 0;
    this.leg = null;
    this.base = null;
    this.speeds = [];
    this.fail = null;
    this.done = false;
    this.events = [];
    this.say = '';
    this.itemStart = false;
    this.wasAir = false;
    this.waitStart = null;
  }

  get item() {
    return this.list[this.i] ?? null;
  }

  get passed() {
    return this.done && this.fail == null && this.list.every((e) => e.result === 'S');
  }

  pick(token, side) {
    if (typeof token !== 'string' || !token.includes('|')) return token;
    const [first, second] = token.split('|');
    return side > 0 ? first : second;
  }

  // The page places the airframe at the first item's start place; scoring begins
  // at the first state that shows it there.
  awaitStart() {
    this.waitStart = this.startOf();
  }

  // True once a state has shown the airframe at the start place.
  reachStart(st) {
    if (this.waitStart && atStart(this.waitStart, st)) this.waitStart = null;
    return !this.waitStart;
  }

  // A start in the air puts the airframe this high: the reference altitude until
  // a take-off measures its own.
  setAirStart(height) {
    this.base = height;
  }

  // True once for each item after the first as it begins.
  takeItemStart() {
    const began = this.itemStart;
    this.itemStart = false;
    return began;
  }

  fill(text, entry = this.item) {
    if (text == null) return '';
    const left = (entry?.side ?? 1) > 0;
    return String(text)
      .replaceAll('{dir}', left ? '왼쪽' : '오른쪽')
      .replaceAll('{p1}', left ? 'B' : 'D')
      .replaceAll('{p2}', left ? 'D' : 'B');
  }

  point(name) {
    const p = this.co.points?.[name] ?? this.co.pads?.[name]?.at;
    return p ? { x: p[0], z: p[1] } : null;
  }

  windFor(entry = this.item) {
    return entry?.wind ? [entry.wind * entry.side, 0] : this.baseWind;
  }

  startOf(entry = this.item) {
    const [kind, name] = (entry?.start ?? 'ground:H').split(':');
    const p = this.point(name);
    return { air: kind === 'air', x: p?.x, z: p?.z };
  }

  U(why) {
    const entry = this.item;
    if (!entry || entry.why.includes(why)) return;
    entry.why.push(why);
    this.events.push({ kind: 'minus', text: `U · ${entry.title}: ${why}` });
  }

  stop(why) {
    if (this.fail != null) return;
    this.fail = why;
    this.done = true;
    this.events.push({ kind: 'fail', text: `실격 — ${why}` });
    this.say = `실격 — ${why}`;
  }

  beginLeg(st) {
    const entry = this.item;
    const L = entry.legs[this.j];
    const ref = this.base ?? st.y;
    const leg = {
      ...L,
      t0: st.t, x0: st.x, y0: st.y, z0: st.z, yaw0: st.yaw,
      still: 0, hold: 0, fix: 0, fixOn: false, seen: new Set(), gate: 0, ail: 0,
    };
    if (L.to != null) {
      const p = this.point(this.pick(L.to, entry.side));
      leg.tx = p?.x;
      leg.tz = p?.z;
      leg.ty = L.dy != null ? ref + L.dy : st.y;
    }
    if (L.by != null) leg.th = wrap(st.yaw + L.by * entry.side);
    if (L.via != null) {
      const circle = this.co.circle;
      leg.cx = circle.center[0];
      leg.cz = circle.center[1];
      leg.r = circle.r;
      leg.gates = L.via.map((name) => this.point(this.pick(name, entry.side)));
      const first = leg.gates[0];
      const turn = first ? wrap((angleAround(leg, first.x, first.z) - angleAround(leg, st.x, st.z)) * DEG) : 0;
      leg.arcDir = turn < 0 ? -1 : 1;
      leg.ty = ref;
    }
    if (L.do === 'climb') leg.ty = ref + L.dy;
    if (L.do === 'hover') {
      leg.hx = st.x;
      leg.hz = st.z;
      leg.hy = st.y;
      leg.hyaw = st.yaw;
      leg.ty = st.y;
    }
    if (L.do === 'emergency') {
      this.aimAtPad(leg, L.pad);
      leg.ty = 0.7 * this.tol.emerg_pause_alt;
    }
    if (L.do === 'land' || L.do === 'takeoff') this.aimAtPad(leg, L.pad);
    this.leg = leg;
    this.say = this.fill(L.say);
    if (L.do === 'call') this.events.push({ kind: 'call', text: this.say });
  }

  aimAtPad(leg, name) {
    const p = this.point(name);
    leg.tx = p?.x;
    leg.tz = p?.z;
  }

  nextLeg(st) {
    this.j += 1;
    const entry = this.item;
    if (this.j < entry.legs.length) {
      this.beginLeg(st);
      return;
    }
    entry.result = entry.why.length ? 'U' : 'S';
    this.events.push(entry.result === 'S'
      ? { kind: 'ok', text: `${entry.title}: S (만족)` }
      : { kind: 'minus', text: `${entry.title}: U (불만족)` });
    this.i += 1;
    this.j = 0;
    this.leg = null;
    if (this.i < this.list.length) {
      this.itemStart = true;
    } else {
      this.done = true;
      this.say = this.passed ? '모든 항목 S — 합격 수준입니다' : '끝 — U 가 있어 불합격입니다';
    }
  }

  update(st, stick, dt) {
    if (this.done || !this.item) return;
    if (!this.leg) this.beginLeg(st);
    const sp = Math.hypot(st.vx, st.vz);
    const airborne = !st.landed;
    const co = this.co;
    if (airborne && st.z > co.safety_z) return this.stop('조종자 안전 구역에 들어옴');
    const { min, max } = co.field;
    if (st.x < min[0] || st.x > max[0] || st.z < min[1] || st.z > max[1]) {
      return this.stop('시험장 밖으로 나감');
    }
    if (st.y > co.ceiling) return this.stop(`높이 ${co.ceiling}m 넘음`);
    if (st.landed && !GROUND_LEGS.has(this.leg.do) && this.wasAir) {
      return this.stop('비행 중 땅에 닿음 (추락)');
    }
    if (!st.armed && this.wasAir && !st.landed) return this.stop('공중에서 시동이 꺼짐');
    this.wasAir = airborne;
    const kind = this.leg.do;
    const rule = Object.prototype.hasOwnProperty.call(LEG_RULES, kind) ? LEG_RULES[kind] : null;
    if (rule) rule(this, this.leg, st, stick ?? CENTRED, dt, sp);
    else this.nextLeg(st);
  }

  // Shared by every moving leg: a standstill in the middle of a manoeuvre is a fault,
  // while slowing down near either end is how a leg is meant to start and finish.
  stopCheck(f, st, sp, dt) {
    const leg = this.leg;
    const { stop_v: v, stop_s: s } = this.tol;
    if (f > 0.15 && f < 0.85 && sp < v && Math.abs(st.vy) < v) {
      leg.still += dt;
      if (leg.still > s) this.U(STOPPED);
    } else {
      leg.still = 0;
    }
  }

  meanSpeed() {
    let sum = 0;
    for (const v of this.speeds) sum += v;
    return this.speeds.length ? sum / this.speeds.length : this.ex.speed.normal;
  }

  padHalf(name) {
    return padHalf(this.co, name);
  }
}

// Straight line of a goto or climb leg, or of the emergency descent, as seen from
// the state: how far along it the drone has got and how far it is off it. Written
// into one scratch record, since it runs on every scoring step.
const LINE = { len: 0, s: 0, off: 0, side: 0 };

function alongLine(leg, st, tx, tz) {
  const ax = tx - leg.x0;
  const ay = leg.ty - leg.y0;
  const az = tz - leg.z0;
  const len = Math.hypot(ax, ay, az) || 1e-6;
  const px = st.x - leg.x0;
  const py = st.y - leg.y0;
  const pz = st.z - leg.z0;
  const s = (px * ax + py * ay + pz * az) / len;
  const off = Math.sqrt(Math.max(0, px * px + py * py + pz * pz - s * s));
  LINE.len = len;
  LINE.s = s;
  LINE.off = off;
  LINE.side = Math.abs(px * az - pz * ax) / (Math.hypot(ax, az) || 1e-6);
  return LINE;
}

const LEG_RULES = {
  arm(exam, leg, st) {
    if (st.armed) exam.nextLeg(st);
  },

  mode(exam, leg, st) {
    if (st.mode === leg.mode) exam.nextLeg(st);
  },

  takeoff(exam, leg, st, stick, dt) {
    if (!st.armed) return;
    const tol = exam.tol;
    if (!st.landed) {
      if (flatDist(st, leg.x0, leg.z0) > tol.pos) exam.U('이륙 중 기체가 쏠림 (곧게 올라가기)');
      if (!headingHeld(st.yaw, leg.yaw0, tol.heading)) exam.U('이륙 중 기수 방향이 바뀜');
    }
    const [lo, hi] = exam.ex.base_alt;
    if (st.y > hi + tol.alt) exam.U(`기준 높이(${lo}~${hi}m)를 넘어 올라감`);
    leg.hold = st.y >= lo && st.y <= hi && Math.abs(st.vy) < 0.15 ? leg.hold + dt : 0;
    if (leg.hold > 1.0) {
      exam.base = st.y;
      exam.events.push({ kind: 'info', text: `기준 높이 ${st.y.toFixed(1)}m — 이 높이를 끝까지 지켜요` });
      exam.nextLeg(st);
    }
  },

  check(exam, leg, st, stick, dt) {
    const tol = exam.tol;
    for (const name of CHECKED_STICKS) {
      if (Math.abs(stick[name] || 0) > tol.check_in) leg.seen.add(name);
    }
    if (flatDist(st, leg.x0, leg.z0) > 1.5 * tol.pos) exam.U('점검 중 자리를 벗어남');
    if (Math.abs(st.y - leg.y0) > 2 * tol.alt) exam.U('점검 중 높이가 바뀜');
    if (leg.seen.size === 3 && st.t - leg.t0 > 2) {
      leg.hold += dt;
      if (leg.hold > 1) exam.nextLeg(st);
    }
  },

  hover(exam, leg, st, stick, dt) {
    const tol = exam.tol;
    leg.hold += dt;
    if (flatDist(st, leg.hx, leg.hz) > tol.pos) exam.U('호버링 중 자리 이탈 (1m 넘음)');
    const ref = exam.base ?? leg.hy;
    const offStart = Math.abs(st.y - leg.hy) > tol.alt;
    // A hover begun at the reference altitude is also held to it, so a slow creep
    // cannot walk the height away one tolerance at a time.
    const offRef = Math.abs(leg.hy - ref) <= tol.alt && Math.abs(st.y - ref) > 1.2 * tol.alt;
    if (offStart || offRef) exam.U(`호버링 중 높이 바뀜 (±${tol.alt}m 넘음)`);
    if (!headingHeld(st.yaw, leg.hyaw, tol.heading)) exam.U('호버링 중 기수가 돌아감');
    if (leg.hold >= leg.s) exam.nextLeg(st);
  },

  turn(exam, leg, st, stick, dt) {
    const tol = exam.tol;
    if (flatDist(st, leg.x0, leg.z0) > tol.pos) exam.U('기수 돌리는 중 자리 이탈');
    if (Math.abs(st.y - leg.y0) > tol.alt) exam.U('기수 돌리는 중 높이 바뀜');
    leg.hold = Math.abs(wrap(st.yaw - leg.th)) < 6 ? leg.hold + dt : 0;
    if (leg.hold > 0.6) exam.nextLeg(st);
  },

  call(exam, leg, st) {
    if (st.t - leg.t0 > 0.6) exam.nextLeg(st);
  },

  land(exam, leg, st, stick, dt, sp) {
    const tol = exam.tol;
    if (st.y < 2 && !st.landed) {
      if (sp > 0.3 && !leg.fixOn) {
        leg.fixOn = true;
        leg.fix += 1;
        if (leg.fix > tol.land_fix) exam.U(`착륙 직전 위치 고치기 ${tol.land_fix}번 넘음`);
      } else if (sp < 0.12) {
        leg.fixOn = false;
      }
    }
    if (st.landed && st.t - leg.t0 > 0.5) {
      const half = exam.padHalf(leg.pad);
      if (Math.abs(st.x - leg.tx) > half || Math.abs(st.z - leg.tz) > half) {
        exam.U('착륙장을 벗어나 착륙 (가운데 기준)');
      }
      if (st.hard > tol.hard) exam.U('세게 내려앉음');
      exam.nextLeg(st);
    }
  },

  goto: flyLine,
  climb: flyLine,
  arc: flyArc,
  emergency: flyEmergency,
};

function flyLine(exam, leg, st, stick, dt, sp) {
  const tol = exam.tol;
  const climb = leg.do === 'climb';
  const tx = climb ? leg.x0 : leg.tx;
  const tz = climb ? leg.z0 : leg.tz;
  const { len, s, off, side } = alongLine(leg, st, tx, tz);
  const level = Math.abs(leg.ty - leg.y0) < 0.3;
  if (level) {
    if (side > tol.pos) exam.U('경로 이탈 (좌우 1m 넘음)');
    if (Math.abs(st.y - leg.ty) > tol.alt) exam.U(`높이 바뀜 (±${tol.alt}m 넘음)`);
  } else if (off > tol.pos) {
    exam.U('경로 이탈 (1m 넘음)');
  }
  if (!climb && !headingHeld(st.yaw, leg.yaw0, tol.heading)) exam.U('이동 중 기수 방향이 바뀜');
  const allowance = leg.overshoot ? tol.overshoot : 1.5 * tol.pos;
  if (s - len > allowance) {
    exam.U(leg.overshoot ? `목표 지점을 ${tol.overshoot}m 넘게 지나침` : '목표 지점을 지나침');
  }
  exam.stopCheck(s / len, st, sp, dt);
  // The learner's own cruising speed, taken once per level line over its first 90 %,
  // is what the emergency descent is later compared with. It is the distance the
  // state shows flown: a slow computer's states come far apart, well past the mark.
  if (!climb && level && len > 3 && leg.v90 === undefined && s >= 0.9 * len) {
    leg.v90 = s / Math.max(0.1, st.t - leg.t0);
  }
  const arrived = Math.hypot(st.x - tx, st.y - leg.ty, st.z - tz) < 0.8 * tol.pos;
  if (arrived && sp < 0.35 && Math.abs(st.vy) < 0.25) {
    if (leg.v90 !== undefined) exam.speeds.push(leg.v90);
    if (climb) exam.base = st.y;
    exam.nextLeg(st);
  }
}

function flyArc(exam, leg, st, stick, dt, sp) {
  const tol = exam.tol;
  if (Math.abs(Math.hypot(st.x - leg.cx, st.z - leg.cz) - leg.r) > tol.pos) {
    exam.U('원 경로 이탈 (1m 넘음)');
  }
  if (Math.abs(st.y - leg.ty) > tol.alt) exam.U(`높이 바뀜 (±${tol.alt}m 넘음)`);
  // Right over the start the direction of travel is still undecided by the learner.
  if (leg.gate > 0 || flatDist(st, leg.x0, leg.z0) > 1.5) {
    const a = angleAround(leg, st.x, st.z);
    const travel = headingOf(-Math.sin(a) * leg.arcDir, Math.cos(a) * leg.arcDir);
    if (Math.abs(wrap(st.yaw - travel)) > tol.arc_heading) exam.U('기수가 가는 쪽을 보지 않음');
  }
  // Aileron use is forgiven at the rate it accrued, so brief corrections never add up.
  if (Math.abs(stick.roll || 0) > tol.aileron) {
    leg.ail += dt;
    if (leg.ail > tol.aileron_s) exam.U('에일러론을 너무 많이 씀 (러더로 돌기)');
  } else {
    leg.ail = Math.max(0, leg.ail - dt);
  }
  const gates = leg.gates;
  const aiming = leg.gate < gates.length;
  if (aiming && flatDist(st, gates[leg.gate].x, gates[leg.gate].z) < tol.pos) leg.gate += 1;
  const f = Math.min(0.8, Math.max(0.2, (leg.gate + 0.5) / gates.length));
  exam.stopCheck(f, st, sp, dt);
  const beyond = gates[leg.gate + 1];
  if (aiming && beyond && flatDist(st, beyond.x, beyond.z) < tol.pos) {
    exam.U('지나야 할 지점을 지나지 않음');
  }
  if (leg.gate >= gates.length && sp < 0.35) exam.nextLeg(st);
}

function flyEmergency(exam, leg, st, stick, dt, sp) {
  const tol = exam.tol;
  const pauseAlt = tol.emerg_pause_alt;
  const half = exam.padHalf(leg.pad);
  if (leg.paused === undefined) {
    const { len, s, off } = alongLine(leg, st, leg.tx, leg.tz);
    if (off > 1.5 * tol.pos) exam.U('비상: 곧은 길(최단 경로)로 가지 않음');
    // As the cruising speed: over the distance this state shows flown.
    if (leg.v === undefined && len - s <= 1.0) {
      leg.v = Math.max(0, s) / Math.max(0.1, st.t - leg.t0);
    }
    if (st.y > leg.y0 + 0.3) exam.U('비상: 내려가다 다시 올라감');
    if (st.t - leg.t0 > 1.5 && st.y > pauseAlt + 0.5 && st.vy > -0.1) {
      leg.still += dt;
      if (leg.still > 1.2) exam.U('비상: 하강을 멈춤');
    } else {
      leg.still = 0;
    }
    // The pause is a hover low over the pad; a touchdown, still as it is, is no pause,
    // or landing straight away would always count as having paused to correct.
    const overPad = flatDist(st, leg.tx, leg.tz) < half + tol.pos;
    if (!st.landed && sp < 0.3 && Math.abs(st.vy) < 0.25 && overPad && st.t - leg.t0 > 1) {
      leg.paused = st.t;
      leg.travelT = st.t - leg.t0;
      if (st.y > pauseAlt + 0.1) exam.U(`비상: 착륙장 위 ${pauseAlt}m 보다 높은 곳에서 멈춤`);
      const ref = exam.meanSpeed();
      const v = leg.v ?? len / leg.travelT;
      if (v < ref * tol.emerg_k) {
        exam.U(`비상: 평소(${ref.toFixed(1)}m/s)보다 ${tol.emerg_k}배 빠르지 않음 (${v.toFixed(1)}m/s)`);
      }
    }
  } else {
    if (st.t - leg.paused > tol.emerg_land_s && !st.landed) exam.U('비상: 멈춘 뒤 바로 착륙하지 않음');
    if (st.y > pauseAlt + 0.6) exam.U('비상: 멈춘 뒤 다시 올라감');
  }
  if (st.landed) {
    // The pad is judged on the landing gear, which reaches 0.36 m out from the centre.
    const inside = half - 0.36;
    if (Math.abs(st.x - leg.tx) > inside || Math.abs(st.z - leg.tz) > inside) {
      exam.U('비상: 착륙장을 벗어나 착륙 (다리 기준)');
    }
    if (leg.paused === undefined) exam.U('비상: 착륙 전에 멈춰 위치를 고치지 않음');
    if (st.hard > tol.hard) exam.U('세게 내려앉음');
    exam.nextLeg(st);
  }
}
