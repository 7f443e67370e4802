// The practice guide: where the target ring stands, the height to hold, and the
// altitude bar's scale.
import { HEIGHT_LEGS, padHalf } from './exam.js';

// The ring over a landing pad is as wide as pad H, 2 m when the course gives no size.
const ringHalf = (co) => padHalf(co, 'H', 2);

// The ring [x, y, z, size] for the engine's current leg, or null. `guide.lastHover`
// carries the latest hover point across legs, items and runs: a turn leg after a
// straight leg still points at the hover spot it turns over.
export function ringTarget(exam, s, guide) {
  const leg = exam?.leg;
  if (!leg || !s || exam.done) return null;
  const b = exam.base ?? 4;
  const pos = exam.tol.pos;
  switch (leg.do) {
    case 'takeoff': return [leg.tx, b, leg.tz, pos];
    case 'check': return [leg.x0, leg.y0, leg.z0, pos];
    case 'goto': return leg.tx === undefined ? null : [leg.tx, leg.ty ?? b, leg.tz, pos];
    case 'climb': return [leg.x0, leg.ty, leg.z0, pos];
    case 'hover':
      guide.lastHover = [leg.hx, leg.ty ?? leg.hy, leg.hz];
      return [...guide.lastHover, pos];
    case 'turn': return guide.lastHover ? [...guide.lastHover, pos] : null;
    case 'arc': {
      const g = leg.gates?.[leg.gate];
      return g ? [g.x, leg.ty ?? b, g.z, pos] : null;
    }
    case 'emergency': return [leg.tx, exam.tol.emerg_pause_alt, leg.tz, ringHalf(exam.co)];
    case 'land': return [leg.tx, 0.2, leg.tz, ringHalf(exam.co)];
    default: return null;
  }
}

// The argument of the ring command: four numbers at two decimals, or empty.
export function ringText(r) {
  return r ? r.map((v) => v.toFixed(2)).join(',') : '';
}

// The height to hold now, or null.
export function wantAlt(exam, s) {
  const leg = exam?.leg;
  if (!leg || !s || s.landed || exam.base == null || !HEIGHT_LEGS.has(leg.do)) return null;
  return leg.ty ?? exam.base;
}

// Top of the altitude bar's scale: even, at least 8 m and 2 m above both heights.
export function scaleTop(y, want) {
  return Math.max(8, 2 * Math.ceil((Math.max(y, want ?? 0) + 2) / 2));
}

// The heights the scale labels: every 2 m up to 200 m. Higher, the step grows to a
// round 5, 10, 20, 50 … m, so the labels stay few however high an airframe table
// lets the airframe go; a top that is no number has none.
const SCALE_LABELS_MAX = 100;
export function scaleLabels(top) {
  if (!Number.isFinite(top)) return [];
  const step = scaleStep(top);
  const out = [];
  for (let i = 0; i * step <= top; i++) out.push(i * step);
  return out;
}

function scaleStep(top) {
  for (let e = 0; ; e++) {
    for (const m of [1, 2, 5]) {
      // Read from text: 10 ** e is not always the double nearest the power of ten.
      const step = Number(`${m}e${e}`);
      if (step >= 2 && top / step <= SCALE_LABELS_MAX) return step;
    }
  }
}

// Pixel offset from the bar's top of a height on a bar H px high.
export function barOffset(v, top, H) {
  return H - (Math.min(Math.max(v, 0), top) / top) * H;
}
