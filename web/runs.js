// Rules of runs: weather wind, the commands that place the airframe, the start-place
// wait, the two-stick arming gesture and the hand-over from the demonstration pilot.
import { round2 } from './numbers.js';

const WIND = [0, 1.5, 3, 5];

// Speed in m/s of a wind setting; anything but "0".."3" is calm.
export function windSpeed(setting) {
  const i = Number(setting);
  return Number.isInteger(i) && i >= 0 && i < WIND.length ? WIND[i] : 0;
}

// The weather wind triple [x, z, gust] for a setting and a direction in radians.
export function baseWind(setting, dir) {
  const s = windSpeed(setting);
  return [round2(Math.cos(dir) * s), round2(Math.sin(dir) * s), s > 0 ? 0.3 : 0];
}

// Numbers in command strings in their shortest decimal form; -0 reads as 0.
export function num(v) {
  return Object.is(v, -0) ? '0' : String(v);
}

// The wind command for a pair [x, z] or a triple [x, z, gust].
export function windCmd(w) {
  const [x, z] = w;
  const gust = w.length > 2 && w[2] !== undefined ? w[2] : (x || z ? 0.25 : 0);
  return `wind:${num(x)},${num(z)},${num(gust)}`;
}

// How high an air start puts the airframe over its place.
export const AIR_START_Y = 4;

// Commands that bring the airframe to a run's first start place: on the place, or
// 4 m over it, nose forward; then that item's wind and, unless the item asks the
// learner to pick the mode (normal approach), GPS mode.
export function placeCmds(place, wind, firstId) {
  const at = place.air
    ? `pos:${num(place.x)},${AIR_START_Y},${num(place.z)},0`
    : `reset:${num(place.x)},${num(place.z)},0`;
  const out = [at, windCmd(wind)];
  if (firstId !== 'normal') out.push('mode:gps');
  return out;
}

// True once a state shows the airframe at the start place.
export function atStart(place, s) {
  const d = Math.hypot(s.x - place.x, s.z - place.z);
  if (!(d < 0.3)) return false;
  return place.air ? !s.landed && s.y > 3 : !!s.landed;
}

// The run's name in the top bar.
export function runName(kind, list) {
  if (kind === 'free') return '자유 연습';
  if (kind === 'demo') return '시범 비행';
  if (kind === 'item' && list.length === 1) return `항목 연습 · ${list[0].title}`;
  return '실기 시험';
}

// Ids of the items to fly again: every item not marked S, in run order.
export function wrongIds(list) {
  return list.filter((e) => e.result !== 'S').map((e) => e.id);
}

// The two-stick arming gesture: both sticks down and inward, or down and outward.
export function gestureHeld(s, inp) {
  return !!s && !!s.landed && inp.thr < -0.5 && inp.pitch < -0.5 &&
    Math.abs(inp.yaw) > 0.5 && Math.abs(inp.roll) > 0.5 && inp.yaw * inp.roll < 0;
}

// The learner takes over from the demonstration pilot past half travel.
export function takesOver(inp) {
  return Math.max(Math.abs(inp.thr), Math.abs(inp.yaw), Math.abs(inp.pitch), Math.abs(inp.roll)) > 0.5;
}

// Held this long on the real clock, so a slow display does not lengthen it.
const GESTURE_HOLD_MS = 800;

// The two-stick arming gesture acts once per hold.
export class ArmGesture {
  constructor() {
    this.since = null; // real-clock ms at which the gesture began to hold
    this.acted = false;
  }

  // true to arm, false to disarm, null for nothing this frame.
  check(state, sticks, now) {
    if (!gestureHeld(state, sticks)) {
      this.since = null;
      this.acted = false;
      return null;
    }
    if (this.acted) return null;
    this.since ??= now;
    if (now - this.since <= GESTURE_HOLD_MS) return null;
    this.acted = true;
    return !state.armed;
  }
}
