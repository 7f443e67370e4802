// Texts of the heads-up display and the task board, from a state and the engine.
import { wrap, HEIGHT_LEGS } from './exam.js';

// One decimal without the "-0.0" that a tiny negative value would print.
export function fix1(v) {
  const t = v.toFixed(1);
  return t === '-0.0' ? '0.0' : t;
}

// The heading the learner reads: positive to the right, whole degrees.
export const shownHeading = (yaw) => Math.round(wrap(-yaw));

// Each gauge of the heads-up display: the number it shows, read from a state, and
// that number's text. A gauge whose number is unchanged keeps its text.
const windSpeed = (s) => (Array.isArray(s.wind) ? Math.hypot(s.wind[0], s.wind[1]) : 0);
export const HUD_GAUGES = {
  alt: { of: (s) => s.y, text: fix1 },
  spd: { of: (s) => Math.hypot(s.vx, s.vz), text: fix1 },
  yaw: { of: (s) => s.yaw, text: (yaw) => String(shownHeading(yaw)) },
  mode: { of: (s) => s.mode, text: (mode) => (mode === 'atti' ? '자세' : 'GPS') },
  wind: { of: windSpeed, text: fix1 },
};

// Head of the task board: item, step and instruction.
export function taskHead(exam) {
  const item = exam.item;
  if (!item) return { item: '끝', step: '', say: exam.say };
  return {
    item: `${exam.i + 1}. ${item.title}`,
    step: `${exam.j + 1}/${item.legs.length}`,
    say: exam.say,
  };
}

// Live meters of the current leg, each {text, cls}; none on the ground.
export function taskMeters(exam, s) {
  const leg = exam.leg;
  if (!leg || !s || s.landed) return [];
  const tol = exam.tol;
  const out = [];
  if (exam.base != null && HEIGHT_LEGS.has(leg.do)) {
    const d = s.y - (leg.ty ?? exam.base);
    out.push({ text: `높이 ${d >= 0 ? '+' : ''}${fix1(d)}m`, cls: Math.abs(d) > tol.alt ? 'bad' : 'good' });
  }
  if (leg.do === 'hover') {
    const d = Math.hypot(s.x - leg.hx, s.z - leg.hz);
    out.push({ text: `자리 ${fix1(d)}m`, cls: d > tol.pos ? 'bad' : 'good' });
    out.push({ text: `${fix1(Math.min(leg.hold, leg.s))} / ${leg.s}초`, cls: '' });
  } else if (leg.do === 'turn') {
    out.push({ text: `남은 각 ${Math.round(wrap(leg.th - s.yaw))}°`, cls: '' });
  } else if (leg.do === 'goto' && leg.tx !== undefined) {
    out.push({ text: `남은 거리 ${fix1(Math.hypot(s.x - leg.tx, s.z - leg.tz))}m`, cls: '' });
  }
  return out;
}

// The item list: title with its result once it has one; the current item marked.
export function taskList(exam) {
  return exam.list.map((e, i) => ({
    text: e.result ? `${e.title} ${e.result}` : e.title,
    cls: e.result || (i === exam.i ? 'now' : ''),
  }));
}
